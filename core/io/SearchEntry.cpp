/*
 * Turns names searched for or found into paths inside a mounted archive, building on After, which
 * strips a leading folder prefix compared without regard to case.
 */
#include "core/io/SearchEntry.h"

#include "core/foundation/PathUtilities.h"
#include "core/io/DiskPath.h"

namespace
{

// What follows "<prefix>/" at the start of the name, or empty.
std::wstring_view After(std::wstring_view name, const std::wstring& prefix)
{
    // A name no longer than the prefix plus its slash gives empty, so "a/" with prefix "a" yields
    // nothing.
    if (prefix.empty() || name.size() <= prefix.size() + 1 || name[prefix.size()] != L'/' ||
        !DiskPath::EqualNoCase(name.substr(0, prefix.size()), prefix))
        return std::wstring_view();
    return name.substr(prefix.size() + 1);
}

} // namespace

std::wstring CSearchEntry::PathInside(const std::wstring& cleanedName) const
{
    if (!isArchive)
        return std::wstring();
    std::wstring_view inside = After(cleanedName, path);
    // A name found under the archive's absolute path rather than its mounted one still yields its
    // path inside.
    if (inside.empty())
        inside = After(cleanedName, absolutePath);
    return std::wstring(inside);
}

bool CSearchEntry::HoldsInside(const std::wstring& inside) const
{
    return folderInside.empty() || !After(inside, folderInside).empty();
}

std::wstring CSearchEntry::Searched(const std::wstring& cleanedName) const
{
    if (folderInside.empty())
        return cleanedName;
    std::wstring inside = folderInside + L"/" + cleanedName;
    CleanPath(inside, L"/");
    return inside;
}
