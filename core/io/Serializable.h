#pragma once

#include <cstdint>

namespace Misc::Serialization
{

class IArchive;

// The oldest version any saved class of the engine reads.
constexpr uint32_t kSerialMinimumVersion = 1;

// A class that saves itself to and loads itself from an archive. Used as a
// virtual base; objects are never deleted through this interface.
class ISerializable
{
public:
    // False when a write failed: a writer passes on what the archive, its
    // blocks (WriteBlock), its field tables (WriteFields) and the records
    // inside it answer, so that the save holding it fails, and never
    // answers true of its own. The archive keeps the failure as well, and
    // its Close reports it.
    virtual bool Write(IArchive& archive) = 0;
    virtual bool Read(IArchive& archive) = 0;
    // The version every writer writes (FileVersion::kNewest). Defined out of
    // line so that a new version rebuilds the version table's users, not
    // every saved class.
    virtual uint32_t GetVersion() const;
    virtual uint32_t GetMinimumVersion() const { return kSerialMinimumVersion; }
    // The type tag that heads the saved file, e.g. "KVOOPTIONS".
    virtual const char* GetTypeName() const = 0;

protected:
    ~ISerializable() = default;
};

} // namespace Misc::Serialization
