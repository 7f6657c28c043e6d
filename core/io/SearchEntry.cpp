#include "core/io/SearchEntry.h"

#include "core/foundation/PathUtilities.h"
#include "core/io/DiskPath.h"

namespace
{

// What follows "<prefix>/" at the start of the name, or empty.
std::wstring After(const std::wstring& name, const std::wstring& prefix)
{
    if (prefix.empty() || name.size() <= prefix.size() + 1 || name[prefix.size()] != L'/' ||
        !DiskPath::EqualNoCase(std::wstring_view(name).substr(0, prefix.size()), prefix))
        return std::wstring();
    return name.substr(prefix.size() + 1);
}

} // namespace

std::wstring CSearchEntry::PathInside(const std::wstring& cleanedName) const
{
    if (!isArchive)
        return std::wstring();
    std::wstring inside = After(cleanedName, path);
    if (inside.empty())
        inside = After(cleanedName, absolutePath);
    return inside;
}

std::wstring CSearchEntry::Searched(const std::wstring& cleanedName) const
{
    if (folderInside.empty())
        return cleanedName;
    std::wstring inside = folderInside + L"/" + cleanedName;
    CleanPath(inside, L"/");
    return inside;
}
