#pragma once

// What hangs below a hidden node keeps following it. Irrlicht places a
// node (brings its absolute transformation up to date) only while it
// animates it, and it animates only visible nodes and what hangs below
// them: a camera carried by a hidden player would stay where the player
// was hidden, and look from there.

#include <vector>

namespace irr::scene
{
class ICameraSceneNode;
class ISceneNode;
} // namespace irr::scene

namespace Graphics
{

// Places each of the hidden nodes and everything below it as it stands now,
// parents before children, the nodes above it first. A node that hangs
// below another hidden node is placed with that one, once; a node that does
// not hang below the root is left alone. No recursion: a chain of any length
// is walked in a loop.
void PlaceHiddenSubtrees(const std::vector<irr::scene::ISceneNode*>& hidden, irr::scene::ISceneNode* root);

// True when a node above this one (the node itself aside) is hidden.
bool HangsBelowHidden(const irr::scene::ISceneNode* node);

// Irrlicht sets the view through the active camera only when it reaches the
// camera among the visible nodes: a camera below a hidden node sets it here,
// before the scene is drawn.
void AimCameraBelowHidden(irr::scene::ICameraSceneNode* camera);

} // namespace Graphics
