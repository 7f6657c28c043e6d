#pragma once

#include <memory>

class CWorldData;

// A world load that may fail part way (CWorld::Load, CWorldData::Load).
// While the outermost scope lives, what the load brings and changes is
// noted; a scope that goes without Keep (the load threw, in the file or in
// a phase after it) gives all of it back, so that nothing the failed file
// brought stays to be saved or loaded again:
// - the entities the file added leave the engines and the world (entities
//   whose ids were there before were never read over, and stay);
// - the engines' records are as they were: the graphics engine's pending
//   links, fog and colours (its world textures go when no entity is left
//   in the scene), the physics types and joints, the sounds;
// - the world's script name, fog, sky and data bag are as they were.
// What the world held before the load stays as it was, and a save after
// the failure writes it. Scopes nest; the outermost decides.
class CWorldLoadScope
{
public:
    explicit CWorldLoadScope(CWorldData& data);
    ~CWorldLoadScope();
    CWorldLoadScope(const CWorldLoadScope&) = delete;
    CWorldLoadScope& operator=(const CWorldLoadScope&) = delete;

    // The load succeeded: what it did stays.
    void Keep() { m_kept = true; }

private:
    // What the world and its engines held before the load, and the notes
    // of what it added; held only by the outermost scope.
    struct SBefore;

    // Stops noting; what the load did stays.
    void Forget();
    // Gives back what the load did, step by step: one step that fails does
    // not keep the others from running.
    void GiveBack();

    CWorldData& m_data;
    std::unique_ptr<SBefore> m_before;
    bool m_kept = false;
};
