// halvane-meshreader: the engine's model reader process. It reads model
// files with Irrlicht's own loaders on a null device, out of the engine's
// process, because those loaders trust the counts, offsets and indices of
// the files they read. The engine starts it under resource limits, sends it
// one model at a time and rebuilds each mesh from the description sent back
// after checking it (see irrlicht/MeshReaderProtocol.h). Whatever a
// hostile file does to this process stays in it: the reader is confined
// (platform/Confinement.h) and ends with the engine. Its one argument is the
// engine's process id.
#include "app/meshreader/ReadBudgetFile.h"
#include "app/meshreader/ReaderArchive.h"
#include "app/meshreader/ReaderChannel.h"
#include "irrlicht/MeshDescription.h"
#include "irrlicht/MeshReaderProtocol.h"
#include "irrlicht/MeshWire.h"
#include "irrlicht/ModelFormats.h"
#include "platform/Confinement.h"
#include "platform/Heap.h"
#include "platform/SharedMemory.h"

#include <irrlicht.h>

#include <cstdlib>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <new>
#include <string>

namespace
{

using namespace irr;
namespace Protocol = Graphics::MeshReaderProtocol;

// The largest request the engine sends: the model's name, the loader
// parameters and the answers told ahead (the file itself lies in the
// shared memory).
constexpr size_t kMaxRequest = 16u * 1024 * 1024;
// The descriptors of the memory shared with the engine: the model file
// (read only) and the description.
constexpr int kFileMemory = 5;
constexpr int kDescriptionMemory = 6;
// The most textures (one pixel each) a reader keeps.
constexpr u32 kMaxTextures = 4096;

// Meshes keep only the names of their textures: every image "loads" as one
// pixel, without a byte of the file being read.
class CNameOnlyImageLoader : public video::IImageLoader
{
public:
    explicit CNameOnlyImageLoader(video::IVideoDriver* driver) : m_driver(driver) {}

    bool isALoadableFileExtension(const io::path&) const override { return true; }
    bool isALoadableFileFormat(io::IReadFile*) const override { return true; }
    video::IImage* loadImage(io::IReadFile*) const override
    {
        return m_driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
    }

private:
    video::IVideoDriver* m_driver;
};

void SetParameters(io::IAttributes* parameters, Graphics::CWireReader& request)
{
    const uint32_t count = request.Count(5);
    for (uint32_t index = 0; index < count && !request.Failed(); ++index)
    {
        const std::string name = request.Text(4096);
        const uint8_t kind = request.U8();
        switch (kind)
        {
        case Protocol::kBool:
            parameters->setAttribute(name.c_str(), request.U8() != 0);
            break;
        case Protocol::kInt:
            parameters->setAttribute(name.c_str(), static_cast<s32>(request.U32()));
            break;
        case Protocol::kFloat:
            parameters->setAttribute(name.c_str(), request.F32());
            break;
        default:
            parameters->setAttribute(name.c_str(), request.Text(64 * 1024).c_str());
            break;
        }
    }
}

// The engine's answers for files it expects the loader to open (those the
// models before opened), given with the model so that they are not asked.
void TellAnswers(MeshReader::CReaderArchive& archive, Graphics::CWireReader& request)
{
    const uint32_t count = request.Count(5);
    for (uint32_t index = 0; index < count && !request.Failed(); ++index)
    {
        const std::string name = request.Text(4096);
        const uint8_t status = request.U8();
        if (status != Protocol::kAbsent && status != Protocol::kImage)
            request.Fail();
        else
            archive.Tell(name.c_str(), status == Protocol::kImage);
    }
}

// Tells the engine that the model is given up, and why, and ends the
// reader: the loader's state cannot be trusted after.
[[noreturn]] void GiveUp(MeshReader::CReaderChannel& channel, const char* reason)
{
    Graphics::CWireWriter message;
    message.Text(reason);
    channel.Send(Protocol::kGivenUp, message.Bytes());
    std::_Exit(0);
}

// The channel for GiveUpForMemory (a new handler is a plain function).
MeshReader::CReaderChannel* g_channel = nullptr;

// Irrlicht's loaders allocate by the counts a file gives: a count past the
// reader's memory limit gives the model up with that reason, where the
// uncaught std::bad_alloc would abort the reader without one.
void GiveUpForMemory()
{
    // Should telling so fail for memory too, the reader aborts as before.
    std::set_new_handler(nullptr);
    GiveUp(*g_channel, "Irrlicht's loader asks for more memory than the model reader allows (the file is "
                       "damaged, or too large)");
}

#if defined(__SANITIZE_ADDRESS__)

// The sanitizers' report of a loader asking for more than the reader allows
// gives the model up with the same reason as std::bad_alloc does (the
// sanitizer's allocator does not throw it); every other report ends the
// reader, which the engine tells as a refusal.
void GiveUpForMemoryReport()
{
    const char* report = __asan_get_report_description();
    if (report != nullptr && g_channel != nullptr &&
        (std::strcmp(report, "allocation-size-too-big") == 0 || std::strcmp(report, "out-of-memory") == 0 ||
         std::strcmp(report, "calloc-overflow") == 0))
        GiveUpForMemory();
}

#endif

} // namespace

#if defined(__SANITIZE_ADDRESS__)

// In place of the address-space limit: no allocation over 2 GiB. No leak
// check (the reader ends with _Exit; the check could not stop its threads
// under its confinement anyway).
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=2048:detect_leaks=0";
}

#endif

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_set_death_callback(GiveUpForMemoryReport);
#endif
    // The engine's process id: the reader ends with it.
    if (argc != 2 || !Platform::EndWithParent(static_cast<pid_t>(std::strtol(argv[1], nullptr, 10))))
        return 4;
    // One model after another allocates and frees the same large blocks.
    Platform::KeepLargeBlocksInHeap();
    SIrrlichtCreationParameters creation;
    creation.DriverType = video::EDT_NULL;
    creation.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(creation);
    if (device == nullptr)
        return 2;
    device->getLogger()->setLogLevel(ELL_NONE);
    scene::ISceneManager* scene = device->getSceneManager();
    video::IVideoDriver* driver = device->getVideoDriver();
    io::IFileSystem* files = device->getFileSystem();

    MeshReader::CReaderChannel channel(3, 4);
    g_channel = &channel;
    Platform::CSharedMemory fileMemory;
    fileMemory.Attach(kFileMemory, false);
    Platform::CSharedMemory descriptionMemory;
    descriptionMemory.Attach(kDescriptionMemory, true);
    auto* archive = new MeshReader::CReaderArchive(channel);
    files->addFileArchive(archive);
    // Asked before any other archive.
    const u32 last = files->getFileArchiveCount() - 1;
    files->moveFileArchive(last, -static_cast<s32>(last));
    auto* images = new CNameOnlyImageLoader(driver);
    driver->addExternalImageLoader(images);
    images->drop();
    // From here on the reader opens no file: every file a model names comes
    // from the engine, through the archive.
    Platform::Confine();

    int exitCode = 0;
    uint32_t tag = 0;
    std::string storage;
    std::string_view payload;
    std::string description;
    while (channel.Receive(tag, storage, payload, kMaxRequest))
    {
        if (tag != Protocol::kLoad)
        {
            exitCode = 3;
            break;
        }
        Graphics::CWireReader request(payload);
        const std::string name = request.Text(64 * 1024);
        SetParameters(scene->getParameters(), request);
        archive->Forget();
        TellAnswers(*archive, request);
        const uint32_t size = request.U32();
        const char* file = size == 0 ? "" : fileMemory.Map(size);
        if (request.Failed() || request.Left() != 0 || file == nullptr)
        {
            exitCode = 3;
            break;
        }
        // The reader reads what the table sends it, nothing else.
        const Graphics::SModelFormat* format = Graphics::ModelFormatOf(name.c_str());
        if (format == nullptr || format->reading != Graphics::EModelReading::InReader)
        {
            Graphics::CWireWriter message;
            message.Text("the model reader does not read files of this kind");
            if (!channel.Send(Protocol::kFailure, message.Bytes()))
                break;
            continue;
        }
        const std::string_view bytes(file, size);
        // A loader that loops on the file: the model is given up, and this
        // reader with it (the loader's state cannot be trusted after).
        io::IReadFile* model = new MeshReader::CReadBudgetFile(
            name.c_str(), bytes,
            [&channel]
            {
                GiveUp(
                    channel,
                    "Irrlicht's loader reads the file over and over (it is damaged, or would take too long)");
            });
        std::set_new_handler(GiveUpForMemory);
        scene::IAnimatedMesh* mesh = scene->getMesh(model);
        std::set_new_handler(nullptr);
        model->drop();
        if (archive->Broken())
            break;
        std::string reason = "Irrlicht's loader made no mesh of the file";
        if (mesh != nullptr)
            Graphics::CMeshDescription::ClearUnreadablePositions(mesh);
        bool described = mesh != nullptr && Graphics::CMeshDescription::Describe(mesh, description, reason);
        // The description goes into the shared memory; its length is the
        // message.
        char* shared = described ? descriptionMemory.Map(description.size()) : nullptr;
        if (described && shared == nullptr)
        {
            // The engine grows the memory on asking.
            Graphics::CWireWriter room;
            room.U32(static_cast<uint32_t>(description.size()));
            uint32_t answerTag = 0;
            std::string_view answer;
            if (!channel.Send(Protocol::kRoom, room.Bytes()) ||
                !channel.Receive(answerTag, storage, answer, 1) || answerTag != Protocol::kAnswer ||
                answer.size() != 1)
                break;
            if (answer[0] == 1)
                shared = descriptionMemory.Map(description.size());
        }
        if (described && shared == nullptr)
        {
            described = false;
            reason = "the mesh's description does not fit the memory shared with the engine";
        }
        Graphics::CWireWriter message;
        if (described)
        {
            std::memcpy(shared, description.data(), description.size());
            message.U32(static_cast<uint32_t>(description.size()));
        }
        else
        {
            message.Text(reason);
        }
        const bool sent = channel.Send(described ? Protocol::kResult : Protocol::kFailure, message.Bytes());
        scene->getMeshCache()->clear();
        // Textures are kept while the reader runs: Irrlicht's loaders may
        // leave one of a model read before in a damaged model's materials
        // (its B3D loader does), which must not name a texture that is
        // gone. A reader that holds many ends; the next model starts another.
        if (!sent || driver->getTextureCount() > kMaxTextures)
            break;
    }
    device->drop();
    // Without the handlers run at exit: Irrlicht's loaders leave some of
    // what they allocate behind.
    std::_Exit(exitCode);
}
