// IPhysics on the program's real engine object, over a small world of its
// own (boxes and a ground square found through a lookup of the test's):
// the complete table, the engine's values, a box dropped onto the ground
// with its contact events, joints of every kind, physics types, collision
// walks, ray casts between points and from the cursor, and hostile
// arguments.

#include "app/EngineComposition.h"
#include "core/script/ScriptManager.h"
#include "graphics/engine/GraphicsEngine.h"
#include "physics/PhysicsEngine.h"
#include "physics/newton/NewtonBody.h"
#include "script_api/world/EntityArguments.h"
#include "support/LuaTestState.h"
#include "support/PhysicalTestEntity.h"
#include "world/ManagedCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace
{

namespace World = Misc::World;
using Camera = CManagedEntity<Graphics::Scene::CGraphicalCamera>;

// A box or ground entity of any kind.
class CKindBody final : public CPhysicalTestEntity
{
public:
    // Keeps the id text and the kind's type id; CTestWorld::FindUnit compares this type id, so a
    // box made with the terrain id is found only when terrain is asked for.
    CKindBody(std::string id, uint32_t typeId) : m_id(std::move(id)), m_typeId(typeId) {}
    uint32_t GetTypeId() const override { return m_typeId; }
    // A plain text id, for readable scripts (the world's are UUID texts).
    const char* GetId() const override { return m_id.c_str(); }

private:
    // Owned copy of the id, so the pointer GetId returns stays valid for the entity's whole life.
    std::string m_id;
    uint32_t m_typeId;
};

// Id text of the camera in RaysFromTheCursor; it is the key under which the camera goes into the
// test world, so lookups by that text find it.
constexpr const char* kEyeId = "0b7d3c1e-4f2a-4c39-9d6e-8a1b2c3d4e5f";

// Entity lookup that SetUp installs in place of the engine's own. It owns every entity through its
// map, so clearing the map destroys the boxes, the ground and the camera.
class CTestWorld final : public ScriptWorld::IEntityLookup
{
public:
    // std::less<> makes the comparison transparent, so find can take the std::string_view from the
    // lookup calls without building a std::string first.
    std::map<std::string, std::unique_ptr<World::IEntityInterface>, std::less<>> entities;

    // Finds by id first and only then checks the kind, so an entity of the wrong kind and a
    // missing id both give nullptr.
    World::IEntityInterface* FindUnit(uint32_t typeId, std::string_view id) override
    {
        World::IEntityInterface* entity = FindAnyUnit(id);
        return entity != nullptr && entity->GetTypeId() == typeId ? entity : nullptr;
    }
    // A missing id gives nullptr rather than inserting into the map, which operator[] would do.
    World::IEntityInterface* FindAnyUnit(std::string_view id) override
    {
        const auto found = entities.find(id);
        return found != entities.end() ? found->second.get() : nullptr;
    }
};

// Script helpers: near(a, b) for numbers, vnear(v, x, y, z) for vectors,
// fails(f, text) for a call that must raise an error containing the text,
// and finite(v) for vectors without NaN or infinities.
const char* const kHelpers = R"lua(
    function near(a, b, tolerance) return math.abs(a - b) <= (tolerance or 1e-4) end
    function vnear(v, x, y, z, tolerance)
        return near(v:getX(), x, tolerance) and near(v:getY(), y, tolerance) and near(v:getZ(), z, tolerance)
    end
    function fails(f, text)
        local ok, message = pcall(f)
        assert(not ok, "no error, expected " .. text)
        assert(string.find(message, text, 1, true), "expected '" .. text .. "', got '" .. tostring(message) .. "'")
    end
    function finite(v)
        local x, y, z = v:getX(), v:getY(), v:getZ()
        return x == x and y == y and z == z and math.abs(x) < math.huge and math.abs(y) < math.huge
            and math.abs(z) < math.huge
    end
    P = IPhysics
    function V(x, y, z) return IMisc:vectorCreate(x, y, z) end
)lua";

// Each test gets a fresh engine object, physics initialised with the same settings, and an empty
// world. TearDown undoes SetUp in reverse order.
class IPhysicsTest : public ::testing::Test
{
protected:
    // The order matters: the engine must exist and be the current instance before its parts are
    // asked for. The helpers must run before the init line, because that line calls P, which the
    // helpers define.
    void SetUp() override
    {
        // The whole engine object is built from the program's composition, so physics, graphics
        // and scripting are the real parts.
        engine = std::make_unique<CScriptManager>(Halvane::EngineComposition());
        // Made the current instance so that code reaching the engine through the static accessor
        // sees this object; TearDown clears it only after the object is gone.
        CScriptManager::SetInstance(engine.get());
        // A borrowed pointer into the engine object; it is valid only while engine lives and is
        // not deleted here.
        physics = engine->GetPart<CPhysicsEngine>();
        // In place of the world's own lookup, which the engine object installed.
        previousLookup = ScriptWorld::SetEntityLookup(&world);
        // Every check compares Run's text with an empty string, so any text it returns fails the
        // assertion and shows up in the gtest message.
        ASSERT_EQ(Run(kHelpers), "");
        // Tests that restart the engine (InitDraws…, StoppingTheEngine…) repeat this exact call,
        // so they start again from the same settings.
        ASSERT_EQ(Run("assert(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false))"), "");
    }
    // Physics is torn down while its entities still exist, and the lookup is restored before the
    // engine object is released.
    void TearDown() override
    {
        // Gravity is set through a static call, and EngineValues shows it outliving destroy. It is
        // put back to (0, -9.8, 0) here, so a test that changed it cannot affect the next one.
        CPhysicsEngine::SetGravity(CVector(0.0f, -9.8f, 0.0f));
        // StoppingTheEngine shows destroy clears each entity's body. It runs before the map is
        // cleared, so the entities are still alive while that happens.
        physics->Destroy();
        world.entities.clear();
        ScriptWorld::SetEntityLookup(previousLookup);
        engine.reset();
        CScriptManager::SetInstance(nullptr);
    }

    // Runs the text on the engine's main Lua state, where SetUp defined the helpers and P, so
    // every script can use them.
    std::string Run(const std::string& code) { return RunScript(engine->GetMainState(), code); }

    // A 1 m box of the kind (no body until refreshEntity or Body).
    CKindBody& Box(const std::string& id, const CVector& position, uint32_t typeId = World::kTypeIdUnit)
    {
        // The entity starts at the unit type id unless the caller passes another kind, as Ground
        // does with terrain.
        auto entity = std::make_unique<CKindBody>(id, typeId);
        // The reference is taken before the unique_ptr moves into the map. The map's nodes and the
        // heap object do not move, so it stays valid until the entry is erased or the map is
        // cleared.
        CKindBody& box = *entity;
        box.SetPosition(position);
        box.SetMass(1.0f);
        // Reusing an id replaces the entry and destroys the earlier entity, leaving any reference
        // to it dangling.
        world.entities[id] = std::move(entity);
        return box;
    }
    // The same with its body.
    CKindBody& Body(const std::string& id, const CVector& position, uint32_t typeId = World::kTypeIdUnit)
    {
        // The same as Box up to this point; only AddEntity differs.
        CKindBody& box = Box(id, position, typeId);
        // Gives the entity its physics body at once, where Box leaves that to a script
        // refreshEntity.
        physics->AddEntity(&box);
        return box;
    }
    // A static 40 m square of ground in the plane y = 0.
    CKindBody& Ground(const std::string& id = "ground")
    {
        // Placed at the origin with the terrain type id, so terrain lookups find it and unit
        // lookups do not.
        CKindBody& ground = Box(id, CVector(), World::kTypeIdTerrain);
        // Half-extent 20 gives the 40 m square of the comment above.
        ground.SetGround(20.0f);
        // Overrides the 1 kg that Box set. BoxDropped expects this body's getEntityMassType to be
        // 2, where the 1 kg box reports 1.
        ground.SetMass(1000.0f);
        physics->AddEntity(&ground);
        return ground;
    }

    // Steps of 16 ms through the loop's fixed-period update.
    void Step(int steps)
    {
        // Each step is 16 ms of game time. For example, 120 steps cover 1920 ms and 30 steps cover
        // 480 ms.
        for (int i = 0; i < steps; ++i)
        {
            // The tick carries both the new time and the one before it, so the previous value is
            // saved before the clock advances.
            const uint32_t previous = now;
            now += 16;
            // The engine's Update is driven directly with a tick event built here, rather than
            // through a running loop.
            physics->Update(Simulation::Multicast::CEvtTick{engine.get(), now, previous});
        }
    }

    // Owns the engine object; physics points into it.
    std::unique_ptr<CScriptManager> engine;
    CPhysicsEngine* physics = nullptr;
    // Must outlive the engine's use of it as a lookup; TearDown restores the previous lookup
    // before engine.reset().
    CTestWorld world;
    ScriptWorld::IEntityLookup* previousLookup = nullptr;
    // Game-time clock in ms. It starts at 1000, so the first tick carries 1016 and 1000.
    uint32_t now = 1000;
};

// Every name scripts call, in registration order.
const char* const kFunctions =
    "init isInitialised destroy update lock "
    "createType typeExists deleteType deleteAllTypes getNumberOfTypes getTypeName forEachPhysicsType "
    "getStaticFriction getDynamicFriction getElasticity "
    "isEntityInitialised saveGeometryCache geometryCacheExists refreshEntity activateEntity deactivateEntity "
    "isEntityActive setEntityAutoDeactivationMode getEntityAutoDeactivationMode isEntityCollidable "
    "setEntityCollidable setEntityThresholds getEntityThresholds "
    "getNumberOfSimulatingEntitites setBounds expandBounds getWorldMin getWorldMax getGravity setGravity "
    "setDesiredFrameRate getDesiredFrameRate getTotalFrames getTotalProcessingTime getAveProcessingTime "
    "enableFrameCounter isFrameCounterEnabled getMinMass getMaxMass "
    "getCollisionData "
    "enableCollisionPredictionEx enableCollisionPrediction isCollisionPredictionEnabled "
    "monitorEntityCollisions "
    "getMonitorCollisionType getEntityCollisionCount "
    "forEachCollision isColliding "
    "addCollisionToList removeCollisionFromList "
    "rayCast rayCastFilter rayCastAll rayCastMousePosition rayCastMousePositionFilter "
    "rayCastMousePositionAll "
    "boundingBoxCollisionTest "
    "getEntityMass setEntityMass getEntityMassType getEntityCollisionType setEntityCollisionType "
    "getEntityType "
    "setEntityType getEntityCentreOfMass setEntityCentreOfMass getEntityMomentOfInertia "
    "setEntityMomentOfInertia "
    "getEntityConstantVelocity getEntityConstantOmega getEntityBuoyancyParams getEntityConstantForce "
    "getEntityConstantTorque getEntityImpulseForce getEntityImpulseTorque setEntityImpulseDamping "
    "getEntityImpulseDamping setEntityConstantVelocity setEntityConstantOmega setEntityBuoyancyParams "
    "setEntityConstantForce setEntityConstantTorque setEntityImpulseForce setEntityImpulseTorque "
    "addEntityConstantVelocity addEntityConstantOmega addEntityConstantForce addEntityConstantTorque "
    "addEntityImpulseForce addEntityImpulseForceOffset addEntityImpulseTorque getEntityVelocity "
    "setEntityVelocity getEntitySpeed getEntitySpeedInDirection getEntityOmega setEntityOmega getEntityForce "
    "getEntityTorque stopEntityMotion setEntityLinearDamping getEntityLinearDamping setEntityAngularDamping "
    "getEntityAngularDamping "
    "destroyJoint enableJoint isJointEnabled setJointCollidable isJointCollidable recreateJoint "
    "getJointMaxDof "
    "getJointForce createJointHinge createJointHingeLimited createJointCorkscrew createJointCorkscrewLimited "
    "setJointMotor createJointSlider createJointSliderLimited createJointSpring createJointBallAndSocket "
    "createJointBallAndSocketLimited createJointUpVector createJointPulley createJointGear createJointFixed "
    "jointExists getJointChildId getJointParentId getJointType isJointLimited getJointPivotPosition "
    "setJointPivotPosition getJointChildPinDirection setJointChildPinDirection getJointParentPinDirection "
    "setJointParentPinDirection getJointLimitMin setJointLimitMin getJointLimitMax setJointLimitMax "
    "getJointLimitDirection setJointLimitDirection getJointGearRatio setJointGearRatio getJointStiffness "
    "setJointStiffness getJointSpringFactor setJointSpringFactor getJointSpringDamping setJointSpringDamping "
    "isJointMotorised getJointMotorisedAcceleration getJointMotorisedDamping getNumberOfJoints forEachJoint";

// The Lua side checks both directions: each listed name is a function in the metatable, and the
// metatable holds exactly as many functions as there are names, 161 each. The table is also
// sealed, so getmetatable returns the protecting string and setmetatable raises.
TEST_F(IPhysicsTest, TableHoldsExactlyTheFunctionsAndIsSealed)
{
    // The names are spliced into the script as one string; gmatch with '%S+' splits it on
    // whitespace.
    EXPECT_EQ(Run(std::string("names = '") + kFunctions + "'\n" + R"lua(
        local mt = debug.getmetatable(IPhysics)
        local listed, count = 0, 0
        for name in string.gmatch(names, '%S+') do
            listed = listed + 1
            assert(type(mt[name]) == 'function', name)
        end
        for name, value in pairs(mt) do
            if type(value) == 'function' then count = count + 1 end
        end
        assert(listed == 161 and count == 161, listed .. ' ' .. count)
        assert(getmetatable(IPhysics) == 'Metatable is readonly')
        assert(not pcall(setmetatable, IPhysics, {}))
    )lua"),
              "");
}

// Engine-wide values: gravity surviving destroy, update while stopped, a restart with other
// settings, frame rate, frame counter, bounds and lock.
TEST_F(IPhysicsTest, EngineValues)
{
    // For the bounds, expandBounds widens each component. setBounds(-1,-2,-3 … 1,2,3), expanded by
    // (-5,0,0) and (0,0,7), gives a minimum of (-5,-2,-3) and a maximum of (1,2,7). Vectors are
    // accepted both as V objects and as 'x y z' strings.
    EXPECT_EQ(Run(R"lua(
        assert(P:isInitialised())
        assert(vnear(P:getGravity(), 0, -9.8, 0))
        P:setGravity('0 -5 1')
        P:destroy()
        assert(not P:isInitialised())
        assert(vnear(P:getGravity(), 0, -5, 1))
        assert(P:update())
        assert(P:init(0, 0, 0.6, 0.5, 0, -3, 500, false, 60))
        assert(P:getMinMass() == 0 and P:getMaxMass() == 500)
        assert(P:getDesiredFrameRate() == 60)
        P:setDesiredFrameRate(30)
        assert(P:getDesiredFrameRate() == 30)
        P:enableFrameCounter(true, true)
        assert(P:isFrameCounterEnabled() and P:getTotalProcessingTime() == 0 and P:getAveProcessingTime() == 0)
        P:setBounds(V(-1, -2, -3), V(1, 2, 3))
        P:expandBounds('-5 0 0', '0 0 7')
        assert(vnear(P:getWorldMin(), -5, -2, -3) and vnear(P:getWorldMax(), 1, 2, 7))
        assert(P:getNumberOfSimulatingEntitites() == 0)
        P:lock(true)
    )lua"),
              "");
    // The script's lock(true) is checked on the C++ side through IsLocked.
    EXPECT_TRUE(physics->IsLocked());
    // After setDesiredFrameRate(30), the period 33 matches 1000 ms / 30 = 33.3 with the fraction
    // dropped.
    EXPECT_EQ(physics->GetPeriod(), 33u);
}

// A 1 m box falls from 3 m, rests on the ground, and is queried through collisions, contact data,
// rays and box tests. It is then launched upward and its contact with the ground ends.
TEST_F(IPhysicsTest, BoxDroppedOntoGroundEntersRestsAndExits)
{
    Ground();
    // Box only, with no body yet; the script checks isEntityInitialised is false before
    // refreshEntity creates the body.
    Box("box", CVector(0.0f, 3.0f, 0.0f));
    // Monitoring is switched on for the box before any step, so its contact with the ground is
    // tracked from the first tick.
    ASSERT_EQ(Run(R"lua(
        assert(not P:isEntityInitialised('box'))
        P:refreshEntity('box')
        assert(P:isEntityInitialised('box') and P:getEntityMassType('box') == 1)
        assert(P:getEntityMassType('ground') == 2)
        P:monitorEntityCollisions('box', 2)
        assert(P:getMonitorCollisionType('box') == 2)
        assert(P:getNumberOfSimulatingEntitites() >= 1)
        events = {}
        IEvents = IEvents
    )lua"),
              "");
    // Each event is appended as "nameA>nameB;", so the final check can search for one pair in the
    // text.
    std::ostringstream events;
    // One subscriber takes both kinds of event through the same OnEvent, so the stream records
    // pairs without telling enter from exit.
    struct SListener : Misc::Multicast::CSubscriber<Misc::Multicast::Kind::CollisionEnter>,
                       Misc::Multicast::CSubscriber<Misc::Multicast::Kind::CollisionExit>
    {
        std::ostringstream* out = nullptr;
        bool OnEvent(const CEvtEntityPair& event) override
        {
            *out << event.nameA << ">" << event.nameB << ";";
            return false;
        }
    };
    // The box's centre drops 2.5 m, to 0.5 m. At 9.8 m/s² that takes about 0.71 s, well inside the
    // 1.92 s these 120 steps cover.
    Step(120);
    // The downward ray meets the box's top face at y ≈ 1, its centre of 0.5 plus half its 1 m
    // size. A ray at (5, *, 5) misses the 1 m box and hits only the ground, at (5, 0, 5) with an
    // upward normal. The bounding-box query is given with min and max swapped per axis and still
    // finds the box, while a far box finds nothing and gives nil. 4294967295 is the largest 32-bit
    // value.
    EXPECT_EQ(Run(R"lua(
        local y = P:getEntityVelocity('box')
        assert(P:isColliding('box', 'ground'), 'resting on the ground')
        assert(P:getEntityCollisionCount('box') == 1)
        local seen = {}
        P:forEachCollision('box', function(id, other, user) seen[#seen + 1] = id .. '/' .. other .. user end, '!')
        assert(#seen == 1 and seen[1] == 'box/ground!', seen[1])
        local contacts = P:getCollisionData('box', 'ground', 4294967295)
        assert(contacts and #contacts >= 1 and #contacts <= 256)
        assert(contacts[1].contact and contacts[1].normal and type(contacts[1].penetration) == 'number')
        assert(P:getCollisionData('nobody', 'nothing', 0) == nil)
        local hit = P:rayCast(V(0, 10, 0), V(0, -10, 0))
        assert(hit.entity == 'box', hit.entity)
        assert(near(hit.intersection:getY(), 1, 0.05), hit.intersection:getY())
        local hits = P:rayCastAll(V(5, 10, 5), V(5, -10, 5), 0)
        assert(#hits == 1 and hits[1].entity == 'ground' and vnear(hits[1].intersection, 5, 0, 5, 1e-3))
        assert(vnear(hits[1].normal, 0, 1, 0, 1e-3))
        assert(P:rayCastFilter(V(0, 10, 0), V(0, -10, 0), 32).entity == 'box')
        assert(P:rayCastFilter(V(0, 10, 0), V(0, -10, 0), 4096).entity == 'ground')
        assert(P:rayCast(V(50, 10, 50), V(50, -10, 50)) == nil)
        local inside = P:boundingBoxCollisionTest({ min = '1 2 1', max = '-1 0.1 -1' })
        assert(#inside == 1 and inside[1] == 'box')
        assert(P:boundingBoxCollisionTest({ min = '100 100 100', max = '101 101 101' }) == nil)
    )lua"),
              "");
    // Where the box came to rest: on the ground, its centre half a metre up.
    CVector position = world.entities["box"]->GetPosition();
    // The 0.05 tolerance allows for the contact's slight sinking and bounce.
    EXPECT_NEAR(position.y, 0.5f, 0.05f);

    // Subscribed only after the box has come to rest, so the stream holds just the events caused
    // by the lift below.
    SListener listener;
    listener.out = &events;
    Misc::Multicast::CMulticast<Misc::Multicast::Kind::CollisionEnter>::Subscribe(&listener, 0);
    Misc::Multicast::CMulticast<Misc::Multicast::Kind::CollisionExit>::Subscribe(&listener, 0);
    // Lifted away: the contact ends with an exit event.
    EXPECT_EQ(Run("P:setEntityVelocity('box', V(0, 40, 0)); P:setGravity(V(0, 0, 0))"), "");
    Step(30);
    // Unsubscribed while the listener, a local of this test, still exists, so no later event
    // reaches it.
    Misc::Multicast::CMulticast<Misc::Multicast::Kind::CollisionEnter>::Unsubscribe(&listener);
    Misc::Multicast::CMulticast<Misc::Multicast::Kind::CollisionExit>::Unsubscribe(&listener);
    // Since enter and exit share one stream, this shows only that some event named the box first
    // and the ground second.
    EXPECT_NE(events.str().find("box>ground;"), std::string::npos) << events.str();
    EXPECT_EQ(Run("assert(not P:isColliding('box', 'ground'))"), "");
}

// Each value is written and read back both on 'loose', which has no body, and on 'body', which has
// one. The script shows impulse damping clamped into [0, 1]: 1.5 becomes 1 and -0.5 becomes 0.
// Impulses add up, 1 + 1 = 2, and a constant force of (0,1,0) plus (0,1,2) gives (0,2,2).
// stopEntityMotion zeroes the impulse.
TEST_F(IPhysicsTest, EntityValuesRoundTrip)
{
    Box("loose", CVector(0.0f, 5.0f, 0.0f));
    Body("body", CVector(3.0f, 5.0f, 0.0f));
    // The second half covers what only a body allows. On 'loose', deactivate, offset impulses and
    // cache saving raise errors, with their texts kept as the engine writes them. On 'body',
    // velocity (0,0,4) gives speed 4 and -4 along (0,0,-1). An unknown id raises the map's error.
    EXPECT_EQ(Run(R"lua(
        for _, id in ipairs({ 'loose', 'body' }) do
            P:setEntityImpulseDamping(id, 1.5)
            assert(P:getEntityImpulseDamping(id) == 1)
            P:setEntityImpulseDamping(id, -0.5)
            assert(P:getEntityImpulseDamping(id) == 0)
            P:addEntityImpulseForce(id, V(1, 0, 0))
            P:addEntityImpulseForce(id, '1 0 0')
            assert(vnear(P:getEntityImpulseForce(id), 2, 0, 0))
            P:setEntityConstantForce(id, V(0, 1, 0))
            P:addEntityConstantForce(id, V(0, 1, 2))
            assert(vnear(P:getEntityConstantForce(id), 0, 2, 2))
            P:setEntityBuoyancyParams(id, V(1, 2, 3))
            assert(vnear(P:getEntityBuoyancyParams(id), 1, 2, 3))
            P:setEntityType(id, 'ice')
            assert(P:getEntityType(id) == 'ice')
            P:setEntityCollisionType(id, 1)
            assert(P:getEntityCollisionType(id) == 1)
            P:setEntityCollidable(id, false)
            assert(not P:isEntityCollidable(id))
            P:setEntityLinearDamping(id, 0.25)
            assert(near(P:getEntityLinearDamping(id), 0.25))
            P:setEntityAngularDamping(id, V(0.2, 0.3, 0.4))
            assert(vnear(P:getEntityAngularDamping(id), 0.2, 0.3, 0.4))
            P:enableCollisionPrediction(id, 0, 1, 2)
            assert(not P:isCollisionPredictionEnabled(id))
            P:enableCollisionPredictionEx(id, true, V(1, 1, 1), V(1, 1, 1), V(1, 1, 1))
            assert(P:isCollisionPredictionEnabled(id))
            P:setEntityThresholds(id, 0.2, 0.3, 10)
            local t = P:getEntityThresholds(id)
            assert(near(t.linearSpeed, 0.2) and near(t.angularSpeed, 0.3) and t.minTicks == 10)
            P:stopEntityMotion(id)
            assert(vnear(P:getEntityImpulseForce(id), 0, 0, 0))
            assert(P:geometryCacheExists(id) == nil)
        end
        P:setEntityMass('loose', 0.001)
        assert(P:getEntityMassType('loose') == 0)
        assert(not P:isEntityActive('loose'))
        assert(vnear(P:getEntityForce('loose'), 0, 0, 0))
        fails(function() P:deactivateEntity('loose') end, '[CPhysicalEntity::Deactivate] Physical entity not intialised')
        fails(function() P:addEntityImpulseForceOffset('loose', V(1, 0, 0), V(0, 1, 0) ) end,
            '[CPhysicalEntity::AddImpulseForceOffset] Physical entity not intialised')
        fails(function() P:saveGeometryCache('loose', 'x') end, '[CPhysicalEntity::SaveToCache] Physical entity not intialised')
        P:setEntityVelocity('body', V(0, 0, 4))
        assert(vnear(P:getEntityVelocity('body'), 0, 0, 4))
        assert(near(P:getEntitySpeed('body'), 4) and near(P:getEntitySpeedInDirection('body', V(0, 0, -1)), -4))
        P:setEntityOmega('body', V(1, 0, 0))
        assert(vnear(P:getEntityOmega('body'), 1, 0, 0))
        P:activateEntity('body')
        assert(P:isEntityActive('body'))
        P:deactivateEntity('body')
        fails(function() P:getEntityMass('missing') end, '[CWorldMapGroup::GetUnit] Unit not found [missing]')
    )lua"),
              "");
}

// Two bodies 2 m apart are joined with all 14 kinds in turn. The loop checks type, count and child
// for each. The rest of the script covers limits, motors, errors, replacing by id, and walks that
// stop early or destroy joints.
TEST_F(IPhysicsTest, JointsOfEveryKind)
{
    Body("a", CVector(0.0f, 5.0f, 0.0f));
    Body("b", CVector(2.0f, 5.0f, 0.0f));
    // By the walk, 15 joints exist: 14 kinds plus 'world', whose re-creation as fixed keeps the
    // count. The first callback destroys its own joint and also 'world', which is therefore never
    // visited, so the walk makes 14 calls. A spring created with stiffness 0 reports the slider
    // type, 2.
    EXPECT_EQ(Run(R"lua(
        local pivot, pin = V(1, 5, 0), V(0, 0, 1)
        local kinds = {
            { 'hinge', 0, function(id) return P:createJointHinge(id, 'a', 'b', pivot, pin) end },
            { 'hingeLimited', 0, function(id) return P:createJointHingeLimited(id, 'a', 'b', pivot, pin, -30, 45) end },
            { 'corkscrew', 1, function(id) return P:createJointCorkscrew(id, 'a', 'b', pivot, pin) end },
            { 'corkscrewLimited', 1, function(id) return P:createJointCorkscrewLimited(id, 'a', 'b', pivot, pin, -1, 1) end },
            { 'slider', 2, function(id) return P:createJointSlider(id, 'a', 'b', pivot, pin) end },
            { 'sliderLimited', 2, function(id) return P:createJointSliderLimited(id, 'a', 'b', pivot, pin, -1, 1) end },
            { 'spring', 7, function(id) return P:createJointSpring(id, 'a', 'b', pivot, pin, -1, 1, 1, 2, 3) end },
            { 'springless', 2, function(id) return P:createJointSpring(id, 'a', 'b', pivot, pin, -1, 1, 0, 2, 3) end },
            { 'ball', 3, function(id) return P:createJointBallAndSocket(id, 'a', 'b', pivot) end },
            { 'ballLimited', 3, function(id) return P:createJointBallAndSocketLimited(id, 'a', 'b', pivot, 30, V(1, 0, 0)) end },
            { 'up', 4, function(id) return P:createJointUpVector(id, 'b', V(0, 1, 0)) end },
            { 'pulley', 5, function(id) return P:createJointPulley(id, 'a', 'b', V(1, 0, 0), V(0, 1, 0), 2) end },
            { 'gear', 6, function(id) return P:createJointGear(id, 'a', 'b', V(1, 0, 0), V(0, 1, 0), 2) end },
            { 'fixed', 8, function(id) return P:createJointFixed(id, 'a', 'b') end },
        }
        for i, kind in ipairs(kinds) do
            local id, type, create = kind[1], kind[2], kind[3]
            assert(create(id), id)
            assert(P:jointExists(id) and P:getJointType(id) == type, id .. ' ' .. P:getJointType(id))
            assert(P:getNumberOfJoints() == i)
            assert(P:getJointChildId(id) == 'b')
            assert(P:getJointMaxDof(id) >= 1)
        end
        assert(P:getJointParentId('up') == nil)
        assert(vnear(P:getJointParentPinDirection('pulley'), 1, 0, 0) and vnear(P:getJointChildPinDirection('pulley'), 0, 1, 0))
        assert(near(P:getJointLimitMin('hingeLimited'), -30) and near(P:getJointLimitMax('hingeLimited'), 45))
        assert(P:isJointLimited('springless') and near(P:getJointLimitMax('springless'), 1))
        assert(near(P:getJointStiffness('spring'), 1) and near(P:getJointSpringFactor('spring'), 2)
            and near(P:getJointSpringDamping('spring'), 3))
        assert(near(P:getJointGearRatio('gear'), 2))
        assert(P:setJointMotor('hinge', 2, 0.5))
        assert(P:isJointMotorised('hinge') and near(P:getJointMotorisedAcceleration('hinge'), 2)
            and near(P:getJointMotorisedDamping('hinge'), 0.5))
        fails(function() P:setJointGearRatio('hinge', 2) end, '[CJoint::SetGearRatio] Not implemented for the joint type')
        fails(function() P:getJointForce('fixed', 1000) end, '[CJoint::GetForce] Invalid dof')
        fails(function() P:isJointEnabled('none') end, '[CPhysicsEngine::GetJoint] Joint id not found:none')
        P:enableJoint('hinge', false)
        assert(not P:isJointEnabled('hinge'))
        P:setJointCollidable('hinge', true)
        assert(P:isJointCollidable('hinge'))
        P:recreateJoint('hinge')
        -- A missing child makes nothing; a missing parent joins the child to the world.
        assert(not P:createJointHinge('x', 'a', 'nobody', pivot, pin) and not P:jointExists('x'))
        assert(P:createJointHinge('world', '', 'a', pivot, pin) and P:getJointParentId('world') == nil)
        -- The same id replaces the joint.
        local count = P:getNumberOfJoints()
        assert(P:createJointFixed('world', nil, 'a') and P:getNumberOfJoints() == count)
        assert(P:getJointType('world') == 8)
        -- A walk that stops at once, then one that destroys every joint, and others besides.
        local calls = 0
        P:forEachJoint(function() calls = calls + 1; return true end, nil)
        assert(calls == 1)
        local seen = 0
        P:forEachJoint(function(id, user)
            seen = seen + 1
            assert(user == 'u')
            P:destroyJoint(id)
            P:destroyJoint('world')
        end, 'u')
        assert(P:getNumberOfJoints() == 0 and seen == count - 1, seen)
        assert(not P:destroyJoint('hinge'))
    )lua"),
              "");
    // Ticks the engine after every joint was destroyed from inside the walk, with both bodies
    // still present.
    Step(10);
}

// Types are listed by name, not by creation order: wood is created before ice, yet index 1 is
// 'ice'. Indexes out of range, negative or 2^40 give nil. An unknown type's friction falls back to
// 0.6, the default's. Deleting 'wood' inside the walk still lets it be visited, 'default' cannot
// be deleted, and after destroy createType has no effect.
TEST_F(IPhysicsTest, PhysicsTypes)
{
    CKindBody& box = Body("box", CVector(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(Run(R"lua(
        assert(P:getNumberOfTypes() == 1 and P:getTypeName(0) == 'default' and P:getTypeName(1) == nil)
        assert(P:getTypeName(2^40) == nil and P:getTypeName(-1) == nil)
        P:createType('wood', 0.7, 0.4, 0.2)
        P:createType('ice', 0.1, 0.05, 0.1)
        assert(P:typeExists('ice') and P:getNumberOfTypes() == 3)
        assert(P:getTypeName(0) == 'default' and P:getTypeName(1) == 'ice' and P:getTypeName(2) == 'wood')
        assert(near(P:getStaticFriction('wood'), 0.7) and near(P:getDynamicFriction('wood'), 0.4)
            and near(P:getElasticity('wood'), 0.2))
        assert(near(P:getStaticFriction('never'), 0.6))
        local names = {}
        P:forEachPhysicsType(function(name, user) names[#names + 1] = name .. user; P:deleteType('wood') end, '.')
        assert(table.concat(names, ' ') == 'default. ice. wood.', table.concat(names, ' '))
        assert(not P:typeExists('wood'))
        P:deleteType('default')
        assert(P:typeExists('default'))
        P:setEntityType('box', 'ice')
        P:refreshEntity('box')
        P:deleteAllTypes()
        assert(P:getNumberOfTypes() == 1 and P:getTypeName(0) == 'default')
        fails(function() P:forEachPhysicsType(42, nil) end, 'Lua assertion failed:m_functionObj.IsFunction()')
        P:destroy()
        P:createType('late', 1, 1, 1)
        assert(not P:typeExists('late'))
        fails(function() P:getElasticity('x') end, '[CPhysicsEngine::GetType] Type not found : x')
    )lua"),
              "");
    (void)box;
}

// A body whose type is deleted ends up in the default group, not in the group id that a type
// created later is given.
TEST_F(IPhysicsTest, TypesDeletedLeaveBodiesInAValidGroup)
{
    CKindBody& box = Body("box", CVector(0.0f, 2.0f, 0.0f));
    Ground();
    ASSERT_EQ(Run(R"lua(
        P:createType('ice', 0.1, 0.05, 0.1)
        P:setEntityType('box', 'ice')
        P:refreshEntity('box')
        P:deleteAllTypes()
        -- New types take the group ids handed out before.
        P:createType('rubber', 1, 1, 0.9)
    )lua"),
              "");
    // Compared on the C++ side after 'rubber' is created, so the body is not left in the id that
    // 'rubber' may now hold.
    EXPECT_EQ(box.GetBody()->materialGroup, physics->GetTypeId(L"default"));
}

// Before graphics is initialised, a cursor ray raises a lookup error with an empty id. After a
// NULL-driver init and an active camera above the origin, a ray from the centre of the screen hits
// the ground.
TEST_F(IPhysicsTest, RaysFromTheCursor)
{
    Ground();
    EXPECT_EQ(
        Run("fails(function() P:rayCastMousePosition(false) end, '[CWorldMap::GetUnit] Unit not found []')"),
        "");
    ASSERT_EQ(Run("assert(IGraphics:init('NULL', 800, 600, false, 16, false, false, false, 100, false))"),
              "");
    Graphics::CGraphicsEngine* graphics = engine->GetPart<Graphics::CGraphicsEngine>();
    // The camera is owned by the test world like the other entities, so the lookup can resolve it
    // by kEyeId.
    auto camera = std::make_unique<Camera>();
    camera->SetId(kEyeId);
    // 10 m up, looking almost straight down at the origin, so the centre of the screen points into
    // the ground square.
    camera->SetPosition(CVector(0.0f, 10.0f, 0.0f));
    camera->SetLookAt(CVector(0.0f, 0.0f, 0.01f));
    // The reference is taken before the unique_ptr moves into the map, as in Box.
    Camera& eye = *camera;
    world.entities[kEyeId] = std::move(camera);
    // Added to the graphics engine and then made the active camera, which the cursor rays use.
    graphics->Add(eye.GetGraphicalPart(), nullptr, "");
    graphics->SetActiveCamera(dynamic_cast<Graphics::IFrameCamera*>(eye.GetGraphicalPart()));
    // (0.5, 0.5) is the middle of the screen, so the cursor ray runs along the camera's view and
    // reaches the ground near y = 0.
    graphics->SetCursorPosition(0.5f, 0.5f);
    EXPECT_EQ(Run(R"lua(
        local hit = P:rayCastMousePosition(false)
        assert(hit and hit.entity == 'ground' and near(hit.intersection:getY(), 0, 1e-3))
        assert(P:rayCastMousePositionFilter(4096, true).entity == 'ground')
        assert(P:rayCastMousePositionFilter(32, false) == nil)
        local all = P:rayCastMousePositionAll(0, false)
        assert(#all == 1 and all[1].entity == 'ground')
    )lua"),
              "");
    // The active camera is cleared before the entity that owns its graphical part is erased.
    graphics->SetActiveCamera(nullptr);
    world.entities.erase(kEyeId);
}

// The init in SetUp registers physics once among the graphics engine's debug drawers, and destroy
// removes it. Two inits in a row still leave a single entry.
TEST_F(IPhysicsTest, InitDrawsTheOutlinesOverTheScenesOfTheSameEngineObject)
{
    Graphics::CGraphicsEngine& graphics = *engine->GetPart<Graphics::CGraphicsEngine>();
    EXPECT_TRUE(graphics.GetDebugDrawers().Holds(*physics));
    EXPECT_EQ(graphics.GetDebugDrawers().GetCount(), 1u);
    ASSERT_EQ(Run("P:destroy()"), "");
    EXPECT_FALSE(graphics.GetDebugDrawers().Holds(*physics));
    ASSERT_EQ(Run("assert(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false))"), "");
    ASSERT_EQ(Run("assert(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false))"), "");
    EXPECT_EQ(graphics.GetDebugDrawers().GetCount(), 1u);
}

// Both ways of stopping, destroy and a second init on a running engine, must release the box's
// body. After either one, a setter on the body-less box raises nothing.
TEST_F(IPhysicsTest, StoppingTheEngineLeavesNoBodyBehind)
{
    CKindBody& box = Box("box", CVector(0.0f, 2.0f, 0.0f));
    // The second text is an init while the engine already runs; the loop's own init first restarts
    // it after the previous pass.
    for (const char* stop : {"P:destroy()", "P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false)"})
    {
        ASSERT_EQ(Run("assert(P:init(0, 0, 0.6, 0.5, 0, 0.01, 1000, false, 60, false))"), "");
        physics->AddEntity(&box);
        // Checked first so the later nullptr check shows the stop released a body that really
        // existed.
        ASSERT_NE(box.GetBody(), nullptr);
        EXPECT_EQ(Run(stop), "");
        EXPECT_EQ(box.GetBody(), nullptr) << stop;
        EXPECT_EQ(Run("P:setEntityVelocity('box', V(1, 0, 0)); assert(not P:isEntityInitialised('box'))"), "")
            << stop;
    }
}

// The boxes' centres are 0.9 m apart and each is 1 m wide, so they start overlapping by 0.1 m
// while both rest on the ground. The script checks that addCollisionToList returns true exactly
// when the pair is not already colliding. An error raised in a collision callback reaches the
// caller, and destroying the engine from inside the walk ends it.
TEST_F(IPhysicsTest, CallbacksThatDeleteOrStopAreSafe)
{
    Ground();
    Body("box", CVector(0.0f, 0.5f, 0.0f));
    Body("other", CVector(0.9f, 0.5f, 0.0f));
    // Monitoring starts before the steps so the box's contacts are counted by the time the script
    // queries them.
    ASSERT_EQ(Run("P:monitorEntityCollisions('box', 1)"), "");
    Step(20);
    EXPECT_EQ(Run(R"lua(
        assert(P:getEntityCollisionCount('box') >= 1)
        assert(P:addCollisionToList('box', 'other') == (P:isColliding('box', 'other') == false))
        fails(function() P:forEachCollision('box', function() error('boom') end, nil) end, 'boom')
        local visits = 0
        P:forEachCollision('box', function(id, other) visits = visits + 1; P:destroy() end, nil)
        assert(visits >= 1 and not P:isInitialised())
    )lua"),
              "");
    world.entities.clear();
}

// Each setter is fed NaN, infinities, huge values, bad strings, numbers and tables, with pcall
// swallowing any error. The one requirement is that bodies and positions stay finite afterwards.
TEST_F(IPhysicsTest, HostileArgumentsLeaveNoNaN)
{
    Ground();
    Body("box", CVector(0.0f, 2.0f, 0.0f));
    Body("other", CVector(3.0f, 2.0f, 0.0f));
    // The script ends with gravity set to (NaN, inf, 0); the C++ side resets it before any step.
    EXPECT_EQ(Run(R"lua(
        local nan, inf = 0 / 0, math.huge
        local vectors = { V(nan, nan, nan), V(inf, -inf, inf), V(1e38, 1e38, 1e38), 'x y z', 42, {}, nil }
        local setters = { 'setEntityVelocity', 'setEntityOmega', 'setEntityConstantForce', 'setEntityConstantTorque',
            'setEntityConstantVelocity', 'setEntityConstantOmega', 'setEntityImpulseForce', 'setEntityImpulseTorque',
            'setEntityBuoyancyParams', 'addEntityImpulseForce', 'setEntityCentreOfMass', 'setEntityMomentOfInertia',
            'setEntityAngularDamping' }
        for _, name in ipairs(setters) do
            for _, v in ipairs(vectors) do pcall(P[name], P, 'box', v) end
            pcall(P[name], P, nil, V(1, 1, 1))
            pcall(P[name], P, {}, V(1, 1, 1))
        end
        for _, value in ipairs({ nan, inf, -inf, 1e300, -1e300 }) do
            pcall(P.setEntityLinearDamping, P, 'box', value)
            pcall(P.setEntityImpulseDamping, P, 'box', value)
            pcall(P.setEntityThresholds, P, 'box', value, value, value)
            pcall(P.setEntityMass, P, 'other', value)
            pcall(P.refreshEntity, P, 'other')
            pcall(P.getCollisionData, P, 'box', 'ground', value)
            pcall(P.getTypeName, P, value)
            pcall(P.rayCastFilter, P, V(value, 0, 0), V(0, value, 0), value)
            pcall(P.setDesiredFrameRate, P, value)
            pcall(P.createJointHingeLimited, P, 'j', 'ground', 'box', V(value, 0, 0), V(0, 0, 1), value, value)
            pcall(P.createType, P, 'odd', value, value, value)
            pcall(P.boundingBoxCollisionTest, P, { min = V(value, 0, 0), max = '1 1 1' })
        end
        P:setDesiredFrameRate(60)
        P:setGravity(V(nan, inf, 0))
        -- Coroutines, errors in callbacks, callbacks that are not functions.
        local co = coroutine.create(function() return P:getEntityVelocity('box') end)
        assert(coroutine.resume(co))
        fails(function() P:forEachJoint(function() error('inside') end, nil) end, 'inside')
        fails(function() P:forEachCollision('box', 'noSuchGlobal', nil) end, 'Lua assertion failed:m_functionObj.IsFunction()')
        fails(function() P:getEntityVelocity(setmetatable({}, { __mode = 'k' })) end, '[CWorldMapGroup::GetUnit] Unit not found []')
        fails(function() P:isColliding('gone', 'box') end, '[CWorldMapGroup::GetUnit] Unit not found [gone]')
        assert(P:getCollisionData('box', 'ground', 0) == nil)
    )lua"),
              "");
    // Reset from C++ after the script's NaN gravity, so the 30 steps below run under normal
    // gravity and any non-finite value comes from the per-entity inputs.
    CPhysicsEngine::SetGravity(CVector(0.0f, -9.8f, 0.0f));
    // 480 ms of ticks to carry any bad value through the simulation into velocities and positions.
    Step(30);
    // Read back through the script API; finite rejects NaN (x ~= x) and infinities.
    EXPECT_EQ(Run(R"lua(
        for _, id in ipairs({ 'box', 'other', 'ground' }) do
            assert(finite(P:getEntityVelocity(id)) and finite(P:getEntityOmega(id)), id)
        end
    )lua"),
              "");
    // Positions are read on the C++ side from the entities themselves, as the physics step wrote
    // them back.
    for (const auto& [id, entity] : world.entities)
    {
        const CVector& position = entity->GetPosition();
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
            << id;
    }
}

} // namespace
