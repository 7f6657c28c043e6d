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
    // Reads what Write wrote. A failure throws: the archive's reading
    // error ("Error reading:...") or the record's own CKVOError.
    virtual void Read(IArchive& archive) = 0;
    // Reads the object as a file of its own holds it (LoadSerializable):
    // false when the file turns out not to hold one, without a reading
    // error. Read, and true, unless the class knows such a file (a data
    // bag whose entry did not read, an entity file of another kind).
    virtual bool ReadFile(IArchive& archive);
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
