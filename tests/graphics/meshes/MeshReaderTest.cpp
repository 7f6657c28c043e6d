// The model reader process as the engine sees it: a reader that hangs, is
// killed mid-stream, writes garbage or ends is a refusal with its reason
// and leaves no process behind; the engine's next model gets a new reader.
// And the description it sends is checked before anything is built from
// it: faults of every kind are refused, seeded damage never crashes.
#include "graphics/textures/ScriptedEngine.h"
#include "support/ByteMutation.h"
#include "support/ModelFixtures.h"
#include "support/TestFolder.h"

#include "graphics/engine/GraphicsEngine.h"
#include "irrlicht/MeshDescription.h"
#include "graphics/meshes/MeshGate.h"
#include "graphics/meshes/MeshReaderClient.h"
#include "irrlicht/MeshReaderProtocol.h"
#include "irrlicht/ModelFormats.h"
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

using namespace irr;
using Graphics::CMeshDescription;
using Graphics::CMeshReaderClient;

// A stand-in reader: a shell script that first notes its process id.
std::string FakeReader(const CTestFolder& folder, const std::string& name, const std::string& body)
{
    const std::string path = folder.Write(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(MeshReaderClientTest, AReaderThatFailsIsARefusalAndLeavesNoProcess)
{
    CTestFolder folder;
    // Every stand-in but the hung one answers or ends by itself: its time
    // limit is a backstop that no machine's load reaches. The hung one never
    // answers, whatever its limit.
    constexpr uint32_t kBackstopMs = 600000;
    struct SCase
    {
        const char* name;
        std::string body;
        uint32_t timeoutMs;
        const char* reason;
    };
    const SCase cases[] = {
        {"hung", "exec sleep 600\n", 400, "took longer than 400 ms"},
        // A result announced, two bytes of its four sent, then killed.
        {"killed", "head -c 8 <&3 >/dev/null\nprintf 'DONE\\4\\0\\0\\0ab' >&4\nkill -9 $$\n", kBackstopMs,
         "ended while reading the file (signal 9"},
        // A description said to be longer than the memory it lies in.
        {"overlong",
         "head -c 8 <&3 >/dev/null\nprintf 'DONE\\4\\0\\0\\0\\377\\377\\377\\377' >&4\nexec sleep 600\n",
         kBackstopMs, "sent a message the engine does not read"},
        // A result whose length is not its one number.
        {"long result", "head -c 8 <&3 >/dev/null\nprintf 'DONE\\5\\0\\0\\0abcde' >&4\nexec sleep 600\n",
         kBackstopMs, "sent a message the engine does not read"},
        {"garbage", "head -c 8 <&3 >/dev/null\nprintf 'garbage!garbage!' >&4\nexec sleep 600\n", kBackstopMs,
         "sent a message the engine does not read"},
        // A file asked for with a name longer than any the engine answers.
        {"asking", "head -c 8 <&3 >/dev/null\nprintf 'FILE\\0\\0\\1\\0' >&4\nexec sleep 600\n", kBackstopMs,
         "sent a message the engine does not read"},
        {"ending", "exit 3\n", kBackstopMs, "ended while reading the file (exit code 3)"},
    };
    for (const SCase& reader : cases)
    {
        SCOPED_TRACE(reader.name);
        CMeshReaderClient::SSettings settings;
        settings.program = FakeReader(folder, reader.name, reader.body);
        settings.timeoutMs = reader.timeoutMs;
        CMeshReaderClient client(settings);
        std::string description;
        std::string reason;
        const std::string bytes(100, 'x');
        EXPECT_FALSE(client.Read(
            "model.x", {}, bytes, [](const std::string&, std::string&) { return uint8_t{0}; }, description,
            reason));
        EXPECT_NE(reason.find(reader.reason), std::string::npos) << reason;
        EXPECT_EQ(client.GetProcessId(), -1);
        const int pid = client.GetLastProcessId();
        EXPECT_GT(pid, 0);
        EXPECT_FALSE(Platform::CChildProcess::ProcessExists(pid));
    }
    CMeshReaderClient::SSettings missing;
    missing.program = folder / "no-such-reader";
    CMeshReaderClient client(missing);
    std::string description;
    std::string reason;
    EXPECT_FALSE(client.Read(
        "model.x", {}, "x", [](const std::string&, std::string&) { return uint8_t{0}; }, description,
        reason));
    EXPECT_NE(reason.find("could not be started"), std::string::npos) << reason;
}

// The model file reaches the reader through memory shared with it, from
// the caller's memory (copied over) or from the shared memory itself. This
// stand-in answers with the file as its reason for failing.
TEST(MeshReaderClientTest, TheReaderFindsTheFileInSharedMemory)
{
    CTestFolder folder;
    CMeshReaderClient::SSettings settings;
    settings.program = FakeReader(folder, "echo",
                                  "while head -c 8 <&3 >/dev/null; do\n"
                                  "printf 'FAIL\\54\\0\\0\\0\\50\\0\\0\\0' >&4\n"
                                  "head -c 40 /dev/fd/5 >&4\n"
                                  "done\n");
    settings.timeoutMs = 2000;
    CMeshReaderClient client(settings);
    const std::string bytes = "a model file of exactly forty bytes long";
    ASSERT_EQ(bytes.size(), 40u);
    char* shared = client.FileBuffer(bytes.size());
    ASSERT_NE(shared, nullptr);
    const auto read = [&client](std::string_view sent)
    {
        std::string description;
        std::string reason;
        EXPECT_FALSE(client.Read(
            "model.x", {}, sent, [](const std::string&, std::string&) { return uint8_t{0}; }, description,
            reason));
        return reason;
    };
    for (const std::string_view sent : {std::string_view(bytes), std::string_view(shared, bytes.size())})
    {
        std::memset(shared, '-', bytes.size());
        if (sent.data() == shared)
            std::memcpy(shared, bytes.data(), bytes.size());
        EXPECT_EQ(read(sent), bytes);
    }
    // One reader served both; a model larger than the memory kept between
    // models lets go of the reader (and its heap) after it.
    const int reader = client.GetProcessId();
    EXPECT_GT(reader, 0);
    const std::string large = bytes + std::string(17 * 1024 * 1024, 'l');
    EXPECT_EQ(read(large), bytes);
    EXPECT_EQ(client.GetProcessId(), -1);
    EXPECT_FALSE(Platform::CChildProcess::ProcessExists(reader));
    EXPECT_EQ(read(bytes), bytes);
    EXPECT_EQ(client.FileBuffer(CMeshReaderClient::kMaxFileBytes + 1), nullptr);
}

// The memory shared with the reader is sized to the models, not to the
// largest model: under an address-space limit that leaves this process 465
// MB (a 35 MB program under a limit of 500 MB), a small model is read, and
// so is one whose file and description outgrow the memory first made (the
// description's grown while the reader waits, on its asking). The limit is
// set in a child process of this one, which reads the models.
TEST(MeshReaderClientTest, SharedMemoryGrowsToTheModelsUnderALowAddressSpaceLimit)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // This process's size, in pages, is the first number of statm.
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        const uint64_t limit = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + 465ull * 1000 * 1000;
        const rlimit low{limit, limit};
        if (pages == 0 || setrlimit(RLIMIT_AS, &low) != 0)
            _exit(10);
        CMeshReaderClient client{CMeshReaderClient::SSettings()};
        const auto noFiles = [](const std::string&, std::string&) { return uint8_t{0}; };
        std::string description;
        std::string reason;
        if (!client.Read("triangle.obj", {}, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", noFiles, description,
                         reason))
        {
            std::fprintf(stderr, "small model: %s\n", reason.c_str());
            _exit(11);
        }
        if (!client.Read("grid.x", {}, ModelFixtures::BinaryX(150, 150), noFiles, description, reason))
        {
            std::fprintf(stderr, "large model: %s\n", reason.c_str());
            _exit(12);
        }
        // Larger than the memory first made for it.
        if (description.size() <= 1024 * 1024)
        {
            std::fprintf(stderr, "description of %zu bytes\n", description.size());
            _exit(13);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Which formats go where is one table: the reader reads the formats it
// sends it and refuses one read in the engine's process (which its own
// loaders would read), and every format of the table is one that
// Irrlicht's loaders claim.
TEST(MeshReaderClientTest, TheReaderReadsTheFormatsOfTheTableThatGoToIt)
{
    CMeshReaderClient client{CMeshReaderClient::SSettings()};
    const auto noFiles = [](const std::string&, std::string&) { return uint8_t{0}; };
    std::string description;
    std::string reason;
    EXPECT_FALSE(client.Read("run.md2", {}, ModelFixtures::Md2(), noFiles, description, reason));
    EXPECT_EQ(reason, "the model reader does not read files of this kind");
    EXPECT_TRUE(client.Read("skinned.b3d", {}, ModelFixtures::SkinnedB3d(), noFiles, description, reason))
        << reason;

    SIrrlichtCreationParameters creation;
    creation.DriverType = video::EDT_NULL;
    creation.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(creation);
    ASSERT_NE(device, nullptr);
    scene::ISceneManager* scene = device->getSceneManager();
    for (const Graphics::SModelFormat& format : Graphics::kModelFormats)
    {
        const io::path name = io::path("model.") + format.extension;
        bool claimed = false;
        for (u32 index = 0; index < scene->getMeshLoaderCount(); ++index)
            claimed = claimed || scene->getMeshLoader(index)->isALoadableFileExtension(name);
        EXPECT_TRUE(claimed) << format.extension;
        EXPECT_EQ(Graphics::ModelFormatOf(io::path("MODEL.") + format.extension), &format);
    }
    EXPECT_EQ(Graphics::ModelFormatOf("maps/common.shader"), nullptr);
    device->drop();
}

TEST(MeshReaderClientTest, TheEngineReplacesAReaderThatWasKilled)
{
    CTestFolder folder;
    CScriptedEngine scripted;
    ASSERT_TRUE(scripted.Open("NULL", 320, 240));
    scene::ISceneManager* scene = scripted.graphics->GetDevice()->getSceneManager();
    auto* gate = dynamic_cast<Graphics::CMeshGate*>(scene->getMeshLoader(scene->getMeshLoaderCount() - 1));
    ASSERT_NE(gate, nullptr);
    const std::string first = folder.Write("first.b3d", ModelFixtures::SkinnedB3d());
    const std::string second = folder.Write("second.b3d", ModelFixtures::SkinnedB3d(3));
    ASSERT_NE(scripted.graphics->LoadMesh(std::wstring(first.begin(), first.end())), nullptr);
    const int reader = gate->GetReader().GetProcessId();
    ASSERT_GT(reader, 0);
    // The same reader serves the next model; one killed is replaced.
    ::kill(reader, SIGKILL);
    Graphics::SMeshLoad load =
        scripted.graphics->LoadMeshWithReason(std::wstring(second.begin(), second.end()));
    // The first model after the kill may meet the dead reader: refused, and
    // the one after it reads in a new reader.
    if (load.mesh == nullptr)
    {
        EXPECT_NE(load.refusal.find("ended"), std::string::npos);
        load = scripted.graphics->LoadMeshWithReason(std::wstring(second.begin(), second.end()));
    }
    scene::IAnimatedMesh* mesh = load.mesh;
    ASSERT_NE(mesh, nullptr) << load.refusal;
    EXPECT_EQ(mesh->getMesh(0)->getMeshBuffer(0)->getVertexCount(), 6u);
    EXPECT_NE(gate->GetReader().GetProcessId(), reader);
    EXPECT_FALSE(Platform::CChildProcess::ProcessExists(reader));
    // Closing the device ends the reader.
    const int last = gate->GetReader().GetProcessId();
    scripted.graphics->Destroy();
    EXPECT_FALSE(Platform::CChildProcess::ProcessExists(last));
}

class MeshDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters creation;
        creation.DriverType = video::EDT_NULL;
        creation.LoggingLevel = ELL_NONE;
        device = createDeviceEx(creation);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { device->drop(); }
    scene::ISceneManager* Scene() const { return device->getSceneManager(); }

    // A one-triangle frame mesh, changed by the edit before it is described.
    std::string Frames(const std::function<void(scene::SMeshBuffer&)>& edit = nullptr)
    {
        auto* buffer = new scene::SMeshBuffer();
        for (int corner = 0; corner < 3; ++corner)
            buffer->Vertices.push_back(video::S3DVertex(static_cast<f32>(corner == 1),
                                                        static_cast<f32>(corner == 2), 0, 0, 0, -1,
                                                        video::SColor(255, 255, 255, 255), 0, 0));
        for (u16 index : {0, 1, 2})
            buffer->Indices.push_back(index);
        if (edit)
            edit(*buffer);
        auto* mesh = new scene::SMesh();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
        auto* animated = new scene::SAnimatedMesh(mesh);
        mesh->drop();
        std::string bytes, reason;
        EXPECT_TRUE(CMeshDescription::Describe(animated, bytes, reason));
        animated->drop();
        return bytes;
    }
    // A skinned triangle with the joints "root" and "hand" (under root), the
    // hand weighting the corners, changed by the edit.
    std::string Skinned(const std::function<void(scene::ISkinnedMesh&)>& edit = nullptr)
    {
        scene::ISkinnedMesh* mesh = Scene()->createSkinnedMesh();
        scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
        for (int corner = 0; corner < 3; ++corner)
            buffer->Vertices_Standard.push_back(video::S3DVertex(static_cast<f32>(corner == 1),
                                                                 static_cast<f32>(corner == 2), 0, 0, 0, -1,
                                                                 video::SColor(255, 255, 255, 255), 0, 0));
        for (u16 index : {0, 1, 2})
            buffer->Indices.push_back(index);
        scene::ISkinnedMesh::SJoint* root = mesh->addJoint(nullptr);
        root->Name = "root";
        scene::ISkinnedMesh::SJoint* hand = mesh->addJoint(root);
        hand->Name = "hand";
        for (u32 vertex = 0; vertex < 3; ++vertex)
        {
            scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(hand);
            weight->buffer_id = 0;
            weight->vertex_id = vertex;
            weight->strength = 1.0f;
        }
        for (f32 frame : {0.0f, 10.0f})
        {
            scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(hand);
            key->frame = frame;
            key->position.set(0, frame / 5, 0);
        }
        mesh->finalize();
        if (edit)
            edit(*mesh);
        std::string bytes, reason;
        EXPECT_TRUE(CMeshDescription::Describe(mesh, bytes, reason));
        mesh->drop();
        return bytes;
    }
    // The reason the description is refused ("" when it is rebuilt).
    std::string Refusal(const std::string& bytes)
    {
        std::string reason;
        scene::IAnimatedMesh* mesh = CMeshDescription::Rebuild(Scene(), bytes, reason);
        if (mesh == nullptr)
            return reason.empty() ? "refused without a reason" : reason;
        mesh->drop();
        return "";
    }

    IrrlichtDevice* device = nullptr;
};

TEST_F(MeshDescriptionTest, SoundDescriptionsAreRebuiltAndEveryFaultIsRefused)
{
    EXPECT_EQ(Refusal(Frames()), "");
    EXPECT_EQ(Refusal(Skinned()), "");
    {
        // Buffers with nothing in them: the least bytes a buffer takes.
        auto* mesh = new scene::SMesh();
        for (int index = 0; index < 4; ++index)
        {
            auto* empty = new scene::SMeshBuffer();
            mesh->addMeshBuffer(empty);
            empty->drop();
        }
        auto* animated = new scene::SAnimatedMesh(mesh);
        mesh->drop();
        std::string bytes, reason;
        ASSERT_TRUE(CMeshDescription::Describe(animated, bytes, reason));
        animated->drop();
        EXPECT_EQ(Refusal(bytes), "");
    }
    {
        // A mesh without frames keeps Irrlicht's count of none when its
        // frame 0 shows nothing (Irrlicht's Half-Life loader makes one of a
        // file of textures only), and a frame of its own when it shows
        // something there.
        class CFramelessMesh : public scene::SAnimatedMesh
        {
        public:
            explicit CFramelessMesh(scene::IMesh* shown) : SAnimatedMesh(shown) {}
            u32 getFrameCount() const override { return 0; }
        };
        for (const u32 buffers : {0u, 1u})
        {
            auto* mesh = new scene::SMesh();
            for (u32 index = 0; index < buffers; ++index)
            {
                auto* buffer = new scene::SMeshBuffer();
                mesh->addMeshBuffer(buffer);
                buffer->drop();
            }
            auto* animated = new CFramelessMesh(mesh);
            mesh->drop();
            std::string bytes, reason;
            ASSERT_TRUE(CMeshDescription::Describe(animated, bytes, reason));
            animated->drop();
            scene::IAnimatedMesh* rebuilt = CMeshDescription::Rebuild(Scene(), bytes, reason);
            ASSERT_NE(rebuilt, nullptr) << reason;
            EXPECT_EQ(rebuilt->getFrameCount(), buffers);
            rebuilt->drop();
        }
    }
    {
        // A position the loader left unreadable is described as the origin
        // (the reader does so before describing): the mesh keeps its
        // vertices instead of being refused.
        auto* buffer = new scene::SMeshBuffer();
        for (const f32 x : {0.0f, std::nanf(""), 1.0f})
            buffer->Vertices.push_back(video::S3DVertex(x, 2, 3, 0, 0, -1, video::SColor(0xffffffff), 0, 0));
        for (const u16 index : {0, 1, 2})
            buffer->Indices.push_back(index);
        auto* mesh = new scene::SMesh();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
        auto* animated = new scene::SAnimatedMesh(mesh);
        mesh->drop();
        CMeshDescription::ClearUnreadablePositions(animated);
        std::string bytes, reason;
        ASSERT_TRUE(CMeshDescription::Describe(animated, bytes, reason));
        animated->drop();
        scene::IAnimatedMesh* rebuilt = CMeshDescription::Rebuild(Scene(), bytes, reason);
        ASSERT_NE(rebuilt, nullptr) << reason;
        const scene::IMeshBuffer* read = rebuilt->getMesh(0)->getMeshBuffer(0);
        ASSERT_EQ(read->getVertexCount(), 3u);
        EXPECT_EQ(read->getPosition(1), core::vector3df(0, 0, 0));
        EXPECT_EQ(read->getPosition(2), core::vector3df(1, 2, 3));
        rebuilt->drop();
    }
    {
        // A parent listed after its child (as Irrlicht's X loader lists the
        // joints a skin names first) keeps its child.
        std::string reason;
        scene::IAnimatedMesh* mesh =
            CMeshDescription::Rebuild(Scene(),
                                      Skinned(
                                          [](scene::ISkinnedMesh& m)
                                          {
                                              m.getAllJoints()[0]->Children.clear();
                                              m.getAllJoints()[1]->Children.push_back(m.getAllJoints()[0]);
                                          }),
                                      reason);
        ASSERT_NE(mesh, nullptr) << reason;
        auto& joints = static_cast<scene::ISkinnedMesh*>(mesh)->getAllJoints();
        ASSERT_EQ(joints.size(), 2u);
        EXPECT_EQ(std::string(joints[0]->Name.c_str()), "root");
        ASSERT_EQ(joints[1]->Children.size(), 1u);
        EXPECT_EQ(joints[1]->Children[0], joints[0]);
        EXPECT_TRUE(joints[0]->Children.empty());
        mesh->drop();
    }
    const f32 nan = std::nanf("");
    const std::pair<std::string, const char*> faults[] = {
        {Frames([](scene::SMeshBuffer& b) { b.Indices[2] = 3; }), "an index is past its buffer's vertices"},
        {Frames([](scene::SMeshBuffer& b)
                { b.Material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(99); }),
         "material type is out of range"},
        {Frames([](scene::SMeshBuffer& b) { b.Material.ZBuffer = 200; }), "depth comparison is out of range"},
        {Skinned([](scene::ISkinnedMesh& m) { m.getAllJoints()[1]->Weights[2].vertex_id = 3; }),
         "a weight names a vertex that no buffer has"},
        {Skinned([](scene::ISkinnedMesh& m) { m.getAllJoints()[1]->Weights[0].buffer_id = 1; }),
         "a weight names a vertex that no buffer has"},
        {Skinned([](scene::ISkinnedMesh& m) { m.getAllJoints()[0]->AttachedMeshes.push_back(4); }),
         "a joint carries a buffer that does not exist"},
        // The hand its own parent; the root and the hand each other's.
        {Skinned(
             [](scene::ISkinnedMesh& m)
             {
                 m.getAllJoints()[0]->Children.clear();
                 m.getAllJoints()[1]->Children.push_back(m.getAllJoints()[1]);
             }),
         "a joint is its own ancestor"},
        {Skinned([](scene::ISkinnedMesh& m)
                 { m.getAllJoints()[1]->Children.push_back(m.getAllJoints()[0]); }),
         "a joint is its own ancestor"},
        {Skinned([](scene::ISkinnedMesh& m) { m.getAllJoints()[1]->PositionKeys[1].frame = 1e9f; }),
         "key frame is out of range"},
        {Skinned() + "x", "bytes after its end"},
        {Skinned().substr(0, 200), "ends early"},
        {"HVMD", "not a mesh description"},
    };
    // Numbers that are not finite are odd, not unsafe: they read as 0.
    const std::string odd[] = {
        Frames([nan](scene::SMeshBuffer& b) { b.Vertices[1].Pos.Y = nan; }),
        Frames([nan](scene::SMeshBuffer& b) { b.Vertices[1].TCoords.X = nan; }),
        Frames([nan](scene::SMeshBuffer& b) { b.Material.Shininess = nan; }),
        Skinned([nan](scene::ISkinnedMesh& m) { m.getAllJoints()[1]->LocalMatrix[12] = nan; }),
        Skinned([nan](scene::ISkinnedMesh& m) { m.getAllJoints()[1]->Weights[0].strength = nan; }),
        Skinned([nan](scene::ISkinnedMesh& m) { m.getAllJoints()[1]->PositionKeys[1].position.X = nan; }),
    };
    for (const std::string& bytes : odd)
        EXPECT_EQ(Refusal(bytes), "");
    for (const auto& [bytes, reason] : faults)
    {
        const std::string refusal = Refusal(bytes);
        EXPECT_NE(refusal.find(reason), std::string::npos) << "expected: " << reason << ", got: " << refusal;
    }
}

// Seeded damage to descriptions of both kinds: rebuilt or refused, and a
// rebuilt mesh indexes only vertices of its buffers.
TEST_F(MeshDescriptionTest, DamagedDescriptionsAreRebuiltSoundlyOrRefused)
{
    const std::string seeds[] = {Frames(), Skinned()};
    std::mt19937 random(424242);
    const SByteMutation limits{4, 8, 8};
    size_t rebuilt = 0;
    for (int run = 0; run < 4000; ++run)
    {
        std::string bytes = seeds[run % 2];
        MutateBytes(bytes, random, limits);
        std::string reason;
        scene::IAnimatedMesh* mesh = CMeshDescription::Rebuild(Scene(), bytes, reason);
        if (mesh == nullptr)
            continue;
        ++rebuilt;
        // Irrlicht's meshes of frames do not bound the frame they are asked.
        for (u32 frame = 0; frame < std::max(1u, mesh->getFrameCount()) && frame < 12; frame += 5)
        {
            scene::IMesh* shown = mesh->getMesh(static_cast<s32>(frame), 255, -1, -1);
            for (u32 b = 0; shown != nullptr && b < shown->getMeshBufferCount(); ++b)
            {
                const scene::IMeshBuffer* buffer = shown->getMeshBuffer(b);
                for (u32 i = 0; i < buffer->getIndexCount(); ++i)
                    ASSERT_LT(buffer->getIndices()[i], buffer->getVertexCount());
            }
        }
        mesh->drop();
    }
    std::printf("%zu of 4000 damaged descriptions rebuilt\n", rebuilt);
}

} // namespace

namespace
{

// The parent process id and state of a process ('Z' for one that ended and
// waits to be reaped), or false when it is gone.
bool ProcessState(int pid, int& parent, char& state, std::string& name)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size())
        return false;
    name = text.substr(open + 1, close - open - 1);
    state = text[close + 2];
    parent = std::atoi(text.c_str() + close + 4);
    return true;
}

// Killed outright (SIGKILL, no clean-up of its own), the engine leaves no
// model reader behind: the reader ends with it, even one that is busy (here:
// stopped) and would not see its input close.
TEST(MeshReaderProcessTest, KillingTheEngineLeavesNoReader)
{
    CTestFolder folder;
    const std::string model = folder.Write("model.b3d", ModelFixtures::SkinnedB3d());
    const std::string script = folder.Write(
        "hold.lua", "IGraphics:init('NULL', 64, 64, false, 32, false, false, false, 100, false)\n"
                    "local unit = IWorld:createUnit()\n"
                    "IWorld:setEntityModelName(unit, '" +
                        model +
                        "')\n"
                        "IWorld:addUnit(unit, '', '')\n"
                        "io.write(IGraphics:getNumberOfMeshVertices(unit), '\\n') io.flush()\n"
                        "local started = os.clock()\n"
                        "while os.clock() - started < 60 do end\n");
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> strings{HALVANE_BINARY, script};
    std::vector<char*> argv{strings[0].data(), strings[1].data(), nullptr};
    pid_t engine = 0;
    ASSERT_EQ(::posix_spawn(&engine, HALVANE_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // The model is read: the reader runs.
    std::string line;
    char c = 0;
    while (::read(output[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(output[0]);
    EXPECT_EQ(line, "4");
    int reader = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string pid = entry.path().filename().string();
        int parent = 0;
        char state = 0;
        std::string name;
        if (std::isdigit(static_cast<unsigned char>(pid[0])) &&
            ProcessState(std::atoi(pid.c_str()), parent, state, name) && parent == engine &&
            name.rfind("halvane-meshrea", 0) == 0)
            reader = std::atoi(pid.c_str());
    }
    ASSERT_GT(reader, 0);
    ::kill(reader, SIGSTOP);
    ::kill(engine, SIGKILL);
    int status = 0;
    ::waitpid(engine, &status, 0);
    // The kernel ends the reader with its parent; it may wait a moment to be
    // reaped by whoever adopts it.
    bool ended = false;
    for (int wait = 0; wait < 3000 && !ended; ++wait)
    {
        int parent = 0;
        char state = 0;
        std::string name;
        ended = !ProcessState(reader, parent, state, name) || state == 'Z' ||
                name.rfind("halvane-meshrea", 0) != 0;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "reader " << reader << " outlived its engine";
    if (!ended)
        ::kill(reader, SIGKILL);
}

} // namespace
