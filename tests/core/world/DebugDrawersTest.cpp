// The debug drawers of a scene: each draws once per DrawAll into the sink it
// is given, in the order they came; whichever of a drawer and its list goes
// first, the other keeps no pointer to it (run under the address
// sanitizer); drawers that come or go in the middle of a DrawAll.

#include "core/world/DebugDrawers.h"
#include "core/world/LineSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Misc::World::CDebugDrawers;
using Misc::World::ILineSink;
using Journal = std::vector<std::string>;

class CSink : public ILineSink
{
public:
    virtual ~CSink() = default;
    void Draw3DLine(const CVector&, const CVector&, const CColor&) override {}
};

class CDrawer : public Misc::World::IDebugDrawer
{
public:
    CDrawer(std::string drawerName, Journal& journal) : name(std::move(drawerName)), m_journal(journal) {}
    virtual ~CDrawer() = default;

    void DrawDebug(ILineSink& lines) override
    {
        m_journal.push_back(name);
        EXPECT_EQ(&lines, sink);
        if (action)
            action();
    }

    std::string name;
    const ILineSink* sink = nullptr;
    std::function<void()> action;
    Misc::World::CDebugDrawerRegistration registration{*this};

private:
    Journal& m_journal;
};

TEST(DebugDrawers, EachDrawerDrawsIntoTheSinkInTheOrderTheyCame)
{
    Journal journal;
    CSink sink;
    CDebugDrawers drawers;
    CDrawer first("first", journal);
    CDrawer second("second", journal);
    for (CDrawer* drawer : {&second, &first})
    {
        drawer->sink = &sink;
        drawer->registration.Join(drawers);
    }
    second.registration.Join(drawers); // there already: stays where it is
    EXPECT_EQ(drawers.GetCount(), 2u);
    EXPECT_TRUE(drawers.Holds(first));
    EXPECT_EQ(first.registration.GetDrawers(), &drawers);
    drawers.DrawAll(sink);
    EXPECT_EQ(journal, (Journal{"second", "first"}));

    // Joining another list leaves the first one.
    CDebugDrawers other;
    second.registration.Join(other);
    EXPECT_FALSE(drawers.Holds(second));
    EXPECT_TRUE(other.Holds(second));
    journal.clear();
    drawers.DrawAll(sink);
    EXPECT_EQ(journal, (Journal{"first"}));

    first.registration.Leave();
    first.registration.Leave(); // out already: nothing
    EXPECT_EQ(drawers.GetCount(), 0u);
    EXPECT_EQ(first.registration.GetDrawers(), nullptr);
    journal.clear();
    drawers.DrawAll(sink);
    EXPECT_TRUE(journal.empty());
}

TEST(DebugDrawers, WhicheverGoesFirstTheOtherKeepsNoPointerToIt)
{
    Journal journal;
    CSink sink;
    // The drawer first: the list draws the others and goes without it.
    {
        CDebugDrawers drawers;
        CDrawer staying("staying", journal);
        staying.sink = &sink;
        staying.registration.Join(drawers);
        {
            CDrawer going("going", journal);
            going.registration.Join(drawers);
        }
        EXPECT_EQ(drawers.GetCount(), 1u);
        drawers.DrawAll(sink);
    }
    EXPECT_EQ(journal, (Journal{"staying"}));
    // The list first: its drawers are in none, may leave and join again.
    CDrawer drawer("drawer", journal);
    drawer.sink = &sink;
    {
        auto drawers = std::make_unique<CDebugDrawers>();
        drawer.registration.Join(*drawers);
        drawers.reset();
        EXPECT_EQ(drawer.registration.GetDrawers(), nullptr);
        drawer.registration.Leave();
    }
    CDebugDrawers again;
    drawer.registration.Join(again);
    journal.clear();
    again.DrawAll(sink);
    EXPECT_EQ(journal, (Journal{"drawer"}));
}

TEST(DebugDrawers, DrawersComingAndGoingWhileOthersDraw)
{
    Journal journal;
    CSink sink;
    CDebugDrawers drawers;
    auto first = std::make_unique<CDrawer>("first", journal);
    auto second = std::make_unique<CDrawer>("second", journal);
    auto third = std::make_unique<CDrawer>("third", journal);
    CDrawer late("late", journal);
    for (CDrawer* drawer : {first.get(), second.get(), third.get(), &late})
        drawer->sink = &sink;
    first->registration.Join(drawers);
    second->registration.Join(drawers);
    third->registration.Join(drawers);
    // The first takes the second away and brings one in; the third goes
    // itself while it draws, and draws into the sink again nested.
    first->action = [&]
    {
        second.reset();
        late.registration.Join(drawers);
    };
    bool nested = false;
    third->action = [&]
    {
        if (!nested)
        {
            nested = true;
            drawers.DrawAll(sink);
        }
        third->registration.Leave();
    };
    drawers.DrawAll(sink);
    // The nested walk met the first again, the third (which left in it) and
    // the one the first brought; the outer walk went no further than the
    // drawers it began with, and the second was gone.
    first->action = nullptr;
    EXPECT_EQ(journal, (Journal{"first", "third", "first", "third", "late"}));
    EXPECT_EQ(drawers.GetCount(), 2u);
    EXPECT_FALSE(drawers.Holds(*third));
    third.reset();

    journal.clear();
    drawers.DrawAll(sink);
    EXPECT_EQ(journal, (Journal{"first", "late"}));
}

} // namespace
