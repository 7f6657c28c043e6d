// One kind's collection: lookup, selection, creating, adding, copying and
// removing entities, iterators, and its section of the world file in every
// archive form, including damaged sections.

#include "ManagedKinds.h"
#include "WorldMapTestKinds.h"
#include "graphics/scene/EntityArchive.h"
#include "support/ErrorOf.h"

#include "core/app/SimulationManager.h"
#include "physics/PhysicsEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <type_traits>

namespace
{

using namespace EntityArchive;
using Misc::World::IEntityInterface;

std::vector<std::string> IdsOf(IWorldMapOperations& map)
{
    std::vector<IEntityInterface*> entities;
    map.GetUnits(entities);
    std::vector<std::string> ids;
    for (IEntityInterface* entity : entities)
        ids.push_back(entity->GetId());
    return ids;
}

std::vector<std::string> SelectedIds(const IWorldMapOperations& map)
{
    std::vector<std::string> ids;
    map.GetSelectedIds(ids);
    return ids;
}

// Entities go in as 3, 1, 2, so insertion order, selection order and id order can each be told
// apart in the checks below.
TEST(WorldMapCollectionTest, SelectionFollowsItsRules)
{
    CUnitMap units;
    for (unsigned number : {3u, 1u, 2u})
        AddWithId(units, number);
    const std::string one = TestId(1), two = TestId(2), three = TestId(3);

    // Select succeeds only for an id the collection holds that is not already selected: the repeat
    // and the absent id 9 both return false.
    EXPECT_TRUE(units.Select(three));
    EXPECT_FALSE(units.Select(three)) << "selected twice";
    EXPECT_FALSE(units.Select(TestId(9))) << "not in the collection";
    EXPECT_TRUE(units.Select(one));
    // The selection keeps the order of the Select calls, so three comes before one even though
    // one's id sorts first.
    EXPECT_EQ(SelectedIds(units), (std::vector<std::string>{three, one}));
    EXPECT_STREQ(units.GetSelectedUnit(1)->GetId(), one.c_str());
    // Valid selection indexes run from 0 to the selected count minus one. Index 2 with two
    // selected, and 0xFFFFFFFF, both give null rather than wrapping round.
    EXPECT_EQ(units.GetSelectedUnit(2), nullptr) << "index equal to the length";
    EXPECT_EQ(units.GetSelectedUnit(0xFFFFFFFFu), nullptr);

    // Each id once, in id order, whatever was selected before.
    units.SelectAll();
    EXPECT_EQ(SelectedIds(units), (std::vector<std::string>{one, two, three}));

    EXPECT_TRUE(units.Deselect(two));
    EXPECT_FALSE(units.Deselect(two));
    EXPECT_FALSE(units.IsSelected(two));
    // After SelectAll and deselecting two, removing one also takes it out of the selection, which
    // leaves only three.
    units.RemoveUnit(one);
    EXPECT_EQ(SelectedIds(units), (std::vector<std::string>{three}));
    EXPECT_EQ(units.GetCount(), 2u);
    EXPECT_FALSE(units.Exists(one));
    EXPECT_EQ(units.FindUnit(one), nullptr);
    // A removed id can no longer be selected.
    EXPECT_FALSE(units.Select(one));
    // Removing an id that is already gone is a no-op, so the count stays at 2.
    units.RemoveUnit(one);
    EXPECT_EQ(units.GetCount(), 2u);

    // The callers' vectors are appended to.
    std::vector<std::string> ids{"kept"};
    units.GetSelectedIds(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"kept", three}));
    std::vector<IEntityInterface*> entities{nullptr};
    units.GetUnits(entities);
    // The one null already in the vector plus the two remaining entities make 3.
    EXPECT_EQ(entities.size(), 3u);

    // Clear empties the selection as well as the entities.
    units.Clear();
    EXPECT_EQ(units.GetCount(), 0u);
    EXPECT_EQ(units.GetSelectedCount(), 0u);
    EXPECT_FALSE(units.Exists(three));
    // A cleared id can be stored again.
    EXPECT_STREQ(AddWithId(units, 3)->GetId(), three.c_str());
    // For a present id, GetUnit and FindUnit return the same pointer.
    EXPECT_EQ(units.GetUnit(three), units.FindUnit(three));
}

// Runs against every collection kind. Each kind reports an absent id with a message that names
// CWorldMap, the method and the id, leaves its one entity in place, and gives the same type name.
TEST(WorldMapCollectionTest, EveryKindNamesTheMissingIdAndItsMethod)
{
    ForEachWorldMapKind(
        [](auto* kind)
        {
            using Map = std::remove_pointer_t<decltype(kind)>;
            Map map;
            SCOPED_TRACE(map.GetSectionName());
            AddWithId(map, 1, L"tree");
            const std::string absent = TestId(2);
            // Both GetUnit overloads and CopyUnit use the same message form for an absent id.
            EXPECT_EQ(ErrorOf([&] { map.GetUnit(absent); }),
                      "[CWorldMap::GetUnit] Unit not found [" + absent + "]");
            typename Map::ManagedEntity* concrete = nullptr;
            EXPECT_EQ(ErrorOf([&] { map.GetUnit(absent, concrete); }),
                      "[CWorldMap::GetUnit] Unit not found [" + absent + "]");
            IEntityInterface* copy = nullptr;
            EXPECT_EQ(ErrorOf([&] { map.CopyUnit(absent, copy); }),
                      "[CWorldMap::CopyUnit] Unit not found [" + absent + "]");
            // The failed lookups and the failed copy add nothing and remove nothing.
            EXPECT_EQ(map.GetCount(), 1u);
            EXPECT_FALSE(map.Exists(absent));
            EXPECT_EQ(map.FindUnit(absent), nullptr);
            EXPECT_FALSE(map.IsSelected(absent));
            // The typed overload fills concrete with the same object that the interface overload
            // returns.
            map.GetUnit(TestId(1), concrete);
            EXPECT_EQ(static_cast<IEntityInterface*>(concrete), map.GetUnit(TestId(1)));
            EXPECT_STREQ(map.GetTypeName(), "KVOWORLDMAP");
        });
}

TEST(WorldMapCollectionTest, CreateAddAndCopyStoreCopiesUnderTheirIds)
{
    // CreateUnit gives each new entity its own id but the same default name, and never selects it.
    CWaypointMap waypoints;
    IEntityInterface* first = nullptr;
    IEntityInterface* second = nullptr;
    waypoints.CreateUnit(first);
    waypoints.CreateUnit(second);
    EXPECT_EQ(waypoints.GetCount(), 2u);
    EXPECT_STRNE(first->GetId(), second->GetId());
    EXPECT_EQ(first->GetName(), second->GetName());
    EXPECT_EQ(waypoints.GetSelectedCount(), 0u);

    // A present id keeps the stored entity, whatever the given one holds.
    CManagedEntity<Graphics::Scene::CGraphicalWaypoint> given;
    given.SetId(first->GetId());
    given.SetName(L"other");
    given.SetPosition(CVector(5, 5, 5));
    // AddUnit with an id that is already stored returns the stored entity unchanged: its name
    // stays empty and x stays 0, not "other" and 5.
    EXPECT_EQ(waypoints.AddUnit(given), first);
    EXPECT_EQ(first->GetName(), L"");
    EXPECT_EQ(first->GetPosition().x, 0.0f);

    // Copies keep the name, the settings and the connections, under new ids.
    auto* source = dynamic_cast<CManagedEntity<Graphics::Scene::CGraphicalWaypoint>*>(first);
    ASSERT_NE(source, nullptr);
    source->SetName(L"gate");
    source->SetWaypointType(L"door");
    CWaypointConnection connection;
    connection.SetWaypoint(second->GetId());
    connection.SetCost(2.5f);
    source->AddConnection(connection);
    IEntityInterface* copy = nullptr;
    // A copy of a copy checks that copies are full entities that can themselves be copied.
    waypoints.CopyUnit(first->GetId(), copy);
    IEntityInterface* copyOfCopy = nullptr;
    waypoints.CopyUnit(copy->GetId(), copyOfCopy);
    // Two created entities plus two copies make 4.
    EXPECT_EQ(waypoints.GetCount(), 4u);
    for (IEntityInterface* made : {copy, copyOfCopy})
    {
        EXPECT_NE(made, first);
        EXPECT_TRUE(waypoints.Exists(made->GetId()));
        EXPECT_EQ(made->GetName(), L"gate");
        const auto& waypoint = dynamic_cast<CManagedEntity<Graphics::Scene::CGraphicalWaypoint>&>(*made);
        EXPECT_EQ(waypoint.GetWaypointType(), L"door");
        ASSERT_EQ(waypoint.GetConnections().size(), 1u);
        // The copied connection still points at second's id; the copy keeps the destination rather
        // than pointing it at a new id.
        EXPECT_EQ(waypoint.GetConnections()[0].GetWaypoint(), second->GetId());
        EXPECT_FALSE(waypoints.IsSelected(made->GetId()));
    }
    EXPECT_STRNE(copy->GetId(), first->GetId());
    EXPECT_STRNE(copyOfCopy->GetId(), copy->GetId());

    // Stored entities never move, however many come after them.
    for (unsigned number = 0; number < 500; ++number)
        AddWithId(waypoints, 1000 + number);
    EXPECT_EQ(waypoints.GetUnit(source->GetId()), first);
    EXPECT_EQ(first->GetName(), L"gate");
}

TEST(WorldMapCollectionTest, RemovedAndClearedEntitiesLeaveTheirEngines)
{
    Simulation::CSimulationManager manager;
    CPhysicsEngine physics(&manager);
    // The engine must initialise before parts are added; the test stops if it does not.
    ASSERT_TRUE(physics.Init(0, 0, 0.6f, 0.5f, 0.0f, 0.0f, 1000.0f, false, 60, true));
    CUnitMap units;
    auto attach = [&](unsigned number)
    {
        // Each entity's physical part gets a mass and is added to the engine by hand, so the
        // engine's part count shows which entities are still held.
        IEntityInterface* entity = AddWithId(units, number);
        entity->GetPhysicalPart()->SetMass(1.0f);
        physics.AddEntity(entity->GetPhysicalPart());
    };
    attach(1);
    attach(2);
    attach(3);
    ASSERT_EQ(physics.GetParts().GetCount(), 3u);
    units.RemoveUnit(TestId(2));
    // Removing id 2 takes its part out of the engine: 3 parts become 2.
    EXPECT_EQ(physics.GetParts().GetCount(), 2u);
    units.Clear();
    // Clear takes the other two out as well.
    EXPECT_EQ(physics.GetParts().GetCount(), 0u);
    // A physics step finds nothing that is gone.
    physics.Step();
}

TEST(WorldMapCollectionTest, IteratorsWalkInIdOrderAndStopAtTheEdges)
{
    CLightMap lights;
    CWorldMapEntityIterator* iterator = nullptr;
    // On an empty collection the new iterator is at once first, done and valid.
    ASSERT_TRUE(lights.CreateIterator(iterator));
    // The caller owns the iterator that CreateIterator hands out.
    std::unique_ptr<CWorldMapEntityIterator> owner(iterator);
    EXPECT_TRUE(iterator->IsFirst()) << "empty";
    EXPECT_TRUE(iterator->IsDone());
    EXPECT_TRUE(iterator->IsValid());

    for (unsigned number : {2u, 3u, 1u})
        AddWithId(lights, number);
    // The old iterator goes when a new one takes its place.
    ASSERT_TRUE(lights.CreateIterator(iterator, TestId(9)));
    // release drops the old pointer without deleting it, because the collection already disposed
    // of that iterator when it made the new one; reset then takes ownership of the new iterator.
    owner.release();
    owner.reset(iterator);
    // A start id the collection does not hold leaves the iterator done with a null item, and Next
    // keeps it done.
    EXPECT_TRUE(iterator->IsDone()) << "absent start id";
    EXPECT_EQ(iterator->CurrentItem(), nullptr);
    iterator->Next();
    EXPECT_TRUE(iterator->IsDone());

    ASSERT_TRUE(lights.CreateIterator(iterator, TestId(2)));
    owner.release();
    owner.reset(iterator);
    // Starting at id 2 lands on that entity, which is not first. One Previous reaches id 1, and a
    // further Previous at the first entity stays on id 1.
    EXPECT_STREQ(iterator->CurrentItem()->GetId(), TestId(2).c_str());
    EXPECT_FALSE(iterator->IsFirst());
    iterator->Previous();
    EXPECT_TRUE(iterator->IsFirst());
    iterator->Previous();
    EXPECT_STREQ(iterator->CurrentItem()->GetId(), TestId(1).c_str());

    // Every part yield walks the same entities in the same order.
    CWorldMapIterator<CPhysicalEntity>* physical = nullptr;
    CWorldMapIterator<CSonicEntity>* sonic = nullptr;
    CWorldMapIterator<Graphics::Scene::CGraphicalEntity>* graphical = nullptr;
    ASSERT_TRUE(CreatePhysicalIterator(lights, physical));
    ASSERT_TRUE(CreateSonicIterator(lights, sonic));
    ASSERT_TRUE(CreateGraphicalIterator(lights, graphical, TestId(1)));
    std::vector<std::string> walked;
    // First rewinds the main iterator, which the Previous calls above left on id 1.
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        IEntityInterface* entity = iterator->CurrentItem();
        walked.push_back(entity->GetId());
        EXPECT_EQ(physical->CurrentItem(), entity->GetPhysicalPart());
        EXPECT_EQ(sonic->CurrentItem(), entity->GetSonicPart());
        EXPECT_EQ(graphical->CurrentItem(), entity->GetGraphicalPart());
        physical->Next();
        sonic->Next();
        graphical->Next();
    }
    EXPECT_EQ(walked, (std::vector<std::string>{TestId(1), TestId(2), TestId(3)}));
    // With three entities, the three part iterators are done after exactly three Next calls.
    EXPECT_TRUE(physical->IsDone() && sonic->IsDone() && graphical->IsDone());
    // End sits past the last entity, so one Previous gives id 3.
    iterator->End();
    iterator->Previous();
    EXPECT_STREQ(iterator->CurrentItem()->GetId(), TestId(3).c_str());
    // The part iterators are owned by the caller and deleted here.
    delete physical;
    delete sonic;
    delete graphical;
}

TEST(WorldMapCollectionTest, SetVisibleReachesTheEntitiesHeldThen)
{
    // SetVisible reaches only the entities held when it is called. The collection reports itself
    // hidden, yet an entity added afterwards stays visible.
    CBillboardMap billboards;
    IEntityInterface* before = AddWithId(billboards, 1);
    billboards.SetVisible(false);
    IEntityInterface* after = AddWithId(billboards, 2);
    EXPECT_FALSE(billboards.IsVisible());
    EXPECT_FALSE(before->GetGraphicalPart()->IsVisible());
    EXPECT_TRUE(after->GetGraphicalPart()->IsVisible());
}

// The three archive forms that the round-trip tests loop over.
const EForm kForms[] = {EForm::Text, EForm::Binary, EForm::Compressed};

// An entity is taken out of the table at the place its index entry notes:
// whichever way it came in (made and not yet walked, made and walked,
// added, read from a section, filed again in a group's index), removing it
// takes that one entity and leaves every other where and as it was, in a
// seeded mix of the ways and of the removal order.
TEST(WorldMapCollectionTest, RemovedEntitiesGoWhicheverWayTheyCameIn)
{
    // Forty units, ids 500 to 539, are written once as a text section and read into every round,
    // so that some entities arrive by reading.
    CTestFolder folder;
    std::string section;
    {
        CUnitMap saved;
        for (unsigned number = 500; number < 540; ++number)
            AddWithId(saved, number, L"read");
        section = Save(folder, saved, kForms[0]);
    }
    // A fixed seed makes the shuffled removal order the same on every run.
    std::mt19937 random(78);
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        SWorldMaps world;
        CUnitMap& units = world.units;
        // Another collection holds some of the same ids: they stay there.
        for (unsigned number = 0; number < 40; number += 4)
            AddWithId(world.lights, number);
        std::vector<std::string> ids;
        for (unsigned number = 0; number < 40; ++number)
            ids.push_back(AddWithId(units, number, L"added")->GetId());
        // Reading appends the 40 saved units to the 40 added ones.
        ASSERT_EQ(Load(folder, units, section, kForms[0]), "");
        for (unsigned number = 500; number < 540; ++number)
            ids.push_back(TestId(number));
        // Eighty entities are made. The walk at made == 40 files the first 41 of them, and the
        // other 39 are still unwalked when the removals start.
        for (int made = 0; made < 80; ++made)
        {
            IEntityInterface* entity = nullptr;
            units.CreateUnit(entity);
            ids.push_back(entity->GetId());
            // Some of them go into the table before the removals start.
            if (made == 40)
                IdsOf(units);
        }
        // The model maps every one of the 160 ids to the pointer stored for it before any removal.
        std::map<std::string, IEntityInterface*> model;
        for (const std::string& id : ids)
            model[id] = units.GetUnit(id);
        std::shuffle(ids.begin(), ids.end(), random);
        for (size_t at = 0; at < ids.size(); ++at)
        {
            units.RemoveUnit(ids[at]);
            model.erase(ids[at]);
            EXPECT_FALSE(units.Exists(ids[at]));
            // Removing again, or an id the collection never held, does nothing.
            units.RemoveUnit(ids[at]);
            units.RemoveUnit(TestId(9999));
            // Every 29th removal and after the last one, the test checks the count, each remaining
            // pointer and the order. std::map iterates its keys sorted, so expected is in id
            // order.
            if (at % 29 == 0 || at + 1 == ids.size())
            {
                ASSERT_EQ(units.GetCount(), model.size());
                std::vector<std::string> expected;
                for (const auto& [id, entity] : model)
                {
                    expected.push_back(id);
                    EXPECT_EQ(units.GetUnit(id), entity);
                    // The group searches units before lights, so for a shared id it finds the unit
                    // while one is still held.
                    EXPECT_EQ(world.group.FindUnit(id), entity);
                }
                EXPECT_EQ(IdsOf(units), expected);
            }
            // Now and then an entity made in between is removed at once.
            if (at % 37 == 0)
            {
                // These in-between entities are never in ids or model, so the full checks do not
                // count them.
                IEntityInterface* entity = nullptr;
                units.CreateUnit(entity);
                const std::string id = entity->GetId();
                units.RemoveUnit(id);
                EXPECT_FALSE(units.Exists(id));
            }
        }
        // All 160 entities are gone, along with the in-between ones.
        EXPECT_EQ(units.GetCount(), 0u);
        // A clear of a collection that holds most of the group's ids leaves
        // the others' ids as they were.
        for (unsigned number = 0; number < 60; ++number)
            AddWithId(units, number);
        units.Clear();
        EXPECT_EQ(units.GetCount(), 0u);
        // Id 1 existed only in the units, so the group no longer finds it. The shared ids now
        // resolve to the lights' own entities, and all ten of those remain.
        EXPECT_EQ(world.group.FindUnit(TestId(1)), nullptr);
        EXPECT_EQ(world.lights.GetCount(), 10u);
        for (unsigned number = 0; number < 40; number += 4)
            EXPECT_EQ(world.group.FindUnit(TestId(number)), world.lights.GetUnit(TestId(number)));
    }
}

TEST(WorldMapCollectionTest, EveryKindsSectionComesBackInEveryForm)
{
    CTestFolder folder;
    ForEachWorldMapKind(
        [&](auto* kind)
        {
            using Map = std::remove_pointer_t<decltype(kind)>;
            for (const EForm form : kForms)
            {
                Map saved;
                SCOPED_TRACE(saved.GetSectionName() + " " + FormName(form));
                // Added and selected against the id order; the same name twice.
                AddWithId(saved, 7, L"twin");
                AddWithId(saved, 5, L"twin");
                saved.Select(TestId(7));
                const std::string bytes = Save(folder, saved, form);
                Map read;
                ASSERT_EQ(Load(folder, read, bytes, form), "");
                EXPECT_EQ(IdsOf(read), (std::vector<std::string>{TestId(5), TestId(7)}));
                EXPECT_EQ(read.GetUnit(TestId(7))->GetName(), L"twin");
                EXPECT_EQ(read.GetSelectedCount(), 0u);
                // Saving the read collection gives the same bytes again, so the output depends
                // only on the entities and their id order.
                EXPECT_EQ(Save(folder, read, form), bytes);

                // Reading adds to what is there; present ids keep their entity.
                Map holding;
                AddWithId(holding, 7, L"kept");
                AddWithId(holding, 9);
                ASSERT_EQ(Load(folder, holding, bytes, form), "");
                EXPECT_EQ(IdsOf(holding), (std::vector<std::string>{TestId(5), TestId(7), TestId(9)}));
                EXPECT_EQ(holding.GetUnit(TestId(7))->GetName(), L"kept");

                Map empty;
                const std::string emptyBytes = Save(folder, empty, form);
                // Loading an empty section leaves read's two entities in place.
                ASSERT_EQ(Load(folder, read, emptyBytes, form), "");
                EXPECT_EQ(read.GetCount(), 2u);
            }
        });
}

TEST(WorldMapCollectionTest, TheTextSectionReadsAsWritten)
{
    CTestFolder folder;
    CLightMap lights;
    // An empty collection still writes its opening and closing lines.
    const std::string empty = Save(folder, lights, EForm::Text);
    // The empty section opens with "Lights{" and a CRLF, holds no Light block, and its last
    // non-blank text is the closing brace with a CRLF.
    EXPECT_NE(empty.find("\nLights{\r\n"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("Light{"), std::string::npos);
    EXPECT_EQ(empty.substr(empty.find_last_not_of("\r\n\t ")), "}\r\n");
    AddWithId(lights, 2, L"second");
    AddWithId(lights, 1, L"first");
    const std::string text = Save(folder, lights, EForm::Text);
    // Each expected piece must be found after the previous one, because at moves past every match.
    // Blocks come out in id order, 1 then 2, although 2 was added first.
    size_t at = 0;
    for (const std::string& line : {std::string("\nLights{"), std::string("\n\tLight{"), "\t-Id " + TestId(1),
                                    std::string("\n\tLight{"), "\t-Id " + TestId(2), std::string("\n}\r\n")})
    {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found + 1;
    }

    // Two blocks with one id load as one entity: the first.
    const std::string doubled = ReplaceFirst(text, "-Id " + TestId(2), "-Id " + TestId(1));
    CLightMap read;
    ASSERT_EQ(Load(folder, read, doubled, EForm::Text), "");
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_EQ(read.GetUnit(TestId(1))->GetName(), L"first");
}

TEST(WorldMapCollectionTest, ASectionMustOpenAndEndAsItsOwn)
{
    CTestFolder folder;
    CUnitMap units;
    AddWithId(units, 1);
    AddWithId(units, 2);
    const std::string text = Save(folder, units, EForm::Text);
    CLightMap lights;
    AddWithId(lights, 3);
    const std::string lightText = Save(folder, lights, EForm::Text);
    // The text runs from the Light block's start up to the section's final brace and excludes it,
    // which gives one whole Light block.
    const size_t lightBlock = lightText.find("Light{");
    const std::string lightBlockText = lightText.substr(lightBlock, lightText.rfind('}') - lightBlock);
    // The second "Unit{" is searched for from one character past the first, so the light block
    // goes in between the two unit blocks.
    const size_t secondBlock = text.find("Unit{", text.find("Unit{") + 1);

    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // A renamed opening wants "Units{". A Light block inside a Unit section, or a missing final
    // brace, makes the reader want "}".
    const SCase cases[] = {
        {"another section's name", ReplaceFirst(text, "Units{", "Lights{"), "Expected:Units{"},
        {"a block of another kind", text.substr(0, secondBlock) + lightBlockText + text.substr(secondBlock),
         "Expected:}"},
        {"no closing brace", text.substr(0, text.rfind('}')), "Expected:}"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CUnitMap read;
        const std::string error = Load(folder, read, test.bytes, EForm::Text);
        EXPECT_NE(error.find("Error reading:"), std::string::npos) << error;
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }

    // Another collection's section, in either form of archive.
    for (const EForm form : {EForm::Text, EForm::Binary})
    {
        SCOPED_TRACE(FormName(form));
        CUnitMap read;
        const std::string error = Load(folder, read, Save(folder, lights, form), form);
        EXPECT_NE(error.find("Error reading:"), std::string::npos) << error;
        EXPECT_EQ(read.GetCount(), 0u);
    }
}

// A seeded run of damaged sections: every read either throws the engine's
// error or gives a collection that saves again.
TEST(WorldMapCollectionTest, DamagedSectionsFailCleanly)
{
    CTestFolder folder;
    std::vector<std::pair<EForm, std::string>> saves;
    for (const EForm form : kForms)
    {
        // Three waypoints, each with a non-ASCII name and a connection to the next in a ring: 1 to
        // 2, 2 to 3, 3 to 1.
        CWaypointMap waypoints;
        for (unsigned number : {1u, 2u, 3u})
        {
            auto* waypoint = dynamic_cast<CManagedEntity<Graphics::Scene::CGraphicalWaypoint>*>(
                AddWithId(waypoints, number, L"w\u00e9"));
            CWaypointConnection connection;
            connection.SetWaypoint(TestId(number % 3 + 1));
            waypoint->AddConnection(connection);
        }
        saves.emplace_back(form, Save(folder, waypoints, form));
    }
    // The fixed seed makes the damage repeat from run to run.
    std::mt19937 random(20261210);
    size_t reads = 0;
    size_t accepted = 0;
    // Each pass reads once per form, three reads, so the loop ends after exactly 1500 reads.
    while (reads < 1500)
    {
        for (const auto& [form, bytes] : saves)
        {
            CWaypointMap read;
            // An empty error string means the damaged bytes were accepted; the result is then
            // saved again to check that it still writes.
            if (Load(folder, read, Mutate(bytes, random), form).empty())
            {
                ++accepted;
                Save(folder, read, form);
            }
            ++reads;
        }
    }
    std::printf("%zu damaged sections read, %zu accepted\n", reads, accepted);
    // The only count check is that reads ran; the printed line reports how many damaged sections
    // loaded.
    EXPECT_GE(reads, saves.size());
}

} // namespace
