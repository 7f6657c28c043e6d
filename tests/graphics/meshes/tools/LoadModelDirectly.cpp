// load_model_directly <model> [folder]: loads the model file with Irrlicht's own
// loaders on a null device, as a program using Irrlicht alone would (the
// loader parameters set as the engine sets them), and tells what it made: a
// line on standard output and, when it runs as a Platform::CChildProcess
// child (which starts it with a byte on descriptor 3), the mesh's summary
// (SMeshSummary) on descriptor 4 after its length, or a length of 0 when no
// mesh was made. Run in a process of its own, since Irrlicht's loaders may
// crash or loop on a file. With a folder, it works there (where a map finds
// the textures and scripts it names).
#include "support/MeshSummary.h"

#include <irrlicht.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace
{

bool WriteAll(int descriptor, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace irr;
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: load_model_directly <model> [folder]\n");
        return 2;
    }
    if (argc == 3 && chdir(argv[2]) != 0)
        return 2;
    // A parent starts the load with a byte, once it has set its limits.
    char go = 0;
    const bool parent = fcntl(3, F_GETFD) != -1 && fcntl(4, F_GETFD) != -1;
    if (parent && read(3, &go, 1) != 1)
        return 2;
    SIrrlichtCreationParameters creation;
    creation.DriverType = video::EDT_NULL;
    creation.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(creation);
    if (device == nullptr)
        return 2;
    device->getLogger()->setLogLevel(ELL_NONE);
    scene::ISceneManager* scene = device->getSceneManager();
    const io::path folder = device->getFileSystem()->getFileDir(argv[1]) + "/";
    io::IAttributes* parameters = scene->getParameters();
    parameters->setAttribute("DMF_MaterialsDir", false);
    parameters->setAttribute("DMF_TexturePath", folder.c_str());
    parameters->setAttribute("CSM_TexturePath", folder.c_str());
    parameters->setAttribute("LMTS_TexturePath", folder.c_str());
    parameters->setAttribute("MY3D_TexturePath", folder.c_str());
    parameters->setAttribute("COLLADA_CreateSceneInstances", false);

    scene::IAnimatedMesh* mesh = scene->getMesh(argv[1]);
    std::string summary;
    if (mesh != nullptr)
    {
        const SMeshSummary made = SMeshSummary::Of(mesh);
        summary = made.Write();
        uint32_t vertices = 0;
        for (const SMeshSummary::SBuffer& buffer : made.frames.front().buffers)
            vertices += buffer.vertices;
        std::printf("frames %u buffers %zu vertices %u joints %zu\n", made.frameCount,
                    made.frames.front().buffers.size(), vertices, made.joints.size());
    }
    else
    {
        std::printf("no mesh\n");
    }
    const uint32_t length = static_cast<uint32_t>(summary.size());
    if (parent && !WriteAll(4, std::string(reinterpret_cast<const char*>(&length), 4) + summary))
        return 1;
    device->drop();
    return 0;
}
