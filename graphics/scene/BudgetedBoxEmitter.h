#pragma once

// A particle system's box emitter that asks the particle budget before it
// emits. It emits as Irrlicht's box emitter does (positions in the box,
// the direction turned by up to the angle, colours, sizes and lifetimes
// between their bounds, as many particles as the rate and the time since
// the last step make, at most twice the rate), but never more than the
// budget grants, and into one array that all systems share: Irrlicht's
// own keeps an array of twice its rate for each system.

#include "graphics/scene/ParticleBudget.h"

#include <irrlicht.h>

#include <memory>
#include <random>

namespace Graphics
{

struct SBoxEmission
{
    irr::core::aabbox3df box;
    irr::core::vector3df direction;
    irr::u32 minPerSecond = 0;
    irr::u32 maxPerSecond = 0;
    irr::video::SColor minColor;
    irr::video::SColor maxColor;
    irr::u32 minLifetime = 0;
    irr::u32 maxLifetime = 0;
    irr::s32 maxAngleDegrees = 0;
    irr::core::dimension2df minSize;
    irr::core::dimension2df maxSize;
};

class CBudgetedBoxEmitter : public irr::scene::IParticleBoxEmitter
{
public:
    CBudgetedBoxEmitter(std::shared_ptr<CParticleBudget::CAccount> account, const SBoxEmission& emission);

    // The account the system's emitters share while its node lives.
    const std::shared_ptr<CParticleBudget::CAccount>& GetAccount() const { return m_account; }

    irr::s32 emitt(irr::u32 now, irr::u32 timeSinceLastCall, irr::scene::SParticle*& outArray) override;

    void setBox(const irr::core::aabbox3df& box) override { m_emission.box = box; }
    const irr::core::aabbox3df& getBox() const override { return m_emission.box; }
    void setDirection(const irr::core::vector3df& direction) override { m_emission.direction = direction; }
    void setMinParticlesPerSecond(irr::u32 perSecond) override { m_emission.minPerSecond = perSecond; }
    void setMaxParticlesPerSecond(irr::u32 perSecond) override { m_emission.maxPerSecond = perSecond; }
    void setMinStartColor(const irr::video::SColor& color) override { m_emission.minColor = color; }
    void setMaxStartColor(const irr::video::SColor& color) override { m_emission.maxColor = color; }
    void setMaxStartSize(const irr::core::dimension2df& size) override { m_emission.maxSize = size; }
    void setMinStartSize(const irr::core::dimension2df& size) override { m_emission.minSize = size; }
    void setMinLifeTime(irr::u32 lifetime) override { m_emission.minLifetime = lifetime; }
    void setMaxLifeTime(irr::u32 lifetime) override { m_emission.maxLifetime = lifetime; }
    void setMaxAngleDegrees(irr::s32 degrees) override { m_emission.maxAngleDegrees = degrees; }
    const irr::core::vector3df& getDirection() const override { return m_emission.direction; }
    irr::u32 getMinParticlesPerSecond() const override { return m_emission.minPerSecond; }
    irr::u32 getMaxParticlesPerSecond() const override { return m_emission.maxPerSecond; }
    const irr::video::SColor& getMinStartColor() const override { return m_emission.minColor; }
    const irr::video::SColor& getMaxStartColor() const override { return m_emission.maxColor; }
    const irr::core::dimension2df& getMaxStartSize() const override { return m_emission.maxSize; }
    const irr::core::dimension2df& getMinStartSize() const override { return m_emission.minSize; }
    irr::u32 getMinLifeTime() const override { return m_emission.minLifetime; }
    irr::u32 getMaxLifeTime() const override { return m_emission.maxLifetime; }
    irr::s32 getMaxAngleDegrees() const override { return m_emission.maxAngleDegrees; }

private:
    float Fraction();

    std::shared_ptr<CParticleBudget::CAccount> m_account;
    SBoxEmission m_emission;
    // Milliseconds since the last emission.
    irr::u32 m_time = 0;
    std::minstd_rand m_random;
};

} // namespace Graphics
