// A particle system's rates, as a file may give them, reach Irrlicht's
// emitter kept to 65,536 particles a second: the emitter makes up to twice
// its rate in one step, in one array, whatever the node keeps. The entity
// keeps the rates as given, for its saves.

#include "support/JoinedEntity.h"
#include "support/NullGraphicsEngine.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <limits>

namespace
{

using namespace irr;

TEST(ParticleRateTest, RatesReachTheEmitterKeptToWhatAStepCanUse)
{
    CNullEngine null;
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float rate;
        u32 emitted;
    } cases[] = {{2.9f, 2},         {65536.0f, 65536}, {1e9f, 65536},     {4.3e9f, 65536},
                 {infinity, 65536}, {-5.0f, 0},        {std::nanf(""), 0}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.rate);
        CTestParticleSystem particles("00000000-0000-4000-8000-00000000000a");
        particles.SetEmitterParticlesPerSecondMin(test.rate);
        particles.SetEmitterParticlesPerSecondMax(test.rate);
        particles.SetEmitterLifetimeMin(100000);
        particles.SetEmitterLifetimeMax(100000);
        null.engine.Add(&particles, nullptr, "");
        auto* node = static_cast<scene::IParticleSystemSceneNode*>(particles.GetSceneNode());
        ASSERT_NE(node, nullptr);
        scene::IParticleEmitter* emitter = node->getEmitter();
        ASSERT_NE(emitter, nullptr);
        ASSERT_EQ(emitter->getMaxParticlesPerSecond(), test.emitted);
        EXPECT_EQ(emitter->getMinParticlesPerSecond(), test.emitted);
        if (!std::isnan(test.rate))
        {
            EXPECT_EQ(particles.GetEmitter().particlesPerSecondMax, test.rate);
        }
        // A step after a long pause makes twice the rate at most.
        scene::SParticle* made = nullptr;
        EXPECT_LE(emitter->emitt(1000, 100000, made), static_cast<s32>(2 * test.emitted));
        null.engine.Remove(&particles);
    }
}

} // namespace
