// The floor of a map's load in a process of its own: Irrlicht's NULL device,
// the archive added to its file system and the map loaded by Irrlicht alone,
// as a game using Irrlicht alone loads it. Prints the CPU seconds of the
// load call. irrlicht_map <archive> <map name in it>
#include <irrlicht.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    irr::SIrrlichtCreationParameters creation;
    creation.DriverType = irr::video::EDT_NULL;
    creation.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(creation);
    // With its paths: a map named by its path on the disk is not one of the
    // archive's by its file name.
    if (device == nullptr || !device->getFileSystem()->addFileArchive(argv[1], true, false))
        return 1;
    const std::clock_t begin = std::clock();
    irr::scene::IAnimatedMesh* mesh = device->getSceneManager()->getMesh(argv[2]);
    const std::clock_t end = std::clock();
    const bool loaded = mesh != nullptr && mesh->getMesh(0)->getMeshBufferCount() != 0;
    std::printf("%.9f\n", static_cast<double>(end - begin) / CLOCKS_PER_SEC);
    device->drop();
    return loaded ? 0 : 1;
}
