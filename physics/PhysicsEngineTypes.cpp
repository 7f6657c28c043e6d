// Physics types as material groups, and contact monitoring through the
// material pairs' callbacks.
#include "core/foundation/KVOError.h"
#include "physics/PhysicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "physics/newton/Newton.h"

#include <algorithm>
#include <vector>

namespace
{

// The pair the material callbacks are working on.
struct SContactScratch
{
    // Holds one pair at a time: ContactBegin overwrites it, ContactProcess counts into it, and
    // ContactEnd reads it. A single global serves every engine and every pair.
    const NewtonBody* bodyA = nullptr;
    const NewtonBody* bodyB = nullptr;
    CPhysicalEntity* entityA = nullptr;
    CPhysicalEntity* entityB = nullptr;
    int contacts = 0;
};

// Also passed as the user data of every material pair's callbacks, although the callbacks use it
// directly.
SContactScratch g_scratch;

// A type of this name, or an empty name, maps to the world's default material group.
constexpr const wchar_t* kDefaultType = L"default";

} // namespace

// A function-local static, so every engine in the process shares one type map.
CPhysicsEngine::TypeMap& CPhysicsEngine::Types()
{
    static TypeMap types;
    return types;
}

const CPhysicsEngine::TypeMap& CPhysicsEngine::GetTypes()
{
    return Types();
}

// Returns false with no world. Redefining an existing name keeps its group id and replaces its
// values; otherwise a group is chosen as below. Then every type, the new one included, is paired
// with this one. Each pair's friction and elasticity are the averages of the two types, e.g.
// static friction 0.8 and 0.4 give 0.6.
bool CPhysicsEngine::CreateType(const std::wstring& name, float staticFriction, float dynamicFriction,
                                float elasticity)
{
    if (m_world == nullptr)
        return false;
    TypeMap& types = Types();
    auto existing = types.find(name);
    int32_t id;
    if (existing != types.end())
        id = existing->second.GetGroupId();
    else if (name.empty() || name == kDefaultType)
        id = NewtonMaterialGetDefaultGroupID(m_world);
    else
        id = NewtonMaterialCreateGroupID(m_world);
    // The world's groups are all taken: any id handed out now would be
    // another type's, whose pairs the new type would overwrite.
    if (id < 0)
        throw Misc::Error::CKVOError::Format(
            L"[CPhysicsEngine::CreateType] No material group left for type : %s", name.c_str());
    const CPhysicsType created(id, name, staticFriction, dynamicFriction, elasticity);
    // insert_or_assign so that a redefinition replaces the stored values.
    types.insert_or_assign(name, created);
    // The material of a pair is the average of its two types.
    for (const auto& [typeName, type] : types)
    {
        (void)typeName;
        // The loop includes the type itself, whose pair with its own group gets its own values,
        // since (a + a) / 2 = a.
        NewtonMaterialSetDefaultFriction(m_world, type.GetGroupId(), id,
                                         (type.GetStaticFriction() + staticFriction) * 0.5f,
                                         (type.GetDynamicFriction() + dynamicFriction) * 0.5f);
        NewtonMaterialSetDefaultElasticity(m_world, type.GetGroupId(), id,
                                           (type.GetElasticity() + elasticity) * 0.5f);
        // Each pair also gets the contact callbacks, which drive monitoring.
        NewtonMaterialSetCollisionCallback(m_world, type.GetGroupId(), id, &g_scratch,
                                           &CPhysicsEngine::ContactBegin, &CPhysicsEngine::ContactProcess,
                                           &CPhysicsEngine::ContactEnd);
    }
    return true;
}

void CPhysicsEngine::DeleteType(const std::wstring& name)
{
    // The group stays until every type goes.
    if (m_world != nullptr && name != kDefaultType)
        Types().erase(name);
}

// Clears the callbacks of every pair before the groups are destroyed. With `recreate`, only the
// default type is made again, from the engine's own values. GetTypeId falls back to the default
// for names no longer defined, so every body ends up in the default group.
void CPhysicsEngine::DeleteAllTypes(bool recreate)
{
    if (m_world == nullptr)
        return;
    TypeMap& types = Types();
    for (const auto& first : types)
        for (const auto& second : types)
            NewtonMaterialSetCollisionCallback(m_world, first.second.GetGroupId(), second.second.GetGroupId(),
                                               &g_scratch, nullptr, nullptr, nullptr);
    types.clear();
    NewtonMaterialDestroyAllGroupID(m_world);
    if (!recreate)
        return;
    CreateType(kDefaultType, m_staticFriction, m_dynamicFriction, m_elasticity);
    m_bodied.for_each(
        [this](CPhysicalEntity* entity)
        {
            if (entity->GetBody() != nullptr)
                NewtonBodySetMaterialGroupID(entity->GetBody(), GetTypeId(entity->GetPhysicsTypeName()));
        });
}

// The first change in a load copies the whole map; later changes keep that copy, so it holds the
// types as they were before the load.
void CPhysicsEngine::NoteTypesChange()
{
    if (m_loadDepth > 0 && !m_loadNotes.types)
        m_loadNotes.types = Types();
}

// Types added since the copy are collected first and then deleted, so the map is not erased from
// while it is iterated. A type that is missing, or differs in any value, is defined again.
// Unchanged types are left alone and keep their group ids.
void CPhysicsEngine::RestoreTypes(const TypeMap& types)
{
    std::vector<std::wstring> added;
    for (const auto& [name, type] : Types())
    {
        (void)type;
        if (types.count(name) == 0)
            added.push_back(name);
    }
    for (const std::wstring& name : added)
        DeleteType(name);
    for (const auto& [name, type] : types)
    {
        const auto now = Types().find(name);
        if (now == Types().end() || now->second.GetStaticFriction() != type.GetStaticFriction() ||
            now->second.GetDynamicFriction() != type.GetDynamicFriction() ||
            now->second.GetElasticity() != type.GetElasticity())
            CreateType(name, type.GetStaticFriction(), type.GetDynamicFriction(), type.GetElasticity());
    }
}

// An unknown name falls back to the default type. It throws only if neither exists.
const CPhysicsType& CPhysicsEngine::GetType(const std::wstring& name) const
{
    const TypeMap& types = Types();
    auto found = types.find(name);
    if (found == types.end())
        found = types.find(kDefaultType);
    if (found == types.end())
        throw Misc::Error::CKVOError::Format(L"[CPhysicsEngine::GetType] Type not found : %s", name.c_str());
    return found->second;
}

int32_t CPhysicsEngine::GetTypeId(const std::wstring& name) const
{
    return GetType(name).GetGroupId();
}

bool CPhysicsEngine::TypeExists(const std::wstring& name) const
{
    return Types().count(name) != 0;
}

// Returns false only for a null entity. Turning monitoring on twice adds the entity once. Turning
// it off flushes the entity's contacts one last time, so pending enter and exit events are queued.
bool CPhysicsEngine::SetMonitored(CPhysicalEntity* entity, bool on)
{
    if (entity == nullptr)
        return false;
    if (on)
    {
        if (m_monitoredAt.count(entity) == 0)
            m_monitoredAt.emplace(entity, m_monitored.insert(m_monitored.end(), entity));
    }
    else if (Unmonitor(entity))
        FlushContacts(entity);
    return true;
}

bool CPhysicsEngine::IsMonitored(const CPhysicalEntity* entity) const
{
    return m_monitoredAt.count(entity) != 0;
}

bool CPhysicsEngine::Unmonitor(const CPhysicalEntity* entity)
{
    const auto found = m_monitoredAt.find(entity);
    if (found == m_monitoredAt.end())
        return false;
    m_monitored.erase(found->second);
    m_monitoredAt.erase(found);
    return true;
}

// Each flush turns the recorded contacts into events. Example: first seen gives New, the flush
// queues enter and sets Over; seen again gives GoesOn, the flush queues nothing and sets Over; not
// seen before the next flush, so it queues exit and erases the contact.
void CPhysicsEngine::FlushContacts(CPhysicalEntity* entity)
{
    if (entity == nullptr)
        return;
    // An entity with no rare data has never had a contact recorded.
    if (entity->m_rare == nullptr)
        return;
    CPhysicalEntity::ContactMap& contacts = entity->m_rare->contacts;
    for (auto contact = contacts.begin(); contact != contacts.end();)
    {
        if (contact->second == CPhysicalEntity::kContactOver)
        {
            m_queues.exit.push_back(CEvtEntityPair{this, entity->GetId(), contact->first});
            contact = contacts.erase(contact);
            continue;
        }
        if (contact->second == CPhysicalEntity::kContactNew)
            m_queues.enter.push_back(CEvtEntityPair{this, entity->GetId(), contact->first});
        // Not seen again before the next flush: over.
        contact->second = CPhysicalEntity::kContactOver;
        ++contact;
    }
}

// Only monitored entities are flushed.
void CPhysicsEngine::FlushAllContacts()
{
    for (CPhysicalEntity* entity : m_monitored)
        FlushContacts(entity);
}

// Contacts are keyed by the other entity's id. Returns true only when the contact is first
// recorded.
bool CPhysicsEngine::AddCollisionToList(CPhysicalEntity* entity, CPhysicalEntity* other)
{
    auto [contact, added] = entity->EditRare().contacts.emplace(other->GetId(), CPhysicalEntity::kContactNew);
    // A contact seen again goes on; one still new since its first sighting
    // (an update of several sub-steps) stays new until it is flushed.
    if (!added && contact->second == CPhysicalEntity::kContactOver)
        contact->second = CPhysicalEntity::kContactGoesOn;
    return added;
}

// Drops the record without queuing any event; returns whether there was one.
bool CPhysicsEngine::RemoveCollisionFromList(CPhysicalEntity* entity, CPhysicalEntity* other)
{
    return entity->m_rare != nullptr && entity->m_rare->contacts.erase(other->GetId()) != 0;
}

// Returning 0 drops the pair when either body lacks an entity or an engine, or when either entity
// is not collidable. Mode 1 records the contact here, before that test, so a non-collidable entity
// still records what it overlaps. Mode 2 waits for ContactEnd.
int CPhysicsEngine::ContactBegin(const NewtonMaterial* material, const NewtonBody* body0,
                                 const NewtonBody* body1)
{
    (void)material;
    auto* entityA = static_cast<CPhysicalEntity*>(NewtonBodyGetUserData(body0));
    auto* entityB = static_cast<CPhysicalEntity*>(NewtonBodyGetUserData(body1));
    if (entityA == nullptr || entityB == nullptr || entityA->GetEngine() == nullptr ||
        entityB->GetEngine() == nullptr)
        return 0;
    g_scratch = SContactScratch{body0, body1, entityA, entityB, 0};
    if (entityA->GetMonitorMode() == 1)
        entityA->GetEngine()->AddCollisionToList(entityA, entityB);
    if (entityB->GetMonitorMode() == 1)
        entityB->GetEngine()->AddCollisionToList(entityB, entityA);
    return entityA->IsCollidable() && entityB->IsCollidable() ? 1 : 0;
}

int CPhysicsEngine::ContactProcess(const NewtonMaterial* material)
{
    (void)material;
    ++g_scratch.contacts;
    // Counts every call and always keeps the contact.
    return 1;
}

void CPhysicsEngine::ContactEnd(const NewtonMaterial* material)
{
    (void)material;
    CPhysicalEntity* entityA = g_scratch.entityA;
    CPhysicalEntity* entityB = g_scratch.entityB;
    // Nothing is recorded for a pair that got no ContactProcess call since its ContactBegin.
    if (entityA == nullptr || entityB == nullptr || g_scratch.contacts <= 0)
        return;
    if (entityA->GetMonitorMode() == 2 && entityA->GetEngine() != nullptr)
        entityA->GetEngine()->AddCollisionToList(entityA, entityB);
    if (entityB->GetMonitorMode() == 2 && entityB->GetEngine() != nullptr)
        entityB->GetEngine()->AddCollisionToList(entityB, entityA);
}
