/*
 * Converts between a loaded sound and its saved "Sound{" record. The constructor takes a snapshot
 * of a sound's file, streaming flag and source settings. Write and Read both run the one
 * kStoredFields table through the archive's block helpers, and ApplyTo puts the settings back onto
 * a sound. Because both directions share the table, a record that Write produced reads back key
 * for key.
 */
#include "sound/SoundRecord.h"

#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"
#include "sound/Sound.h"

using Misc::Serialization::IArchive;

CSoundRecord::CSoundRecord(const std::string& soundName, CSound& sound)
    : name(soundName), fileName(sound.GetFilename()), streaming(sound.IsStreaming()),
      looping(sound.IsLooping()), volume(sound.GetVolume()), pitch(sound.GetPitch()),
      rolloff(sound.GetRolloffFactor()), minDistance(sound.GetReferenceDistance()),
      maxDistance(sound.GetMaxDistance())
{
    position = sound.GetPosition();
    direction = sound.GetDirection();
    // The cone's two angles come back through out-parameters, so they and the other keyed fields
    // are set in the body and not in the initialiser list.
    sound.GetDirectionConeAngles(cone.inner, cone.outer);
    cone.outerVolume = sound.GetDirectionConeVolumeOuter();
    velocity = sound.GetVelocity();
}

namespace Field = Misc::Serialization::StoredField;

// Each row binds a member to its key. Reordering the rows changes the saved layout, and it also
// changes which later values keep their defaults when an earlier value fails to read.
const Misc::Serialization::SStoredField<CSoundRecord> CSoundRecord::kStoredFields[] = {
    Field::Text<&CSoundRecord::name>("-Id"),
    Field::WideText<&CSoundRecord::fileName>("-Filename"),
    Field::Bool<&CSoundRecord::streaming>("-Streaming"),
    Field::Bool<&CSoundRecord::looping>("-Looping"),
    Field::Float<&CSoundRecord::volume>("-Volume"),
    Field::Float<&CSoundRecord::pitch>("-Pitch"),
    Field::Float<&CSoundRecord::rolloff>("-RollOff"),
    Field::Float<&CSoundRecord::minDistance>("-MinDistance"),
    Field::Float<&CSoundRecord::maxDistance>("-MaxDistance"),
    Field::Object<&CSoundRecord::position>("-Position"),
    Field::Object<&CSoundRecord::direction>("-Direction"),
    Field::Object<&CSoundRecord::cone>("-DirectionConeAngles"),
    Field::Object<&CSoundRecord::velocity>("-Velocity"),
};

bool CSoundRecord::Write(IArchive& archive) const
{
    // The rows only read the record they write.
    return Misc::Serialization::WriteBlock(archive, "Sound{",
                                           [&] {
                                               return Misc::Serialization::WriteFields(
                                                   archive, const_cast<CSoundRecord&>(*this), kStoredFields);
                                           });
}

void CSoundRecord::Read(IArchive& archive)
{
    // A value that does not read ends the record's values: the rest keep
    // theirs.
    Misc::Serialization::ReadBlock(
        archive, "Sound{",
        [&] { Misc::Serialization::ReadFieldsWhileReadable(archive, *this, kStoredFields); });
}

// Only the source settings are written here. The name, file name and streaming flag stay as they
// are on the sound.
void CSoundRecord::ApplyTo(CSound& sound) const
{
    sound.SetLooping(looping);
    sound.SetVolume(volume);
    sound.SetPitch(pitch);
    sound.SetRolloffFactor(rolloff);
    sound.SetReferenceDistance(minDistance);
    sound.SetMaxDistance(maxDistance);
    sound.SetPosition(position);
    sound.SetDirection(direction);
    sound.SetDirectionConeAngles(cone.inner, cone.outer);
    sound.SetDirectionConeVolumeOuter(cone.outerVolume);
    sound.SetVelocity(velocity);
}
