#pragma once

// A share of something that a scene node holds for as long as it lives: a
// count of memory in a budget, a hold on a mesh that nodes share. It rides
// on the node as an animator, which Irrlicht destroys with its node however
// the node leaves the scene; a clone of the node takes a copy of the share.
// A node the engine has taken out but not yet destroyed (see SceneTree.h)
// keeps its shares: it still holds what they count.

#include <ISceneNode.h>
#include <ISceneNodeAnimator.h>

#include <utility>

namespace Graphics
{

// What every share is, whatever it holds.
class CNodeShareAnimator : public irr::scene::ISceneNodeAnimator
{
public:
    void animateNode(irr::scene::ISceneNode*, irr::u32) override {}
};

template <class Share> class CNodeShare : public CNodeShareAnimator
{
public:
    explicit CNodeShare(Share share) : m_share(std::move(share)) {}

    // The node holds the share until it is destroyed (or the share is
    // taken off, see Find).
    static void Attach(irr::scene::ISceneNode* node, Share share)
    {
        irr::scene::ISceneNodeAnimator* animator = new CNodeShare(std::move(share));
        node->addAnimator(animator);
        animator->drop();
    }

    // The node's share of this kind; null when it holds none.
    static CNodeShare* Find(irr::scene::ISceneNode* node)
    {
        for (irr::scene::ISceneNodeAnimator* animator : node->getAnimators())
        {
            if (auto* share = dynamic_cast<CNodeShare*>(animator))
                return share;
        }
        return nullptr;
    }

    const Share& Get() const { return m_share; }

    irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode*, irr::scene::ISceneManager*) override
    {
        return new CNodeShare(m_share);
    }

private:
    Share m_share;
};

} // namespace Graphics
