/*
 * Walks the file system's search entries in order and hands out one match per FindNext: a folder
 * entry lists the names matching the pattern's name part in the folder its folder part names,
 * while an archive entry is looked up once. CFileSystem::FindFirst either hands over a cached
 * first match through TakeCached, which makes the walk skip that path once, or calls Walk and
 * caches what it finds. The entries are taken from the file system on the first Walk after
 * Restart. Reset splits the pattern into the folder and name parts both kinds of lookup use.
 */
#include "core/io/FileFinder.h"

#include "core/foundation/PathUtilities.h"
#include "core/io/FileSystem.h"
#include "core/io/ZipArchive.h"
#include "platform/FileStatus.h"

#include <algorithm>

namespace
{

// Full path of a match as folder, "/", name, cleaned the same way for folder and archive matches
// so that the skip check in Walk compares like with like.
std::wstring Joined(const std::wstring& folder, const std::wstring& name)
{
    std::wstring path = folder + L"/" + name;
    CleanPath(path, L"/");
    return path;
}

} // namespace

CFileFinder::CFileFinder(CFileSystem* fileSystem, const std::wstring& pattern) : m_fileSystem(fileSystem)
{
    Reset(pattern);
}

void CFileFinder::Reset(const std::wstring& pattern)
{
    m_pattern = pattern;
    CleanPath(m_pattern, L"/");
    const size_t lastSeparator = m_pattern.rfind(L'/');
    m_folderPart =
        lastSeparator == std::wstring::npos ? std::wstring() : m_pattern.substr(0, lastSeparator + 1);
    m_namePart = lastSeparator == std::wstring::npos ? m_pattern : m_pattern.substr(lastSeparator + 1);
    Restart();
}

void CFileFinder::Restart()
{
    m_started = false;
    m_entries.clear();
    m_entryIndex = 0;
    m_entryOpened = false;
    m_listing.clear();
    m_listingPos = 0;
    m_current.reset();
    m_skipPath.reset();
}

void CFileFinder::TakeCached(const std::optional<SFindRecord>& cached)
{
    m_current = cached;
    if (cached)
        m_skipPath = cached->fullPath;
}

bool CFileFinder::FindNext()
{
    return Walk();
}

bool CFileFinder::Walk()
{
    // With no file system or an empty name part there is nothing to match.
    if (!m_fileSystem || m_namePart.empty())
    {
        m_current.reset();
        return false;
    }
    if (!m_started)
    {
        // The entries are copied once per search, so search paths added or removed later do not
        // change a walk in progress.
        m_entries = m_fileSystem->Snapshot();
        m_started = true;
        // Computed over all entries before any is searched, so every archive entry already knows
        // whether some archive names the pattern as a path inside it.
        m_namesArchive = std::any_of(m_entries.begin(), m_entries.end(),
                                     [this](const std::shared_ptr<const CSearchEntry>& entry)
                                     { return !entry->PathInside(m_pattern).empty(); });
        m_entryIndex = 0;
        m_entryOpened = false;
    }
    while (m_entryIndex < m_entries.size())
    {
        const std::shared_ptr<const CSearchEntry> entry = m_entries[m_entryIndex];
        const bool found = entry->isArchive ? LookUpInArchive(entry) : NextInFolder(*entry);
        if (found)
        {
            // The first match already came from the search cache.
            if (m_skipPath && m_current->fullPath == *m_skipPath)
            {
                m_skipPath.reset();
                // The same entry is tried again without advancing, so a folder listing goes on
                // with its next name.
                continue;
            }
            m_current->entry = entry;
            return true;
        }
        // This entry is exhausted: the next one is opened afresh and the old listing dropped.
        ++m_entryIndex;
        m_entryOpened = false;
        m_listing.clear();
    }
    m_current.reset();
    return false;
}

bool CFileFinder::NextInFolder(const CSearchEntry& entry)
{
    if (!m_entryOpened)
    {
        m_entryOpened = true;
        m_listingPos = 0;
        m_listing.clear();
        // The folder part is resolved against the entry's folder case-insensitively; when a part
        // does not exist it keeps its written form and the listing finds nothing.
        m_listedFolder = DiskPath::Resolve(entry.path + L"/" + m_folderPart);
        if (DiskPath::HasWildcards(m_namePart))
        {
            m_listing = DiskPath::ListFolder(m_listedFolder, m_namePart);
        }
        else
        {
            // One name: look it up directly instead of listing the folder.
            const std::string native =
                DiskPath::ResolveNative(m_listedFolder + "/" + ToNativePath(m_namePart));
            const Platform::SFileStatus status = Platform::GetFileStatus(native);
            if (status.Exists())
            {
                DiskPath::SEntry item;
                // The name comes from the resolved path, so it carries the letter case found on
                // disk; only the name and the kind are filled in.
                item.name = FromNativePath(native.substr(native.rfind('/') + 1));
                item.isDirectory = status.IsFolder();
                m_listing.push_back(std::move(item));
            }
        }
    }
    if (m_listingPos >= m_listing.size())
        return false;
    // Each call hands out the next listed name; the listing is kept until the walk leaves this
    // entry.
    const DiskPath::SEntry& item = m_listing[m_listingPos++];
    SFindRecord record;
    record.name = item.name;
    record.fullPath = Joined(FromNativePath(m_listedFolder), item.name);
    record.isDirectory = item.isDirectory;
    m_current = std::move(record);
    return true;
}

bool CFileFinder::LookUpInArchive(const std::shared_ptr<const CSearchEntry>& entry)
{
    // An archive yields at most one match per search.
    if (m_entryOpened)
        return false;
    m_entryOpened = true;
    const std::shared_ptr<CZipArchive> archive = entry->mount ? entry->mount->Current() : nullptr;
    if (!archive)
        return false;
    // A pattern of the form "<archive path>/<path inside>" (as the file
    // system names what it finds in an archive) is matched inside this
    // archive as it stands.
    const std::wstring inside = entry->PathInside(m_pattern);
    // Other archives do not answer it (by its file name alone).
    if (inside.empty() && m_namesArchive)
        return false;
    // Tried in order: the pattern's path inside this archive or the entry's searched form of it,
    // then below the entry's folder when it was added recursively, then by file name when the
    // archive retries file names; the later two steps apply only when the pattern names no path
    // inside.
    int index = archive->FindPattern(inside.empty() ? entry->Searched(m_pattern) : inside, false);
    if (index < 0 && inside.empty() && entry->recursiveInside)
        index = archive->FindBelow(entry->folderInside, m_pattern, true);
    if (index < 0 && inside.empty() && entry->retryFileNames)
        index = archive->FindPattern(m_pattern, true);
    ZipEntryRecord found;
    if (index < 0 || !archive->GetRecord(index, found))
        return false;
    SFindRecord record;
    record.name = ExtractFilenameComponents(found.name, false, false, true, true);
    record.fullPath = Joined(entry->path, found.name);
    record.isDirectory = (found.attributes & kZipAttributeDirectory) != 0;
    record.zipRecord = std::move(found);
    m_current = std::move(record);
    return true;
}

std::wstring CFileFinder::GetFilePath() const
{
    return m_current ? m_current->fullPath : std::wstring();
}

const std::wstring& CFileFinder::GetFileName() const
{
    // A static empty string keeps the returned reference valid when there is no match.
    static const std::wstring none;
    return m_current ? m_current->name : none;
}

bool CFileFinder::IsDirectory() const
{
    return m_current && m_current->isDirectory;
}

bool CFileFinder::IsDotEntry() const
{
    // Any name ending in "." counts, "a." as well as "..".
    return m_current && !m_current->name.empty() && m_current->name.back() == L'.';
}

bool CFileFinder::IsInArchive() const
{
    return m_current && m_current->entry && m_current->entry->isArchive;
}
