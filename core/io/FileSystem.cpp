#include "core/io/FileSystem.h"

#include "core/foundation/CurrentDirectory.h"
#include "core/foundation/PathUtilities.h"
#include "core/io/DiskPath.h"
#include "core/io/FileStd.h"
#include "core/io/FileZip.h"
#include "core/io/ZipArchive.h"
#include "platform/FileStatus.h"
#include "platform/PathChanges.h"

namespace
{

// The cleaned path; a path that cleans to nothing is the current folder,
// or the root when it started at the root.
std::wstring CleanedFolder(const std::wstring& path)
{
    std::wstring cleaned = path + L"/";
    CleanPath(cleaned, L"/");
    if (cleaned.empty() && !path.empty())
        cleaned = (path[0] == L'/' || path[0] == L'\\') ? L"/" : L".";
    return cleaned;
}

bool IsFolder(const std::string& native)
{
    return Platform::GetFileStatus(native).IsFolder();
}

// Only regular files are opened or mounted: a FIFO or a device would block
// the reader (and every later lookup) or never end.
bool IsRegularFile(const std::string& native)
{
    return Platform::GetFileStatus(native).IsRegular();
}

// The match of an archive's entry, named as the file system names it:
// "<archive path>/<path inside>".
SFindRecord ArchiveRecord(const std::shared_ptr<const CSearchEntry>& entry, const CZipArchive& archive,
                          int index)
{
    SFindRecord record;
    archive.GetRecord(index, record.zipRecord);
    record.name = ExtractFilenameComponents(record.zipRecord.name, false, false, true, true);
    record.fullPath = entry->path + L"/" + record.zipRecord.name;
    CleanPath(record.fullPath, L"/");
    record.isDirectory = (record.zipRecord.attributes & kZipAttributeDirectory) != 0;
    record.entry = entry;
    return record;
}

// The folders that names are looked for in first, innermost last: the
// archive and the folder inside it (empty for its root), or no archive for
// a file that is not in one.
struct SNeighbourFolder
{
    const CFileSystem* fileSystem;
    std::shared_ptr<const CSearchEntry> archive;
    std::wstring folderInside;
};
thread_local std::vector<SNeighbourFolder> t_neighbourFolders;

} // namespace

CFileSystem::CFileSystem(const wchar_t* basePath, bool cacheEnabled, bool setCurrentDirectory)
    : m_cacheEnabled(cacheEnabled)
{
    if (basePath)
        SetBasePath(basePath, setCurrentDirectory);
}

CFileSystem::~CFileSystem()
{
    RemoveAllSearchPaths();
}

void CFileSystem::SetBasePath(const std::wstring& path, bool setCurrentDirectory)
{
    CScopedLock lock(m_lock);
    m_basePath = CleanedFolder(path);
    if (m_basePath.empty())
        m_basePath = L".";
    if (setCurrentDirectory)
        ChangeToBasePath();
}

void CFileSystem::ChangeToBasePath() const
{
    // When the base path is gone, searches go on from where we are.
    Platform::ChangeDirectory(DiskPath::Resolve(m_basePath));
}

bool CFileSystem::AddSearchPath(const std::wstring& folder, bool recursive, int32_t key)
{
    CScopedLock lock(m_lock);
    const std::wstring cleaned = CleanedFolder(folder);
    if (cleaned.empty())
        return false;
    const std::string native = DiskPath::Resolve(cleaned);
    if (!IsFolder(native))
        return AddArchiveFolder(*this, cleaned, recursive, key);
    AddFolder(native, recursive, key);
    // A cached "not found" may be found now.
    ClearCaches();
    return true;
}

void CFileSystem::AddFolder(const std::string& native, bool recursive, int32_t key)
{
    auto entry = std::make_shared<CSearchEntry>();
    entry->path = FromNativePath(native);
    m_entries[key].push_back(entry);
    if (!recursive)
        return;
    // Links are not followed: they could lead anywhere, or in a circle. A
    // name that holds "\" is left out: engine paths split it into parts, so
    // no file in it could be named, and a name such as "..\.." would lead
    // lookups out of the tree.
    const std::string prefix = native.back() == '/' ? native : native + "/";
    for (const DiskPath::SEntry& item : DiskPath::ListFolder(native, L"*"))
    {
        if (item.isDirectory && !item.isSymlink && item.nativeName.find('\\') == std::string::npos)
            AddFolder(prefix + item.nativeName, true, key);
    }
}

bool CFileSystem::AddSearchPathIn(const CFileSystem& mounts, const std::wstring& folder, bool recursive,
                                  int32_t key)
{
    if (AddSearchPath(folder, recursive, key))
        return true;
    CScopedLock lock(m_lock);
    std::wstring cleaned = folder;
    CleanPath(cleaned, L"/");
    if (cleaned.empty())
        return false;
    if (&mounts == this)
        return AddArchiveFolder(*this, cleaned, recursive, key);
    CScopedLock mountsLock(mounts.m_lock);
    return AddArchiveFolder(mounts, cleaned, recursive, key);
}

bool CFileSystem::AddArchiveFolder(const CFileSystem& mounts, const std::wstring& cleaned, bool recursive,
                                   int32_t key)
{
    for (const auto& [filedUnder, entries] : mounts.m_entries)
    {
        for (const std::shared_ptr<const CSearchEntry>& entry : entries)
        {
            if (!entry->folderInside.empty())
                continue;
            const std::wstring inside = entry->PathInside(cleaned);
            const std::shared_ptr<CZipArchive> archive =
                inside.empty() || !entry->mount ? nullptr : entry->mount->Current();
            const std::wstring folder = archive ? archive->FindFolder(inside) : std::wstring();
            if (folder.empty())
                continue;
            // Searched as a folder on disk is: by full names only.
            auto added = std::make_shared<CSearchEntry>(*entry);
            added->retryFileNames = false;
            added->folderInside = folder;
            added->recursiveInside = recursive;
            m_entries[key].push_back(std::move(added));
            ++m_archiveEntries;
            ClearCaches();
            return true;
        }
    }
    return false;
}

bool CFileSystem::AddSearchZip(const std::wstring& archive, bool retryFileNames, int32_t key,
                               const std::string& password)
{
    CScopedLock lock(m_lock);
    std::wstring cleaned = archive;
    CleanPath(cleaned, L"/");
    if (cleaned.empty())
        return false;
    const std::string native = DiskPath::Resolve(cleaned);
    if (!IsRegularFile(native))
        return false;

    auto entry = std::make_shared<CSearchEntry>();
    entry->path = FromNativePath(native);
    // Its entries are named through the archive's path: the absolute form
    // of a relative one names them too (as Irrlicht makes names absolute).
    if (!entry->path.empty() && entry->path[0] != L'/')
    {
        CCurrentDirectory current;
        entry->absolutePath = current.Get() + L"/" + entry->path;
        CleanPath(entry->absolutePath, L"/");
    }
    entry->isArchive = true;
    entry->retryFileNames = retryFileNames;
    entry->password = password;
    entry->mount = std::make_shared<CZipMount>(native, password);
    // The entry table is made now, not by the first lookup.
    entry->mount->Current();
    m_entries[key].push_back(entry);
    ++m_archiveEntries;
    ClearCaches();
    return true;
}

void CFileSystem::RemoveSearchPaths(int32_t key)
{
    CScopedLock lock(m_lock);
    ClearCaches();
    m_entries.erase(key);
    CountArchives();
}

size_t CFileSystem::CountSearchEntries(int32_t key) const
{
    CScopedLock lock(m_lock);
    const auto found = m_entries.find(key);
    return found != m_entries.end() ? found->second.size() : 0;
}

void CFileSystem::RemoveSearchEntriesAfter(int32_t key, size_t count)
{
    CScopedLock lock(m_lock);
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.size() <= count)
        return;
    ClearCaches();
    found->second.erase(found->second.begin() + static_cast<std::ptrdiff_t>(count), found->second.end());
    if (found->second.empty())
        m_entries.erase(found);
    CountArchives();
}

void CFileSystem::RemoveAllSearchPaths()
{
    CScopedLock lock(m_lock);
    ClearCaches();
    m_entries.clear();
    CountArchives();
}

void CFileSystem::EnableSearchCache(bool enable)
{
    CScopedLock lock(m_lock);
    m_cacheEnabled = enable;
    if (!enable)
        ClearCaches();
}

bool CFileSystem::IsSearchCacheEnabled() const
{
    CScopedLock lock(m_lock);
    return m_cacheEnabled;
}

void CFileSystem::ClearSearchCache()
{
    CScopedLock lock(m_lock);
    ClearCaches();
}

void CFileSystem::CountArchives()
{
    m_archiveEntries = 0;
    for (const auto& [key, entries] : m_entries)
    {
        for (const std::shared_ptr<const CSearchEntry>& entry : entries)
            m_archiveEntries += entry->isArchive ? 1 : 0;
    }
}

void CFileSystem::ClearCaches()
{
    m_cache.clear();
    m_openCache.clear();
    ++m_cacheGeneration;
}

uint64_t CFileSystem::GetCacheGeneration() const
{
    CScopedLock lock(m_lock);
    return m_cacheEnabled ? m_cacheGeneration : 0;
}

CFileSystem::SearchList CFileSystem::Snapshot() const
{
    CScopedLock lock(m_lock);
    SearchList list;
    for (const auto& [key, entries] : m_entries)
        list.insert(list.end(), entries.begin(), entries.end());
    return list;
}

bool CFileSystem::FindFirst(CFileFinder& finder, bool setCurrentDirectory)
{
    CScopedLock lock(m_lock);
    if (finder.m_fileSystem != this || finder.m_pattern.empty())
        return false;
    if (setCurrentDirectory)
        ChangeToBasePath();
    finder.Restart();
    if (m_cacheEnabled)
    {
        const auto cached = m_cache.find(finder.m_pattern);
        if (cached != m_cache.end())
        {
            finder.TakeCached(cached->second);
            return cached->second.has_value();
        }
    }
    const bool found = finder.Walk();
    if (m_cacheEnabled)
        m_cache[finder.m_pattern] = finder.m_current;
    return found;
}

std::optional<SFindRecord> CFileSystem::LookUpName(const std::wstring& cleaned, bool byFileNames) const
{
    for (const std::shared_ptr<const CSearchEntry>& entry : Snapshot())
    {
        if (entry->isArchive)
        {
            const std::shared_ptr<CZipArchive> archive = entry->mount ? entry->mount->Current() : nullptr;
            if (!archive)
                continue;
            int index = archive->Find(entry->Searched(cleaned), false);
            if (index < 0 && entry->recursiveInside)
                index = archive->FindBelow(entry->folderInside, cleaned, false);
            if (index < 0 && entry->retryFileNames && byFileNames)
                index = archive->Find(cleaned, true);
            if (index < 0)
                continue;
            return ArchiveRecord(entry, *archive, index);
        }
        const std::string native = DiskPath::Resolve(entry->path + L"/" + cleaned);
        const Platform::SFileStatus status = Platform::GetFileStatus(native);
        if (!status.Exists())
            continue;
        SFindRecord record;
        record.fullPath = FromNativePath(native);
        CleanPath(record.fullPath, L"/");
        record.name = record.fullPath.substr(record.fullPath.rfind(L'/') + 1);
        record.isDirectory = status.IsFolder();
        record.entry = entry;
        return record;
    }
    return std::nullopt;
}

std::optional<SFindRecord> CFileSystem::LookUpInArchive(const std::wstring& cleaned, bool* namesArchive) const
{
    if (m_archiveEntries == 0)
        return std::nullopt;
    for (const auto& [key, entries] : m_entries)
    {
        for (const std::shared_ptr<const CSearchEntry>& entry : entries)
        {
            if (!entry->isArchive)
                continue;
            std::wstring inside = entry->PathInside(cleaned);
            if (namesArchive && !inside.empty())
                *namesArchive = true;
            // A folder of an archive added as a search path answers for
            // what lies in it.
            if (!entry->HoldsInside(inside))
                inside.clear();
            const std::shared_ptr<CZipArchive> archive =
                inside.empty() || !entry->mount ? nullptr : entry->mount->Current();
            const int index = archive ? archive->Find(inside, false) : -1;
            if (index >= 0)
                return ArchiveRecord(entry, *archive, index);
        }
    }
    return std::nullopt;
}

std::optional<SFindRecord> CFileSystem::LookUpArchivePath(const std::wstring& name) const
{
    CScopedLock lock(m_lock);
    if (name.empty() || name.size() > kLongestName || name.find(L'\0') != std::wstring::npos)
        return std::nullopt;
    std::wstring cleaned = name;
    CleanPath(cleaned, L"/");
    return LookUpInArchive(cleaned);
}

bool CFileSystem::IsArchiveFolder(const std::wstring& name) const
{
    CScopedLock lock(m_lock);
    if (name.empty() || name.size() > kLongestName || name.find(L'\0') != std::wstring::npos)
        return false;
    std::wstring cleaned = name;
    CleanPath(cleaned, L"/");
    for (const auto& [key, entries] : m_entries)
    {
        for (const std::shared_ptr<const CSearchEntry>& entry : entries)
        {
            const std::wstring inside = entry->PathInside(cleaned);
            const std::shared_ptr<CZipArchive> archive =
                inside.empty() || !entry->mount ? nullptr : entry->mount->Current();
            if (archive && !archive->FindFolder(inside).empty())
                return true;
        }
    }
    return false;
}

CFileSystem::CNeighbourScope::CNeighbourScope(const CFileSystem& fileSystem, const std::wstring& filePath)
    : m_fileSystem(fileSystem)
{
    SNeighbourFolder neighbours{&fileSystem, nullptr, std::wstring()};
    if (const std::optional<SFindRecord> file = fileSystem.LookUpArchivePath(filePath))
    {
        neighbours.archive = file->entry;
        const std::wstring& inside = file->zipRecord.name;
        const size_t slash = inside.rfind(L'/');
        if (slash != std::wstring::npos)
            neighbours.folderInside = inside.substr(0, slash);
    }
    t_neighbourFolders.push_back(std::move(neighbours));
    m_fileSystem.m_openScopes.fetch_add(1, std::memory_order_relaxed);
}

CFileSystem::CNeighbourScope::~CNeighbourScope()
{
    m_fileSystem.m_openScopes.fetch_sub(1, std::memory_order_relaxed);
    t_neighbourFolders.pop_back();
}

namespace
{

// This thread's innermost scope for the file system, or null.
const SNeighbourFolder* InnermostScope(const CFileSystem* fileSystem)
{
    for (auto at = t_neighbourFolders.rbegin(); at != t_neighbourFolders.rend(); ++at)
    {
        if (at->fileSystem == fileSystem)
            return &*at;
    }
    return nullptr;
}

} // namespace

bool CFileSystem::HasNeighbourFolder() const
{
    // Without a scope open on any thread, none is open on this one.
    if (m_openScopes.load(std::memory_order_relaxed) == 0)
        return false;
    const SNeighbourFolder* neighbours = InnermostScope(this);
    return neighbours && neighbours->archive;
}

IFile* CFileSystem::OpenBeside(const std::wstring& name) const
{
    if (m_openScopes.load(std::memory_order_relaxed) == 0)
        return nullptr;
    const SNeighbourFolder* neighbours = InnermostScope(this);
    if (!neighbours || !neighbours->archive || !IsRelativePath(name))
        return nullptr;
    // A name may lead to a neighbouring folder ("../textures/a.png"), never
    // out of the archive.
    std::wstring inside = neighbours->folderInside + L"/" + name;
    CleanPath(inside, L"/");
    if (inside.empty() || inside[0] == L'/' || inside == L".." || inside.compare(0, 3, L"../") == 0)
        return nullptr;
    // Only while the archive is still mounted.
    const CSearchEntry* archiveEntry = neighbours->archive.get();
    bool mounted = false;
    for (const auto& [key, entries] : m_entries)
    {
        for (const std::shared_ptr<const CSearchEntry>& entry : entries)
            mounted = mounted || entry.get() == archiveEntry;
    }
    const std::shared_ptr<CZipArchive> archive =
        mounted && archiveEntry->mount ? archiveEntry->mount->Current() : nullptr;
    const int index = archive ? archive->Find(inside, false) : -1;
    if (index < 0)
        return nullptr;
    return OpenFound(ArchiveRecord(neighbours->archive, *archive, index));
}

IFile* CFileSystem::OpenFound(const SFindRecord& found)
{
    if (found.isDirectory)
        return nullptr;
    if (found.entry && found.entry->isArchive)
        return new CFileZip(*found.entry, found.zipRecord);
    if (!IsRegularFile(ToNativePath(found.fullPath)))
        return nullptr;
    return new CFileStd(found.fullPath, L"rb");
}

IFile* CFileSystem::Open(const std::wstring& name)
{
    // A file being read from an archive names its neighbours there.
    if (IFile* beside = OpenBeside(name))
        return beside;
    const std::string native = DiskPath::Resolve(name);
    if (IsRegularFile(native))
        return new CFileStd(FromNativePath(native), L"rb");

    // The name is a file name, not a pattern: "*" and "?" are matched as
    // they are, in folders and archives alike.
    std::wstring cleaned = name;
    CleanPath(cleaned, L"/");
    if (cleaned.empty())
        return nullptr;
    // A name the file system gave to an archive's entry opens it; a path
    // inside an archive that it does not hold is not looked for elsewhere
    // (another archive would answer it by its file name alone).
    bool namesArchive = false;
    if (const std::optional<SFindRecord> inArchive = LookUpInArchive(cleaned, &namesArchive))
        return OpenFound(*inArchive);
    if (namesArchive)
        return nullptr;
    // Beside a file read from an archive, a name that no search entry holds
    // as it is (an absolute path a loader made of a relative one) is looked
    // for there by its file name before any archive answers it by its file
    // name alone.
    if (HasNeighbourFolder())
    {
        if (const std::optional<SFindRecord> exact = LookUpName(cleaned, false))
            return OpenFound(*exact);
        const std::wstring bare = ExtractFilenameComponents(cleaned, false, false, true, true);
        if (bare != cleaned)
        {
            if (IFile* beside = OpenBeside(bare))
                return beside;
        }
    }
    std::optional<SFindRecord> found;
    const auto cached = m_cacheEnabled ? m_openCache.find(cleaned) : m_openCache.end();
    if (cached != m_openCache.end())
    {
        found = cached->second;
    }
    else
    {
        found = LookUpName(cleaned);
        if (m_cacheEnabled)
            m_openCache[cleaned] = found;
    }
    return found ? OpenFound(*found) : nullptr;
}

IFile* CFileSystem::OpenFile(const std::wstring& name, bool setCurrentDirectory, bool fallback)
{
    CScopedLock lock(m_lock);
    // A NUL would end the name early: no file has such a name. Nor has a
    // name longer than a zip entry's (whose length is 16 bits) or a path
    // on disk can be, which is not looked up (a world file's text could
    // name one of hundreds of megabytes).
    if (name.empty() || name.size() > kLongestName || name.find(L'\0') != std::wstring::npos)
        return nullptr;
    if (setCurrentDirectory)
        ChangeToBasePath();
    IFile* file = Open(name);
    if (!file && fallback)
    {
        const std::wstring bare = ExtractFilenameComponents(name, false, false, true, true);
        if (!bare.empty() && bare != name)
            file = Open(bare);
    }
    return file;
}
