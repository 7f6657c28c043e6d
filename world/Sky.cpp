/*
 * Saves and loads the sky as a "Sky{" block of two fields in a fixed order: whether it is enabled,
 * then the graphical sky's own keys. The graphical sky reads and writes those keys itself through
 * its own Read and Write.
 */
#include "world/Sky.h"

#include "core/foundation/KVOError.h"
#include "core/io/StoredBlock.h"

using Graphics::Scene::CGraphicalSky;

namespace Field = Misc::Serialization::StoredField;

const Misc::Serialization::SStoredField<CSky> CSky::kStoredFields[] = {
    Field::Bool<&CSky::m_enabled>("-Enabled"),
    {"-Type", 0, [](Archive& archive, CSky& sky, const char*) { return sky.CGraphicalSky::Write(archive); },
     [](Archive& archive, CSky& sky, const char*)
     {
         sky.CGraphicalSky::Read(archive);
         return true;
     }},
};

bool CSky::Write(Archive& archive)
{
    // The current line is ended at its depth before the block opens.
    return archive.EndLine(0) &&
           Misc::Serialization::WriteBlock(
               archive, "Sky{",
               [&] { return Misc::Serialization::WriteFields(archive, *this, kStoredFields); });
}

void CSky::Read(Archive& archive)
{
    Misc::Serialization::ReadBlock(
        archive, "Sky{",
        [&]
        {
            // Any field that does not read throws, and the message names that field's key.
            Misc::Serialization::ReadRequiredFields(
                archive, *this, kStoredFields,
                [](const char* key)
                { throw Misc::Error::CKVOError::Format(L"[CSky::Read] Value of %S unreadable", key); });
        });
}
