/*
 * Throws a file's recorded read failure as a CKVOError; ThrowIfDamaged first has the file check
 * its unread rest.
 */
#include "core/io/File.h"

#include "core/foundation/KVOError.h"

#include <utility>

void ThrowIfReadFailed(const IFile& file)
{
    std::wstring failure = file.GetReadFailure();
    if (!failure.empty())
        throw Misc::Error::CKVOError(std::move(failure));
}

void ThrowIfDamaged(IFile& file)
{
    file.CheckRest();
    ThrowIfReadFailed(file);
}
