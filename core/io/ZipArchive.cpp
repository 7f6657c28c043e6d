/*
 * Opens a zip file through a descriptor, reads its central directory once into an entry list, and
 * builds two case-folded lookup maps: one for the cleaned full name and one for the file name
 * alone. The entries answer searches by exact name, by wildcard pattern, by folder, and by
 * trailing path parts under a folder. An entry's data position is located lazily under a lock and
 * cached, and its data is then inflated through a per-thread CZipEntryStream. CZipMount keeps one
 * open archive per path and reopens it when the file's status changes. It also remembers the
 * status of a failed open, so the same broken file is not opened again.
 */
#include "core/io/ZipArchive.h"

#include "core/foundation/PathUtilities.h"
#include "core/foundation/StringConversion.h"
#include "core/io/DiskPath.h"
#include "core/io/ZipEntryInfo.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <climits>

namespace
{

// The name as lookups compare it, like ZipFindItem: cleaned with "/", with
// fileNamesOnly reduced to file name and extension first.
std::wstring Reduced(std::wstring_view name, bool fileNamesOnly)
{
    std::wstring text =
        fileNamesOnly ? ExtractFilenameComponents(name, false, false, true, true) : std::wstring(name);
    CleanPath(text, L"/");
    return text;
}

// Takes its argument by value and folds each character in place; the result serves as the map key,
// so lookups ignore case exactly as FoldCase defines it.
std::wstring Folded(std::wstring text)
{
    for (wchar_t& c : text)
        c = DiskPath::FoldCase(c);
    return text;
}

// Whether the name starts with the folded text, compared as Folded would
// compare them: without a copy of each name searched.
bool StartsFolded(std::wstring_view name, std::wstring_view folded)
{
    // A shorter name cannot start with the text, and this check also keeps name[i] in range below.
    if (name.size() < folded.size())
        return false;
    for (size_t i = 0; i < folded.size(); ++i)
    {
        if (DiskPath::FoldCase(name[i]) != folded[i])
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<CZipArchive> CZipArchive::Open(const std::string& nativePath, const std::string& password)
{
    const int fd = Platform::OpenForReading(nativePath);
    const Platform::SFileStatus status = Platform::GetDescriptorStatus(fd);
    // The status is fetched before fd is checked, and it is kept on the archive so that CZipMount
    // can later tell whether the file changed.
    if (fd < 0 || !status.IsRegular())
    {
        Platform::CloseDescriptor(fd);
        return nullptr;
    }
    std::shared_ptr<CZipArchive> archive(new CZipArchive());
    archive->m_source.SetDescriptor(fd, 0, true);
    archive->m_status = status;
    archive->m_password = password;
    zlib_filefunc64_def functions = CZipCursor::Functions();
    archive->m_zip = unzOpen2_64(&archive->m_cursor, &functions);
    // On failure the half-built archive is dropped, and its destructor closes m_zip if minizip
    // opened it.
    if (!archive->m_zip || !archive->ReadDirectory())
        return nullptr;
    return archive;
}

CZipArchive::~CZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool CZipArchive::ReadDirectory()
{
    unz_global_info64 global = {};
    if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK)
        return false;
    // Entries are addressed by int, so the count is capped at INT_MAX.
    const ZPOS64_T count = std::min<ZPOS64_T>(global.number_entry, INT_MAX);
    // The count comes from the archive: reserve no more than its directory
    // can hold (46 bytes an entry at least).
    m_entries.reserve(static_cast<size_t>(std::min<ZPOS64_T>(count, m_status.size / 46 + 1)));
    // An empty archive still opens successfully, with no entries.
    if (count == 0 || unzGoToFirstFile(m_zip) != UNZ_OK)
        return true;
    std::string rawName;
    for (ZPOS64_T i = 0; i < count; ++i)
    {
        // The first pass is already on the first file, so the cursor only advances from the second
        // pass on.
        if (i > 0 && unzGoToNextFile(m_zip) != UNZ_OK)
            break; // a damaged directory: the entries before it stay usable
        SEntry entry;
        if (!ZipEntryInfo::ReadCurrent(m_zip, entry.info, rawName, nullptr) ||
            unzGetFilePos64(m_zip, &entry.position) != UNZ_OK)
            break;
        const std::wstring wide = Misc::Text::Utf8ToWide(rawName);
        entry.name = Reduced(ZipEntryInfo::SafeName(wide), false);
        // The file name is reduced from the already cleaned full name.
        entry.fileName = Reduced(entry.name, true);
        entry.attributes = ZipEntryInfo::Attributes(
            entry.info, !wide.empty() && (wide.back() == L'/' || wide.back() == L'\\'));
        const int index = static_cast<int>(m_entries.size());
        // emplace keeps the first entry of a given folded name; later duplicates are still
        // reachable by index or by pattern.
        m_byName.emplace(Folded(entry.name), index);
        m_byFileName.emplace(Folded(entry.fileName), index);
        m_entries.push_back(std::move(entry));
    }
    return true;
}

int CZipArchive::Find(std::wstring_view name, bool fileNamesOnly) const
{
    const auto& map = fileNamesOnly ? m_byFileName : m_byName;
    const auto found = map.find(Folded(Reduced(name, fileNamesOnly)));
    return found == map.end() ? -1 : found->second;
}

int CZipArchive::FindPattern(std::wstring_view pattern, bool fileNamesOnly) const
{
    if (!DiskPath::HasWildcards(pattern))
        return Find(pattern, fileNamesOnly);
    const std::wstring reduced = Reduced(pattern, fileNamesOnly);
    // Returns the first match in directory order.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const SEntry& entry = m_entries[i];
        if (DiskPath::MatchPattern(fileNamesOnly ? entry.fileName : entry.name, reduced))
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring CZipArchive::FindFolder(std::wstring_view folder) const
{
    const std::wstring wanted = Folded(Reduced(folder, false));
    if (wanted.empty())
        return std::wstring();
    for (const SEntry& entry : m_entries)
    {
        const bool isFolder = (entry.attributes & kZipAttributeDirectory) != 0;
        // With wanted "data", the entry "data/x.txt" qualifies because '/' follows the prefix,
        // "data" qualifies only if it is a folder, and "database" is skipped.
        if (entry.name.size() < wanted.size() ||
            (entry.name.size() == wanted.size() ? !isFolder : entry.name[wanted.size()] != L'/'))
            continue;
        if (StartsFolded(entry.name, wanted))
            return entry.name.substr(0, wanted.size());
    }
    return std::wstring();
}

int CZipArchive::FindBelow(std::wstring_view folder, std::wstring_view pattern, bool wildcards) const
{
    const std::wstring prefix = Folded(Reduced(folder, false)) + L"/";
    const std::wstring tail = Reduced(pattern, false);
    // A prefix shorter than 2 means the folder was empty after cleaning.
    if (prefix.size() < 2 || tail.empty())
        return -1;
    const size_t tailParts = static_cast<size_t>(std::count(tail.begin(), tail.end(), L'/')) + 1;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const std::wstring& name = m_entries[i].name;
        if (name.size() <= prefix.size() || !StartsFolded(name, prefix))
            continue;
        // As many parts from the end as the pattern has.
        size_t start = name.size();
        for (size_t parts = 0; parts < tailParts && start != std::wstring::npos; ++parts)
            start = start == 0 ? std::wstring::npos : name.rfind(L'/', start - 1);
        // A start before the end of the prefix means the tail reaches back into the folder itself,
        // so the entry does not count.
        if (start == std::wstring::npos || start + 1 < prefix.size())
            continue;
        const std::wstring_view last = std::wstring_view(name).substr(start + 1);
        if (wildcards ? DiskPath::MatchPattern(last, tail) : DiskPath::EqualNoCase(last, tail))
            return static_cast<int>(i);
    }
    return -1;
}

bool CZipArchive::GetRecord(int index, ZipEntryRecord& record) const
{
    if (index < 0 || index >= GetEntryCount())
        return false;
    const SEntry& entry = m_entries[static_cast<size_t>(index)];
    // The record is reset so that fields not set here hold their defaults.
    record = ZipEntryRecord();
    record.name = entry.name;
    record.attributes = entry.attributes;
    record.compressedSize = static_cast<int64_t>(entry.info.compressed_size);
    record.uncompressedSize = static_cast<int64_t>(entry.info.uncompressed_size);
    record.index = index;
    return true;
}

uint32_t CZipArchive::Locate(const SEntry& entry, SZipEntryLocation& location) const
{
    // The lock serialises use of the shared minizip cursor and the write to the cached location.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!entry.located)
    {
        // The position is copied because the minizip call takes a non-const pointer; a failure is
        // not cached, so a later call tries again.
        unz64_file_pos position = entry.position;
        if (unzGoToFilePos64(m_zip, &position) != UNZ_OK)
            return kZipCorrupt;
        SZipEntryLocation found;
        const uint32_t result = CZipEntryStream::Locate(m_zip, entry.info, found);
        if (result != kZipSuccess)
            return result;
        entry.location = found;
        entry.located = true;
    }
    location = entry.location;
    return kZipSuccess;
}

uint32_t CZipArchive::OpenStream(int index, CZipEntryStream& stream) const
{
    if (index < 0 || index >= GetEntryCount())
        return kZipBadArguments;
    SZipEntryLocation location;
    const uint32_t result = Locate(m_entries[static_cast<size_t>(index)], location);
    if (result != kZipSuccess)
        return result;
    // An empty password is passed as null.
    return stream.Open(location, m_password.empty() ? nullptr : m_password.c_str(),
                       CZipByteSource::ReadAtCallback, const_cast<CZipByteSource*>(&m_source));
}

uint32_t CZipArchive::Unzip(int index, uint8_t* target, size_t length) const
{
    if (index < 0 || index >= GetEntryCount() || (!target && length > 0))
        return kZipBadArguments;
    const SEntry& entry = m_entries[static_cast<size_t>(index)];
    // The target must hold the whole uncompressed size.
    if (length < entry.info.uncompressed_size)
        return kZipMoreData;
    // One stream per thread, kept: its inflater is reset, not made anew.
    static thread_local CZipEntryStream stream;
    const uint32_t result = OpenStream(index, stream);
    if (result != kZipSuccess)
        return result;
    // On a read failure the stream is closed and its failure code returned; otherwise Finish gives
    // the result.
    if (stream.Read(target, static_cast<size_t>(entry.info.uncompressed_size)) < 0)
    {
        const uint32_t failure = stream.Failure();
        stream.Close();
        return failure;
    }
    return stream.Finish();
}

CZipMount::CZipMount(std::string nativePath, std::string password)
    : m_path(std::move(nativePath)), m_password(std::move(password))
{
}

std::shared_ptr<CZipArchive> CZipMount::Current() const
{
    // The file status is read before the lock is taken.
    const Platform::SFileStatus status = Platform::GetFileStatus(m_path);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_archive && m_archive->GetStatus().SameVersion(status))
        return m_archive;
    m_archive.reset();
    // A path that is not a regular file, or a file still at the version that failed before, gives
    // null without another open attempt.
    if (!status.IsRegular() || (m_failed.Exists() && m_failed.SameVersion(status)))
        return nullptr;
    m_archive = CZipArchive::Open(m_path, m_password);
    // A failed status is remembered; a successful open clears it.
    m_failed = m_archive ? Platform::SFileStatus() : status;
    return m_archive;
}
