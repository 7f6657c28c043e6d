#include "graphics/engine/AnimationEndQueue.h"

#include "core/events/Multicast.h"
#include "graphics/scene/GraphicalEntity.h"
#include "graphics/scene/GraphicalEntityAnimationCallback.h"

namespace Graphics
{

namespace
{

// Drops a held callback at the end of a scope, an error's included.
class CCallbackDrop
{
public:
    explicit CCallbackDrop(CGraphicalEntityAnimationCallback* callback) : m_callback(callback) {}
    ~CCallbackDrop() { m_callback->drop(); }
    CCallbackDrop(const CCallbackDrop&) = delete;
    CCallbackDrop& operator=(const CCallbackDrop&) = delete;

private:
    CGraphicalEntityAnimationCallback* m_callback;
};

// Clears a flag at the end of a scope, an error's included.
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

CAnimationEndQueue::~CAnimationEndQueue()
{
    for (CGraphicalEntityAnimationCallback* callback : m_ended)
        callback->drop();
}

void CAnimationEndQueue::Add(CGraphicalEntityAnimationCallback* callback)
{
    callback->grab();
    m_ended.push_back(callback);
}

void CAnimationEndQueue::Publish()
{
    if (m_publishing)
        return;
    m_publishing = true;
    const CFlagClear passEnd(m_publishing);
    while (!m_ended.empty())
    {
        CGraphicalEntityAnimationCallback* callback = m_ended.front();
        m_ended.pop_front();
        const CCallbackDrop drop(callback);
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
