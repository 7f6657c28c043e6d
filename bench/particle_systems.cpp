// A world of 100 particle systems at the highest rate (65,536 particles a
// second, five-second lives), one frame of simulated time (20 ms) per
// iteration: each node steps and builds its quads. Irrlicht's own box
// emitter, as the engine used it before, beside the engine's emitter that
// asks the particle budget. The counters give the particles the nodes keep
// and what they take (the node's particle, four vertices and six indices
// each; Irrlicht's emitters also keep an array of twice their rate).
#include "MedianMain.h"

#include "graphics/scene/BudgetedBoxEmitter.h"
#include "graphics/scene/ParticleBudget.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace irr;

constexpr int kSystems = 100;
constexpr u32 kRate = 65536;
constexpr u32 kLifetime = 5000;
constexpr u32 kFrame = 20;

// Sees the particles a node keeps at each step.
class CParticleWitness : public scene::IParticleAffector
{
public:
    void affect(u32, scene::SParticle*, u32 count) override { kept = count; }
    scene::E_PARTICLE_AFFECTOR_TYPE getType() const override { return scene::EPAT_NONE; }

    u32 kept = 0;
};

void ParticleSystems(benchmark::State& state, bool budgeted)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    scene::ISceneManager* scene = device->getSceneManager();
    scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50));
    scene->setActiveCamera(camera);
    Graphics::CParticleBudget budget;
    std::vector<scene::IParticleSystemSceneNode*> nodes;
    std::vector<CParticleWitness*> witnesses;
    for (int i = 0; i < kSystems; ++i)
    {
        scene::IParticleSystemSceneNode* node = scene->addParticleSystemSceneNode(false);
        const core::aabbox3df box(-1, -1, -1, 1, 1, 1);
        scene::IParticleEmitter* emitter = nullptr;
        if (budgeted)
        {
            Graphics::SBoxEmission emission;
            emission.box = box;
            emission.direction = core::vector3df(0, 0.01f, 0);
            emission.minPerSecond = emission.maxPerSecond = kRate;
            emission.minColor = emission.maxColor = video::SColor(255, 255, 255, 255);
            emission.minLifetime = emission.maxLifetime = kLifetime;
            emission.minSize = emission.maxSize = core::dimension2df(1, 1);
            emitter = new Graphics::CBudgetedBoxEmitter(budget.Open("system " + std::to_string(i)), emission);
        }
        else
        {
            emitter = node->createBoxEmitter(box, core::vector3df(0, 0.01f, 0), kRate, kRate,
                                             video::SColor(255, 255, 255, 255),
                                             video::SColor(255, 255, 255, 255), kLifetime, kLifetime, 0);
        }
        node->setEmitter(emitter);
        emitter->drop();
        auto* witness = new CParticleWitness;
        node->addAffector(witness);
        witness->drop();
        witnesses.push_back(witness);
        nodes.push_back(node);
    }
    u32 now = 1000;
    const auto frame = [&]
    {
        now += kFrame;
        for (scene::IParticleSystemSceneNode* node : nodes)
        {
            node->doParticleSystem(now);
            node->render();
        }
    };
    // Until the nodes are full: 1,311 particles a frame each.
    for (u32 step = 0; step < 16; ++step)
        frame();
    for (auto _ : state)
        frame();
    double kept = 0;
    for (const CParticleWitness* witness : witnesses)
        kept += witness->kept;
    state.counters["particles_kept"] = kept;
    // The node's particle (68 bytes), four vertices (36 each) and six
    // indices (2 each); Irrlicht's emitters keep twice their rate more.
    const double emitterArrays = budgeted ? 0.0 : double(kSystems) * 2 * kRate * sizeof(scene::SParticle);
    state.counters["MiB_held"] =
        (kept * (sizeof(scene::SParticle) + 4 * sizeof(video::S3DVertex) + 6 * sizeof(u16)) + emitterArrays) /
        (1024.0 * 1024.0);
    device->drop();
}
BENCHMARK_CAPTURE(ParticleSystems, irrlicht_emitters, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParticleSystems, budgeted_emitters, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithMedians(argc, argv);
}
