#include "physics/newton/NewtonWorld.h"

#include "physics/newton/NewtonBody.h"
#include "physics/newton/NewtonCollision.h"
#include "physics/newton/NewtonMath.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{

class RayCallback : public btCollisionWorld::RayResultCallback
{
public:
    RayCallback(NewtonWorldRayFilterCallback filter, void* userData,
                NewtonWorldRayPrefilterCallback prefilter)
        : m_filter(filter), m_userData(userData), m_prefilter(prefilter)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // A dead body's proxy is in no group: only the pre-filter needs the
        // body itself.
        if (!RayResultCallback::needsCollision(proxy))
            return false;
        if (!m_prefilter)
            return true;
        const NewtonBody* body =
            NewtonBody::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return body && !body->dead && m_prefilter(body, body->collision, m_userData) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const NewtonBody* body = NewtonBody::FromObject(result.m_collisionObject);
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.length2() > 0)
            normal.normalize();
        int collisionId = 0;
        if (result.m_localShapeInfo)
            collisionId = body->collision->CollisionId(result.m_localShapeInfo->m_triangleIndex);
        float clip = result.m_hitFraction;
        if (m_filter && !body->dead)
        {
            float n[3];
            NewtonMath::FromVector(normal, n);
            clip = m_filter(body, n, collisionId, m_userData, result.m_hitFraction);
        }
        // Only nearer hits are reported from now on.
        clip = NewtonMath::Clamp(clip, 0, 1, 0);
        m_closestHitFraction = clip;
        m_collisionObject = result.m_collisionObject;
        return clip;
    }

private:
    NewtonWorldRayFilterCallback m_filter;
    void* m_userData;
    NewtonWorldRayPrefilterCallback m_prefilter;
};

// Flush-to-zero and denormals-are-zero while the world steps, the caller's
// own setting put back after: a chain of joints or a pile of contacts that
// settles decays into subnormal floats (a joint row's error, a turning
// body's bend, the small parts of its rows), which the processor works
// with many times slower, in every pass of the solver.
class FlushedDenormals
{
public:
#if defined(__SSE2__)
    FlushedDenormals() : m_saved(_mm_getcsr() & kBits)
    {
        _mm_setcsr(_mm_getcsr() | kBits);
    }
    ~FlushedDenormals()
    {
        _mm_setcsr((_mm_getcsr() & ~kBits) | m_saved);
    }
#else
    FlushedDenormals() = default;
#endif
    FlushedDenormals(const FlushedDenormals&) = delete;
    FlushedDenormals& operator=(const FlushedDenormals&) = delete;

private:
#if defined(__SSE2__)
    // Flush to zero (bit 15) and denormals are zero (bit 6).
    static constexpr unsigned kBits = 0x8040;
    unsigned m_saved;
#endif
};

// Counts a ray cast while it runs.
class RunningRay
{
public:
    explicit RunningRay(int& running) : m_running(running) { ++m_running; }
    ~RunningRay() { --m_running; }
    RunningRay(const RunningRay&) = delete;
    RunningRay& operator=(const RunningRay&) = delete;

private:
    int& m_running;
};

using NodeStacks = btAlignedObjectArray<btAlignedObjectArray<const btDbvtNode*>>;

// Puts the broadphase's walking stacks back as they were, each in place:
// the ray being walked holds a reference to its own.
class RestoredStacks
{
public:
    RestoredStacks(NodeStacks& stacks, const NodeStacks& saved) : m_stacks(stacks), m_saved(saved) {}
    ~RestoredStacks()
    {
        for (int i = 0; i < m_saved.size() && i < m_stacks.size(); ++i)
            m_stacks[i] = m_saved[i];
    }
    RestoredStacks(const RestoredStacks&) = delete;
    RestoredStacks& operator=(const RestoredStacks&) = delete;

private:
    NodeStacks& m_stacks;
    const NodeStacks& m_saved;
};

class BoxCallback : public btBroadphaseAabbCallback
{
public:
    BoxCallback(const btVector3& low, const btVector3& high) : m_low(low), m_high(high) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        NewtonBody* body = NewtonBody::FromObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!body || body->dead)
            return true;
        // The broadphase boxes are padded; test the shape's own box.
        btVector3 low;
        btVector3 high;
        body->rigid->getAabb(low, high);
        if (TestAabbAgainstAabb2(low, high, m_low, m_high))
            found.push_back(body);
        return true;
    }

    std::vector<NewtonBody*> found;

private:
    btVector3 m_low;
    btVector3 m_high;
};

class CollideCallback : public btCollisionWorld::ContactResultCallback
{
public:
    CollideCallback(int maxSize, float* contacts, float* normals, float* penetration)
        : m_maxSize(maxSize), m_contacts(contacts), m_normals(normals), m_penetration(penetration)
    {
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        if (count >= m_maxSize || point.getDistance() > NewtonWorld::kTouchDistance)
            return 0;
        const btVector3 where = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5);
        if (m_contacts)
            NewtonMath::FromVector(where, m_contacts + 3 * count);
        if (m_normals)
            NewtonMath::FromVector(point.m_normalWorldOnB, m_normals + 3 * count);
        if (m_penetration)
            m_penetration[count] = std::max(btScalar(0), -point.getDistance());
        ++count;
        return 0;
    }

    int count = 0;

private:
    int m_maxSize;
    float* m_contacts;
    float* m_normals;
    float* m_penetration;
};

// A stand-alone object for a collision placed at a matrix, for queries.
struct FreeObject
{
    FreeObject(const NewtonCollision& collision, const btTransform& matrix)
    {
        btCollisionShape* shape = collision.Primitive();
        btTransform transform = matrix * collision.Placement();
        if (!NewtonMath::IsIdentity(collision.Placement()))
        {
            compound = std::make_unique<btCompoundShape>(false, 1);
            compound->addChildShape(collision.Placement(), shape);
            shape = compound.get();
            transform = matrix;
        }
        object.setCollisionShape(shape);
        object.setWorldTransform(transform);
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionObject object;
};

} // namespace

NewtonWorld::NewtonWorld()
    : dispatcher(&configuration), dynamics(&dispatcher, &broadphase, &solver, &configuration)
{
    // One contact point per box landing makes it slide and spin.
    configuration.setConvexConvexMultipointIterations(3, 3);
    // Boxes and hulls meet mesh triangles by clipping (see there).
    faceClipping.Register(dispatcher, configuration);
    dynamics.setGravity(btVector3(0, 0, 0));
    // Only moving bodies' boxes are worked out again each step: a body that
    // sleeps does not move, and one moved by hand has its box set then.
    dynamics.setForceUpdateAllAabbs(false);
    dispatcher.setNearCallback(MaterialTable::NearCallback);
    SetSolverModel(0);
}

NewtonWorld::~NewtonWorld()
{
    // Joint destructors may still look at their bodies.
    ++holdFrees;
    const std::vector<NewtonJoint*> all(joints.begin(), joints.end());
    for (NewtonJoint* joint : all)
        DestroyJoint(joint);
    --holdFrees;
    updating = false;
    RemoveDead();
    // Nothing is placed any more: the bodies need not look for themselves.
    for (NewtonBody* body : unplaced)
        if (body != nullptr)
            body->waiting = false;
    unplaced.clear();
    unplacedEmpty = 0;
    bodies.clear();
    for (NewtonCollision* collision : collisions)
        delete collision;
    collisions.clear();
    idle.clear();
}

void NewtonWorld::SetSolverModel(int model)
{
    int iterations = 20;
    if (model == 1)
        iterations = 10;
    else if (model > 1)
        iterations = std::min(model, 100);
    dynamics.getSolverInfo().m_numIterations = iterations;
}

void NewtonWorld::SetMinimumFrameRate(float frameRate)
{
    if (std::isnan(frameRate))
        return;
    minimumFrameRate = NewtonMath::Clamp(frameRate, 10, 1000, 60);
    const double milliseconds = std::floor(1000.0 / (double(minimumFrameRate) * kStepsPerMinimumFrame));
    stepMicros = 1000 * std::max<int64_t>(1, static_cast<int64_t>(milliseconds));
    timeStep = static_cast<float>(double(stepMicros) * 1e-6);
}

NewtonBody* NewtonWorld::CreateBody(NewtonCollision* collision)
{
    return bodies.Add(std::make_unique<NewtonBody>(this, collision));
}

void NewtonWorld::DestroyBody(NewtonBody* body)
{
    if (body->dead)
        return;
    // A copy: each destruction takes the joint off the body's list. Nothing
    // is freed until the loop is done, whatever the destructors destroy.
    const std::vector<NewtonJoint*> attached = body->joints;
    ++holdFrees;
    for (NewtonJoint* joint : attached)
        DestroyJoint(joint);
    --holdFrees;
    body->dead = true;
    deadBodies.push_back(body);
    ++deadCount;
    // Out of every query and pair at once, without a look at the body: its
    // proxy belongs to no group any more.
    if (btBroadphaseProxy* proxy = body->rigid->getBroadphaseHandle())
        proxy->m_collisionFilterGroup = 0;
    body->userData = nullptr;
    body->transformCallback = nullptr;
    body->forceCallback = nullptr;
    body->activationCallback = nullptr;
    FreeIfIdle();
}

void NewtonWorld::FreeIfIdle()
{
    if (!updating && holdFrees == 0)
        RemoveDead();
}

NewtonJoint* NewtonWorld::CreateJoint(int maxRows, NewtonUserBilateralCallBack submit, NewtonBody* child,
                                      NewtonBody* parent)
{
    NewtonJoint* joint = joints.Add(std::make_unique<NewtonJoint>(this, maxRows, submit, child, parent));
    dynamics.addConstraint(joint, false);
    child->joints.push_back(joint);
    child->Wake();
    if (parent)
    {
        parent->joints.push_back(joint);
        parent->Wake();
    }
    return joint;
}

void NewtonWorld::DestroyJoint(NewtonJoint* joint)
{
    if (joint->dead)
        return;
    joint->dead = true;
    deadJoints.push_back(joint);
    ++deadCount;
    if (NewtonConstraintDestructor destructor = joint->destructor)
    {
        joint->destructor = nullptr;
        destructor(joint);
    }
    for (NewtonBody* body : {joint->child, joint->parent})
        if (body)
        {
            auto& list = body->joints;
            list.erase(std::remove(list.begin(), list.end(), joint), list.end());
        }
    joint->userData = nullptr;
    joint->submitCallback = nullptr;
    FreeIfIdle();
}

void NewtonWorld::RemoveDead()
{
    if (deadCount == 0)
        return;
    // Freed in creation order, as they stand on their lists: Bullet keeps
    // its own lists in the order of their removals.
    const auto byCreation = [](const auto* a, const auto* b) { return a->slot < b->slot; };
    // Constraints first: they refer to the bodies. A joint still submitting
    // its rows stays (dead) for a later sweep.
    std::vector<NewtonJoint*> dyingJoints;
    dyingJoints.swap(deadJoints);
    std::sort(dyingJoints.begin(), dyingJoints.end(), byCreation);
    for (NewtonJoint* joint : dyingJoints)
    {
        if (joint->Submitting())
        {
            deadJoints.push_back(joint);
            continue;
        }
        dynamics.removeConstraint(joint);
        joints.Free(joint);
    }
    std::vector<NewtonBody*> dyingBodies;
    dyingBodies.swap(deadBodies);
    std::sort(dyingBodies.begin(), dyingBodies.end(), byCreation);
    for (NewtonBody* body : dyingBodies)
        bodies.Free(body);
    joints.CloseUp();
    bodies.CloseUp();
    deadCount = deadJoints.size() + deadBodies.size();
}

void NewtonWorld::ReleaseCollision(NewtonCollision* collision)
{
    // A collision of another world, one already freed or one nobody holds
    // is left alone.
    if (!collisions.count(collision) || collision->holds <= 0)
        return;
    if (--collision->holds > 0)
        return;
    if (collision->SharedAs())
    {
        KeepIdle(collision);
        return;
    }
    collisions.erase(collision);
    delete collision;
}

void NewtonWorld::KeepIdle(NewtonCollision* collision)
{
    idle.push_back(collision);
    if (idle.size() <= kIdleKept)
        return;
    NewtonCollision* oldest = idle.front();
    idle.erase(idle.begin());
    collisions.erase(oldest);
    shapes.ForgetCollision(*oldest->SharedAs());
    delete oldest;
}

void NewtonWorld::Revive(NewtonCollision* collision)
{
    const auto found = std::find(idle.begin(), idle.end(), collision);
    if (found != idle.end())
        idle.erase(found);
}

void NewtonWorld::AwaitPlacement(NewtonBody* body)
{
    body->unplacedAt = unplaced.size();
    unplaced.push_back(body);
    body->waiting = true;
}

void NewtonWorld::CancelPlacement(NewtonBody* body)
{
    unplaced[body->unplacedAt] = nullptr;
    body->waiting = false;
    ++unplacedEmpty;
    constexpr size_t kFewEmpty = 32;
    if (unplacedEmpty <= kFewEmpty || 2 * unplacedEmpty < unplaced.size())
        return;
    // The others keep their order.
    size_t kept = 0;
    for (NewtonBody* waiting : unplaced)
    {
        if (waiting == nullptr)
            continue;
        waiting->unplacedAt = kept;
        unplaced[kept++] = waiting;
    }
    unplaced.resize(kept);
    unplacedEmpty = 0;
}

void NewtonWorld::PlaceNewBodies()
{
    std::vector<NewtonBody*> waiting;
    waiting.swap(unplaced);
    unplacedEmpty = 0;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());
    for (NewtonBody* body : waiting)
        body->waiting = false;
    // Many bodies at once (a level loading): Bullet looks for each new
    // body's pairs as it enters, one query of the trees each; one walk of
    // the trees against themselves finds them all for less.
    const int leaves = broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves;
    const bool together = waiting.size() >= kPlacedTogether && waiting.size() * 2 >= size_t(leaves);
    broadphase.m_deferedcollide = together;
    // The bodies join Bullet's world in the order they were made; their
    // boxes join the broadphase's tree in a balanced order.
    broadphase.BeginBatch();
    for (NewtonBody* body : waiting)
        body->EnterWorld();
    broadphase.EndBatch();
    broadphase.m_deferedcollide = false;
    if (together)
        PairNewBodies();
    // The list keeps its room for the next bodies.
    waiting.clear();
    if (unplaced.empty())
        unplaced.swap(waiting);
}

void NewtonWorld::PairNewBodies()
{
    // What Bullet's own tree collider does for a pair of leaves.
    struct Pairs : btDbvt::ICollide
    {
        explicit Pairs(btDbvtBroadphase& owner) : broadphase(owner) {}
        void Process(const btDbvtNode* a, const btDbvtNode* b) override
        {
            if (a == b)
                return;
            auto* first = static_cast<btDbvtProxy*>(a->data);
            auto* second = static_cast<btDbvtProxy*>(b->data);
            if (first->m_uniqueId > second->m_uniqueId)
                std::swap(first, second);
            broadphase.m_paircache->addOverlappingPair(first, second);
            ++broadphase.m_newpairs;
        }
        btDbvtBroadphase& broadphase;
    } pairs(broadphase);
    btDbvt& moving = broadphase.m_sets[0];
    moving.collideTTpersistentStack(moving.m_root, moving.m_root, pairs);
    moving.collideTTpersistentStack(moving.m_root, broadphase.m_sets[1].m_root, pairs);
}

void NewtonWorld::Freeze(NewtonBody* body)
{
    body->Sleep();
}

void NewtonWorld::Unfreeze(NewtonBody* body)
{
    body->Wake();
}

std::vector<NewtonBody*> NewtonWorld::LiveBodies() const
{
    std::vector<NewtonBody*> live;
    live.reserve(bodies.size());
    for (NewtonBody* body : bodies)
        if (!body->dead)
            live.push_back(body);
    return live;
}

void NewtonWorld::Update(float timestep)
{
    // Whole microseconds: updates of whole milliseconds add up exactly.
    const float given = timestep > 0 ? std::min(timestep, kLongestUpdate) : 0.0f;
    pendingMicros += std::llround(double(given) * 1e6);
    const int64_t steps = pendingMicros / stepMicros;
    pendingMicros -= steps * stepMicros;
    updating = true;
    for (NewtonBody* body : bodies)
        body->movedThisUpdate = false;
    {
        const FlushedDenormals flushed;
        for (int64_t step = 0; step < steps; ++step)
            Step();
    }
    RemoveDead();
    ReportMoves();
    updating = false;
    RemoveDead();
}

void NewtonWorld::Step()
{
    RemoveDead();
    ApplyForces(timeStep);
    // Bodies made before, or by a force callback.
    PlaceNewBodies();
    ++stepCounter;
    dynamics.stepSimulation(timeStep, 0, timeStep);
    broadphase.KeepStillTreeShallow();
    AfterStep();
}

void NewtonWorld::ApplyForces(btScalar h)
{
    // Index loop: a callback may create bodies.
    const size_t count = bodies.SlotCount();
    for (size_t i = 0; i < count; ++i)
    {
        NewtonBody* body = bodies.At(i);
        if (!body || body->dead || !body->IsDynamic() || !body->IsAwake())
            continue;
        body->movedThisStep = true;
        body->force.setZero();
        body->torque.setZero();
        if (body->forceCallback)
        {
            body->collectingForces = true;
            body->forceCallback(body);
            body->collectingForces = false;
        }
        if (body->dead)
            continue;
        body->ApplyDamping(h);
        body->rigid->applyCentralForce(body->force);
        body->rigid->applyTorque(body->torque);
    }
}

int NewtonWorld::QuietStepsToSleep(int frames) const
{
    const int64_t stepsPerFrame = std::max<int64_t>(1, kQuietFrameMicros / stepMicros);
    return static_cast<int>(std::min<int64_t>(std::max(frames, 1) * stepsPerFrame, 1 << 30));
}

void NewtonWorld::PutIslandsToSleep()
{
    std::vector<NewtonBody*> candidates;
    candidates.reserve(bodies.size());
    std::vector<signed char> islandReady(static_cast<size_t>(dynamics.getNumCollisionObjects()), 1);
    for (NewtonBody* body : bodies)
    {
        if (body->dead || !body->IsDynamic() || !body->IsAwake())
            continue;
        const bool quiet = body->autoFreeze &&
                           body->rigid->getLinearVelocity().length2() < body->freezeSpeed2 &&
                           body->rigid->getAngularVelocity().length2() < body->freezeOmega2;
        body->quietFrames = quiet ? std::min(body->quietFrames + 1, 1 << 30) : 0;
        const bool ready = body->quietFrames >= QuietStepsToSleep(body->freezeFrames);
        const int island = body->rigid->getIslandTag();
        if (island >= 0 && static_cast<size_t>(island) < islandReady.size())
        {
            if (!ready)
                islandReady[island] = 0;
            candidates.push_back(body);
        }
        else if (ready)
            body->Sleep();
    }
    // Touching or jointed bodies share an island and sleep together.
    for (NewtonBody* body : candidates)
        if (islandReady[body->rigid->getIslandTag()])
            body->Sleep();
}

void NewtonWorld::AfterStep()
{
    for (NewtonBody* body : bodies)
    {
        body->reshaped = false;
        // Woken in the step (by a contact) counts too.
        body->movedThisStep = body->movedThisStep || (body->IsDynamic() && body->IsAwake());
        body->movedThisUpdate = body->movedThisUpdate || body->movedThisStep;
    }
    PutIslandsToSleep();
    // Index loop: a callback may create bodies.
    const size_t count = bodies.SlotCount();
    for (size_t i = 0; i < count; ++i)
    {
        NewtonBody* body = bodies.At(i);
        if (!body)
            continue;
        const bool moved = body->movedThisStep;
        body->movedThisStep = false;
        if (body->dead || !body->IsDynamic())
            continue;
        if (moved)
        {
            btVector3 low;
            btVector3 high;
            body->rigid->getAabb(low, high);
            const bool inside = TestAabbAgainstAabb2(low, high, worldMin, worldMax);
            const bool left = body->insideWorld && !inside;
            body->insideWorld = inside;
            if (left && leaveWorldCallback)
                leaveWorldCallback(body);
        }
        if (body->dead)
            continue;
        const bool awake = body->IsAwake();
        if (awake != body->wasAwake)
        {
            body->wasAwake = awake;
            if (awake)
                body->quietFrames = 0;
            if (body->activationCallback)
                body->activationCallback(body, awake ? 1u : 0u);
        }
    }
    if (stepEndCallback)
        stepEndCallback(this, stepEndUserData);
}

void NewtonWorld::ReportMoves()
{
    const size_t count = bodies.SlotCount();
    for (size_t i = 0; i < count; ++i)
    {
        NewtonBody* body = bodies.At(i);
        if (!body || body->dead || !body->movedThisUpdate || !body->transformCallback)
            continue;
        float matrix[16];
        NewtonMath::FromTransform(body->Matrix(), matrix);
        body->transformCallback(body, matrix);
    }
}

void NewtonWorld::PrepareQuery()
{
    ++queriesSinceTreeBuild;
    // Bodies made since join, also those a hit filter made while its ray
    // walks the trees (an insertion frees no node the walk may hold); in an
    // update they join at the next sub-step.
    if (updating)
        return;
    PlaceNewBodies();
    // Inside another query the trees may be in use.
    if (holdFrees != 0)
        return;
    const int leaves = broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves;
    // Rebuilt after an eighth of the bodies changed, and not for a few; and
    // only once the queries since the last build have walked about as much
    // as a build costs (a few walks per body), so that a world whose bodies
    // come and go all the time does not rebuild every frame.
    constexpr int kMinimumChange = 64;
    constexpr size_t kQueriesPerLeaf = 4;
    const int change = std::abs(leaves - queryTreeLeaves);
    if (change < kMinimumChange || change < queryTreeLeaves / 8 ||
        queriesSinceTreeBuild < kQueriesPerLeaf * static_cast<size_t>(leaves))
        return;
    broadphase.m_sets[0].optimizeTopDown(NewtonBroadphase::kBottomUpLeaves);
    broadphase.m_sets[1].optimizeTopDown(NewtonBroadphase::kBottomUpLeaves);
    queryTreeLeaves = leaves;
    queriesSinceTreeBuild = 0;
}

void NewtonWorld::RayCast(const btVector3& from, const btVector3& to, NewtonWorldRayFilterCallback filter,
                          void* userData, NewtonWorldRayPrefilterCallback prefilter)
{
    if ((to - from).length2() <= 0)
        return;
    RayCallback callback(filter, userData, prefilter);
    if (raysRunning == 0)
    {
        const RunningRay running(raysRunning);
        dynamics.rayTest(from, to, callback);
        return;
    }
    // A ray cast from a hit filter: Bullet walks the broadphase with one
    // stack (per thread), which the calling ray is still walking with.
    const NodeStacks saved = broadphase.m_rayTestStacks;
    const RestoredStacks restore(broadphase.m_rayTestStacks, saved);
    const RunningRay running(raysRunning);
    dynamics.rayTest(from, to, callback);
}

std::vector<NewtonBody*> NewtonWorld::BodiesInBox(const btVector3& low, const btVector3& high)
{
    BoxCallback callback(low, high);
    broadphase.aabbTest(low, high, callback);
    // Creation order, whatever order the tree visits them in.
    std::sort(callback.found.begin(), callback.found.end());
    std::vector<NewtonBody*> ordered;
    for (NewtonBody* body : bodies)
        if (std::binary_search(callback.found.begin(), callback.found.end(), body))
            ordered.push_back(body);
    return ordered;
}

int NewtonWorld::Collide(int maxSize, const NewtonCollision& a, const btTransform& matrixA,
                         const NewtonCollision& b, const btTransform& matrixB, float* contacts,
                         float* normals, float* penetration)
{
    if (maxSize <= 0)
        return 0;
    FreeObject objectA(a, matrixA);
    FreeObject objectB(b, matrixB);
    CollideCallback callback(maxSize, contacts, normals, penetration);
    dynamics.contactPairTest(&objectA.object, &objectB.object, callback);
    return callback.count;
}
