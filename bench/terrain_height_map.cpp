// What a terrain costs per height-map sample, on the NULL driver: the heap
// that Irrlicht's terrain node keeps (heap_per_sample: its mesh, the buffer
// it draws and the indices it reserves) and the time to build it from a
// decoded image, for height maps of 257, 1025 and 2049 a side. Beside it,
// building from a PNG file the way the engine did (the gate decodes the
// file to check its size, then Irrlicht decodes it again) and the way it
// does (decoded once, the image handed to Irrlicht), and the terrains
// budget's answer for a second terrain of the largest side.
//
// Each measurement of the heap runs in a process of its own (forked), so
// that no heap a measurement before it left behind is reused.

#include "graphics/engine/GraphicsEngine.h"
#include "graphics/scene/TerrainBudget.h"
#include "irrlicht/DecodedImageFile.h"
#include "irrlicht/ImageGate.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace irr;

// The test runs (HALVANE_BENCH_SMALL, set by CTest) only check that the
// benchmark runs: there the height maps are small.
const bool kSmall = std::getenv("HALVANE_BENCH_SMALL") != nullptr;

double Heap()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

std::unique_ptr<Graphics::CGraphicsEngine> MakeEngine()
{
    auto engine = std::make_unique<Graphics::CGraphicsEngine>(nullptr);
    engine->Init("NULL", 640, 480, false, 32, false, false, false, 60, 0, 0, -1, -1, true);
    return engine;
}

// Rolling grey hills, side x side.
video::IImage* Hills(video::IVideoDriver* driver, u32 side)
{
    video::IImage* image = driver->createImage(video::ECF_R8G8B8, core::dimension2du(side, side));
    for (u32 y = 0; y < side; ++y)
    {
        for (u32 x = 0; x < side; ++x)
        {
            const u32 grey = (x * 7 + y * 3) % 256;
            image->setPixel(x, y, video::SColor(255, grey, grey, grey));
        }
    }
    return image;
}

// The image as the bytes of a PNG file.
std::vector<u8> PngOf(IrrlichtDevice* device, video::IImage* image)
{
    std::vector<u8> bytes(size_t{image->getImageDataSizeInBytes()} + (1u << 20));
    io::IWriteFile* out = device->getFileSystem()->createMemoryWriteFile(
        bytes.data(), static_cast<s32>(bytes.size()), "hills.png");
    device->getVideoDriver()->writeImageToFile(image, out);
    bytes.resize(static_cast<size_t>(out->getPos()));
    out->drop();
    return bytes;
}

scene::ITerrainSceneNode* AddTerrain(scene::ISceneManager* scene, io::IReadFile* file)
{
    return scene->addTerrainSceneNode(file, nullptr, -1, core::vector3df(), core::vector3df(),
                                      core::vector3df(1, 1, 1), video::SColor(255, 255, 255, 255), 5,
                                      scene::ETPS_17, 0, false);
}

// Forks: the heap Irrlicht's node keeps per sample, built from a decoded
// image (the image itself is not counted).
bool MeasureHeapPerSample(u32 side, double& perSample)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(ends[0]);
        const auto engine = MakeEngine();
        IrrlichtDevice* device = engine->GetDevice();
        video::IImage* image = Hills(device->getVideoDriver(), side);
        auto* file = new Graphics::CDecodedImageFile(image, "hills");
        const double before = Heap();
        scene::ITerrainSceneNode* node = AddTerrain(device->getSceneManager(), file);
        const double measured = node != nullptr ? (Heap() - before) / (double(side) * side) : -1;
        const bool written = write(ends[1], &measured, sizeof measured) == ssize_t(sizeof measured);
        _exit(written && measured > 0 ? 0 : 1);
    }
    close(ends[1]);
    const bool read = ::read(ends[0], &perSample, sizeof perSample) == ssize_t(sizeof perSample);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

u32 SideOf(const benchmark::State& state)
{
    return kSmall ? 65 : static_cast<u32>(state.range(0));
}

void BM_TerrainNodePerSample(benchmark::State& state)
{
    const u32 side = SideOf(state);
    double perSample = 0;
    if (!MeasureHeapPerSample(side, perSample))
    {
        state.SkipWithError("the measurement failed");
        return;
    }
    const auto engine = MakeEngine();
    IrrlichtDevice* device = engine->GetDevice();
    video::IImage* image = Hills(device->getVideoDriver(), side);
    auto* file = new Graphics::CDecodedImageFile(image, "hills");
    image->drop();
    for (auto _ : state)
    {
        scene::ITerrainSceneNode* node = AddTerrain(device->getSceneManager(), file);
        benchmark::DoNotOptimize(node);
        state.PauseTiming();
        node->remove();
        state.ResumeTiming();
    }
    file->drop();
    state.counters["heap_per_sample"] = perSample;
    state.counters["samples"] = double(side) * side;
}
BENCHMARK(BM_TerrainNodePerSample)->Arg(257)->Arg(1025)->Arg(2049)->Unit(benchmark::kMillisecond);

// The height map from a PNG file: arg 0 decodes it twice (the size check,
// then Irrlicht), arg 1 once.
void BM_TerrainFromPng(benchmark::State& state)
{
    const u32 side = kSmall ? 65 : 1025;
    const bool once = state.range(0) != 0;
    const auto engine = MakeEngine();
    IrrlichtDevice* device = engine->GetDevice();
    video::IImage* image = Hills(device->getVideoDriver(), side);
    std::vector<u8> png = PngOf(device, image);
    image->drop();
    Graphics::CImageGate& gate = *engine->GetImageGate();
    Graphics::CTerrainBudget& budget = engine->GetTerrainBudget();
    scene::ISceneManager* scene = device->getSceneManager();
    for (auto _ : state)
    {
        io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
            png.data(), static_cast<s32>(png.size()), "hills.png", false);
        scene::ITerrainSceneNode* node = nullptr;
        if (once)
        {
            std::string reason;
            video::IImage* decoded = budget.Decode(gate, file, L"hills.png", reason);
            auto* handed = new Graphics::CDecodedImageFile(decoded, "hills.png");
            node = AddTerrain(scene, handed);
            handed->drop();
            decoded->drop();
            budget.Forget();
        }
        else if (gate.Fits(file, Graphics::CTerrainBudget::kMaxSide))
        {
            node = AddTerrain(scene, file);
        }
        file->drop();
        state.PauseTiming();
        if (node == nullptr)
            state.SkipWithError("no terrain");
        else
            node->remove();
        state.ResumeTiming();
    }
    state.SetLabel(once ? "decoded once" : "decoded twice");
}
BENCHMARK(BM_TerrainFromPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The budget's answer for terrains of the largest side from a file large
// enough: the first fits, the second does not, whatever the terrains'
// files.
void BM_TerrainBudget(benchmark::State& state)
{
    const auto engine = MakeEngine();
    Graphics::CTerrainBudget& budget = engine->GetTerrainBudget();
    const uint64_t largest = Graphics::CTerrainBudget::kMaxSamples;
    scene::ISceneNode* node = engine->GetDevice()->getSceneManager()->addEmptySceneNode();
    for (auto _ : state)
    {
        std::string reason;
        const bool first = budget.Fits(largest, L"first", largest, reason);
        budget.Count(node, largest, L"first", largest);
        const bool second = budget.Fits(largest, L"second", largest, reason);
        node->removeAnimators();
        benchmark::DoNotOptimize(first);
        if (!first || second || budget.GetSamples() != 0)
            state.SkipWithError("the budget let a second terrain of the largest side in");
    }
    state.counters["terrains_of_the_largest_side"] = 1;
    state.counters["budget_samples"] = double(largest);
}
BENCHMARK(BM_TerrainBudget);

} // namespace
