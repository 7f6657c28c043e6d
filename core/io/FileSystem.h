#pragma once

#include "core/foundation/CriticalSection.h"
#include "core/io/FileFinder.h"
#include "core/io/SearchEntry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class IFile;

// Finds and opens the engine's files by name: a name that exists on disk
// opens directly, otherwise the search entries are tried in order, each a
// folder or a mounted zip archive. Entries are filed under signed keys and
// searched in ascending key order (callers file under the negated
// priority), within a key in the order they were added.
//
// Search results can be cached per pattern; adding or removing entries
// clears the cache. Every public operation holds the file system's lock.
class CFileSystem
{
public:
    // With a base path, SetBasePath(basePath, setCurrentDirectory).
    explicit CFileSystem(const wchar_t* basePath = nullptr, bool cacheEnabled = true,
                         bool setCurrentDirectory = false);
    ~CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // Stores the path (cleaned); with the flag it also becomes the process's
    // current directory.
    void SetBasePath(const std::wstring& path, bool setCurrentDirectory);

    // Adds the folder (and with recursive every sub-folder below it, links
    // not followed) under the key; false when it is not an existing folder.
    // A folder inside a mounted archive, named as the file system names
    // what it finds there ("<archive>/<folder inside>"), is searched as a
    // folder on disk is (by full names, the archive as it is mounted).
    bool AddSearchPath(const std::wstring& folder, bool recursive, int32_t key);
    // Adds the folder as AddSearchPath does or, when it is no folder on disk
    // or of this file system's archives, a folder inside an archive that
    // another file system has mounted ("<archive>/<folder inside>") as
    // AddSearchPath adds it there: a file system of a single folder searches
    // a folder of the other's archives too. False when neither holds it.
    bool AddSearchPathIn(const CFileSystem& mounts, const std::wstring& folder, bool recursive, int32_t key);
    // Mounts a zip archive under the key (its entries are read once, now,
    // and again when the file changes); false when the path is not a
    // regular file.
    bool AddSearchZip(const std::wstring& archive, bool retryFileNames, int32_t key,
                      const std::string& password);
    // Removes every entry filed under exactly this key.
    void RemoveSearchPaths(int32_t key);
    // How many entries are filed under the key (a folder added recursively
    // files one per folder); and the removal of those filed under it after
    // the first `count`: what was added since the count was taken, for a
    // caller that gives back what it added.
    size_t CountSearchEntries(int32_t key) const;
    void RemoveSearchEntriesAfter(int32_t key, size_t count);
    void RemoveAllSearchPaths();

    void EnableSearchCache(bool enable);
    bool IsSearchCacheEnabled() const;
    void ClearSearchCache();
    // Changes whenever the cached lookups are dropped (search paths added or
    // removed, the cache cleared or switched off); 0 while caching is off.
    // Callers that keep answers of their own drawn from lookups keep them
    // as long as this stays the same.
    uint64_t GetCacheGeneration() const;

    // Starts a search with the finder's pattern (the finder must belong to
    // this file system); true when there is a first match. Further matches
    // come from CFileFinder::FindNext. With the flag, the base path becomes
    // the current directory first.
    bool FindFirst(CFileFinder& finder, bool setCurrentDirectory = false);

    // Opens the named file for reading: from disk when the name exists,
    // else from the first search entry that holds the name, unless that is
    // a folder. The name is matched literally (without regard to case, "*"
    // and "?" are plain characters); only regular files open. With
    // fallback, a name that is not found is tried once more as its bare file
    // name and extension. Returns a new file (the caller drops it) or null;
    // null at once for a name longer than kLongestName.
    static constexpr size_t kLongestName = 65535;
    IFile* OpenFile(const std::wstring& name, bool setCurrentDirectory = false, bool fallback = false);

    // The entry of a mounted archive that a name of the form
    // "<archive path>/<path inside>" names: the form in which the file
    // system answers a match in an archive (a search result, a file's
    // path), the archive's path as it was mounted or as an absolute one.
    // The path inside is matched exactly (without regard to case). Nothing
    // for any other name.
    std::optional<SFindRecord> LookUpArchivePath(const std::wstring& name) const;
    // Whether the name, in the same form, names a folder inside a mounted
    // archive (a folder entry, or a folder its entries lie in).
    bool IsArchiveFolder(const std::wstring& name) const;

    // While a scope lives, a relative name that this thread opens through
    // the file system is looked for beside the given file first, when that
    // file lies in a mounted archive: a file read from an archive finds the
    // files it names (a model's materials and textures, a font's pages, a
    // layout's fonts) in its own folder inside the archive, and then
    // through the search paths. Scopes nest; the innermost one counts, and
    // one for a file that is not in an archive looks nowhere first.
    class CNeighbourScope
    {
    public:
        CNeighbourScope(const CFileSystem& fileSystem, const std::wstring& filePath);
        ~CNeighbourScope();
        CNeighbourScope(const CNeighbourScope&) = delete;
        CNeighbourScope& operator=(const CNeighbourScope&) = delete;

    private:
        const CFileSystem& m_fileSystem;
    };
    // Whether this thread's innermost scope is one of a file in an archive:
    // then a name may open another file than it does outside the scope, and
    // what was found by the name before does not answer it.
    bool HasNeighbourFolder() const;

private:
    friend class CFileFinder;

    using SearchList = std::vector<std::shared_ptr<const CSearchEntry>>;

    // The entries in search order.
    SearchList Snapshot() const;
    void ChangeToBasePath() const;
    // Files an existing native folder (and with recursive its sub-folders).
    void AddFolder(const std::string& native, bool recursive, int32_t key);
    // Files a folder of an archive mounted in mounts ("<archive>/<folder
    // inside>"); false when no archive mounted there holds it.
    bool AddArchiveFolder(const CFileSystem& mounts, const std::wstring& cleaned, bool recursive,
                          int32_t key);
    IFile* Open(const std::wstring& name);
    // Opens what a lookup found; null for a folder or what is not a
    // regular file.
    static IFile* OpenFound(const SFindRecord& found);
    // The first search entry that holds the cleaned name, as a record;
    // without byFileNames, archives that match names by file name alone
    // do not.
    std::optional<SFindRecord> LookUpName(const std::wstring& cleaned, bool byFileNames = true) const;
    // The same for a cleaned name of the form "<archive>/<path inside>";
    // namesArchive (when given) is set when the name has that form for a
    // mounted archive, whether or not the archive holds the path.
    std::optional<SFindRecord> LookUpInArchive(const std::wstring& cleaned,
                                               bool* namesArchive = nullptr) const;
    // The name opened beside the file of this thread's innermost scope,
    // when that lies in an archive; null when it is not there.
    IFile* OpenBeside(const std::wstring& name) const;
    void ClearCaches();
    // Counts the archive entries again, after the entries changed.
    void CountArchives();

    std::wstring m_basePath = L".";
    std::map<int32_t, SearchList> m_entries;
    std::unordered_map<std::wstring, std::optional<SFindRecord>> m_cache;
    // The results of OpenFile's literal lookups, kept and cleared with the
    // search cache.
    std::unordered_map<std::wstring, std::optional<SFindRecord>> m_openCache;
    bool m_cacheEnabled;
    // How many entries are archives (names of archives' files are looked
    // up only when there are), and how many neighbour scopes of this file
    // system are open on any thread.
    size_t m_archiveEntries = 0;
    mutable std::atomic<uint32_t> m_openScopes{0};
    uint64_t m_cacheGeneration = 1;
    mutable CCriticalSection m_lock;
};
