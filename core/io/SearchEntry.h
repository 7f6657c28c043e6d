#pragma once

#include <memory>
#include <string>

class CZipMount;

// One place the file system searches: a folder on disk or a mounted zip
// archive.
struct CSearchEntry
{
    std::wstring path; // cleaned, "/" separators
    bool isArchive = false;
    // Archives only: a name that is not found is looked up once more by
    // file name and extension alone, ignoring folders.
    bool retryFileNames = false;
    std::string password; // the archive's, empty for none
    // Archives only: the mounted archive (its entry table and open file).
    std::shared_ptr<CZipMount> mount;
    // Archives only: the path as an absolute one (cleaned, "/"), when the
    // archive was mounted by a relative path; empty otherwise.
    std::wstring absolutePath;
    // Archives only: a folder inside the archive added as a search path
    // (as the archive spells it; empty for a mounted archive, searched from
    // its root), and whether its sub-folders are searched too.
    std::wstring folderInside;
    bool recursiveInside = false;

    // For an archive, the path inside it that a name searched for gives:
    // the name in the searched folder.
    std::wstring Searched(const std::wstring& cleanedName) const;

    // For an archive, the path inside it that a cleaned name of the form
    // "<archive path>/<path inside>" gives (the archive's path as mounted or
    // as an absolute one, without regard to case): the form in which the
    // file system names what it finds in an archive. Empty for any other
    // name, and for a folder entry.
    std::wstring PathInside(const std::wstring& cleanedName) const;
    // For an archive, whether the path inside it (cleaned) lies in the
    // searched folder: always for an archive searched from its root.
    bool HoldsInside(const std::wstring& inside) const;
};
