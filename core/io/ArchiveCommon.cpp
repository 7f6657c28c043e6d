/*
 * Holds the state that the binary and text archives share, and the checks they make alike. The
 * constructors fix the file, the direction and the type tag; when reading they also set the oldest
 * accepted version and a repeated-text bound taken from the file's size. Reading errors first call
 * ThrowIfFileDamaged, so a damaged file reports its own failure rather than a missing value.
 */
#include "core/io/ArchiveCommon.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/TextUtilities.h"
#include "core/io/Archive.h"
#include "core/io/File.h"
#include "core/io/Language.h"

namespace Misc::Serialization
{

using Misc::Error::CKVOError;

// A writer gets minimumVersion 0, so RequireMinimumVersion never refuses what it writes.
CArchiveCommon::CArchiveCommon(const std::wstring& path, bool writing, const char* tag, uint32_t version,
                               const CLanguage* language)
    : ownedFile(std::make_unique<CArchiveFile>(path, writing)), write(writing), dataName(tag ? tag : ""),
      minimumVersion(writing ? 0 : version), translation(language)
{
    // Null when the path could not be opened; a writer keeps the default bound kMaxRepeatedText.
    file = ownedFile->Get();
    if (file && !writing)
        repeatedTextLimit = RepeatedTextLimit(file->getSize());
}

CArchiveCommon::CArchiveCommon(IFile* opened, bool writing, const char* tag, uint32_t version,
                               const CLanguage* language)
    : file(opened), write(writing), dataName(tag ? tag : ""), minimumVersion(writing ? 0 : version),
      translation(language)
{
    if (file && !writing)
        repeatedTextLimit = RepeatedTextLimit(file->getSize());
}

void CArchiveCommon::ThrowIfFileDamaged() const
{
    if (file != nullptr && !write)
        ThrowIfDamaged(*file);
}

void CArchiveCommon::RequireMinimumVersion(const IArchive& owner, uint32_t version) const
{
    // A version of 0 always passes: with minimum 3, a read of 2 throws, while 0 or 5 pass.
    if (version != 0 && version < minimumVersion)
    {
        ThrowIfFileDamaged();
        // Text from the file and its name reach the terminal: control
        // characters are escaped.
        throw CKVOError::Format(L"Error reading:%s, Minimum expected version: %i, Received:%i",
                                EscapeControlCharacters(owner.getDataName()).c_str(), minimumVersion,
                                version);
    }
}

std::wstring CArchiveCommon::PathOrThrow(const wchar_t* method) const
{
    if (!file)
        throw CKVOError::Format(L"[%s] Invalid file handle", method);
    return file->GetPath();
}

void CArchiveCommon::SpendRepeatedText(const IArchive& owner, size_t bytes)
{
    repeatedText += bytes;
    // The sum includes the bytes just added: with a limit of 100 and 90 counted, adding 20 gives
    // 110 and throws.
    if (repeatedText > repeatedTextLimit)
    {
        ThrowIfFileDamaged();
        throw CKVOError(L"Error reading:" + EscapeControlCharacters(owner.getDataName()) +
                        L", Repeated text exceeds " + std::to_wstring(repeatedTextLimit) + L" bytes");
    }
}

bool CArchiveCommon::Translate(const IArchive& owner, const std::wstring& text, std::wstring& translated)
{
    if (!translation || !translation->Translate(text, translated))
        return false;
    // Counted in bytes: 5 wide characters add 5 * sizeof(wchar_t).
    SpendRepeatedText(owner, translated.size() * sizeof(wchar_t));
    return true;
}

void CArchiveCommon::FinishOwnedFile()
{
    // A file passed in by the caller has no ownedFile and is left alone here.
    if (ownedFile && !ownedFile->Finish(failed))
        failed = true;
}

void CArchiveCommon::ReleaseFile()
{
    // Clearing file as well is what makes the archive report itself closed.
    ownedFile.reset();
    file = nullptr;
}

} // namespace Misc::Serialization
