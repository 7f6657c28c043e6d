#include "core/io/VersionRecord.h"

#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"

namespace Misc::Serialization
{

bool CVersionRecord::Write(IArchive& archive)
{
    return archive.EndLine(0) && WriteBlock(archive, "Version{",
                                            [&]
                                            {
                                                return archive.WriteString("-Version") &&
                                                       archive.WriteSpaces(1) &&
                                                       archive.WriteULong(m_version) && archive.EndLine(0);
                                            });
}

bool CVersionRecord::ReadVersion(IArchive& archive)
{
    // A version that is not a number is reported, not taken for 0 (which
    // would open every version gate).
    return ReadBlock(archive, "Version{", [&] { return archive.ReadKeyUInt("-Version", m_version); });
}

} // namespace Misc::Serialization
