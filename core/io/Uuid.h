#pragma once

#include <string>
#include <string_view>

namespace Misc::Serialization
{
class IArchive;
}

// An entity's identity: a UUID, held as its text form (lower-case
// 8-4-4-4-12) inside the object, since every use of an id is of its text:
// a world of many entities takes no block of the heap for each id, and
// reading an entity's id reads the entity, not another place in memory.
// Saved as one "-Id" line.
class CUuid
{
public:
    // A new, random id.
    CUuid();
    void NewId();
    // Parses the text form. Text that is not a UUID leaves the id as it was
    // and gives false.
    bool SetId(std::string_view text);
    // The text form; a NUL follows it, so data() is a C string.
    std::string_view GetId() const { return std::string_view(m_text, kLength); }
    bool Write(Misc::Serialization::IArchive& archive);
    // False when the stored id is not a UUID (the id stays as it was).
    bool Read(Misc::Serialization::IArchive& archive);

private:
    static constexpr size_t kLength = 36;
    char m_text[kLength + 1];
};
