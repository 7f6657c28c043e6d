// What nodes copy of their models' meshes: water surfaces and octrees
// share one budget of copied bytes, counted while their nodes hold the
// copies and given back when the nodes go; past it a water is drawn still
// and an octree unit as a plain mesh, and the log says so once. Units with
// tangent materials share one tangent copy of a mesh, and a unit whose
// script changes its vertices gets a copy of its own (counted in the
// budget, refused past it).

#include "graphics/textures/ScriptedEngine.h"

#include "graphics/scene/MeshCopyBudget.h"
#include "graphics/scene/TangentMeshes.h"

#include "support/LogLines.h"
#include "support/ModelFixtures.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace irr;
using Graphics::CMeshCopyBudget;

constexpr u32 kWaterKind = 8192;
constexpr u32 kUnitKind = 32;

// A flat grid of side x side quads as an OBJ file.
void WriteGrid(const std::string& path, int side)
{
    std::ofstream file(path);
    for (int z = 0; z <= side; ++z)
    {
        for (int x = 0; x <= side; ++x)
            file << "v " << x << " 0 " << z << "\n";
    }
    const auto at = [side](int x, int z) { return z * (side + 1) + x + 1; };
    for (int z = 0; z < side; ++z)
    {
        for (int x = 0; x < side; ++x)
        {
            file << "f " << at(x, z) << " " << at(x, z + 1) << " " << at(x + 1, z + 1) << "\n";
            file << "f " << at(x, z) << " " << at(x + 1, z + 1) << " " << at(x + 1, z) << "\n";
        }
    }
}

// The bytes of the mesh's own buffers: their vertices and indices as they
// are held.
uint64_t BufferBytes(const scene::IMesh* mesh)
{
    uint64_t bytes = 0;
    for (u32 index = 0; index < mesh->getMeshBufferCount(); ++index)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(index);
        const u32 vertexSize = buffer->getVertexType() == video::EVT_STANDARD ? sizeof(video::S3DVertex)
                               : buffer->getVertexType() == video::EVT_2TCOORDS
                                   ? sizeof(video::S3DVertex2TCoords)
                                   : sizeof(video::S3DVertexTangents);
        const u32 indexSize = buffer->getIndexType() == video::EIT_16BIT ? 2 : 4;
        bytes +=
            uint64_t{buffer->getVertexCount()} * vertexSize + uint64_t{buffer->getIndexCount()} * indexSize;
    }
    return bytes;
}

size_t Count(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The entities' nodes in the scene, by kind.
struct SSceneNodes
{
    std::vector<scene::IMeshSceneNode*> waterSurfaces;
    std::vector<scene::IMeshSceneNode*> stillWaters;
    std::vector<scene::IMeshSceneNode*> octrees;
    std::vector<scene::IMeshSceneNode*> meshUnits;
};

SSceneNodes Walk(scene::ISceneManager* scene)
{
    SSceneNodes found;
    std::vector<scene::ISceneNode*> open{scene->getRootSceneNode()};
    while (!open.empty())
    {
        scene::ISceneNode* node = open.back();
        open.pop_back();
        for (scene::ISceneNode* child : node->getChildren())
            open.push_back(child);
        auto* mesh = static_cast<scene::IMeshSceneNode*>(node);
        const u32 kind = static_cast<u32>(node->getID());
        if (node->getType() == scene::ESNT_WATER_SURFACE)
            found.waterSurfaces.push_back(mesh);
        else if (node->getType() == scene::ESNT_MESH && kind == kWaterKind)
            found.stillWaters.push_back(mesh);
        else if (node->getType() == scene::ESNT_OCTREE)
            found.octrees.push_back(mesh);
        else if (node->getType() == scene::ESNT_MESH && kind == kUnitKind)
            found.meshUnits.push_back(mesh);
    }
    return found;
}

class MeshCopyBudgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripted.Open("NULL", 320, 240));
        WriteGrid(folder / "grid.obj", 24);
        model = folder / "grid.obj";
        // add(kind, octree, tangents): an entity naming the model.
        ASSERT_EQ(scripted.Run("model = [[" + model + "]]\nwork = [[" + folder / "" +
                               "]]\nadd = dofile([[" HALVANE_SOURCE_DIR
                               "/tests/scripts/lib/model_entities.lua]])(model)"),
                  "");
        ASSERT_NE(Source(), nullptr);
        copyBytes = BufferBytes(Source());
    }

    // The model's mesh (the world's unload lets go of it).
    scene::IMesh* Source()
    {
        scene::IAnimatedMesh* animated = scripted.graphics->LoadMesh(folder.Wide("grid.obj"));
        return animated != nullptr ? animated->getMesh(0) : nullptr;
    }

    scene::ISceneManager* Scene() { return scripted.graphics->GetDevice()->getSceneManager(); }
    // Deletes the world's entities of the kinds (a Lua set of kind ids).
    std::string Remove(const std::string& kinds)
    {
        return scripted.Run("local kinds = " + kinds + R"lua(
            local doomed = {}
            IWorld:forEachEntity(function(id)
                if kinds[IWorld:getEntityTypeId(id)] then doomed[#doomed + 1] = id end
            end)
            for _, id in ipairs(doomed) do IWorld:deleteEntity(id) end
        )lua");
    }
    CMeshCopyBudget& Budget() { return scripted.graphics->GetMeshCopyBudget(); }

    CTestFolder folder;
    CScriptedEngine scripted;
    std::string model;
    uint64_t copyBytes = 0;
};

TEST_F(MeshCopyBudgetTest, AWorldNamingOneModelManyTimesStaysWithinTheBudget)
{
    // A world of 30 waters, 30 octree units and 30 units with tangent
    // materials (10 of them octrees too), saved and loaded back.
    ASSERT_EQ(scripted.Run(R"lua(
        for _ = 1, 30 do add("Water") add("Unit", true) end
        for index = 1, 30 do add("Unit", index <= 10, true) end
        assert(IWorld:save(work, "many.UTF8", "UTF8", true))
        IWorld:unload()
    )lua"),
              "");
    ASSERT_EQ(Budget().GetBytes(), 0u);
    ASSERT_EQ(scripted.graphics->GetTangentMeshes().GetCount(), 0u);

    // Another node holds all but room for a few copies.
    const uint64_t room = 12 * copyBytes;
    scene::ISceneNode* other = Scene()->addEmptySceneNode();
    Budget().Count(other, Budget().GetMax() - room);

    CLogLines log;
    ASSERT_EQ(scripted.Run(R"lua(assert(IWorld:load(work, "many.UTF8", nil, true, false)))lua"), "");
    SSceneNodes nodes = Walk(Scene());
    scene::IMesh* const source = Source();
    EXPECT_EQ(nodes.waterSurfaces.size() + nodes.stillWaters.size(), 30u);
    EXPECT_EQ(nodes.octrees.size() + nodes.meshUnits.size(), 60u);
    // Whichever kind the load makes first, copies were refused.
    const bool watersRefused = !nodes.stillWaters.empty();
    const bool octreesRefused = nodes.octrees.size() < 40;
    EXPECT_TRUE(watersRefused || octreesRefused);

    // Counted independently: each surface's own copy, and at least the
    // vertices and indices of each octree's mesh.
    uint64_t surfaces = 0;
    for (scene::IMeshSceneNode* node : nodes.waterSurfaces)
    {
        EXPECT_NE(node->getMesh(), source);
        surfaces += BufferBytes(node->getMesh());
    }
    uint64_t octrees = 0;
    for (scene::IMeshSceneNode* node : nodes.octrees)
        octrees += BufferBytes(node->getMesh());
    EXPECT_LE(surfaces + octrees, room);
    EXPECT_LE(Budget().GetBytes(), Budget().GetMax());
    // A still water draws the model's mesh itself.
    for (scene::IMeshSceneNode* node : nodes.stillWaters)
        EXPECT_EQ(node->getMesh(), source);

    // The tangent units draw one copy (the octrees among them that fit
    // were made from it too).
    std::set<scene::IMesh*> tangentMeshes;
    for (scene::IMeshSceneNode* node : nodes.meshUnits)
    {
        if (node->getMesh()->getMeshBuffer(0)->getVertexType() == video::EVT_TANGENTS)
            tangentMeshes.insert(node->getMesh());
    }
    for (scene::IMeshSceneNode* node : nodes.octrees)
    {
        if (node->getMesh() != source)
            tangentMeshes.insert(node->getMesh());
    }
    EXPECT_EQ(tangentMeshes.size(), 1u);
    EXPECT_EQ(scripted.graphics->GetTangentMeshes().GetCount(), 1u);

    // Each kind of refusal says so once, naming the model.
    const std::string lines = log.Take();
    EXPECT_EQ(Count(lines, "[CGraphicsEngine::Add] Water drawn still [" + model +
                               "]: the scene's nodes would hold "),
              watersRefused ? 1u : 0u)
        << lines;
    EXPECT_EQ(Count(lines, "[CGraphicsEngine::Add] Octree left out [" + model + "]: "),
              octreesRefused ? 1u : 0u)
        << lines;

    // Deleting the waters gives their surfaces' copies back, deleting the
    // rest all (the nodes a deletion leaves in the scene's list hold their
    // copies until the next frame destroys them); a new water is a surface
    // again.
    const uint64_t before = Budget().GetBytes();
    ASSERT_EQ(Remove("{[8192] = true}"), "");
    ASSERT_TRUE(scripted.graphics->Draw(false, false, false));
    EXPECT_EQ(before - surfaces, Budget().GetBytes());
    ASSERT_EQ(Remove("{[32] = true}"), "");
    ASSERT_TRUE(scripted.graphics->Draw(false, false, false));
    EXPECT_EQ(Budget().GetMax() - room, Budget().GetBytes());
    EXPECT_EQ(scripted.graphics->GetTangentMeshes().GetCount(), 0u);
    ASSERT_EQ(scripted.Run(R"lua(add("Water"))lua"), "");
    EXPECT_EQ(Budget().GetMax() - room + copyBytes, Budget().GetBytes());
    nodes = Walk(Scene());
    EXPECT_EQ(nodes.waterSurfaces.size(), 1u);
    EXPECT_TRUE(nodes.stillWaters.empty());

    // The world going gives back all its nodes held (the scene goes with
    // it, the other node too), and the tangent copy.
    ASSERT_EQ(scripted.Run("IWorld:unload()"), "");
    EXPECT_EQ(Budget().GetBytes(), 0u);
    EXPECT_EQ(scripted.graphics->GetTangentMeshes().GetCount(), 0u);

    // With the room back, the same world holds all its copies, and says
    // nothing.
    ASSERT_EQ(scripted.Run(R"lua(assert(IWorld:load(work, "many.UTF8", nil, true, false)))lua"), "");
    nodes = Walk(Scene());
    EXPECT_EQ(nodes.waterSurfaces.size(), 30u);
    EXPECT_EQ(nodes.octrees.size(), 40u);
    EXPECT_EQ(Count(log.Take(), "[CGraphicsEngine::Add]"), 0u);
    ASSERT_EQ(scripted.Run("IWorld:unload()"), "");
    EXPECT_EQ(Budget().GetBytes(), 0u);
}

TEST_F(MeshCopyBudgetTest, ACopyTakesTheRoomOfNodesTakenOutBeforeTheNextFrame)
{
    // Room for one copy. Plain units first, so that the water's node is
    // not near the front of the scene's list: deleted, it waits for a
    // sweep, and holds its copy until then.
    scene::ISceneNode* other = Scene()->addEmptySceneNode();
    Budget().Count(other, Budget().GetMax() - copyBytes);
    ASSERT_EQ(scripted.Run(R"lua(
        for _ = 1, 20 do add("Unit") end
        first = add("Water")
    )lua"),
              "");
    ASSERT_EQ(Walk(Scene()).waterSurfaces.size(), 1u);
    ASSERT_EQ(Budget().GetBytes(), Budget().GetMax());
    CLogLines log;
    ASSERT_EQ(scripted.Run(R"lua(
        IWorld:deleteEntity(first)
        second = add("Water")
    )lua"),
              "");
    // The left node went to make room: one surface, counted once.
    const SSceneNodes nodes = Walk(Scene());
    EXPECT_EQ(nodes.waterSurfaces.size(), 1u);
    EXPECT_TRUE(nodes.stillWaters.empty());
    EXPECT_EQ(Budget().GetBytes(), Budget().GetMax());
    EXPECT_EQ(log.Take().find("drawn still"), std::string::npos);
    // A third has no room.
    ASSERT_EQ(scripted.Run(R"lua(add("Water"))lua"), "");
    EXPECT_EQ(Walk(Scene()).stillWaters.size(), 1u);
    EXPECT_NE(log.Take().find("[CGraphicsEngine::Add] Water drawn still ["), std::string::npos);
    other->remove();
}

TEST_F(MeshCopyBudgetTest, AUnitThatChangesASharedTangentCopyChangesACopyOfItsOwn)
{
    // Three tangent units and a tangent octree share one copy; the first
    // unit's node has a material setting of its own.
    ASSERT_EQ(scripted.Run(R"lua(
        a, b, c = add("Unit", false, true), add("Unit", false, true), add("Unit", false, true)
        d = add("Unit", true, true)
        IGraphics:setEntityShininess(a, 0, 42)
        function position(id) return tostring(IGraphics:getMeshVertexPosition(id, 0)) end
        original = position(a)
        assert(position(b) == original and position(d) == original)
    )lua"),
              "");
    Graphics::CTangentMeshes& shared = scripted.graphics->GetTangentMeshes();
    ASSERT_EQ(shared.GetCount(), 1u);
    const auto nodeOf = [this](const char* global)
    {
        const std::string id = EvalScript(scripted.state, std::string("return ") + global).GetString();
        return static_cast<scene::IMeshSceneNode*>(Scene()->getSceneNodeFromName(id.c_str()));
    };
    scene::IMesh* const copy = nodeOf("b")->getMesh();
    const uint64_t ownBytes = BufferBytes(copy);

    // Each setter, with no room for a copy: refused, nothing changed.
    const struct
    {
        const char* setter;
        const char* call;
    } setters[] = {
        {"SetVertexPosition", "IGraphics:setMeshVertexPosition(%s, 0, IMisc:vectorCreate(7, 8, 9))"},
        {"SetVertexColor", "IGraphics:setMeshVertexColor(%s, 0, IMisc:colorCreate(1, 0, 0, 1))"},
        {"SetVertexNormal", "IGraphics:setMeshVertexNormal(%s, 0, IMisc:vectorCreate(0, 0, 1))"},
        {"SetVertexUV", "IGraphics:setMeshVertexUV(%s, 0, 0, IMisc:pointCreate(0.5, 0.5))"},
    };
    const auto call = [](const char* format, const char* id)
    {
        char code[160];
        std::snprintf(code, sizeof code, format, id);
        return std::string(code);
    };
    scene::ISceneNode* other = Scene()->addEmptySceneNode();
    Budget().Count(other, Budget().GetMax() - ownBytes + 1);
    for (const auto& setter : setters)
    {
        SCOPED_TRACE(setter.setter);
        EXPECT_NE(scripted.Run(call(setter.call, "a"))
                      .find(std::string("[CGraphicalUnit::") + setter.setter +
                            "] The unit's own copy of its mesh does not fit: "),
                  std::string::npos);
    }
    EXPECT_EQ(scripted.Run(R"lua(assert(position(a) == original and position(b) == original))lua"), "");
    EXPECT_EQ(nodeOf("a")->getMesh(), copy);
    // A vertex past the mesh's is written nowhere, and needs no copy.
    EXPECT_EQ(scripted.Run("IGraphics:setMeshVertexPosition(a, 100000, IMisc:vectorCreate(7, 8, 9))"), "");
    EXPECT_EQ(nodeOf("a")->getMesh(), copy);
    other->remove();

    // With room: the unit draws a copy of its own, counted, and keeps its
    // material; the others stay as they are.
    for (const auto& setter : setters)
        ASSERT_EQ(scripted.Run(call(setter.call, "a")), "") << setter.setter;
    EXPECT_EQ(scripted.Run(R"lua(
        assert(position(a) == tostring(IMisc:vectorCreate(7, 8, 9)), position(a))
        assert(position(b) == original and position(c) == original and position(d) == original)
    )lua"),
              "");
    EXPECT_NE(nodeOf("a")->getMesh(), copy);
    EXPECT_EQ(nodeOf("a")->getMaterial(0).Shininess, 42.0f);
    EXPECT_EQ(BufferBytes(nodeOf("a")->getMesh()), ownBytes);
    EXPECT_EQ(Budget().GetBytes(), ownBytes + CMeshCopyBudget::OctreeBytes(copy));
    EXPECT_EQ(shared.GetCount(), 1u);

    // The octree keeps its tree (and its hold on the shared copy); the
    // unit changes a copy of its own.
    ASSERT_EQ(scripted.Run(call(setters[0].call, "d")), "");
    EXPECT_EQ(nodeOf("d")->getMesh(), copy);
    EXPECT_EQ(scripted.Run(R"lua(assert(position(d) ~= original and position(b) == original))lua"), "");
    EXPECT_EQ(Budget().GetBytes(), 2 * ownBytes + CMeshCopyBudget::OctreeBytes(copy));

    // The last node that holds the shared copy makes it its own: no new
    // copy, and it is no longer shared.
    ASSERT_EQ(scripted.Run("IWorld:deleteEntity(c) IWorld:deleteEntity(d)"), "");
    ASSERT_TRUE(scripted.graphics->Draw(false, false, false));
    EXPECT_EQ(Budget().GetBytes(), ownBytes);
    ASSERT_EQ(scripted.Run(call(setters[0].call, "b")), "");
    EXPECT_EQ(nodeOf("b")->getMesh(), copy);
    EXPECT_EQ(shared.GetCount(), 0u);
    EXPECT_EQ(Budget().GetBytes(), 2 * ownBytes);
    EXPECT_EQ(scripted.Run(R"lua(assert(position(b) == position(a)))lua"), "");

    ASSERT_EQ(scripted.Run("IWorld:deleteEntity(a) IWorld:deleteEntity(b)"), "");
    ASSERT_TRUE(scripted.graphics->Draw(false, false, false));
    EXPECT_EQ(Budget().GetBytes(), 0u);
}

// A unit made after a script changed the mesh (through a plain unit, which
// draws the mesh itself) shows the change: the shared copy of the mesh as
// it was is not taken for it.
TEST_F(MeshCopyBudgetTest, ATangentCopyFollowsChangesOfItsMesh)
{
    ASSERT_EQ(scripted.Run(R"lua(
        before = add("Unit", false, true)
        plain = add("Unit")
        IGraphics:setMeshVertexPosition(plain, 0, IMisc:vectorCreate(-5, -6, -7))
        after = add("Unit", false, true)
        again = add("Unit", false, true)
        local function has(id, wanted)
            for index = 0, IGraphics:getNumberOfMeshVertices(id) - 1 do
                if tostring(IGraphics:getMeshVertexPosition(id, index)) == tostring(wanted) then return true end
            end
            return false
        end
        local moved = IMisc:vectorCreate(-5, -6, -7)
        assert(has(after, moved) and has(again, moved), "made after the change")
        assert(not has(before, moved), "made before the change")
    )lua"),
              "");
    // The two copies stand side by side; the later units share theirs.
    EXPECT_EQ(scripted.graphics->GetTangentMeshes().GetCount(), 2u);
    ASSERT_EQ(scripted.Run("IWorld:deleteEntity(before)"), "");
    EXPECT_EQ(scripted.graphics->GetTangentMeshes().GetCount(), 1u);
}

// A node cast against keeps a triangle selector (a copy of its mesh's
// triangles) while the budget has room; past it the selector serves the
// cast and goes, and the hits are the same.
TEST_F(MeshCopyBudgetTest, ATriangleSelectorPastTheBudgetServesOneCast)
{
    const uint64_t plain = CMeshCopyBudget::SelectorBytes(Source(), false);
    const uint64_t octree = CMeshCopyBudget::SelectorBytes(Source(), true);
    ASSERT_GT(octree, plain);
    // Three units one above the other, the last an octree (the grid lies
    // flat, from its position to 24 further on z and, as Irrlicht reads
    // OBJ files, 24 back on x), and a segment up through them.
    ASSERT_EQ(scripted.Run(R"lua(
        units = {}
        for index = 1, 3 do
            units[index] = add("Unit", index == 3)
            IWorld:setEntityPosition(units[index], IMisc:vectorCreate(0, 10 * index, 0))
        end
        function cast(rebuild)
            local hits = IGraphics:rayCastPolygon(IMisc:vectorCreate(-10, -100, 10), IMisc:vectorCreate(-10, 100, 10),
                units, rebuild) or {}
            return #hits
        end
    )lua"),
              "");
    // Room for one plain unit's selector.
    scene::ISceneNode* other = Scene()->addEmptySceneNode();
    Budget().Count(other, Budget().GetMax() - Budget().GetBytes() - plain);
    const auto kept = [this]
    {
        int count = 0;
        for (const char* global : {"units[1]", "units[2]", "units[3]"})
        {
            const std::string id = EvalScript(scripted.state, std::string("return ") + global).GetString();
            count += Scene()->getSceneNodeFromName(id.c_str())->getTriangleSelector() != nullptr ? 1 : 0;
        }
        return count;
    };
    CLogLines log;
    EXPECT_EQ(EvalScript(scripted.state, "return cast(false)").GetNumber(), 3);
    EXPECT_EQ(EvalScript(scripted.state, "return cast(true)").GetNumber(), 3);
    // The first keeps its selector, counted once; the others build one for
    // each cast.
    EXPECT_EQ(kept(), 1);
    EXPECT_EQ(Budget().GetBytes(), Budget().GetMax());
    const std::string lines = log.Take();
    EXPECT_EQ(Count(lines, "[CGraphicsEngine::RayCastPolygon] Triangle selector not kept [" + model + "]: "),
              1u)
        << lines;
    other->remove();
    // With room, every node keeps its own; a rebuild counts anew.
    EXPECT_EQ(EvalScript(scripted.state, "return cast(true)").GetNumber(), 3);
    EXPECT_EQ(kept(), 3);
    const uint64_t octreeUnit = CMeshCopyBudget::OctreeBytes(Source());
    EXPECT_EQ(Budget().GetBytes(), 2 * plain + octree + octreeUnit);
    EXPECT_EQ(EvalScript(scripted.state, "return cast(true)").GetNumber(), 3);
    EXPECT_EQ(Budget().GetBytes(), 2 * plain + octree + octreeUnit);
    ASSERT_EQ(Remove("{[32] = true}"), "");
    ASSERT_TRUE(scripted.graphics->Draw(false, false, false));
    EXPECT_EQ(Budget().GetBytes(), 0u);
}

// A Quake 3 map's shader nodes each draw a copy of their faces: counted
// while they hold it; past the budget a map unit goes without them.
TEST_F(MeshCopyBudgetTest, AMapUnitsShaderNodesShareTheBudget)
{
    folder.Write("map.bsp", ModelFixtures::Bsp());
    folder.Write("scripts/common.shader", ModelFixtures::BspShaderScript());
    folder.Write("textures/halvane/glow.png", ModelFixtures::Png());
    folder.Write("textures/halvane/plain.png", ModelFixtures::Png());
    const std::string map = folder / "map.bsp";
    ASSERT_EQ(scripted.Run("IApp:addSearchPath(work, false, 0)\nmap = [[" + map + R"lua(]]
        function addMap()
            local id = IWorld:createUnit()
            IWorld:setEntityModelName(id, map)
            IWorld:addUnit(id, "", "")
            return id
        end
        first = addMap()
    )lua"),
              "");
    core::array<scene::ISceneNode*> shaders;
    Scene()->getSceneNodesFromType(scene::ESNT_Q3SHADER_SCENE_NODE, shaders);
    ASSERT_EQ(shaders.size(), 1u);
    const uint64_t bytes = Budget().GetBytes();
    EXPECT_GT(bytes, 0u);

    // No room for another: the second map unit has none, and says so once.
    scene::ISceneNode* other = Scene()->addEmptySceneNode();
    Budget().Count(other, Budget().GetMax() - bytes);
    CLogLines log;
    ASSERT_EQ(scripted.Run("second = addMap() third = addMap()"), "");
    shaders.clear();
    Scene()->getSceneNodesFromType(scene::ESNT_Q3SHADER_SCENE_NODE, shaders);
    EXPECT_EQ(shaders.size(), 1u);
    EXPECT_EQ(Count(log.Take(), "[CGraphicsEngine::Add] Map shaders left out [" + map + "]: "), 1u);
    other->remove();

    // The first unit's nodes give their copies back with it.
    ASSERT_EQ(scripted.Run("IWorld:deleteEntity(first)"), "");
    ASSERT_TRUE(scripted.graphics->Draw(false, false, false));
    EXPECT_EQ(Budget().GetBytes(), 0u);
}

} // namespace
