// Hanging the nodes of one long chain below each other, each below the one
// made before it (the order a world file's links take when its ids follow
// the chain), on the NULL driver, at 2,500, 10,000 and 40,000 links: with a
// walk up from each new parent to check for a loop, as a script's
// attachment checks (and as a world's links were checked), beside the
// link-cut forest that a world's links go through now. The work per link
// of the walk grows with the chain; the forest's does not.

#include "graphics/engine/SceneLinkForest.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

using namespace irr;

// The test runs (HALVANE_BENCH_SMALL, set by CTest) only check that the
// benchmark runs: there the chains are short.
const bool kSmall = std::getenv("HALVANE_BENCH_SMALL") != nullptr;

struct CDeviceDrop
{
    void operator()(IrrlichtDevice* device) const { device->drop(); }
};

bool IsAtOrBelow(const scene::ISceneNode* node, const scene::ISceneNode* other)
{
    for (const scene::ISceneNode* step = node; step != nullptr; step = step->getParent())
    {
        if (step == other)
            return true;
    }
    return false;
}

template <class Hang> void HangChain(benchmark::State& state, Hang hang)
{
    const int count = kSmall ? 200 : static_cast<int>(state.range(0));
    const std::unique_ptr<IrrlichtDevice, CDeviceDrop> device(createDevice(video::EDT_NULL));
    scene::ISceneManager* scene = device->getSceneManager();
    scene::ISceneNode* root = scene->getRootSceneNode();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<scene::ISceneNode*> nodes;
        for (int index = 0; index < count; ++index)
            nodes.push_back(scene->addEmptySceneNode());
        state.ResumeTiming();
        hang(root, nodes);
        state.PauseTiming();
        // From the bottom: a node destroyed with its children would take
        // the chain's length in C stack.
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
            (*node)->remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (count - 1));
}

void BM_ChainLinksCheckedByWalking(benchmark::State& state)
{
    HangChain(state,
              [](scene::ISceneNode*, const std::vector<scene::ISceneNode*>& nodes)
              {
                  for (size_t index = 1; index < nodes.size(); ++index)
                  {
                      if (IsAtOrBelow(nodes[index - 1], nodes[index]))
                          std::abort();
                      nodes[index - 1]->addChild(nodes[index]);
                  }
              });
}
BENCHMARK(BM_ChainLinksCheckedByWalking)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ChainLinksThroughTheForest(benchmark::State& state)
{
    HangChain(state,
              [](scene::ISceneNode* root, const std::vector<scene::ISceneNode*>& nodes)
              {
                  Graphics::CSceneLinkForest forest(root);
                  for (size_t index = 1; index < nodes.size(); ++index)
                  {
                      if (!forest.Move(nodes[index], nodes[index - 1]))
                          std::abort();
                  }
              });
}
BENCHMARK(BM_ChainLinksThroughTheForest)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
