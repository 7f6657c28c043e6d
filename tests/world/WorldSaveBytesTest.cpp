// The bytes of a world save in each mode: what the binary forms write is
// checked against the first binary writer (support/ReferenceBinaryWriter.h)
// given the same world, and the text form against the body written
// straight into a text archive, with the entities of each section in id
// order whatever order they were made in.
#include "WorldFixture.h"

#include "core/io/ArchiveText.h"
#include "core/io/SaveFile.h"
#include "support/ReferenceBinaryWriter.h"
#include "world/ManagedWaypoint.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

std::string Id(unsigned number)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", number * 2654435761u, number);
    return text;
}

// Units, lights and waypoints made in an order unlike their ids' (so that
// they lie in memory unlike the file's order), with names met once and
// names met again (some beyond the first plane), data of both kinds, and
// waypoint connections that name other waypoints' ids again.
void Build(CWorldData& data)
{
    std::vector<unsigned> numbers(2400);
    for (unsigned i = 0; i < numbers.size(); ++i)
        numbers[i] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(11));
    for (const unsigned number : numbers)
    {
        const std::wstring unique = L"unit " + std::to_wstring(number) + L" \u00fc\U0001F600";
        if (number % 8 == 0)
        {
            CLightMap::ManagedEntity light;
            light.SetId(Id(number).c_str());
            light.SetName(number % 16 == 0 ? L"lamp" : unique);
            data.GetLights().AddUnit(light);
        }
        else if (number % 8 == 1)
        {
            CWaypointMap::ManagedEntity waypoint;
            waypoint.SetId(Id(number).c_str());
            CWaypointConnection connection;
            connection.SetId(Id(100000 + number));
            connection.SetWaypoint(Id((number + 8) % 2400));
            connection.SetCost(0.5f * static_cast<float>(number % 5));
            waypoint.AddConnection(connection);
            data.GetWaypoints().AddUnit(waypoint);
        }
        else
        {
            CUnitMap::ManagedEntity unit;
            unit.SetId(Id(number).c_str());
            unit.SetName(number % 3 == 0 ? L"crate" : unique);
            unit.SetPosition(CVector(static_cast<float>(number), 1.0f, -2.0f));
            unit.GetData().Set(L"contents",
                               number % 2 == 0 ? L"apples" : L"pears " + std::to_wstring(number));
            data.GetUnits().AddUnit(unit);
        }
    }
    data.GetDataBag().Set(L"level", L"crate");
}

// The entities' "-Id" values (two tabs in) of a text body's section, in
// file order.
std::vector<std::string> IdsOfSection(const std::string& text, const std::string& section)
{
    std::vector<std::string> ids;
    const std::string key = "\n\t\t-Id ";
    const size_t begin = text.find("\r\n" + section + "{");
    const size_t end = text.find("\r\n}", begin);
    for (size_t at = text.find(key, begin); at < end; at = text.find(key, at + 1))
        ids.push_back(text.substr(at + key.size(), text.find('\r', at) - at - key.size()));
    return ids;
}

} // namespace

TEST(WorldSaveBytesTest, EachModeWritesTheBytesItAlwaysWrote)
{
    CWorldFixture f;
    Build(f.data);
    for (const bool compressed : {false, true})
    {
        const char* mode = compressed ? "COMPRESSED" : "BINARY";
        SCOPED_TRACE(mode);
        ASSERT_TRUE(f.world->Save(f.folder.Wide(mode), L"world.kvoworld", mode, false));
        CReferenceBinaryWriter reference(compressed, f.data.GetTypeName(), f.data.GetVersion());
        ASSERT_TRUE(f.data.Write(reference));
        const std::string saved = CWorldFixture::Bytes(f.folder / (std::string(mode) + "/world.kvoworld"));
        ASSERT_EQ(saved.size(), reference.Bytes().size());
        EXPECT_TRUE(saved == reference.Bytes());
    }

    ASSERT_TRUE(f.world->Save(f.folder.Wide("text"), L"world.kvoworld", "UTF8", false));
    {
        CSaveFile straight(f.folder.Wide("straight"));
        Misc::Serialization::CArchiveText archive(&straight, true, f.data.GetTypeName(), f.data.GetVersion(),
                                                  nullptr, "UTF8");
        ASSERT_TRUE(f.data.Write(archive));
        ASSERT_TRUE(archive.Close());
        ASSERT_TRUE(straight.Commit());
    }
    const std::string text = CWorldFixture::Bytes(f.folder / "text/world.kvoworld");
    EXPECT_TRUE(text == CWorldFixture::Bytes(f.folder / "straight"));
    for (const char* section : {"Units", "Lights", "Waypoints"})
    {
        const std::vector<std::string> ids = IdsOfSection(text, section);
        EXPECT_GT(ids.size(), 250u) << section;
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << section;
    }
}
