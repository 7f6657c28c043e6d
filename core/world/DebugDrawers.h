#pragma once

// Who draws debug outlines over a scene. The graphics engine keeps a list of
// drawers and, after each scene it draws, hands every one of them its line
// sink; a layer that only draws outlines (physics) registers with the list
// and knows nothing of the engine behind it. Either side may go first: a
// registration leaves its list when it goes, and a list that goes lets go
// of every registration, so neither keeps a pointer to the other once gone.
// Everything runs on the thread that draws.

#include <cstddef>
#include <vector>

namespace Misc::World
{

class ILineSink;
class CDebugDrawers;

class IDebugDrawer
{
public:
    // Draws this scene's outlines into lines.
    virtual void DrawDebug(ILineSink& lines) = 0;

protected:
    ~IDebugDrawer() = default;
};

// A drawer's place in at most one list; a member of the drawer.
class CDebugDrawerRegistration
{
public:
    explicit CDebugDrawerRegistration(IDebugDrawer& drawer) : m_drawer(drawer) {}
    ~CDebugDrawerRegistration() { Leave(); }
    CDebugDrawerRegistration(const CDebugDrawerRegistration&) = delete;
    CDebugDrawerRegistration& operator=(const CDebugDrawerRegistration&) = delete;

    // Joins the list, leaving another first; nothing when it is there
    // already.
    void Join(CDebugDrawers& drawers);
    // Nothing when in no list.
    void Leave();
    // The list it is in; null when none (it left, or the list went).
    CDebugDrawers* GetDrawers() const { return m_drawers; }

private:
    friend class CDebugDrawers;

    IDebugDrawer& m_drawer;
    CDebugDrawers* m_drawers = nullptr;
};

// The drawers registered with one graphics engine, in the order they came;
// a member of the engine.
class CDebugDrawers
{
public:
    CDebugDrawers() = default;
    ~CDebugDrawers();
    CDebugDrawers(const CDebugDrawers&) = delete;
    CDebugDrawers& operator=(const CDebugDrawers&) = delete;

    // Every drawer draws into lines. A drawer may join or leave while one
    // draws: one that left is not called, one that joined waits for the
    // next scene.
    void DrawAll(ILineSink& lines);
    size_t GetCount() const;
    bool Holds(const IDebugDrawer& drawer) const;

private:
    friend class CDebugDrawerRegistration;

    // Null where one left while the drawers were drawing: the list keeps
    // its places until the outermost DrawAll ends.
    std::vector<CDebugDrawerRegistration*> m_registrations;
    int m_drawing = 0;
};

} // namespace Misc::World
