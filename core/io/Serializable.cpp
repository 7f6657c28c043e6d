/*
 * By default, ReadFile reads through Read and accepts, and GetVersion answers the newest file
 * version.
 */
#include "core/io/Serializable.h"

#include "core/io/FileVersions.h"

namespace Misc::Serialization
{

bool ISerializable::ReadFile(IArchive& archive)
{
    Read(archive);
    return true;
}

uint32_t ISerializable::GetVersion() const
{
    return FileVersion::kNewest;
}

} // namespace Misc::Serialization
