/*
 * Emits particles from a box, limited by a shared particle budget. Each emitt call adds up the
 * elapsed time and draws a rate between the two bounds. Once more than one interval has passed, it
 * asks the account to grant the number due. The granted particles are filled into the account's
 * scratch vector, whose data is returned to Irrlicht as the output array. Each emitted particle's
 * end time goes to the account through Record.
 */
#include "graphics/scene/BudgetedBoxEmitter.h"

#include <algorithm>

namespace Graphics
{

using namespace irr;

CBudgetedBoxEmitter::CBudgetedBoxEmitter(std::shared_ptr<CParticleBudget::CAccount> account,
                                         const SBoxEmission& emission)
    : m_account(std::move(account)), m_emission(emission)
{
}

float CBudgetedBoxEmitter::Fraction()
{
    // Subtracts the generator's minimum and divides by its range, so the result lies in [0, 1] and
    // both ends can occur.
    return static_cast<float>(m_random() - std::minstd_rand::min()) /
           static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}

s32 CBudgetedBoxEmitter::emitt(u32 now, u32 timeSinceLastCall, scene::SParticle*& outArray)
{
    // The step and the sum are each capped at 2^30 ms, so the u32 addition stays below 2^31 and
    // cannot wrap.
    m_time = std::min<u32>(m_time + std::min<u32>(timeSinceLastCall, 1u << 30), 1u << 30);
    const SBoxEmission& e = m_emission;
    // If the maximum is not above the minimum, the spread is 0 and the rate is the minimum.
    const u32 spread = e.maxPerSecond > e.minPerSecond ? e.maxPerSecond - e.minPerSecond : 0;
    const float perSecond = static_cast<float>(e.minPerSecond) + Fraction() * static_cast<float>(spread);
    // A rate of 0 emits nothing, and m_time keeps growing.
    if (!(perSecond > 0.0f))
        return 0;
    const float interval = 1000.0f / perSecond;
    if (static_cast<float>(m_time) <= interval)
        return 0;
    // A step after a long pause makes twice the rate at most.
    const float due = static_cast<float>(m_time) / interval + 0.5f;
    // Any time left over after this emission is discarded.
    m_time = 0;
    // The count is capped at twice the maximum rate: a maximum of 50 allows at most 100.
    const u32 wanted = static_cast<u32>(std::min(due, 2.0f * static_cast<float>(e.maxPerSecond)));
    const u32 granted = m_account->Grant(now, wanted);
    // The grant may be smaller than wanted. A grant of 0 emits nothing, even though the time has
    // already been reset.
    if (granted == 0)
        return 0;
    std::vector<scene::SParticle>& particles = m_account->Scratch();
    // The returned pointer stays valid only until the shared scratch vector is resized again.
    particles.resize(granted);
    const core::vector3df extent = e.box.getExtent();
    const u32 lifetimeSpread = e.maxLifetime > e.minLifetime ? e.maxLifetime - e.minLifetime : 0;
    for (scene::SParticle& particle : particles)
    {
        particle.pos.X = e.box.MinEdge.X + Fraction() * extent.X;
        particle.pos.Y = e.box.MinEdge.Y + Fraction() * extent.Y;
        particle.pos.Z = e.box.MinEdge.Z + Fraction() * extent.Z;
        particle.startTime = now;
        particle.vector = e.direction;
        // Each of the three turns uses its own random fraction of the maximum angle.
        if (e.maxAngleDegrees != 0)
        {
            const f64 angle = static_cast<f64>(e.maxAngleDegrees);
            particle.vector.rotateXYBy(Fraction() * angle);
            particle.vector.rotateYZBy(Fraction() * angle);
            particle.vector.rotateXZBy(Fraction() * angle);
        }
        // The modulus means the maximum lifetime itself is never drawn: the range is [min, max).
        const u32 lifetime = e.minLifetime + (lifetimeSpread != 0 ? m_random() % lifetimeSpread : 0);
        particle.endTime = now + lifetime;
        particle.color =
            e.minColor == e.maxColor ? e.minColor : e.minColor.getInterpolated(e.maxColor, Fraction());
        particle.startColor = particle.color;
        particle.startVector = particle.vector;
        particle.startSize =
            e.minSize == e.maxSize ? e.minSize : e.minSize.getInterpolated(e.maxSize, Fraction());
        particle.size = particle.startSize;
        m_account->Record(particle.endTime);
    }
    outArray = particles.data();
    return static_cast<s32>(granted);
}

} // namespace Graphics
