#pragma once

#include "core/app/SubEngine.h"
#include "core/foundation/PointerSet.h"
#include "core/foundation/Vector.h"
#include "core/io/Serializable.h"
#include "core/world/DebugDrawers.h"
#include "core/world/EngineLink.h"
#include "physics/PhysicsType.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct NewtonBody;
struct NewtonCollision;
struct NewtonMaterial;
struct NewtonWorld;
class CPhysicalEntity;
class CPhysicsEngine;
class CJoint;
class IJointEntityLookup;
struct CRayCastResult;

namespace Misc::World
{
class ILineSink;
}

// How a physical part is linked to the physics engine, and the engine's side
// of those links.
using CPhysicsLink = Misc::World::CEngineLink<CPhysicsEngine>;
using CPhysicsParts = Misc::World::CEngineParts<CPhysicsEngine>;

// The physics sub-engine: one rigid-body world (our Newton-shaped layer),
// stepped at the engine's own period. Its first base is the debug drawer of
// the collision outlines, its second the sub-engine of the loop.
//
// Physical parts of entities get bodies through AddEntity. The callbacks the
// world runs during an update only fill the engine's event queues and the
// entities' contact maps; Step publishes what they queued at the start of
// the next step, before the world moves again.
//
// Physics types (named materials), the gravity and the contact scratch
// record are process-wide, shared by every engine.
class CPhysicsEngine : public Misc::World::IDebugDrawer,
                       public Simulation::CSubEngine,
                       public Misc::Serialization::ISerializable
{
public:
    // Mass classes (GetMassType).
    static constexpr int kNoBody = 0;
    static constexpr int kDynamic = 1;
    static constexpr int kStatic = 2;
    // The entity flag that draws a body's collision outlines.
    static constexpr uint32_t kDebugDrawFlag = 0x400;

    explicit CPhysicsEngine(Simulation::CSimulationManager* owner);
    ~CPhysicsEngine() override;
    CPhysicsEngine(const CPhysicsEngine&) = delete;
    CPhysicsEngine& operator=(const CPhysicsEngine&) = delete;

    // Makes the world (destroying a running one first): stores the rate and
    // Newton's minimum frame rate (half of it), the default frictions (the
    // dynamic one at most the static one), elasticity and masses (minimum at
    // least 0, maximum at least the minimum), and makes the "default" type.
    // Without a world: false, or with throwOnFailure the error
    // "[CPhysicsEngine::Init] Failed to create the physics device.". Until
    // Destroy the engine is one of debugDrawers (none without them): the
    // debug outlines are drawn after each scene of the graphics engine
    // whose drawers they are; the scenes of other graphics engines in the
    // process are not this world's.
    bool Init(int32_t solverModel, int32_t frictionModel, float staticFriction, float dynamicFriction,
              float elasticity, float minMass, float maxMass, bool optimiseTreeCollisions, uint32_t frameRate,
              bool throwOnFailure, Misc::World::CDebugDrawers* debugDrawers = nullptr);
    // Every part leaves the engine (their bodies go), then the world goes.
    // The stored defaults stay; queued events wait for the next step.
    void Destroy();
    NewtonWorld* GetWorld() const { return m_world; }

    bool OnStart() override;
    // Switches the collision debug drawing off.
    bool OnStop() override;
    // Publishes what the last update queued, advances the world by the time
    // since the last step, turns the contacts it saw into enter and exit
    // events for the next step, and publishes the physics tick.
    bool Step() override;
    // The step a script asks for: as Step, but the world advances by
    // exactly one of its fixed steps, whatever time has passed. The paced
    // steps keep their own time (the time left over from them stays).
    bool StepOnce();
    // True while the world exists.
    bool IsRunning() override;

    // The world box: bodies leaving it are reported.
    void SetBounds(const CVector& minimum, const CVector& maximum);
    // Grows the box per axis to take in the given one.
    void ExpandBounds(const CVector& minimum, const CVector& maximum);
    const CVector& GetWorldMin() const { return m_worldMin; }
    const CVector& GetWorldMax() const { return m_worldMax; }

    // kNoBody below the minimum mass, kStatic at or above the maximum,
    // kDynamic between.
    int GetMassType(float mass) const;
    float GetMinMass() const { return m_minMass; }
    float GetMaxMass() const { return m_maxMass; }
    float GetDefaultStaticFriction() const { return m_staticFriction; }
    float GetDefaultDynamicFriction() const { return m_dynamicFriction; }

    // The process-wide gravity, (0, -9.8, 0) until set. Not saved.
    static const CVector& GetGravity();
    static void SetGravity(const CVector& gravity);

    // Draws the collision outlines of flagged entities after the scenes of
    // the graphics engine whose drawers Init was given; on only while the
    // world exists. OnStop switches it off.
    void EnableDebugDrawing(bool on);
    bool IsDebugDrawing() const { return m_debugDrawing; }
    // The outlines of this scene, while debug drawing is on.
    void DrawDebug(Misc::World::ILineSink& lines) override;

    // Physics types (PhysicsEngineTypes.cpp). Without a world, CreateType,
    // DeleteType and DeleteAllTypes do nothing (CreateType answers false).
    // A type past the world's last material group is refused with
    // "[CPhysicsEngine::CreateType] No material group left for type : %s".
    bool CreateType(const std::wstring& name, float staticFriction, float dynamicFriction, float elasticity);
    // "default" stays.
    void DeleteType(const std::wstring& name);
    // With recreate, "default" is made again and every body takes the
    // group of its type anew (that of "default" when its type is gone),
    // since the old group ids are handed out again to new types.
    void DeleteAllTypes(bool recreate);
    // The named type, else "default"; without "default" the error
    // "[CPhysicsEngine::GetType] Type not found : %s".
    const CPhysicsType& GetType(const std::wstring& name) const;
    int32_t GetTypeId(const std::wstring& name) const;
    bool TypeExists(const std::wstring& name) const;
    using TypeMap = std::map<std::wstring, CPhysicsType>;
    static const TypeMap& GetTypes();

    // Bodies (PhysicsEngineBodies.cpp). AddEntity builds (or builds again)
    // the entity's body from its settings and mesh and attaches the entity;
    // nothing happens without a world or below the minimum mass. A static
    // body takes its tree from the entity's cache file when there is one.
    void AddEntity(CPhysicalEntity* entity);
    // Gives the entity's dynamic convex body (no collision prediction, no
    // joints) the shape its settings make now, in place; false, touching
    // nothing, for any other entity.
    bool ReshapeEntity(CPhysicalEntity* entity);
    // The body goes (its contacts end: exit events follow) and the entity
    // leaves the engine.
    void RemoveEntity(CPhysicalEntity* entity);
    // The physical parts linked to the engine: exactly those with a body.
    CPhysicsParts& GetParts() { return m_parts; }
    // How many of those bodies are awake.
    uint32_t CountActiveEntities() const;

    // Contact monitoring (PhysicsEngineTypes.cpp). Monitored entities are
    // those with a monitor mode and an awake body.
    bool SetMonitored(CPhysicalEntity* entity, bool on);
    bool IsMonitored(const CPhysicalEntity* entity) const;
    // New contacts become enter events, contacts not seen since the last
    // flush exit events.
    void FlushContacts(CPhysicalEntity* entity);
    void FlushAllContacts();
    // Notes a contact with the other entity; true when it is new.
    bool AddCollisionToList(CPhysicalEntity* entity, CPhysicalEntity* other);
    bool RemoveCollisionFromList(CPhysicalEntity* entity, CPhysicalEntity* other);

    // The collision cache (PhysicsEngineCache.cpp): one file per static
    // entity, "<id>.kvophysicscache", holding its tree. A cache that does
    // not read back is ignored (the tree is built from the mesh).
    NewtonCollision* LoadCollisionCache(CPhysicalEntity* entity);
    // Written to a temporary file and put in place only when complete.
    bool SaveCollisionCache(CPhysicalEntity* entity, const std::wstring& folder);
    // The cache file found along the search paths, or empty.
    void FindCollisionCache(std::wstring& path, CPhysicalEntity* entity);

    // The joint registry (PhysicsEngineJoints.cpp): the engine owns every
    // joint in it, keyed by id. Each create operation makes the kind and
    // registers it, replacing a joint of the same id; it answers null, with
    // nothing registered, when the world refuses the joint (a side without
    // a body). Hinge and cone angles are degrees.
    using JointMap = std::map<std::string, std::unique_ptr<CJoint>>;
    CJoint* RegisterJoint(std::unique_ptr<CJoint> joint);
    CJoint* CreateJointHinge(const std::string& id, const CVector& pivot, const CVector& pin,
                             CPhysicalEntity* child, CPhysicalEntity* parent);
    CJoint* CreateJointHingeLimited(const std::string& id, const CVector& pivot, const CVector& pin,
                                    CPhysicalEntity* child, CPhysicalEntity* parent, float minimum,
                                    float maximum);
    CJoint* CreateJointCorkscrew(const std::string& id, const CVector& pivot, const CVector& pin,
                                 CPhysicalEntity* child, CPhysicalEntity* parent);
    CJoint* CreateJointCorkscrewLimited(const std::string& id, const CVector& pivot, const CVector& pin,
                                        CPhysicalEntity* child, CPhysicalEntity* parent, float minimum,
                                        float maximum);
    CJoint* CreateJointSlider(const std::string& id, const CVector& pivot, const CVector& pin,
                              CPhysicalEntity* child, CPhysicalEntity* parent);
    CJoint* CreateJointSliderLimited(const std::string& id, const CVector& pivot, const CVector& pin,
                                     CPhysicalEntity* child, CPhysicalEntity* parent, float minimum,
                                     float maximum);
    CJoint* CreateJointSpring(const std::string& id, const CVector& pivot, const CVector& pin,
                              CPhysicalEntity* child, CPhysicalEntity* parent, float minimum, float maximum,
                              float stiffness, float springFactor, float springDamping);
    CJoint* CreateJointBallAndSocket(const std::string& id, const CVector& pivot, CPhysicalEntity* child,
                                     CPhysicalEntity* parent);
    CJoint* CreateJointBallAndSocketLimited(const std::string& id, const CVector& pivot,
                                            CPhysicalEntity* child, CPhysicalEntity* parent, float coneAngle,
                                            const CVector& twistDirection);
    CJoint* CreateJointUpVector(const std::string& id, const CVector& pin, CPhysicalEntity* child);
    CJoint* CreateJointPulley(const std::string& id, const CVector& childPin, const CVector& parentPin,
                              CPhysicalEntity* child, CPhysicalEntity* parent, float ratio);
    CJoint* CreateJointGear(const std::string& id, const CVector& childPin, const CVector& parentPin,
                            CPhysicalEntity* child, CPhysicalEntity* parent, float ratio);
    CJoint* CreateJointFixed(const std::string& id, CPhysicalEntity* child, CPhysicalEntity* parent);
    // Throws "[CPhysicsEngine::GetJoint] Joint id not found:%s".
    CJoint& GetJoint(const std::string& id) const;
    bool JointExists(const std::string& id) const;
    // False when the id is not registered.
    bool DestroyJoint(const std::string& id);
    bool DestroyAllJoints();
    const JointMap& GetJoints() const { return m_joints; }
    // The joint of the record's kind, from its settings (not registered);
    // null for an empty id. Throws "[CPhysicsEngine::CreateJointFromParams]
    // Unknown joint type:%i" for another type code.
    std::unique_ptr<CJoint> CreateJointFromParams(const CJoint& record);
    // After a world load: every joint is made again between the entities of
    // the world that carry its ids. A joint that cannot be made (an entity
    // missing or without a body) stays as it is, and the log says so.
    bool RecreateJoints(IJointEntityLookup& world);

    // Queries (PhysicsEngineQueries.cpp). The ray's hits, nearest first
    // (equal parameters in the order found); false without a world or a hit.
    bool RayCast(const CVector& start, const CVector& end, CRayCastResult& result);
    // Appends the ids of the entities whose bodies' boxes meet the box (an
    // axis given the wrong way round is swapped); the list's size.
    int GetEntitiesInBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                         std::vector<std::string>& ids);
    // Where the two bodies touch: up to maxContacts points (3 floats),
    // normals (3 floats) and penetrations (1 float); the count.
    int GetCollisionData(int maxContacts, CPhysicalEntity* entityA, CPhysicalEntity* entityB, float* contacts,
                         float* normals, float* penetrations);

    // Saving: the "PhysicsTypes{" block of the world file. Reading creates
    // the block's types and registers its joints as descriptions (a joint
    // of a registered id replaces it), only while there is a world.
    bool Write(Misc::Serialization::IArchive& archive) override;
    void Read(Misc::Serialization::IArchive& archive) override;
    const char* GetTypeName() const override { return "KVOPHYSICSENGINE"; }

    // A world load that may fail part way: while the outermost scope lives,
    // the engine notes the types and joints Read creates, changes and
    // replaces; a scope that goes without Keep (the load threw) gives all
    // of it back: the joints the load registered go (made ones and
    // descriptions alike), the joints they replaced are made again between
    // the entities the lookup finds by their ids (kept as descriptions
    // where that cannot be done, as RecreateJoints keeps them), and the
    // types and the world box are as they were. Scopes nest; the outermost
    // decides.
    class CLoadScope
    {
    public:
        // Null engine: nothing to note. The lookup finds the entities of
        // replaced joints when they are given back (null: none is found).
        CLoadScope(CPhysicsEngine* engine, IJointEntityLookup* world);
        ~CLoadScope();
        CLoadScope(const CLoadScope&) = delete;
        CLoadScope& operator=(const CLoadScope&) = delete;
        // The load succeeded: what it did stays.
        void Keep() { m_kept = true; }

    private:
        CPhysicsEngine* m_engine;
        IJointEntityLookup* m_world;
        bool m_kept = false;
    };

private:
    // Takes the entity off the monitored ones; false if it was not on.
    bool Unmonitor(const CPhysicalEntity* entity);
    // The events the world's callbacks queue during an update.
    struct SQueues
    {
        std::list<CEvtEntityActivated> activated;
        std::list<CEvtEntityPair> enter;
        std::list<CEvtEntityPair> exit;
        std::list<CEvtEntity> leftWorld;
    };

    void PublishQueued();
    // Step and StepOnce: the world advances by the seconds given (in whole
    // steps of its own, Newton's rule).
    bool Advance(float seconds);
    void ApplyWorldSize();
    static TypeMap& Types();
    void DetachAllEntities();
    // The body of a new build, or null (PhysicsEngineBodies.cpp); its
    // inertia and centre of mass are worked out from its shape when none
    // is set or when the old ones came from the old shape.
    NewtonBody* BuildBody(CPhysicalEntity& entity, bool inertiaFromShape);
    // Whether the entity's body has the inertia its collision gives it (not
    // one set by hand): a new shape then gives it a new one.
    bool InertiaFromShape(const CPhysicalEntity& entity) const;
    // Stores the inertia and centre of mass the shape gives the entity.
    static void TakeInertiaOfShape(CPhysicalEntity& entity, const NewtonCollision* shape);
    NewtonCollision* BuildShape(CPhysicalEntity& entity, bool isStatic, bool& isTree);
    // The link's leaving step: the body goes, and nothing of the part stays
    // in the engine. It runs also while the part is being destroyed, so it
    // reads nothing of the entity that owns the part.
    static void ForgetPart(CPhysicsEngine& engine, CPhysicsLink& link);

    // While a load is noted (CLoadScope): the types as they are, before
    // Read creates or changes one; the joint of the id, before Read
    // registers one under it.
    void NoteTypesChange();
    void NoteJointLoad(const std::string& id);
    // Gives back what the noted load did, as far as it can.
    void GiveBackLoad(IJointEntityLookup* world);
    // The types become those given: the others go, changed ones take their
    // old values again (keeping their groups).
    void RestoreTypes(const TypeMap& types);

    // What a load in progress did, to be given back if it fails.
    struct SLoadNotes
    {
        // Every type as it was before the load changed the first one.
        std::optional<TypeMap> types;
        // The ids of the joints it registered (one may come twice).
        std::vector<std::string> joints;
        // The joints registered when the load began, until one is replaced:
        // a joint of a registered id that is not among them is the load's
        // own.
        std::unordered_set<const CJoint*> before;
        // Descriptions of the joints those replaced, and whether each was
        // made (had a world joint) or was a description itself.
        std::vector<std::pair<std::unique_ptr<CJoint>, bool>> replaced;
        // The world box when the load began (the load's bodies grow it).
        CVector worldMin;
        CVector worldMax;
    };

    // Joints (PhysicsEngineJoints.cpp). The joint, registered; null (and
    // nothing registered) when it has no world joint.
    CJoint* RegisterCreated(std::unique_ptr<CJoint> joint);
    // Descriptions of the joints that involve the entity, for making them
    // again once its body is rebuilt.
    std::vector<std::unique_ptr<CJoint>> CaptureJoints(const CPhysicalEntity* entity) const;
    // The joints that share a body with the entity's joints, not the
    // entity, whose bodies collide: the entity's joints made again set that
    // body not to collide.
    std::vector<CJoint*> CollidingNeighbours(const CPhysicalEntity* entity) const;
    // Makes the captured joints again; then the neighbours' bodies, and
    // those of the joints made again that collided, collide again.
    void RestoreJoints(std::vector<std::unique_ptr<CJoint>>& captured, std::vector<CJoint*> colliding);
    // Each joint made sets its bodies not to collide, also for the joints
    // made before it that share one: once all are made, the joints that
    // collided set it again.
    static void CollideAgain(const std::vector<CJoint*>& joints);
    // Before the entity's body goes: its joints leave the registry.
    void DestroyJointsOf(const CPhysicalEntity* entity);
    // The registered joints that involve the entity, in id order.
    std::vector<CJoint*> JointsOf(const CPhysicalEntity* entity) const;
    // The registry's joints by the entities they join, kept with it.
    void IndexJoint(CJoint& joint);
    void UnindexJoint(const CJoint& joint);

    // World callbacks.
    static void LeaveWorld(const NewtonBody* body);
    static void StepEnded(const NewtonWorld* world, void* engine);
    static void DrawBody(const NewtonBody* body);
    static void MoveEntity(const NewtonBody* body, const float* matrix);
    static void ApplyForces(const NewtonBody* body);
    static void ActivationChanged(const NewtonBody* body, unsigned state);
    static int ContactBegin(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1);
    static int ContactProcess(const NewtonMaterial* material);
    static void ContactEnd(const NewtonMaterial* material);

    NewtonWorld* m_world = nullptr;
    // The drawers of the graphics engine the outlines go to, and where they
    // go while DrawDebug walks the bodies.
    Misc::World::CDebugDrawerRegistration m_debugDrawers{*this};
    bool m_debugDrawing = false;
    Misc::World::ILineSink* m_debugLines = nullptr;
    float m_minMass = 0.0f;
    float m_maxMass = 1000.0f;
    float m_staticFriction = 0.6f;
    float m_dynamicFriction = 0.5f;
    float m_elasticity = 0.0f;
    bool m_optimiseTrees = false;
    CVector m_worldMin;
    CVector m_worldMax;
    // In the order they came (their events are flushed in that order), and
    // where each stands in it, so that one leaves in constant time.
    std::list<CPhysicalEntity*> m_monitored;
    std::unordered_map<const CPhysicalEntity*, std::list<CPhysicalEntity*>::iterator> m_monitoredAt;
    // The parts with a body of this world. A level's bodies leave one by
    // one as it unloads: a node-based set would read a node per body
    // scattered over the heap; this one reads a slot of one array.
    Misc::CPointerSet<CPhysicalEntity> m_bodied;
    // The vertices of the entity whose shape is being built, kept for their
    // room: a level's thousands of bodies are built one after another.
    std::vector<CVector> m_shapeVertices;
    SQueues m_queues;
    JointMap m_joints;
    // The same joints by their child and their parent, so that what an
    // entity's body change touches is found without walking every joint.
    std::unordered_multimap<const CPhysicalEntity*, CJoint*> m_jointsOf;
    // Open CLoadScopes; notes are taken while there is one.
    int m_loadDepth = 0;
    SLoadNotes m_loadNotes;
    // Last: its parts leave before the rest of the engine goes.
    CPhysicsParts m_parts{*this, &CPhysicsEngine::ForgetPart};
};
