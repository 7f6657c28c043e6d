/*
 * Saves and loads a particle system's emitter settings through a field table after the base
 * entity's lines. Two readers handle older files that stored one particle size and whole-number
 * rates. Scale changes never reach the node. Each node update first asks the scene host to update
 * the particle system and then runs the base update. Clear resets only the emitter.
 */
#include "graphics/scene/GraphicalParticleSystem.h"

#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"

#include <irrlicht.h>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

namespace
{

namespace Field = Misc::Serialization::StoredField;
using CEmitter = CGraphicalParticleSystem::CEmitter;
using Misc::Serialization::IArchive;

// Older files count particles per second in whole numbers.
template <float CEmitter::*Rate> void ReadWholeRate(IArchive& archive, CEmitter& emitter)
{
    // The key is chosen from the member pointer, so this one template serves both the min and the
    // max rate.
    archive.ExpectToken(Rate == &CEmitter::particlesPerSecondMin ? "-ParticlesPerSecondMin"
                                                                 : "-ParticlesPerSecondMax");
    uint32_t whole = 0;
    // A failed read keeps the current rate; a stored whole 50 becomes 50.0f.
    if (archive.ReadUInt(whole))
        emitter.*Rate = static_cast<float>(whole);
}

// Older files have one size for both ends of the range.
void ReadOneSize(IArchive& archive, CEmitter& emitter)
{
    // Starting from the current minimum means a failed read changes nothing. A read of 2.5 sets
    // both ends to 2.5, a fixed size.
    float size = emitter.particleSizeMin;
    if (archive.ReadKeyFloat("-ParticleSize", size))
        emitter.particleSizeMin = emitter.particleSizeMax = size;
}

// The table, not the class, fixes the line order: the colours are written min, max, fadeout,
// unlike their declaration order. The maximum size has no older reader because ReadOneSize already
// fills both ends.
const Misc::Serialization::SStoredField<CEmitter> kEmitterFields[] = {
    Field::Object<&CEmitter::direction>(),
    Field::Object<&CEmitter::gravity>(),
    Field::Unsigned<&CEmitter::gravityTime>("-GravityTime"),
    Field::Object<&CEmitter::colorMin>(),
    Field::Object<&CEmitter::colorMax>(),
    Field::Object<&CEmitter::fadeoutColor>(),
    Field::Unsigned<&CEmitter::fadeoutTime>("-FadeoutTime"),
    Field::WithOlder(
        Field::Float<&CEmitter::particleSizeMin>("-ParticleSizeMin", FileVersion::kParticleSizeRange),
        &ReadOneSize),
    Field::Float<&CEmitter::particleSizeMax>("-ParticleSizeMax", FileVersion::kParticleSizeRange),
    Field::WithOlder(Field::Float<&CEmitter::particlesPerSecondMin>("-ParticlesPerSecondMin",
                                                                    FileVersion::kFractionalParticleRates),
                     &ReadWholeRate<&CEmitter::particlesPerSecondMin>),
    Field::WithOlder(Field::Float<&CEmitter::particlesPerSecondMax>("-ParticlesPerSecondMax",
                                                                    FileVersion::kFractionalParticleRates),
                     &ReadWholeRate<&CEmitter::particlesPerSecondMax>),
    Field::Unsigned<&CEmitter::lifetimeMin>("-LifetimeMin"),
    Field::Unsigned<&CEmitter::lifetimeMax>("-LifetimeMax"),
    Field::Float<&CEmitter::angleVariance>("-AngleVariance"),
};

} // namespace

bool CGraphicalParticleSystem::CEmitter::Write(IArchive& archive)
{
    return Misc::Serialization::WriteFields(archive, *this, kEmitterFields);
}

void CGraphicalParticleSystem::CEmitter::Read(IArchive& archive)
{
    Misc::Serialization::ReadFields(archive, *this, kEmitterFields);
}

void CGraphicalParticleSystem::SetScale(const CVector& scale)
{
    // Scale set through the entity lands in the empty override below.
    SetNodeScale(scale);
}

void CGraphicalParticleSystem::SetNodeScale(const CVector& /*scale*/)
{
    // The node keeps the scale the engine's particle update gave it.
}

bool CGraphicalParticleSystem::UpdateNode()
{
    // Without a host only the base update runs, and its result is returned either way.
    if (GetSceneHost() != nullptr)
        GetSceneHost()->Update(this);
    return CGraphicalEntity::UpdateNode();
}

void CGraphicalParticleSystem::Clear()
{
    // The base's Clear is not called, so the base entity's settings survive.
    m_emitter.Reset();
}

bool CGraphicalParticleSystem::Write(Misc::Serialization::IArchive& archive)
{
    // The short-circuit skips the emitter when the base write fails.
    return CGraphicalEntity::Write(archive) && m_emitter.Write(archive);
}

void CGraphicalParticleSystem::Read(Misc::Serialization::IArchive& archive)
{
    CGraphicalEntity::Read(archive);
    m_emitter.Read(archive);
}

} // namespace Graphics::Scene
