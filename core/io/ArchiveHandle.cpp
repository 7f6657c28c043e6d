#include "core/io/ArchiveHandle.h"

#include "core/foundation/KVOError.h"
#include "core/io/ArchiveBin.h"
#include "core/io/ArchiveText.h"
#include "core/io/File.h"
#include "core/io/SaveFile.h"
#include "core/io/Serializable.h"

#include <cstring>

namespace Misc::Serialization
{

CArchiveHandle::CArchiveHandle(IFile* file, bool write, const char* dataName, uint32_t version,
                               const CLanguage* translation, long maxReadSize)
{
    // The archives read forwards and check every value, so a file in a zip
    // is unzipped as it is read, as one on disk is. Its size is the one it
    // declares: a larger file (often a small entry that would inflate to a
    // huge one) is refused before any of it is read.
    if (!write && file != nullptr && file->getSize() > maxReadSize)
        throw Misc::Error::CKVOError(L"[CArchiveHandle::CArchiveHandle] File too large to read: " +
                                     file->GetPath() + L" (" + std::to_wstring(file->getSize()) +
                                     L" bytes; at most " + std::to_wstring(maxReadSize) + L" are read)");
    if (!write && file != nullptr)
        file->ReadAsStream();
    m_archive = std::make_unique<CArchiveBin>(file, write, dataName, version, translation, true);
    if (!m_archive->IsOpen())
    {
        // Not a binary archive: the text archive reads the file from its
        // first byte, so its byte-order mark decides the encoding.
        m_archive.reset();
        m_archive = std::make_unique<CArchiveText>(file, write, dataName, version, translation, "UTF8");
    }
}

CArchiveHandle::~CArchiveHandle() = default;

bool IsSaveMode(const char* mode)
{
    const char* name = mode ? mode : "";
    return std::strcmp(name, "COMPRESSED") == 0 || std::strcmp(name, "BINARY") == 0 ||
           CArchiveText::IsEncodingName(name);
}

bool WriteArchive(CSaveFile& target, const char* mode, const char* typeName, uint32_t version,
                  const std::function<bool(IArchive&)>& write, const std::wstring& refusal, long maxReadSize)
{
    const char* format = mode ? mode : "";
    const bool compressed = std::strcmp(format, "COMPRESSED") == 0;
    bool written = false;
    uint64_t repeatedText = 0;
    if (compressed || std::strcmp(format, "BINARY") == 0)
    {
        CArchiveBin archive(&target, true, typeName, version, nullptr, compressed);
        written = archive.IsOpen() && write(archive);
        written = archive.Close() && written;
        repeatedText = archive.GetRepeatedText();
    }
    else
    {
        CArchiveText archive(&target, true, typeName, version, nullptr, format);
        written = archive.IsOpen() && write(archive);
        written = archive.Close() && written;
    }
    if (!written)
        return false;
    // What the loader would refuse is never put in place: the caller does
    // not commit, so the old file stays.
    const std::wstring refused = refusal + L" too large to load back: " + target.GetPath() + L" (";
    if (target.getSize() > maxReadSize)
        throw Misc::Error::CKVOError(refused + std::to_wstring(target.getSize()) + L" bytes; at most " +
                                     std::to_wstring(maxReadSize) + L" are read); the old file is kept");
    const uint64_t repeatedLimit = RepeatedTextLimit(target.getSize());
    if (repeatedText > repeatedLimit)
        throw Misc::Error::CKVOError(refused + std::to_wstring(repeatedText) +
                                     L" bytes of repeated text; at most " + std::to_wstring(repeatedLimit) +
                                     L" are read); the old file is kept");
    return true;
}

bool SaveArchive(const std::wstring& path, const char* mode, const char* typeName, uint32_t version,
                 const std::function<bool(IArchive&)>& write, const std::wstring& refusal)
{
    CSaveFile target(path);
    return target.IsOk() && WriteArchive(target, mode, typeName, version, write, refusal) && target.Commit();
}

bool SaveSerializable(ISerializable& object, const std::wstring& path, const char* mode,
                      const wchar_t* method)
{
    return SaveArchive(
        path, mode, object.GetTypeName(), object.GetVersion(),
        [&object](IArchive& archive) { return object.Write(archive); },
        L"[" + std::wstring(method) + L"] File");
}

bool LoadSerializable(ISerializable& object, IFile* file, const CLanguage* translation)
{
    if (!file)
        return false;
    CArchiveHandle handle(file, false, object.GetTypeName(), object.GetMinimumVersion(), translation);
    if (!handle.IsOpen())
        return false;
    return object.ReadFile(handle);
}

} // namespace Misc::Serialization
