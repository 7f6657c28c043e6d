// The scene's particle systems share one budget of particles alive: a
// world of a hundred systems at the highest rate stays within it (steps of
// simulated time), each system that is cut says so once in the log, and a
// system's particles go back to the budget when they die or its node goes.

#include "graphics/scene/ParticleBudget.h"
#include "support/JoinedEntity.h"
#include "support/LogLines.h"
#include "support/NullGraphicsEngine.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace irr;
using Graphics::CParticleBudget;

std::string SystemId(int index)
{
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", index);
    return id;
}

// Sees the particles the node keeps at each of its steps: the node hands
// its affectors all of them.
class CParticleWitness : public scene::IParticleAffector
{
public:
    void affect(u32, scene::SParticle*, u32 count) override { kept = count; }
    scene::E_PARTICLE_AFFECTOR_TYPE getType() const override { return scene::EPAT_NONE; }

    u32 kept = 0;
};

size_t Count(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

TEST(ParticleBudgetTest, AHundredSystemsAtTheHighestRateStayWithinTheBudget)
{
    CNullEngine null;
    CLogLines log;
    std::vector<std::unique_ptr<CTestParticleSystem>> systems;
    std::vector<CParticleWitness*> witnesses;
    for (int i = 0; i < 100; ++i)
    {
        auto system = std::make_unique<CTestParticleSystem>(SystemId(i));
        system->SetEmitterParticlesPerSecondMin(1e9f);
        system->SetEmitterParticlesPerSecondMax(1e9f);
        system->SetEmitterLifetimeMin(60000);
        system->SetEmitterLifetimeMax(60000);
        null.engine.Add(system.get(), nullptr, "");
        ASSERT_NE(system->GetSceneNode(), nullptr);
        auto* witness = new CParticleWitness;
        static_cast<scene::IParticleSystemSceneNode*>(system->GetSceneNode())->addAffector(witness);
        witness->drop();
        witnesses.push_back(witness);
        systems.push_back(std::move(system));
    }
    const auto kept = [&]
    {
        uint64_t total = 0;
        for (const CParticleWitness* witness : witnesses)
            total += witness->kept;
        return total;
    };
    const CParticleBudget& budget = null.engine.GetParticleBudget();
    // Two seconds of frames at 50 a second, in simulated milliseconds.
    for (u32 now = 1000; now <= 3000; now += 20)
    {
        for (const auto& system : systems)
            static_cast<scene::IParticleSystemSceneNode*>(system->GetSceneNode())->doParticleSystem(now);
        ASSERT_LE(kept(), CParticleBudget::kMaxParticles);
        ASSERT_EQ(budget.GetAlive(), kept());
    }
    EXPECT_EQ(kept(), CParticleBudget::kMaxParticles);
    // Every system asked for more than it got (the first ones for more
    // than one system keeps): each said so once.
    const std::string lines = log.Take();
    EXPECT_EQ(Count(lines, "[CParticleBudget::Grant] Particle system "), 100u) << lines;
    EXPECT_NE(lines.find("Particle system " + SystemId(99) + " cut"), std::string::npos) << lines;

    // Particles that die give their share back: a minute later the systems
    // emit again. A node drops its dead after it adds the new ones, and
    // its affectors see both: one step more shows what it keeps.
    for (const u32 now : {70000u, 70020u})
    {
        for (const auto& system : systems)
            static_cast<scene::IParticleSystemSceneNode*>(system->GetSceneNode())->doParticleSystem(now);
    }
    EXPECT_EQ(budget.GetAlive(), kept());
    EXPECT_GT(kept(), 0u);
    EXPECT_LE(kept(), CParticleBudget::kMaxParticles);
    // A system's node that goes gives back what it held.
    const uint32_t before = budget.GetAlive();
    ASSERT_GT(before, 0u);
    for (const auto& system : systems)
        null.engine.Remove(system.get());
    EXPECT_EQ(budget.GetAlive(), 0u);
}

TEST(ParticleBudgetTest, AccountsCountWhatLivesAndGiveItBack)
{
    CParticleBudget budget(100);
    auto first = budget.Open("first");
    auto second = budget.Open("second");
    // Each granted particle is recorded with its end time.
    const auto emit = [](CParticleBudget::CAccount& account, uint32_t now, uint32_t wanted, uint32_t lifetime)
    {
        const uint32_t granted = account.Grant(now, wanted);
        for (uint32_t i = 0; i < granted; ++i)
            account.Record(now + lifetime);
        return granted;
    };
    const struct
    {
        CParticleBudget::CAccount* account;
        uint32_t now;
        uint32_t wanted;
        uint32_t lifetime;
        uint32_t granted;
        uint32_t alive;
    } steps[] = {
        {first.get(), 0, 60, 100, 60, 60},
        {second.get(), 10, 60, 50, 40, 100},
        {second.get(), 20, 10, 50, 0, 100},
        // Alive up to its end time, gone after it.
        {first.get(), 60, 1, 10, 0, 100},
        {first.get(), 61, 1, 10, 1, 61},
        {first.get(), 101, 100, 0, 100, 100},
        {second.get(), 101, 5, 0, 0, 100},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.now);
        EXPECT_EQ(emit(*step.account, step.now, step.wanted, step.lifetime), step.granted);
        EXPECT_EQ(budget.GetAlive(), step.alive);
    }
    // An account that goes gives back what has not died, once.
    first.reset();
    EXPECT_EQ(budget.GetAlive(), 0u);
    EXPECT_EQ(emit(*second, 102, 30, 5), 30u);
    second.reset();
    EXPECT_EQ(budget.GetAlive(), 0u);
}

} // namespace
