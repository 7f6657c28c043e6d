// The joint registry: the joints the engine owns, by id, and how they are
// made again when their bodies are rebuilt or a world has been loaded.
#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/world/EntityInterface.h"
#include "physics/JointBallAndSocket.h"
#include "physics/JointCorkscrew.h"
#include "physics/JointEntityLookup.h"
#include "physics/JointFixed.h"
#include "physics/JointGear.h"
#include "physics/JointHinge.h"
#include "physics/JointSlider.h"
#include "physics/JointUpVector.h"
#include "physics/PhysicalEntity.h"
#include "physics/PhysicsEngine.h"

#include <algorithm>
#include <utility>

namespace
{

// Writes one system log line for a joint that could not be built, with the joint id (a narrow
// string, hence %S) and the wide reason text. RecreateJoints, GiveBackLoad and RestoreJoints call
// it.
void LogNotMade(const std::string& id, const std::wstring& reason)
{
    Misc::CLogger::WriteSystem(L"[CPhysicsEngine::RecreateJoints] Joint %S not recreated: %s", id.c_str(),
                               reason.c_str());
}

} // namespace

// Takes ownership of the joint and files it under its own id. A null joint returns null and
// changes nothing. The returned pointer stays valid while the joint remains in m_joints.
CJoint* CPhysicsEngine::RegisterJoint(std::unique_ptr<CJoint> joint)
{
    if (joint == nullptr)
        return nullptr;
    const std::string id = joint->GetId();
    // Any joint already under this id is destroyed through DestroyJoint rather than overwritten in
    // place. That way it leaves m_jointsOf before it is freed, so the index never holds a pointer
    // to a freed joint.
    DestroyJoint(id);
    // The raw pointer is taken before the move, because after the move `joint` is empty.
    CJoint* registered = joint.get();
    m_joints[id] = std::move(joint);
    // Indexed only once it is in the map, under the child and parent it holds now.
    IndexJoint(*registered);
    return registered;
}

// Registers a joint only if its construction produced a world joint. On failure the new joint is
// freed when it goes out of scope. An existing joint under the same id is left untouched, since
// RegisterJoint is never reached.
CJoint* CPhysicsEngine::RegisterCreated(std::unique_ptr<CJoint> joint)
{
    if (joint == nullptr || joint->GetNewtonJoint() == nullptr)
        return nullptr;
    return RegisterJoint(std::move(joint));
}

// The unlimited form is the same construction as the limited one, with the limit flag off.
CJoint* CPhysicsEngine::CreateJointHinge(const std::string& id, const CVector& pivot, const CVector& pin,
                                         CPhysicalEntity* child, CPhysicalEntity* parent)
{
    return RegisterCreated(
        std::make_unique<CJointHinge>(id, pivot, pin, child, parent, false, -90.0f, 90.0f));
}

// minimum and maximum are passed through unchecked.
CJoint* CPhysicsEngine::CreateJointHingeLimited(const std::string& id, const CVector& pivot,
                                                const CVector& pin, CPhysicalEntity* child,
                                                CPhysicalEntity* parent, float minimum, float maximum)
{
    return RegisterCreated(
        std::make_unique<CJointHinge>(id, pivot, pin, child, parent, true, minimum, maximum));
}

CJoint* CPhysicsEngine::CreateJointCorkscrew(const std::string& id, const CVector& pivot, const CVector& pin,
                                             CPhysicalEntity* child, CPhysicalEntity* parent)
{
    return RegisterCreated(
        std::make_unique<CJointCorkscrew>(id, pivot, pin, child, parent, false, -1.0f, -1.0f));
}

CJoint* CPhysicsEngine::CreateJointCorkscrewLimited(const std::string& id, const CVector& pivot,
                                                    const CVector& pin, CPhysicalEntity* child,
                                                    CPhysicalEntity* parent, float minimum, float maximum)
{
    return RegisterCreated(
        std::make_unique<CJointCorkscrew>(id, pivot, pin, child, parent, true, minimum, maximum));
}

// Plain slider: limit flag off and all three spring settings zero.
CJoint* CPhysicsEngine::CreateJointSlider(const std::string& id, const CVector& pivot, const CVector& pin,
                                          CPhysicalEntity* child, CPhysicalEntity* parent)
{
    return RegisterCreated(
        std::make_unique<CJointSlider>(id, pivot, pin, child, parent, false, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f));
}

CJoint* CPhysicsEngine::CreateJointSliderLimited(const std::string& id, const CVector& pivot,
                                                 const CVector& pin, CPhysicalEntity* child,
                                                 CPhysicalEntity* parent, float minimum, float maximum)
{
    return RegisterCreated(std::make_unique<CJointSlider>(id, pivot, pin, child, parent, true, minimum,
                                                          maximum, 0.0f, 0.0f, 0.0f));
}

// A spring is a CJointSlider with limits always on and the three spring settings given.
// CreateJointFromParams builds kSpring the same way.
CJoint* CPhysicsEngine::CreateJointSpring(const std::string& id, const CVector& pivot, const CVector& pin,
                                          CPhysicalEntity* child, CPhysicalEntity* parent, float minimum,
                                          float maximum, float stiffness, float springFactor,
                                          float springDamping)
{
    return RegisterCreated(std::make_unique<CJointSlider>(id, pivot, pin, child, parent, true, minimum,
                                                          maximum, stiffness, springFactor, springDamping));
}

CJoint* CPhysicsEngine::CreateJointBallAndSocket(const std::string& id, const CVector& pivot,
                                                 CPhysicalEntity* child, CPhysicalEntity* parent)
{
    // Unlimited ball and socket: zero cone angle and a default twist direction.
    return RegisterCreated(
        std::make_unique<CJointBallAndSocket>(id, pivot, child, parent, false, 0.0f, CVector()));
}

CJoint* CPhysicsEngine::CreateJointBallAndSocketLimited(const std::string& id, const CVector& pivot,
                                                        CPhysicalEntity* child, CPhysicalEntity* parent,
                                                        float coneAngle, const CVector& twistDirection)
{
    // The record keeps coneAngle as its max limit and twistDirection as its direction limit;
    // CreateJointFromParams reads them back from there.
    return RegisterCreated(
        std::make_unique<CJointBallAndSocket>(id, pivot, child, parent, true, coneAngle, twistDirection));
}

CJoint* CPhysicsEngine::CreateJointUpVector(const std::string& id, const CVector& pin, CPhysicalEntity* child)
{
    // Uses only the pin and the child; there is no parent.
    return RegisterCreated(std::make_unique<CJointUpVector>(id, pin, child));
}

CJoint* CPhysicsEngine::CreateJointPulley(const std::string& id, const CVector& childPin,
                                          const CVector& parentPin, CPhysicalEntity* child,
                                          CPhysicalEntity* parent, float ratio)
{
    // The ratio comes before the pins in this construction, unlike the order of the parameters
    // here.
    return RegisterCreated(std::make_unique<CJointPulley>(id, ratio, childPin, parentPin, child, parent));
}

CJoint* CPhysicsEngine::CreateJointGear(const std::string& id, const CVector& childPin,
                                        const CVector& parentPin, CPhysicalEntity* child,
                                        CPhysicalEntity* parent, float ratio)
{
    return RegisterCreated(std::make_unique<CJointGear>(id, ratio, childPin, parentPin, child, parent));
}

CJoint* CPhysicsEngine::CreateJointFixed(const std::string& id, CPhysicalEntity* child,
                                         CPhysicalEntity* parent)
{
    // Built here without a pivot, while the rebuild in CreateJointFromParams passes the record's
    // pivot.
    return RegisterCreated(std::make_unique<CJointFixed>(id, child, parent));
}

// Never returns null: an unknown id throws CKVOError. Use JointExists to test first.
CJoint& CPhysicsEngine::GetJoint(const std::string& id) const
{
    const auto found = m_joints.find(id);
    if (found == m_joints.end())
        throw Misc::Error::CKVOError::Format(L"[CPhysicsEngine::GetJoint] Joint id not found:%S", id.c_str());
    return *found->second;
}

bool CPhysicsEngine::JointExists(const std::string& id) const
{
    return m_joints.count(id) != 0;
}

// Returns false for an unknown id, so destroying the same id twice is harmless.
bool CPhysicsEngine::DestroyJoint(const std::string& id)
{
    const auto found = m_joints.find(id);
    if (found == m_joints.end())
        return false;
    // Out of the map before it goes: its destruction may look the id up.
    UnindexJoint(*found->second);
    std::unique_ptr<CJoint> joint = std::move(found->second);
    m_joints.erase(found);
    // The joint is destroyed here, after its map entry and index entries are gone.
    joint.reset();
    return true;
}

// The index is cleared first. The joints are then moved into a local map and destroyed only once
// m_joints is empty, so a lookup made during their destruction finds nothing. The clear is needed
// because a moved-from map is only valid, not guaranteed empty. Always returns true.
bool CPhysicsEngine::DestroyAllJoints()
{
    m_jointsOf.clear();
    JointMap joints = std::move(m_joints);
    m_joints.clear();
    joints.clear();
    return true;
}

// Builds a new, unregistered joint from the settings of an existing one, which serves only as a
// description. An empty id gives null, and an unknown type throws CKVOError. The result is
// returned even if it has no world joint, so every caller checks GetNewtonJoint itself.
std::unique_ptr<CJoint> CPhysicsEngine::CreateJointFromParams(const CJoint& record)
{
    const std::string& id = record.GetId();
    if (id.empty())
        return nullptr;
    CPhysicalEntity* child = record.GetChild();
    CPhysicalEntity* parent = record.GetParent();
    // The record's limit flag applies to hinge, corkscrew, slider and ball and socket. A spring
    // ignores it.
    const bool limited = record.GetLimitsEnabled();
    std::unique_ptr<CJoint> joint;
    switch (record.GetType())
    {
    case CJoint::kHinge:
        joint = std::make_unique<CJointHinge>(id, record.GetPivot(), record.GetChildPin(), child, parent,
                                              limited, record.GetMinLimit(), record.GetMaxLimit());
        break;
    case CJoint::kCorkscrew:
        joint = std::make_unique<CJointCorkscrew>(id, record.GetPivot(), record.GetChildPin(), child, parent,
                                                  limited, record.GetMinLimit(), record.GetMaxLimit());
        break;
    case CJoint::kSlider:
        joint = std::make_unique<CJointSlider>(id, record.GetPivot(), record.GetChildPin(), child, parent,
                                               limited, record.GetMinLimit(), record.GetMaxLimit(), 0.0f,
                                               0.0f, 0.0f);
        break;
    case CJoint::kSpring:
        joint = std::make_unique<CJointSlider>(id, record.GetPivot(), record.GetChildPin(), child, parent,
                                               true, record.GetMinLimit(), record.GetMaxLimit(),
                                               record.GetSpringStiffness(), record.GetSpringFactor(),
                                               record.GetSpringDamping());
        break;
    // The cone angle is read from the max limit and the twist from the direction limit, matching
    // how CreateJointBallAndSocketLimited passes them.
    case CJoint::kBallAndSocket:
        joint = std::make_unique<CJointBallAndSocket>(id, record.GetPivot(), child, parent, limited,
                                                      record.GetMaxLimit(), record.GetDirLimit());
        break;
    case CJoint::kUpVector:
        joint = std::make_unique<CJointUpVector>(id, record.GetChildPin(), child);
        break;
    case CJoint::kPulley:
        joint = std::make_unique<CJointPulley>(id, record.GetGearRatio(), record.GetChildPin(),
                                               record.GetParentPin(), child, parent);
        break;
    case CJoint::kGear:
        joint = std::make_unique<CJointGear>(id, record.GetGearRatio(), record.GetChildPin(),
                                             record.GetParentPin(), child, parent);
        break;
    case CJoint::kFixed:
        joint = std::make_unique<CJointFixed>(id, record.GetPivot(), child, parent);
        break;
    default:
        throw Misc::Error::CKVOError::Format(L"[CPhysicsEngine::CreateJointFromParams] Unknown joint type:%i",
                                             record.GetType());
    }
    // Applied even when no world joint was made, so a joint kept without a body still carries its
    // enabled state.
    joint->SetEnabled(record.GetEnabled());
    if (joint->GetNewtonJoint() != nullptr)
    {
        // What the constructions do not take, so that a rebuilt joint keeps
        // its motor and the stiffness it was given.
        const int32_t type = joint->GetType();
        // Only hinges and corkscrews get their motor back.
        if (record.GetMotorEnabled() && (type == CJoint::kHinge || type == CJoint::kCorkscrew))
            joint->SetJointMotor(record.GetAngularAcceleration(), record.GetAngularDamping());
        const float stiffness = record.GetSpringStiffness();
        // Sliders and springs take stiffness in their construction. Other types get it back only
        // within (0, 1]: a stored 0 or 1.5 leaves whatever the construction set.
        if (type != CJoint::kSlider && type != CJoint::kSpring && stiffness > 0.0f && stiffness <= 1.0f)
            joint->SetSpringStiffness(stiffness);
        // Made with its bodies not colliding.
        if (record.JoinedBodiesCollide())
            joint->SetCollidable(true);
    }
    return joint;
}

// Rebuilds every registered joint against the entities the world now holds, in place and under the
// same id. A joint that cannot be rebuilt stays as it was. Entries are only reassigned, never
// inserted or erased, so iterating m_joints stays valid. Always returns true.
bool CPhysicsEngine::RecreateJoints(IJointEntityLookup& world)
{
    // Resolves a stored entity id to that entity's physical part. An empty id, or one the world
    // does not know, falls back to the pointer the joint already had.
    auto partOf = [&world](const std::string& id, CPhysicalEntity* previous)
    {
        Misc::World::IEntityInterface* entity = id.empty() ? nullptr : world.FindEntity(id);
        return entity != nullptr ? entity->GetPhysicalPart() : previous;
    };
    // Joints whose bodies collide are switched back on only after the loop, once every joint has
    // been rebuilt.
    std::vector<CJoint*> colliding;
    for (auto& entry : m_joints)
    {
        CJoint& old = *entry.second;
        CPhysicalEntity* previousChild = old.GetChild();
        CPhysicalEntity* previousParent = old.GetParent();
        // The old joint is pointed at the resolved entities just long enough for
        // CreateJointFromParams to read them.
        old.SetEntities(partOf(old.GetChildId(), previousChild), partOf(old.GetParentId(), previousParent));
        std::unique_ptr<CJoint> made;
        std::wstring failure;
        try
        {
            made = CreateJointFromParams(old);
            // A joint built without a world joint counts as a failure, like a thrown error.
            if (made != nullptr && made->GetNewtonJoint() == nullptr)
                failure = L"an entity has no body";
        }
        catch (const Misc::Error::CKVOError& error)
        {
            failure = error.GetMessage();
        }
        // The old joint keeps its own entities: it may still hold a world
        // joint between them.
        old.SetEntities(previousChild, previousParent);
        // made is null with no failure text only when the id is empty; such a joint is kept
        // without a log line.
        if (made == nullptr || !failure.empty())
        {
            // Kept as it is (saved again with the world), and said why.
            if (!failure.empty())
                LogNotMade(entry.first, failure);
            continue;
        }
        if (old.JoinedBodiesCollide())
            colliding.push_back(made.get());
        UnindexJoint(old);
        // Assigning here destroys the old joint, after it has been unindexed.
        entry.second = std::move(made);
        IndexJoint(*entry.second);
    }
    CollideAgain(colliding);
    return true;
}

// Does nothing outside a load. During a load, each id the load registers is recorded so
// GiveBackLoad can destroy it. If the joint under that id was there before the load, a copy of it
// is kept so it can be put back.
void CPhysicsEngine::NoteJointLoad(const std::string& id)
{
    if (m_loadDepth == 0)
        return;
    // Noted before anything changes: a joint the notes cannot hold would
    // stay after a failed load. A joint registered before the load is
    // noted once, as it was; one of the load's own goes with the load.
    m_loadNotes.joints.push_back(id);
    // With no joints from before the load, there is nothing to keep a copy of.
    if (m_loadNotes.before.empty())
        return;
    const auto found = m_joints.find(id);
    if (found == m_joints.end() || m_loadNotes.before.count(found->second.get()) == 0)
        return;
    try
    {
        // The copy is a description only. The flag records whether the original had a world joint,
        // which decides whether GiveBackLoad rebuilds it.
        m_loadNotes.replaced.emplace_back(std::make_unique<CJoint>(*found->second),
                                          found->second->GetNewtonJoint() != nullptr);
    }
    catch (...)
    {
        // If the copy cannot be made, the id noted above is taken back, so the notes stay as they
        // were before this call.
        m_loadNotes.joints.pop_back();
        throw;
    }
    // Removed from `before` so the same joint is not copied twice. A later joint under the same id
    // is the load's own and is not copied.
    m_loadNotes.before.erase(found->second.get());
}

// Undoes a failed load. It destroys every joint the load registered, puts back the joints that
// load replaced, then the types and world bounds. The notes are moved out and reset first, so the
// engine has no pending notes whatever happens below. A std::exception is logged rather than
// thrown, and the steps after it are skipped.
void CPhysicsEngine::GiveBackLoad(IJointEntityLookup* world)
{
    SLoadNotes notes = std::move(m_loadNotes);
    m_loadNotes = SLoadNotes();
    try
    {
        for (const std::string& id : notes.joints)
            DestroyJoint(id);
        // The entities of a replaced joint are found again by their ids: the
        // ones it had may have gone since.
        const auto partOf = [world](const std::string& id) -> CPhysicalEntity*
        {
            Misc::World::IEntityInterface* entity =
                id.empty() || world == nullptr ? nullptr : world->FindEntity(id);
            // With no world, every entity resolves to null.
            return entity != nullptr ? entity->GetPhysicalPart() : nullptr;
        };
        std::vector<CJoint*> colliding;
        for (auto& [description, made] : notes.replaced)
        {
            description->SetEntities(partOf(description->GetChildId()), partOf(description->GetParentId()));
            std::unique_ptr<CJoint> joint;
            // A joint that had no world joint before the load is not rebuilt; it goes back as a
            // description.
            if (made)
            {
                try
                {
                    joint = CreateJointFromParams(*description);
                }
                catch (const Misc::Error::CKVOError& error)
                {
                    LogNotMade(description->GetId(), error.GetMessage());
                }
            }
            if (joint != nullptr && joint->GetNewtonJoint() != nullptr)
            {
                // Registering replaces nothing here, since every noted id was destroyed above.
                CJoint* registered = RegisterJoint(std::move(joint));
                if (description->JoinedBodiesCollide())
                    colliding.push_back(registered);
            }
            else
                // Kept as it is, as RecreateJoints keeps a joint it cannot
                // make: saved again with the world, made by its next load.
                RegisterJoint(std::move(description));
        }
        CollideAgain(colliding);
        // Types are restored only if NoteTypesChange took a copy during the load.
        if (notes.types)
            RestoreTypes(*notes.types);
        // Bounds are always set back to the values noted when the load began.
        SetBounds(notes.worldMin, notes.worldMax);
    }
    catch (const std::exception& error)
    {
        Misc::CLogger::WriteSystem(
            L"[CPhysicsEngine::Read] A failed load could not give back all it took: %S", error.what());
    }
}

// Returns copies of every joint touching the entity, in id order, for RestoreJoints to rebuild
// later. They are descriptions, not live joints.
std::vector<std::unique_ptr<CJoint>> CPhysicsEngine::CaptureJoints(const CPhysicalEntity* entity) const
{
    std::vector<std::unique_ptr<CJoint>> captured;
    if (m_jointsOf.empty())
        return captured;
    for (const CJoint* joint : JointsOf(entity))
        captured.push_back(std::make_unique<CJoint>(*joint));
    return captured;
}

// Finds joints that join one of this entity's joint partners to some third body and let their
// bodies collide. Joints touching the entity itself are left out. Example: E joined to B by J1,
// and B joined to C by J2, which collides: the result is {J2}. Each joint appears once.
std::vector<CJoint*> CPhysicsEngine::CollidingNeighbours(const CPhysicalEntity* entity) const
{
    std::vector<CJoint*> neighbours;
    // Most bodies have no joints: a level's thousands are made without a
    // look at any.
    if (m_jointsOf.empty())
        return neighbours;
    for (const CJoint* joint : JointsOf(entity))
        for (const CPhysicalEntity* side : {joint->GetChild(), joint->GetParent()})
        {
            if (side == nullptr || side == entity)
                continue;
            for (CJoint* neighbour : JointsOf(side))
                if (neighbour->GetChild() != entity && neighbour->GetParent() != entity &&
                    neighbour->JoinedBodiesCollide() &&
                    std::find(neighbours.begin(), neighbours.end(), neighbour) == neighbours.end())
                    neighbours.push_back(neighbour);
        }
    return neighbours;
}

// Rebuilds and registers each captured copy, replacing any joint now under the same id. A rebuild
// that fails is logged and leaves any existing joint in place. The given colliding list is
// extended with the rebuilt joints that collide, and collision is switched on for all of them at
// the end. `captured` is always emptied.
void CPhysicsEngine::RestoreJoints(std::vector<std::unique_ptr<CJoint>>& captured,
                                   std::vector<CJoint*> colliding)
{
    for (std::unique_ptr<CJoint>& copy : captured)
    {
        std::unique_ptr<CJoint> made;
        try
        {
            made = CreateJointFromParams(*copy);
        }
        catch (const Misc::Error::CKVOError& error)
        {
            LogNotMade(copy->GetId(), error.GetMessage());
            continue;
        }
        CJoint* registered = RegisterCreated(std::move(made));
        if (registered == nullptr)
            LogNotMade(copy->GetId(), L"an entity has no body");
        else if (copy->JoinedBodiesCollide())
            colliding.push_back(registered);
    }
    CollideAgain(colliding);
    captured.clear();
}

void CPhysicsEngine::CollideAgain(const std::vector<CJoint*>& joints)
{
    for (CJoint* joint : joints)
        joint->SetCollidable(true);
}

// Ids are collected first and then destroyed one by one. DestroyJoint works by id and returns
// false for a joint already gone.
void CPhysicsEngine::DestroyJointsOf(const CPhysicalEntity* entity)
{
    std::vector<std::string> ids;
    for (const CJoint* joint : JointsOf(entity))
        ids.push_back(joint->GetId());
    for (const std::string& id : ids)
        DestroyJoint(id);
}

// A null entity gives an empty list. Sorting by id makes the order independent of the order in
// which joints were indexed.
std::vector<CJoint*> CPhysicsEngine::JointsOf(const CPhysicalEntity* entity) const
{
    std::vector<CJoint*> joints;
    if (entity == nullptr)
        return joints;
    const auto [first, end] = m_jointsOf.equal_range(entity);
    for (auto at = first; at != end; ++at)
        joints.push_back(at->second);
    std::sort(joints.begin(), joints.end(),
              [](const CJoint* a, const CJoint* b) { return a->GetId() < b->GetId(); });
    return joints;
}

void CPhysicsEngine::IndexJoint(CJoint& joint)
{
    if (joint.GetChild() != nullptr)
        m_jointsOf.emplace(joint.GetChild(), &joint);
    // A joint whose parent is its own child is indexed once, so JointsOf does not list it twice.
    if (joint.GetParent() != nullptr && joint.GetParent() != joint.GetChild())
        m_jointsOf.emplace(joint.GetParent(), &joint);
}

// Removes at most one index entry per side. It must see the same child and parent the joint had
// when IndexJoint ran, otherwise the entries are not found. For a joint joined to itself, the
// second pass finds nothing, since it was indexed once.
void CPhysicsEngine::UnindexJoint(const CJoint& joint)
{
    for (const CPhysicalEntity* entity : {joint.GetChild(), joint.GetParent()})
    {
        const auto [first, end] = m_jointsOf.equal_range(entity);
        for (auto at = first; at != end; ++at)
        {
            if (at->second == &joint)
            {
                m_jointsOf.erase(at);
                break;
            }
        }
    }
}
