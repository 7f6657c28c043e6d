#include "graphics/engine/HiddenSubtrees.h"

#include <irrlicht.h>

namespace Graphics
{

using namespace irr;

bool HangsBelowHidden(const scene::ISceneNode* node)
{
    for (const scene::ISceneNode* above = node->getParent(); above != nullptr; above = above->getParent())
    {
        if (!above->isVisible())
            return true;
    }
    return false;
}

void PlaceHiddenSubtrees(const std::vector<scene::ISceneNode*>& hidden, scene::ISceneNode* root)
{
    std::vector<scene::ISceneNode*> chain;
    std::vector<scene::ISceneNode*> pending;
    for (scene::ISceneNode* node : hidden)
    {
        // The nodes above, up to the root; a hidden one among them places
        // this node with its own subtree.
        chain.clear();
        scene::ISceneNode* step = node;
        bool belowHidden = false;
        for (; step != nullptr && step != root; step = step->getParent())
        {
            belowHidden = belowHidden || (step != node && !step->isVisible());
            chain.push_back(step);
        }
        if (step != root || belowHidden)
            continue;
        // Root first: the visible nodes above may have moved since Irrlicht
        // placed them last.
        for (auto above = chain.rbegin(); above != chain.rend(); ++above)
            (*above)->updateAbsolutePosition();
        pending.clear();
        for (scene::ISceneNode* child : node->getChildren())
            pending.push_back(child);
        while (!pending.empty())
        {
            scene::ISceneNode* child = pending.back();
            pending.pop_back();
            child->updateAbsolutePosition();
            for (scene::ISceneNode* below : child->getChildren())
                pending.push_back(below);
        }
    }
}

void AimCameraBelowHidden(scene::ICameraSceneNode* camera)
{
    if (camera != nullptr && camera->isVisible() && HangsBelowHidden(camera))
        camera->render();
}

} // namespace Graphics
