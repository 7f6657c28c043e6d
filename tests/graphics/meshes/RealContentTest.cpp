// Real model files that nobody here wrote, from Debian's test data
// packages: the sample models of assimp-testmodels (the usual formats, some
// of them damaged on purpose) and a shipped game's characters, mobs and
// nodes in minetest-data. Each file is loaded twice: directly with
// Irrlicht in a process of its own (load_model_directly, under a processor
// time limit: Irrlicht's loaders crash or loop on some files), and through
// the engine as a game loads it (CGraphicsEngine::LoadMesh: the mesh gate,
// the model reader process). What Irrlicht loads, the engine loads with the
// same frames, joints, buffers, vertices, indices and positions; what
// Irrlicht makes nothing of, crashes or loops on, the engine refuses by its
// checks (not by running into the reader's time limit). A package that is
// not installed skips its case with a note.
#include "graphics/textures/ScriptedEngine.h"
#include "support/MeshSummary.h"
#include "support/ModelFixtures.h"
#include "support/TestFolder.h"

#include "graphics/engine/GraphicsEngine.h"
#include "graphics/meshes/MeshGate.h"
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace irr;

struct SPackage
{
    const char* name;
    // Where its models lie.
    const char* folder;
};

// The package by its name in test names.
void PrintTo(const SPackage& package, std::ostream* out)
{
    *out << package.name;
}

const SPackage kPackages[] = {
    {"assimp-testmodels", "/usr/share/assimp/models"},
    {"minetest-data", "/usr/share/games/minetest"},
};

// Files that Irrlicht loads differently each time, by its own fault: the
// engine loads them with Irrlicht's frames, joints and buffers, but their
// vertices are not compared. (Paths below the package's folder.)
struct SUnsteadyFile
{
    const char* file;
    const char* why;
};

const SUnsteadyFile kUnsteadyFiles[] = {
    {"Collada/sphere.dae",
     "Irrlicht's COLLADA loader takes some positions of this polygon list from past the data it read; "
     "what memory holds there decides which vertices it merges (899 or 900)"},
};

// What Irrlicht's own load of a file came to.
struct SDirectLoad
{
    enum class EOutcome
    {
        Loaded,
        NoMesh,
        // Crashed, or ran out of its processor time (a loop).
        Failed,
        // The loading program could not be run, or told what it should
        // not.
        Broken,
    };
    EOutcome outcome = EOutcome::Broken;
    SMeshSummary summary;
    // How a failed load ended.
    std::string end;
};

// Processor time for one direct load: every file of the packages that
// Irrlicht reads at all, it reads in a third of a second at most, in either
// build; only a loop runs into this. (Irrlicht reads some LWO files over and
// over for minutes before it makes a mesh: the engine refuses those, as the
// README says.) Processor time, unlike the clock, does not grow with the
// machine's load.
constexpr uint32_t kDirectCpuSeconds = 2;

// How a direct load that told nothing ended.
std::string Ending(Platform::CChildProcess& child)
{
    const std::string end = child.Finish();
    // Killed by its processor limit (or by Finish, after the backstop).
    if (end.rfind("signal 9 ", 0) == 0 || end.rfind("signal 24 ", 0) == 0)
        return "does not end (killed after " + std::to_string(kDirectCpuSeconds) + " s of processor time)";
    return "ends by " + end;
}

SDirectLoad LoadDirectly(const std::string& file, const std::string& folder = std::string())
{
    SDirectLoad load;
    Platform::CChildProcess child;
    Platform::CChildProcess::SLimits limits;
    limits.cpuSeconds = kDirectCpuSeconds;
    std::vector<std::string> arguments{file};
    if (!folder.empty())
        arguments.push_back(folder);
    if (!child.Start(HALVANE_DIRECT_LOADER, arguments, limits))
        return load;
    // The wall-clock deadline is a backstop only: the processor limit ends
    // a loop long before it on any machine, however busy.
    constexpr uint32_t kBackstopMs = 600000;
    const char go = 1;
    uint32_t length = 0;
    if (child.Write(&go, 1, kBackstopMs) != Platform::CChildProcess::EResult::Done ||
        child.Read(&length, 4, kBackstopMs) != Platform::CChildProcess::EResult::Done)
    {
        load.outcome = SDirectLoad::EOutcome::Failed;
        load.end = Ending(child);
        return load;
    }
    std::string bytes(length, '\0');
    if (length > 0 && child.Read(bytes.data(), length, kBackstopMs) != Platform::CChildProcess::EResult::Done)
    {
        load.outcome = SDirectLoad::EOutcome::Failed;
        load.end = Ending(child);
        return load;
    }
    child.Finish();
    if (length == 0)
        load.outcome = SDirectLoad::EOutcome::NoMesh;
    else if (load.summary.Read(bytes))
        load.outcome = SDirectLoad::EOutcome::Loaded;
    return load;
}

// Every file under the folder whose name one of Irrlicht's mesh loaders
// claims, in name order.
std::vector<std::string> ModelFiles(const std::filesystem::path& folder)
{
    SIrrlichtCreationParameters creation;
    creation.DriverType = video::EDT_NULL;
    creation.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(creation);
    std::vector<std::string> files;
    if (device == nullptr)
        return files;
    scene::ISceneManager* scene = device->getSceneManager();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        const io::path name = entry.path().string().c_str();
        for (u32 index = 0; index < scene->getMeshLoaderCount(); ++index)
        {
            if (scene->getMeshLoader(index)->isALoadableFileExtension(name))
            {
                files.push_back(entry.path().string());
                break;
            }
        }
    }
    device->drop();
    std::sort(files.begin(), files.end());
    return files;
}

// The first difference between two buffers' counts and positions, or "".
// A position Irrlicht leaves not finite is the origin in the engine (which
// would otherwise show it, or refuse the mesh, by chance).
std::string Difference(const SMeshSummary::SBuffer& mine, const SMeshSummary::SBuffer& theirs)
{
    std::ostringstream out;
    if (mine.vertices != theirs.vertices || mine.indices != theirs.indices)
    {
        out << "vertices " << mine.vertices << " and indices " << mine.indices << " against "
            << theirs.vertices << " and " << theirs.indices;
        return out.str();
    }
    for (size_t vertex = 0; vertex < mine.vertices; ++vertex)
    {
        const float* a = &mine.positions[vertex * 3];
        const float* b = &theirs.positions[vertex * 3];
        const bool finite = std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float expected = finite ? b[axis] : 0.0f;
            if (std::fabs(a[axis] - expected) > 1e-4f * std::max(1.0f, std::fabs(expected)))
            {
                out << "vertex " << vertex << " at (" << a[0] << ", " << a[1] << ", " << a[2] << ") against ("
                    << b[0] << ", " << b[1] << ", " << b[2] << ")";
                return out.str();
            }
        }
    }
    return "";
}

// The first difference between the engine's mesh and Irrlicht's, or "";
// without vertices, the buffers' contents are not compared.
std::string Difference(const SMeshSummary& mine, const SMeshSummary& theirs, bool vertices)
{
    std::ostringstream out;
    if (mine.skinned != theirs.skinned)
        out << "skinned " << mine.skinned << " against " << theirs.skinned;
    else if (mine.frameCount != theirs.frameCount)
        out << "frames " << mine.frameCount << " against " << theirs.frameCount;
    else if (mine.joints != theirs.joints)
        out << "joints " << mine.joints.size() << " against " << theirs.joints.size() << " (or their names)";
    if (out.tellp() > 0)
        return out.str();
    for (size_t sample = 0; sample < theirs.frames.size(); ++sample)
    {
        const SMeshSummary::SFrame& a = mine.frames[sample];
        const SMeshSummary::SFrame& b = theirs.frames[sample];
        if (a.buffers.size() != b.buffers.size())
        {
            out << "frame " << b.frame << ": buffers " << a.buffers.size() << " against " << b.buffers.size();
            return out.str();
        }
        for (size_t buffer = 0; vertices && buffer < b.buffers.size(); ++buffer)
        {
            const std::string difference = Difference(a.buffers[buffer], b.buffers[buffer]);
            if (!difference.empty())
            {
                out << "frame " << b.frame << " buffer " << buffer << ": " << difference;
                return out.str();
            }
        }
    }
    return "";
}

// The engine on the NULL driver, loading models as a game loads them.
class EngineLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripted.Open("NULL", 320, 240));
        scripted.graphics->GetDevice()->getLogger()->setLogLevel(ELL_NONE);
    }

    scene::ISceneManager* Scene() const { return scripted.graphics->GetDevice()->getSceneManager(); }
    Graphics::CMeshGate* Gate() const
    {
        return dynamic_cast<Graphics::CMeshGate*>(Scene()->getMeshLoader(Scene()->getMeshLoaderCount() - 1));
    }

    CScriptedEngine scripted;
};

class RealContentTest : public EngineLoadTest, public ::testing::WithParamInterface<SPackage>
{
};

TEST_P(RealContentTest, EveryModelIrrlichtLoadsLoadsTheSameAndTheRestAreRefused)
{
    const SPackage& package = GetParam();
    if (!std::filesystem::is_directory(package.folder))
        GTEST_SKIP() << package.name << " is not installed (" << package.folder
                     << " is missing): apt-get install " << package.name << " to try its models";
    const std::vector<std::string> files = ModelFiles(package.folder);
    ASSERT_FALSE(files.empty()) << "no model files under " << package.folder;

    // Irrlicht's direct loads run ahead in two threads while the engine
    // loads one file after another.
    std::vector<std::promise<SDirectLoad>> promised(files.size());
    std::atomic<size_t> next{0};
    auto work = [&]
    {
        for (size_t index = next++; index < files.size(); index = next++)
            promised[index].set_value(LoadDirectly(files[index]));
    };
    std::vector<std::thread> workers;
    for (int count = 0; count < 2; ++count)
        workers.emplace_back(work);

    // Generous: only a loop runs into it, and the refusals below must come
    // from the checks.
    Gate()->GetReader().SetTimeoutMs(120000);
    size_t equal = 0;
    size_t unsteady = 0;
    size_t refused = 0;
    for (size_t index = 0; index < files.size(); ++index)
    {
        const std::string& file = files[index];
        SCOPED_TRACE(file);
        const std::wstring wide(file.begin(), file.end());
        const Graphics::SMeshLoad load = scripted.graphics->LoadMeshWithReason(wide);
        scene::IAnimatedMesh* mine = load.mesh;
        const std::string& refusal = load.refusal;
        SMeshSummary summary;
        if (mine != nullptr)
        {
            summary = SMeshSummary::Of(mine);
            Scene()->getMeshCache()->removeMesh(mine);
        }
        const SDirectLoad direct = promised[index].get_future().get();
        const std::string relative = std::filesystem::path(file).lexically_relative(package.folder).string();
        const bool steady =
            std::none_of(std::begin(kUnsteadyFiles), std::end(kUnsteadyFiles),
                         [&relative](const SUnsteadyFile& known) { return relative == known.file; });
        if (direct.outcome == SDirectLoad::EOutcome::Broken)
            ADD_FAILURE() << HALVANE_DIRECT_LOADER << " did not run or told what it should not";
        else if (direct.outcome == SDirectLoad::EOutcome::Loaded)
        {
            const std::string difference = mine == nullptr ? "the engine refuses it: " + refusal
                                                           : Difference(summary, direct.summary, steady);
            EXPECT_EQ(difference, "") << "Irrlicht loads the file";
            equal += difference.empty() && steady ? 1 : 0;
            unsteady += difference.empty() && !steady ? 1 : 0;
        }
        else
        {
            const std::string irrlicht =
                direct.outcome == SDirectLoad::EOutcome::NoMesh ? "makes no mesh" : direct.end;
            EXPECT_EQ(mine, nullptr) << "Irrlicht " << irrlicht << ", the engine loads the file";
            EXPECT_EQ(refusal.find("took longer"), std::string::npos) << refusal;
            refused += mine == nullptr ? 1 : 0;
            std::printf("%s: Irrlicht %s; refused: %s\n", relative.c_str(), irrlicht.c_str(),
                        refusal.c_str());
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    std::printf("%s: %zu model files: %zu load as Irrlicht loads them, %zu as far as Irrlicht loads them the "
                "same each time, %zu that Irrlicht refuses are refused\n",
                package.name, files.size(), equal, unsteady, refused);
}

// MD2, MD3 and map files of the shapes that shipped games hold and that
// Irrlicht reads, although they break limits of the original games' engines
// or carry fields Irrlicht never reads: each loads through the engine as
// Irrlicht loads it directly, frame for frame.
TEST_F(EngineLoadTest, QuakeFilesOfEveryShapeIrrlichtReadsLoadTheSame)
{
    using ModelFixtures::SMd2Shape;
    using ModelFixtures::SMd3Shape;
    auto word = [](std::string bytes, size_t at, int32_t value)
    {
        for (size_t k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xff);
        return bytes;
    };
    const std::string map = ModelFixtures::Bsp();
    size_t facesAt = 0;
    for (size_t k = 0; k < 4; ++k)
        facesAt |= static_cast<size_t>(static_cast<uint8_t>(map[8 + 8 * 13 + k])) << (8 * k);
    std::string raven = word(map, 4, 1);
    raven.replace(0, 4, "RBSP");
    const std::pair<const char*, std::string> files[] = {
        {"commands_at_0.md2", ModelFixtures::ShippedMd2(SMd2Shape{2, 3, false, 0, 1})},
        {"commands_at_64.md2", ModelFixtures::ShippedMd2(SMd2Shape{2, 3, false, 64, 1})},
        {"coordinates_2049.md2", ModelFixtures::ShippedMd2(SMd2Shape{2, 2049, true, 0, 1})},
        {"frames_513.md2", ModelFixtures::ShippedMd2(SMd2Shape{513, 3, true, 0, 1})},
        {"command_float.md2", ModelFixtures::ShippedMd2(SMd2Shape{2, 3, true, 0, 0x3F800000})},
        {"full_name.md3", ModelFixtures::ShippedMd3(SMd3Shape{true, false, 3})},
        {"full_frame_names.md3", ModelFixtures::ShippedMd3(SMd3Shape{false, true, 3})},
        {"vertices_4097.md3", ModelFixtures::ShippedMd3(SMd3Shape{false, false, 4097})},
        // Maps: one of Raven's version (read as Quake 3's), a face naming a
        // texture the map lacks, a face of a type Irrlicht does not build.
        {"raven.bsp", raven},
        {"missing_texture.bsp", word(map, facesAt + 104, 7)},
        {"unknown_type.bsp", word(map, facesAt + 104 + 8, 9)},
        // An empty entity lump whose offset lies past the file (never
        // sought), and planes, nodes and leafs that lie past it (never read).
        {"lumps_elsewhere.bsp",
         word(word(word(word(map, 12, 0), 8, 0x7ffffff0), 8 + 8 * 2, -5), 8 + 8 * 4, 0x7ffffff0)},
    };
    CTestFolder folder;
    for (const auto& [name, bytes] : ModelFixtures::AllFiles())
        folder.Write(name, bytes);
    ASSERT_EQ(scripted.Run("IApp:addSearchPath([[" + folder.Path().string() + "]], false, 0)"), "");
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        const std::string path = folder.Write(name, bytes);
        const Graphics::SMeshLoad load =
            scripted.graphics->LoadMeshWithReason(std::wstring(path.begin(), path.end()));
        scene::IAnimatedMesh* mine = load.mesh;
        ASSERT_NE(mine, nullptr) << load.refusal;
        const SMeshSummary summary = SMeshSummary::Of(mine);
        Scene()->getMeshCache()->removeMesh(mine);
        const SDirectLoad direct = LoadDirectly(path, folder.Path().string());
        ASSERT_EQ(direct.outcome, SDirectLoad::EOutcome::Loaded) << direct.end;
        EXPECT_EQ(Difference(summary, direct.summary, true), "");
        EXPECT_FALSE(direct.summary.frames.front().buffers.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, RealContentTest, ::testing::ValuesIn(kPackages),
                         [](const ::testing::TestParamInfo<SPackage>& package)
                         {
                             std::string name = package.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
