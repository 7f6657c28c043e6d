#pragma once

// How deep entities hang in the scene. Irrlicht walks the scene by
// recursion (to animate, draw and destroy it), one frame of C stack for
// each level, so attachments, links and additions that would hang an
// entity deeper than kMaxEntityDepth are refused; a model's joints add
// their own bounded levels below.

#include <cstdint>

namespace irr::scene
{
class ISceneNode;
}

namespace Graphics::Scene
{

// How far below the scene's root an entity's node may hang.
constexpr int32_t kMaxEntityDepth = 10000;
// How many nodes the node hangs below: 1 directly below the root.
int32_t DepthOf(const irr::scene::ISceneNode* node);
// How many levels below the node the deepest entity on it hangs (0 when
// none does), counted through joints and other nodes between.
int32_t EntityHeightOf(const irr::scene::ISceneNode* node);
// Whether the child is another entity's node hung below the owner's node
// (or one of its joints): entity nodes carry their entity's id as name and
// their kind id as node id, cameras id -1; marker cubes and shadow volumes
// carry their owner's name; joints, skies and the root ids of 0 or below.
bool IsAttachedEntity(const irr::scene::ISceneNode* child, const irr::scene::ISceneNode* owner);

} // namespace Graphics::Scene
