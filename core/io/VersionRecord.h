#pragma once

#include "core/io/Serializable.h"

namespace Misc::Serialization
{

// The "Version{" block that follows the type tag at the head of every
// archive. Both archives derive from it and keep their version word here.
class CVersionRecord
{
public:
    explicit CVersionRecord(uint32_t version = 0) : m_version(version) {}

    bool Write(IArchive& archive);
    // False when the version is not a number (the block is read all the
    // same); a missing block or end throws the archive's reading error.
    bool ReadVersion(IArchive& archive);

protected:
    ~CVersionRecord() = default;

    uint32_t m_version;
};

} // namespace Misc::Serialization
