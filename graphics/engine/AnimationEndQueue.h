#pragma once

// The ends of animations that a frame saw, held until the frame is drawn.
// Irrlicht reports an animation's end from inside its walk of the scene,
// where a subscriber that deletes, refreshes or adds an entity, or unloads
// the world, would change the lists the walk is on. So the walk only notes
// whose animation ended, and AnimationComplete is published for them once
// the frame is drawn, in the order they ended.
//
// An entity that has left the engine by its turn (an earlier subscriber
// deleted it or unloaded the world) is not named: its id would name nothing,
// or another entity made since under the same id whose animation did not end.

#include <deque>
#include <memory>

namespace Graphics
{

class CGraphicsEngine;
class CGraphicalEntityAnimationCallback;

class CAnimationEndQueue
{
public:
    explicit CAnimationEndQueue(CGraphicsEngine& engine) : m_engine(engine) {}
    CAnimationEndQueue(const CAnimationEndQueue&) = delete;
    CAnimationEndQueue& operator=(const CAnimationEndQueue&) = delete;

    // Notes that the callback's entity ended its animation; the callback is
    // held until its turn.
    void Add(CGraphicalEntityAnimationCallback* callback);

    // Publishes the noted ends in order. Ends noted meanwhile (a subscriber
    // drew a frame) go out in the same pass, after the others: a call made
    // while a pass runs leaves them to it. A subscriber's error ends the pass
    // and reaches the caller; the ends after it wait for the next pass.
    void Publish();

private:
    // Drops the callback it holds, an error's way out included.
    struct SDrop
    {
        void operator()(CGraphicalEntityAnimationCallback* callback) const;
    };
    using CHeldCallback = std::unique_ptr<CGraphicalEntityAnimationCallback, SDrop>;

    CGraphicsEngine& m_engine;
    std::deque<CHeldCallback> m_ended;
    bool m_publishing = false;
};

} // namespace Graphics
