/*
 * Measures how deep nodes hang. DepthOf counts the parent steps up to the root. EntityHeightOf
 * searches the subtree with an explicit stack for the deepest attached entity, using
 * IsAttachedEntity as the test.
 */
#include "graphics/scene/EntityDepth.h"

#include <irrlicht.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Graphics::Scene
{

using namespace irr;

int32_t DepthOf(const scene::ISceneNode* node)
{
    int32_t depth = 0;
    // The root and null both give 0.
    for (; node != nullptr && node->getParent() != nullptr; node = node->getParent())
        ++depth;
    return depth;
}

int32_t EntityHeightOf(const scene::ISceneNode* node)
{
    // A stack of its own: the tree below may be as deep as it gets.
    int32_t height = 0;
    std::vector<std::pair<const scene::ISceneNode*, int32_t>> below;
    if (node != nullptr)
        below.emplace_back(node, 0);
    while (!below.empty())
    {
        const auto [at, level] = below.back();
        below.pop_back();
        for (const scene::ISceneNode* child : at->getChildren())
        {
            // Levels are counted through every node in between, but only an entity raises the
            // height.
            if (IsAttachedEntity(child, at))
                height = std::max(height, level + 1);
            below.emplace_back(child, level + 1);
        }
    }
    return height;
}

bool IsAttachedEntity(const scene::ISceneNode* child, const scene::ISceneNode* owner)
{
    const char* name = child->getName();
    // Rejects nameless nodes and nodes named like their owner. Otherwise a positive id or the
    // camera type is required.
    return name[0] != '\0' && std::strcmp(name, owner->getName()) != 0 &&
           (child->getID() > 0 || child->getType() == scene::ESNT_CAMERA);
}

} // namespace Graphics::Scene
