#include "sound/SonicEntity.h"

#include "core/io/Archive.h"
#include "core/app/SimulationManager.h"
#include "core/foundation/KVOError.h"
#include "core/io/FileVersions.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"

#include <algorithm>
#include <cfloat>

namespace FileVersion = Misc::Serialization::FileVersion;

using Misc::Serialization::IArchive;

CSonicEntity::CSonicEntity(const CSonicEntity& other) : m_sounds(other.m_sounds) {}

CSonicEntity& CSonicEntity::operator=(const CSonicEntity& other)
{
    m_sounds = other.m_sounds;
    return *this;
}

CSonicEntity::~CSonicEntity()
{
    // Out of the engine's lists while the part is still whole.
    m_link.Detach();
}

void CSonicEntity::SetSoundEngine(CSoundEngine* engine)
{
    if (engine != nullptr)
        m_link.Attach(engine->GetParts());
    else
        m_link.Detach();
}

void CSonicEntity::RegisterWithEngine()
{
    if (CSoundEngine* engine = GetSoundEngine())
        engine->QueueEntityUpdate(this);
}

bool CSonicEntity::AttachSound(const std::string& name)
{
    const CSoundEngine* engine = GetSoundEngine();
    if (engine == nullptr || !engine->SoundExists(name))
        return false;
    m_sounds.push_back(name);
    return UpdateSounds();
}

bool CSonicEntity::DetachSound(const std::string& name)
{
    if (GetSoundEngine() == nullptr)
        return false;
    const auto found = std::find(m_sounds.begin(), m_sounds.end(), name);
    if (found == m_sounds.end())
        return false;
    m_sounds.erase(found);
    return true;
}

bool CSonicEntity::DetachAllSounds()
{
    m_sounds.clear();
    return true;
}

template <class Action> void CSonicEntity::ForEachSound(bool dropMissing, Action action)
{
    // Most entities have no sound: a move of one reads nothing of the
    // engine.
    if (m_sounds.empty())
        return;
    const CSoundEngine* engine = GetSoundEngine();
    if (engine == nullptr)
        return;
    // One pass: each name is looked up once.
    const auto missing = [&](const std::string& name)
    {
        CSound* sound = engine->FindSound(name);
        if (sound == nullptr)
            return dropMissing;
        action(*sound);
        return false;
    };
    m_sounds.erase(std::remove_if(m_sounds.begin(), m_sounds.end(), missing), m_sounds.end());
}

bool CSonicEntity::MoveSounds(bool dropMissing)
{
    // An entity without sounds asks nothing of its placement.
    if (m_sounds.empty() || GetSoundEngine() == nullptr)
        return true;
    const CVector& position = GetPosition();
    const CVector& rotation = GetRotation();
    CVector velocity;
    GetVelocity(velocity);
    ForEachSound(dropMissing, [&](CSound& sound) { sound.SetPlacement(position, rotation, velocity); });
    return true;
}

bool CSonicEntity::UpdateSounds()
{
    return MoveSounds(false);
}

bool CSonicEntity::ApplyProperties()
{
    return MoveSounds(true);
}

void CSonicEntity::SetPosition(const CVector& position)
{
    ForEachSound(false, [&](CSound& sound) { sound.SetPosition(position); });
}

void CSonicEntity::SetRotation(const CVector& rotation)
{
    ForEachSound(false, [&](CSound& sound) { sound.SetDirectionByRotation(rotation); });
}

void CSonicEntity::SetFlags(uint32_t flags)
{
    (void)flags;
}

void CSonicEntity::Clear()
{
    m_sounds.clear();
    m_link.Detach();
}

namespace Field = Misc::Serialization::StoredField;

namespace
{

// A name's record in the list: "Sound{" with the name under "-Id".
constexpr Misc::Serialization::SElementRecord<std::string, 1> kSoundName{"Sound{",
                                                                         {Field::ElementText("-Id")}};

} // namespace

// Since 1010 the block names the sounds, and the sound engine's own block
// loads them; files from 1000 on list the sounds' files instead, which the
// part loads itself; older files have no block.
const Misc::Serialization::SStoredField<CSonicEntity> CSonicEntity::kStoredFields[] = {
    Field::WithOlder(
        Field::RecordList<&CSonicEntity::m_sounds, kSoundName>("Sounds{", FileVersion::kSonicSoundNames),
        [](IArchive& archive, CSonicEntity& entity)
        {
            entity.m_sounds.clear();
            if (archive.IsVersionAtLeast(FileVersion::kSonicSoundFiles))
                entity.ReadOlderForm(archive);
        }),
};

bool CSonicEntity::Write(IArchive& archive)
{
    return Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CSonicEntity::Read(IArchive& archive)
{
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

namespace
{

// The engine that loads the sounds an older file lists: the part's own, or
// else the engine object's (the world reads entities into parts that are not
// attached yet).
CSoundEngine* EngineForOlderSounds(CSoundEngine* attached)
{
    if (attached != nullptr)
        return attached;
    const Simulation::CSimulationManager* engineObject = Simulation::CSimulationManager::GetEngineObject();
    return engineObject != nullptr ? engineObject->GetPart<CSoundEngine>() : nullptr;
}

// The sound of an older record with the entity-wide settings: loaded (or
// kept without a device) unless it is there already. False when it could
// not be.
bool TakeOlderSound(CSoundEngine& engine, const CSoundRecord& record)
{
    // A load that fails gives the settings back.
    engine.NoteSettingsChange(record.name);
    CSound* sound = nullptr;
    if (engine.GetSound(record.name, sound))
    {
        sound->SetLooping(record.looping);
        sound->SetMaxDistance(record.maxDistance);
        sound->SetReferenceDistance(record.minDistance);
        sound->SetVolume(record.volume);
        return true;
    }
    if (CSoundRecord* kept = engine.FindKeptRecord(record.name))
    {
        kept->looping = record.looping;
        kept->maxDistance = record.maxDistance;
        kept->minDistance = record.minDistance;
        kept->volume = record.volume;
        return true;
    }
    return engine.LoadRecord(record);
}

// A stored value that does not read fails the record, as every record's
// does: a default kept in its place would load the sound otherwise.
void RequireValue(bool read, const char* key)
{
    if (!read)
        throw Misc::Error::CKVOError::Format(L"[CSonicEntity::Read] Value of %S unreadable", key);
}

} // namespace

void CSonicEntity::ReadOlderForm(IArchive& archive)
{
    // The block starts with settings for all its sounds, then lists each
    // sound's file; anything else between the records is skipped.
    CSoundRecord settings;
    archive.ExpectToken("Sounds{");
    RequireValue(archive.ReadKeyFloat("-MinDist", settings.minDistance), "-MinDist");
    RequireValue(archive.ReadKeyFloat("-MaxDist", settings.maxDistance), "-MaxDist");
    RequireValue(archive.ReadKeyFloat("-Volume", settings.volume), "-Volume");
    CSoundEngine* engine = EngineForOlderSounds(GetSoundEngine());
    while (!archive.TestToken("}"))
    {
        if (!archive.TestToken("Sound{"))
        {
            // The end of the input ends the block with the archive's error.
            if (archive.ReadToken(nullptr).empty())
                Misc::Serialization::ExpectBlockEnd(archive);
            continue;
        }
        CSoundRecord record = settings;
        Misc::Serialization::ReadOpenedBlock(
            archive,
            [&]
            {
                RequireValue(archive.ReadKeyString("-Id", record.name), "-Id");
                RequireValue(archive.ReadKeyWString("-File", record.fileName), "-File");
                RequireValue(archive.ReadKeyBool("-Stream", record.streaming), "-Stream");
                RequireValue(archive.ReadKeyBool("-Loop", record.looping), "-Loop");
            });
        // A sound that cannot be loaded leaves nothing to name.
        if (engine != nullptr && !record.name.empty() && TakeOlderSound(*engine, record))
            m_sounds.push_back(record.name);
    }
}
