// 100 models of a game loaded as the engine loads an entity's model, from a
// zip archive beside the same files loose on disk: each model an OBJ in a
// folder of its own with its material library and texture, the engine on
// the NULL driver, the model reader running. Every round loads all of them
// and then drops the meshes and textures, so each is read again. The zip is
// mounted by full names and by file names alone. "textures" counts the
// textures the models brought in a round (100 when every model found its
// own). The floor is Irrlicht's own load of the models from the zip.
//
// The machine is shared: each figure is the median of several repetitions
// (9 unless the command line says otherwise), reported with its spread.
#include "app/EngineComposition.h"
#include "bench/MedianMain.h"
#include "core/app/Application.h"
#include "core/script/ScriptManager.h"
#include "graphics/engine/GraphicsEngine.h"
#include "tests/support/ModelFixtures.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kModels = 100;

// The models loose in a folder and in a zip of the same files.
struct SFixture
{
    SFixture()
    {
        folder =
            std::filesystem::temp_directory_path() / ("halvane-bench-zip-models-" + std::to_string(getpid()));
        const std::string png = ModelFixtures::Png();
        std::filesystem::create_directories(folder);
        zipFile zip = zipOpen64((folder / "models.zip").string().c_str(), APPEND_STATUS_CREATE);
        for (int index = 0; index < kModels; ++index)
        {
            const std::string model = "models/m" + std::to_string(index) + "/";
            const std::string files[][2] = {
                {model + "box.obj", "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                    "usemtl skin\nf 1/1 2/2 3/3\n"},
                {model + "box.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd box.png\n"},
                // Each model's own picture (a byte of its own after the end).
                {model + "box.png", png + static_cast<char>(index)},
            };
            for (const auto& [name, bytes] : files)
            {
                std::filesystem::create_directories((folder / "disk" / name).parent_path());
                std::ofstream(folder / "disk" / name, std::ios::binary) << bytes;
                zip_fileinfo info = {};
                zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0);
                zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
                zipCloseFileInZip(zip);
            }
        }
        zipClose(zip, nullptr);
    }
    ~SFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
};

const SFixture& Fixture()
{
    static const SFixture fixture;
    return fixture;
}

enum class EWhere
{
    Disk,
    Zip,
    ZipByFileNames,
};

// The engine with its device and the models' files mounted.
class CEngine
{
public:
    explicit CEngine(EWhere where)
    {
        ::setenv("HALVANE_MESSAGEBOX", "no", 1);
        m_engine = std::make_unique<CScriptManager>(Halvane::EngineComposition());
        CScriptManager::SetInstance(m_engine.get());
        m_graphics = m_engine->GetPart<Graphics::CGraphicsEngine>();
        m_ready = m_graphics->Init("NULL", 320, 240, false, 32, false, false, false, 60, 0, 0, -1, -1, false);
        CApplication& application = *m_graphics->GetApplication();
        const std::filesystem::path& folder = Fixture().folder;
        if (where == EWhere::Disk)
            m_ready = m_ready && application.AddSearchPath((folder / "disk").wstring(), false, 0);
        else
            m_ready = m_ready && application.AddSearchZip((folder / "models.zip").wstring(),
                                                          where == EWhere::ZipByFileNames, 0, "");
    }
    ~CEngine()
    {
        m_engine.reset();
        CScriptManager::SetInstance(nullptr);
    }
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Loads every model; the number of textures they brought, or -1 when a
    // model did not load. The meshes and textures are dropped after.
    int LoadAll()
    {
        if (!m_ready)
            return -1;
        irr::video::IVideoDriver* driver = m_graphics->GetDevice()->getVideoDriver();
        const int before = static_cast<int>(driver->getTextureCount());
        bool loaded = true;
        for (int index = 0; index < kModels; ++index)
        {
            const std::wstring name = L"models/m" + std::to_wstring(index) + L"/box.obj";
            loaded = loaded && m_graphics->LoadMeshWithReason(name).mesh != nullptr;
        }
        const int textures = static_cast<int>(driver->getTextureCount()) - before;
        m_graphics->ClearCache();
        return loaded ? textures : -1;
    }

private:
    std::unique_ptr<CScriptManager> m_engine;
    Graphics::CGraphicsEngine* m_graphics = nullptr;
    bool m_ready = false;
};

void Run(benchmark::State& state, EWhere where)
{
    CEngine engine(where);
    // The model reader is started before the timing.
    int textures = engine.LoadAll();
    if (textures < 0)
        state.SkipWithError("a model did not load");
    for (auto _ : state)
    {
        textures = engine.LoadAll();
        if (textures < 0)
            state.SkipWithError("a model did not load");
    }
    state.counters["textures"] = textures;
    state.SetItemsProcessed(state.iterations() * kModels);
}

// The floor: Irrlicht alone loading the same models from the same zip (its
// own loaders in this process, no checks, no reader).
void BM_ModelsFromZipIrrlichtAlone(benchmark::State& state)
{
    irr::SIrrlichtCreationParameters creation;
    creation.DriverType = irr::video::EDT_NULL;
    creation.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(creation);
    device->getFileSystem()->addFileArchive((Fixture().folder / "models.zip").string().c_str(), true, false);
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    int textures = 0;
    for (auto _ : state)
    {
        for (int index = 0; index < kModels; ++index)
        {
            const std::string name = "models/m" + std::to_string(index) + "/box.obj";
            if (scene->getMesh(name.c_str()) == nullptr)
                state.SkipWithError("a model did not load");
        }
        textures = static_cast<int>(driver->getTextureCount());
        scene->getMeshCache()->clear();
        driver->removeAllTextures();
    }
    device->drop();
    state.counters["textures"] = textures;
    state.SetItemsProcessed(state.iterations() * kModels);
}

void BM_ModelsFromDisk(benchmark::State& state)
{
    Run(state, EWhere::Disk);
}
void BM_ModelsFromZip(benchmark::State& state)
{
    Run(state, EWhere::Zip);
}
void BM_ModelsFromZipByFileNames(benchmark::State& state)
{
    Run(state, EWhere::ZipByFileNames);
}

} // namespace

BENCHMARK(BM_ModelsFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsFromZip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsFromZipByFileNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsFromZipIrrlichtAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithMedians(argc, argv);
}
