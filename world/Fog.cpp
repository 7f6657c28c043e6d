/*
 * Saves and loads the fog as a "Fog{" block through the kStoredFields table, so Write and Read
 * share one field order: start, end, colour.
 */
#include "world/Fog.h"

#include "core/foundation/KVOError.h"
#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"

namespace Field = Misc::Serialization::StoredField;

const Misc::Serialization::SStoredField<CFog> CFog::kStoredFields[] = {
    Field::Float<&CFog::m_start>("-Start"),
    Field::Float<&CFog::m_end>("-End"),
    Field::Object<&CFog::m_color>("-Color"),
};

bool CFog::Write(Misc::Serialization::IArchive& archive)
{
    // The block starts on a new line; a false from EndLine stops the write before the block opens.
    return archive.EndLine(0) &&
           Misc::Serialization::WriteBlock(
               archive, "Fog{",
               [&] { return Misc::Serialization::WriteFields(archive, *this, kStoredFields); });
}

void CFog::Read(Misc::Serialization::IArchive& archive)
{
    Misc::Serialization::ReadBlock(
        archive, "Fog{",
        [&]
        {
            // A field whose value fails to read throws with its key in the message.
            Misc::Serialization::ReadRequiredFields(
                archive, *this, kStoredFields,
                [](const char* key)
                { throw Misc::Error::CKVOError::Format(L"[CFog::Read] Value of %S unreadable", key); });
        });
}
