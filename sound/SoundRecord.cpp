#include "sound/SoundRecord.h"

#include "core/foundation/FixedDecimal.h"
#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"
#include "sound/Sound.h"

#include <array>
#include <cstring>

using Misc::Serialization::IArchive;

CSoundRecord::CSoundRecord(const std::string& soundName, CSound& sound)
    : name(soundName), fileName(sound.GetFilename()), streaming(sound.IsStreaming()),
      looping(sound.IsLooping()), volume(sound.GetVolume()), pitch(sound.GetPitch()),
      rolloff(sound.GetRolloffFactor()), minDistance(sound.GetReferenceDistance()),
      maxDistance(sound.GetMaxDistance())
{
    position = sound.GetPosition();
    direction = sound.GetDirection();
    sound.GetDirectionConeAngles(cone.inner, cone.outer);
    cone.outerVolume = sound.GetDirectionConeVolumeOuter();
    velocity = sound.GetVelocity();
}

namespace Field = Misc::Serialization::StoredField;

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

namespace
{

// The record's numbers in file order.
std::array<float, 17> Numbers(const CSoundRecord& record)
{
    return {
        record.volume,      record.pitch,      record.rolloff,    record.minDistance,      record.maxDistance,
        record.position.x,  record.position.y, record.position.z, record.direction.x,      record.direction.y,
        record.direction.z, record.cone.inner, record.cone.outer, record.cone.outerVolume, record.velocity.x,
        record.velocity.y,  record.velocity.z};
}

// Two numbers the text form writes alike.
bool WrittenAlike(float a, float b)
{
    if (a == b)
        return true;
    // Room for the longest float in fixed notation with six decimals.
    char first[64];
    char second[64];
    const char* endFirst = Misc::Text::FormatFixed(first, first + sizeof first, a, 6);
    const char* endSecond = Misc::Text::FormatFixed(second, second + sizeof second, b, 6);
    return endFirst != nullptr && endSecond != nullptr && endFirst - first == endSecond - second &&
           std::memcmp(first, second, static_cast<size_t>(endFirst - first)) == 0;
}

} // namespace

bool CSoundRecord::IsStoredAlike(const CSoundRecord& other) const
{
    if (name != other.name || fileName != other.fileName || streaming != other.streaming ||
        looping != other.looping)
        return false;
    const std::array<float, 17> mine = Numbers(*this);
    const std::array<float, 17> theirs = Numbers(other);
    for (size_t index = 0; index < mine.size(); ++index)
    {
        if (!WrittenAlike(mine[index], theirs[index]))
            return false;
    }
    return true;
}
