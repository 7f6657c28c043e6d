/*
 * Turns minizip's view of an entry into what the reader and mounted archives report: a name that
 * cannot leave its extraction folder, Win32 attribute bits, and FILETIME times. MakeRecord joins
 * these steps. It converts the raw UTF-8 name and takes the folder flag from its trailing
 * separator before SafeName drops it. It starts all three times from the DOS stamp and then lets
 * an extended-timestamp block override them. ReadCurrent reads minizip's current entry, and
 * FileTimeToUnix turns times back into Unix form for setting them on disk.
 */
#include "core/io/ZipEntryInfo.h"

#include "core/foundation/StringConversion.h"

#include <ctime>

namespace ZipEntryInfo
{

namespace
{

// Adds the seconds between the 1601 and 1970 epochs, then scales to 100 ns ticks. Unix 0 gives
// 116444736000000000, the constant FileTimeToUnix subtracts.
uint64_t UnixToFileTime(int64_t seconds)
{
    return static_cast<uint64_t>((seconds + 11644473600LL) * 10000000LL);
}

// A DOS date and time (local time) as a UTC FILETIME.
uint64_t DosToFileTime(uLong dosDate)
{
    struct tm local = {};
    // The high 16 bits are the date and the low 16 the time. The year counts from 1980, so adding
    // 80 gives tm's years since 1900. The month is 1-based and tm_mon is 0-based. Seconds are
    // stored halved, so a field of 29 gives 58.
    const unsigned date = static_cast<unsigned>(dosDate >> 16);
    const unsigned time = static_cast<unsigned>(dosDate & 0xFFFF);
    local.tm_year = static_cast<int>(((date >> 9) & 0x7F) + 80);
    local.tm_mon = static_cast<int>(((date >> 5) & 0x0F)) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    local.tm_min = static_cast<int>((time >> 5) & 0x3F);
    local.tm_sec = static_cast<int>((time & 0x1F) * 2);
    // -1 lets mktime decide whether daylight saving applies to that local time.
    local.tm_isdst = -1;
    const time_t seconds = mktime(&local);
    // A stamp mktime cannot place gives 0 rather than a wrong time.
    return seconds == static_cast<time_t>(-1) ? 0 : UnixToFileTime(seconds);
}

// Applies an "UT" (extended timestamp) block of an extra field: flags bit 0
// last write, bit 1 last access, bit 2 creation, each 4 bytes when present.
bool ApplyUnixTimes(const std::vector<uint8_t>& extra, ZipEntryRecord& record)
{
    size_t at = 0;
    // Walks blocks made of a 2-byte id and a 2-byte size, both little-endian. A block that claims
    // more bytes than remain ends the walk with false, so MakeRecord falls back to the other extra
    // field.
    while (at + 4 <= extra.size())
    {
        const unsigned id = extra[at] | (extra[at + 1] << 8);
        const size_t size = extra[at + 2] | (extra[at + 3] << 8);
        const size_t body = at + 4;
        if (body + size > extra.size())
            return false;
        // True once a UT block is found, even one holding no times, so the other extra field is
        // then not consulted.
        if (id == 0x5455 && size >= 1)
        {
            const uint8_t flags = extra[body];
            size_t field = body + 1;
            uint64_t* targets[] = {&record.lastWriteTime, &record.lastAccessTime, &record.creationTime};
            for (int bit = 0; bit < 3; ++bit)
            {
                if (!(flags & (1 << bit)))
                    continue;
                // A flagged time that does not fit in the block stops the reading, and the times
                // not read keep their DOS value.
                if (field + 4 > body + size)
                    break;
                // Read as signed, so a time before 1970 stays before 1970.
                const int32_t seconds =
                    static_cast<int32_t>(extra[field] | (extra[field + 1] << 8) | (extra[field + 2] << 16) |
                                         (static_cast<uint32_t>(extra[field + 3]) << 24));
                *targets[bit] = UnixToFileTime(seconds);
                field += 4;
            }
            return true;
        }
        at = body + size;
    }
    return false;
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

} // namespace

std::wstring SafeName(std::wstring_view name)
{
    // A name that climbs ("a/../b.txt", "ok/../../up.txt") is what follows
    // its last climb: the folders before it are not kept either.
    for (size_t at = name.size(); at >= 4; --at)
    {
        // Scanning backwards from the end finds the last climb first. A trailing "/.." with no
        // separator after it is not a climb here; it is dropped below as a ".." part.
        const size_t start = at - 4;
        if (IsSeparator(name[start]) && name[start + 1] == L'.' && name[start + 2] == L'.' &&
            IsSeparator(name[start + 3]))
        {
            name.remove_prefix(at);
            break;
        }
    }
    std::wstring safe;
    size_t start = 0;
    bool first = true;
    // The test is <= so the part after the final separator is still seen. An empty name passes
    // once with an empty part and yields an empty string.
    while (start <= name.size())
    {
        size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring_view::npos)
            end = name.size();
        std::wstring_view part = name.substr(start, end - start);
        // Only the first non-empty part is checked, so "/C:x" also loses its "C:". "C:" alone
        // becomes empty and is dropped, "C:D:x" loses both drives and gives "x", and any
        // two-character part ending in ':' goes, letter or not.
        if (first && !part.empty())
        {
            // A drive, alone ("C:") or before a name ("C:name", which
            // Windows reads relative to that drive's folder): never a place
            // outside the target.
            while (part.size() >= 2 && part[1] == L':' && (IsAsciiLetter(part[0]) || part.size() == 2))
                part.remove_prefix(2);
            first = false;
        }
        // Empty parts come from doubled, leading or trailing separators.
        if (!part.empty() && part != L"." && part != L"..")
        {
            if (!safe.empty())
                safe += L'/';
            safe += part;
        }
        start = end + 1;
    }
    return safe;
}

bool ReadCurrent(unzFile zip, unz_file_info64& info, std::string& rawName, std::vector<uint8_t>* extra)
{
    // The first call fills info only, to learn the name and extra-field sizes. The second call,
    // with buffers of those sizes, fetches the bytes.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    rawName.assign(info.size_filename, '\0');
    std::vector<uint8_t> ignored;
    // When no extra field is wanted, an empty local vector is used and minizip is given a null
    // buffer of size 0.
    std::vector<uint8_t>& extraField = extra ? *extra : ignored;
    extraField.assign(extra ? info.size_file_extra : 0, 0);
    return unzGetCurrentFileInfo64(zip, &info, rawName.data(), static_cast<uLong>(rawName.size()),
                                   extraField.empty() ? nullptr : extraField.data(),
                                   static_cast<uLong>(extraField.size()), nullptr, 0) == UNZ_OK;
}

ZipEntryRecord MakeRecord(const unz_file_info64& info, const std::string& rawName, int index,
                          const std::vector<uint8_t>& centralExtra, const std::vector<uint8_t>& localExtra)
{
    ZipEntryRecord made;
    const std::wstring wideName = Misc::Text::Utf8ToWide(rawName);
    made.name = SafeName(wideName);
    // The folder test uses the raw name, since SafeName removes a trailing separator.
    made.attributes =
        Attributes(info, !wideName.empty() && (wideName.back() == L'/' || wideName.back() == L'\\'));
    made.lastWriteTime = made.lastAccessTime = made.creationTime = DosToFileTime(info.dosDate);
    // The local extra field is tried first and the central one second. A field without a valid UT
    // block leaves the DOS times in place.
    if (!ApplyUnixTimes(localExtra, made))
        ApplyUnixTimes(centralExtra, made);
    made.compressedSize = static_cast<int64_t>(info.compressed_size);
    made.uncompressedSize = static_cast<int64_t>(info.uncompressed_size);
    made.index = index;
    return made;
}

uint32_t Attributes(const unz_file_info64& info, bool nameIsFolder)
{
    // The high byte of version-made-by is the host. For hosts 0, 7, 11 and 14 the external
    // attributes are taken as Win32 bits and masked to the five kept. Any other host always gets
    // archive, with folder and read-only decided by two bits of the external attributes.
    const unsigned host = static_cast<unsigned>(info.version >> 8);
    const uLong external = info.external_fa;
    uint32_t attributes = 0;
    if (host == 0 || host == 7 || host == 11 || host == 14)
    {
        attributes = static_cast<uint32_t>(external) &
                     (kZipAttributeReadOnly | kZipAttributeHidden | kZipAttributeSystem |
                      kZipAttributeDirectory | kZipAttributeArchive);
    }
    else
    {
        attributes = kZipAttributeArchive;
        if (external & 0x40000000)
            attributes |= kZipAttributeDirectory;
        if (!(external & 0x00800000))
            attributes |= kZipAttributeReadOnly;
    }
    // A name that ends in a separator is a folder whatever the host said.
    if (nameIsFolder)
        attributes |= kZipAttributeDirectory;
    return attributes;
}

int64_t FileTimeToUnix(uint64_t fileTime, int64_t* nanoseconds)
{
    // Uses floor division, so times before 1970 still give nanoseconds in 0..999999900. Ticks of
    // -5 give a remainder of 9999995, so 999999500 ns, and seconds of (-5 - 9999995) / 10^7 = -1.
    const int64_t ticks = static_cast<int64_t>(fileTime) - 116444736000000000LL;
    *nanoseconds = (ticks % 10000000 + 10000000) % 10000000 * 100;
    return (ticks - (ticks % 10000000 + 10000000) % 10000000) / 10000000;
}

} // namespace ZipEntryInfo
