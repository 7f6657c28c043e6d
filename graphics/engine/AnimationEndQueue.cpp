/*
 * Add grabs a reference on each callback and queues it; Publish takes them off the front one at a
 * time, publishing each owner's id, and SDrop lets go of each reference when its holder goes. A
 * scope guard clears the publishing flag even when a subscriber throws, so a later pass can run
 * while a nested call returns at once.
 */
#include "graphics/engine/AnimationEndQueue.h"

#include "core/events/Multicast.h"
#include "graphics/scene/GraphicalEntity.h"
#include "graphics/scene/GraphicalEntityAnimationCallback.h"

namespace Graphics
{

namespace
{

// Clears a flag at the end of a scope, an error's way out included.
class CFlagClear
{
public:
    explicit CFlagClear(bool& flag) : m_flag(flag) {}
    ~CFlagClear() { m_flag = false; }
    CFlagClear(const CFlagClear&) = delete;
    CFlagClear& operator=(const CFlagClear&) = delete;

private:
    bool& m_flag;
};

} // namespace

void CAnimationEndQueue::SDrop::operator()(CGraphicalEntityAnimationCallback* callback) const
{
    callback->drop();
}

void CAnimationEndQueue::Add(CGraphicalEntityAnimationCallback* callback)
{
    callback->grab();
    m_ended.emplace_back(callback);
}

void CAnimationEndQueue::Publish()
{
    if (m_publishing)
        return;
    m_publishing = true;
    const CFlagClear passEnd(m_publishing);
    while (!m_ended.empty())
    {
        // The callback is taken off the queue before publishing, so a subscriber's error leaves
        // the later ends queued and still drops this callback's reference.
        const CHeldCallback callback = std::move(m_ended.front());
        m_ended.pop_front();
        const Scene::CGraphicalEntity* entity = callback->GetOwner();
        if (entity == nullptr || entity->GetEngine() != &m_engine)
            continue;
        CEvtEntity record;
        record.sender = &m_engine;
        record.id = entity->GetId();
        Misc::Multicast::CMulticastOf<Misc::Multicast::Kind::AnimationComplete>::Publish(record);
    }
}

} // namespace Graphics
