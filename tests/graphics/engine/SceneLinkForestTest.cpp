// The forest that tells whether a move would close a loop in the scene:
// the same answers as a walk up from the new parent, over seeded runs of
// moves on scenes it learns as it goes, and work that grows with the number
// of moves, not with their square, for long chains built in any order.

#include "graphics/engine/SceneLinkForest.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace irr;

struct CDeviceDrop
{
    void operator()(IrrlichtDevice* device) const { device->drop(); }
};

class SceneLinkForestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.reset(createDevice(video::EDT_NULL));
        ASSERT_NE(device, nullptr);
        scene = device->getSceneManager();
        root = scene->getRootSceneNode();
    }

    std::vector<scene::ISceneNode*> MakeNodes(size_t count)
    {
        std::vector<scene::ISceneNode*> nodes;
        for (size_t index = 0; index < count; ++index)
            nodes.push_back(scene->addEmptySceneNode());
        return nodes;
    }

    // What AttachChild asks by walking: the node is the parent or above it.
    static bool WouldLoop(const scene::ISceneNode* node, const scene::ISceneNode* parent)
    {
        for (const scene::ISceneNode* step = parent; step != nullptr; step = step->getParent())
        {
            if (step == node)
                return true;
        }
        return false;
    }

    // Steps to hang each node of a chain below the one before it, in the
    // order of the indices given. The nodes hang nowhere to begin with:
    // Irrlicht takes a node off the root by searching the root's list.
    uint64_t ChainSteps(size_t count, const std::vector<size_t>& order)
    {
        const std::vector<scene::ISceneNode*> nodes = MakeNodes(count);
        for (scene::ISceneNode* node : nodes)
        {
            node->grab();
            node->remove();
        }
        Graphics::CSceneLinkForest forest(root);
        for (size_t index : order)
        {
            EXPECT_TRUE(forest.Move(nodes[index], nodes[index - 1]));
        }
        // The chain's top may not go below its bottom.
        EXPECT_FALSE(forest.Move(nodes.front(), nodes.back()));
        // Undone from the bottom: a node destroyed with its children would
        // take the chain's depth in C stack.
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        {
            (*node)->remove();
            (*node)->drop();
        }
        return forest.GetSteps();
    }

    std::unique_ptr<IrrlichtDevice, CDeviceDrop> device;
    scene::ISceneManager* scene = nullptr;
    scene::ISceneNode* root = nullptr;
};

TEST_F(SceneLinkForestTest, AnswersAsAWalkUpFromTheParentDoes)
{
    std::mt19937 random(91);
    size_t refused = 0;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        // A scene with a shape of its own before the forest meets it.
        const std::vector<scene::ISceneNode*> nodes = MakeNodes(40);
        for (size_t index = 1; index < nodes.size(); ++index)
        {
            if (random() % 3 != 0)
                nodes[random() % index]->addChild(nodes[index]);
        }
        Graphics::CSceneLinkForest forest(root);
        for (int move = 0; move < 400; ++move)
        {
            scene::ISceneNode* node = nodes[random() % nodes.size()];
            scene::ISceneNode* parent = random() % 10 == 0 ? root : nodes[random() % nodes.size()];
            const bool loops = WouldLoop(node, parent);
            scene::ISceneNode* before = node->getParent();
            ASSERT_EQ(forest.Move(node, parent), !loops) << "move " << move;
            // The move is made in the scene, at the end of the parent's
            // list, or not at all.
            ASSERT_EQ(node->getParent(), loops ? before : parent);
            if (loops)
                ++refused;
            else
                ASSERT_EQ(*parent->getChildren().getLast(), node);
        }
        scene->clear();
    }
    // Both answers came up often.
    EXPECT_GT(refused, 500u);
    EXPECT_LT(refused, 7000u);
}

TEST_F(SceneLinkForestTest, AChainOfFourTimesTheLinksTakesAboutFourTimesTheWork)
{
    const auto orders = [](size_t count)
    {
        std::vector<std::vector<size_t>> result(3);
        for (size_t index = 1; index < count; ++index)
        {
            result[0].push_back(index);         // each below the deepest
            result[1].push_back(count - index); // from the bottom up
            result[2].push_back(index);
        }
        std::shuffle(result[2].begin(), result[2].end(), std::mt19937(91));
        return result;
    };
    const size_t small = 5000;
    const std::vector<std::vector<size_t>> smallOrders = orders(small);
    const std::vector<std::vector<size_t>> largeOrders = orders(4 * small);
    for (size_t kind = 0; kind < smallOrders.size(); ++kind)
    {
        SCOPED_TRACE(kind);
        const uint64_t smallSteps = ChainSteps(small, smallOrders[kind]);
        const uint64_t largeSteps = ChainSteps(4 * small, largeOrders[kind]);
        // A walk per link would be 16 times the work.
        EXPECT_LT(static_cast<double>(largeSteps), 4.5 * static_cast<double>(smallSteps))
            << smallSteps << " -> " << largeSteps;
        EXPECT_LT(largeSteps, 16 * 4 * small);
    }
}

} // namespace
