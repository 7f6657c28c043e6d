// Contacts of monitored entities become collision-enter and collision-exit
// events, one of each per contact, whatever the number of steps in an
// update.
#include "PhysicsTest.h"

#include "core/events/Multicast.h"

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Misc::Multicast;

namespace
{

// The enter and exit events in the order they came.
class CContactLog : public CSubscriberOf<Kind::CollisionEnter>
{
public:
    struct SExit : CSubscriberOf<Kind::CollisionExit>
    {
        explicit SExit(CContactLog& owner) : log(owner) {}
        bool OnEvent(const CEvtEntityPair& event) override
        {
            log.events.push_back("exit " + event.nameA + " " + event.nameB);
            return false;
        }
        CContactLog& log;
    };

    CContactLog()
    {
        CMulticastOf<Kind::CollisionEnter>::Subscribe(this, 0);
        CMulticastOf<Kind::CollisionExit>::Subscribe(&m_exit, 0);
    }
    ~CContactLog() override
    {
        CMulticastOf<Kind::CollisionEnter>::Unsubscribe(this);
        CMulticastOf<Kind::CollisionExit>::Unsubscribe(&m_exit);
    }
    bool OnEvent(const CEvtEntityPair& event) override
    {
        events.push_back("enter " + event.nameA + " " + event.nameB);
        return false;
    }
    int Count(const std::string& what) const
    {
        int count = 0;
        for (const std::string& event : events)
            count += event == what ? 1 : 0;
        return count;
    }

    std::vector<std::string> events;

private:
    SExit m_exit{*this};
};

using ContactMonitoringTest = CPhysicsTest;

} // namespace

TEST_F(ContactMonitoringTest, EveryLandingEntersOnceAndEveryLiftExitsOnce)
{
    struct SCase
    {
        uint32_t period;
        int32_t mode;
    };
    // 50 ms updates run three steps of 16 ms each: a landing still enters
    // once, however many steps see it.
    for (const SCase c : {SCase{16, 1}, SCase{16, 2}, SCase{50, 1}, SCase{50, 2}})
    {
        SCOPED_TRACE("period " + std::to_string(c.period) + " mode " + std::to_string(c.mode));
        entities.clear();
        Init();
        CPhysicalTestEntity& ground = AddGround();
        std::vector<CPhysicalTestEntity*> boxes;
        for (int i = 0; i < 24; ++i)
        {
            CPhysicalTestEntity& box =
                Add(1.0f, CVector(-7.5f + 3.0f * (i % 6), 0.6f + 0.07f * i, -6.0f + 3.0f * (i / 6)));
            box.MonitorCollisions(c.mode);
            boxes.push_back(&box);
        }
        CContactLog log;
        Run(1500 / c.period, c.period);
        for (CPhysicalTestEntity* box : boxes)
        {
            EXPECT_EQ(log.Count("enter " + std::string(box->GetId()) + " " + ground.GetId()), 1);
            box->SetPosition(CVector(box->GetPosition().x, 10.0f, box->GetPosition().z));
        }
        EXPECT_EQ(log.events.size(), boxes.size()) << "nothing but the landings";
        Run(3, c.period);
        for (CPhysicalTestEntity* box : boxes)
            EXPECT_EQ(log.Count("exit " + std::string(box->GetId()) + " " + ground.GetId()), 1);
        EXPECT_EQ(log.events.size(), 2 * boxes.size());
    }
}

// Bouncing boxes and balls dropped onto the ground, the engine stepped by
// its loop at ticks 16 and 17 ms apart, 33 ms apart, 1 ms apart and 1 to
// 40 ms apart at random: five seconds on, each stands bit for bit where it
// stood after the first run, and the same enter events and the same exit
// events came in the same order.
TEST_F(ContactMonitoringTest, PositionsAndEventsFollowSimulatedTimeOnly)
{
    // An update's events come enters first, then exits: each kind keeps
    // its order whatever the updates.
    struct SRun
    {
        std::vector<std::string> enters;
        std::vector<std::string> exits;
        std::vector<CVector> placements;
    };
    auto fiveSeconds = [this](const std::function<uint32_t()>& next)
    {
        entities.clear();
        Init();
        // Every tick steps: the time between ticks is what the world gets.
        engine.SetDesiredFrameRate(1000);
        EXPECT_TRUE(engine.CreateType(L"bouncy", 0.6f, 0.5f, 0.6f));
        entities.push_back(std::make_unique<CPhysicalTestEntity>());
        CPhysicalTestEntity& ground = *entities.back();
        ground.SetGround(20.0f);
        ground.SetMass(1000.0f);
        ground.SetType(L"bouncy");
        engine.AddEntity(&ground);
        std::vector<CPhysicalTestEntity*> bodies;
        for (int i = 0; i < 8; ++i)
        {
            entities.push_back(std::make_unique<CPhysicalTestEntity>());
            CPhysicalTestEntity& body = *entities.back();
            body.SetCollisionType(i % 2 ? CPhysicalEntity::kSphere : CPhysicalEntity::kBox);
            body.SetType(L"bouncy");
            body.SetMass(1.0f);
            body.SetPosition(CVector(3.0f * float(i), 1.0f + 0.37f * float(i), 0));
            body.SetRotation(CVector(10.0f * float(i), 0, 25.0f));
            engine.AddEntity(&body);
            body.MonitorCollisions(2);
            bodies.push_back(&body);
        }
        CContactLog log;
        uint32_t elapsed = 0;
        while (elapsed < 5000)
        {
            const uint32_t previous = now;
            const uint32_t step = std::min(next(), 5000 - elapsed);
            elapsed += step;
            now += step;
            engine.Update(Simulation::Multicast::CEvtTick{&manager, now, previous});
        }
        // What the last steps queued.
        engine.Step();
        // The events by the order the entities were made in (ids are new
        // each run).
        SRun run;
        for (std::string event : log.events)
        {
            for (size_t i = 0; i < entities.size(); ++i)
            {
                const std::string id = entities[i]->GetId();
                for (size_t at = event.find(id); at != std::string::npos; at = event.find(id))
                    event.replace(at, id.size(), "#" + std::to_string(i));
            }
            (event.rfind("enter", 0) == 0 ? run.enters : run.exits).push_back(event);
        }
        for (const CPhysicalTestEntity* body : bodies)
        {
            run.placements.push_back(body->GetPosition());
            run.placements.push_back(body->GetRotation());
        }
        return run;
    };
    int turn = 0;
    const SRun first = fiveSeconds([&] { return 16u + uint32_t(turn++ % 2); });
    EXPECT_GE(first.enters.size(), 16u) << "every body lands, bounces and lands again";
    std::mt19937 random(74);
    const std::pair<const char*, std::function<uint32_t()>> patterns[] = {
        {"33 ms", [] { return 33u; }},
        {"1 ms", [] { return 1u; }},
        {"1 to 40 ms at random", [&] { return 1u + uint32_t(random() % 40); }},
    };
    for (const auto& [what, next] : patterns)
    {
        SCOPED_TRACE(what);
        const SRun run = fiveSeconds(next);
        EXPECT_EQ(run.enters, first.enters);
        EXPECT_EQ(run.exits, first.exits);
        ASSERT_EQ(run.placements.size(), first.placements.size());
        for (size_t i = 0; i < run.placements.size(); ++i)
            EXPECT_EQ(std::memcmp(&run.placements[i], &first.placements[i], sizeof(CVector)), 0)
                << (i % 2 ? "rotation" : "position") << " of body " << i / 2;
    }
}

TEST_F(ContactMonitoringTest, EnterAfterTheFirstUpdateExitAfterTheFirstWithout)
{
    CPhysicalTestEntity& ground = AddGround();
    CPhysicalTestEntity& box = Add(1.0f, CVector(0, 0.5f, 0));
    box.SetAutoDeactivation(false);
    box.MonitorCollisions(1);
    CContactLog log;
    const std::string pair = std::string(box.GetId()) + " " + ground.GetId();
    Run(1);
    EXPECT_TRUE(log.events.empty()) << "queued until the next step";
    Run(2);
    ASSERT_EQ(log.events, std::vector<std::string>{"enter " + pair});
    box.SetPosition(CVector(0, 10, 0));
    // The first update without contact ends it; its exit comes at the step
    // after.
    Run(1);
    EXPECT_EQ(log.events.size(), 1u);
    Run(1);
    ASSERT_EQ(log.events, (std::vector<std::string>{"enter " + pair, "exit " + pair}));
    EXPECT_TRUE(box.GetContacts().empty());
}

TEST_F(ContactMonitoringTest, ANonCollidableEntityStillNotesBoxContacts)
{
    CPhysicalTestEntity& ground = AddGround();
    CPhysicalTestEntity& ghost = Add(1.0f, CVector(0, 0.5f, 0));
    ghost.SetCollidable(false);
    ghost.MonitorCollisions(1);
    CContactLog log;
    Run(3);
    EXPECT_EQ(log.Count("enter " + std::string(ghost.GetId()) + " " + ground.GetId()), 1);
    Run(30);
    EXPECT_LT(ghost.GetPosition().y, 0.0f) << "the pair is refused: it falls through";
}

TEST_F(ContactMonitoringTest, MonitoringFollowsTheAttachedAndAwakeBodies)
{
    CPhysicalTestEntity& box = Add(1.0f, CVector(0, 0.5f, 0));
    EXPECT_FALSE(engine.IsMonitored(&box));
    box.MonitorCollisions(2);
    EXPECT_TRUE(engine.IsMonitored(&box));
    box.MonitorCollisions(0);
    EXPECT_FALSE(engine.IsMonitored(&box));
    // A detached part stores its mode; a new body takes it up.
    engine.RemoveEntity(&box);
    box.MonitorCollisions(1);
    EXPECT_FALSE(engine.IsMonitored(&box));
    engine.AddEntity(&box);
    EXPECT_TRUE(engine.IsMonitored(&box));
    EXPECT_FALSE(engine.SetMonitored(nullptr, true));
}
