#pragma once

// What the scene's terrains may cost together, and the height maps they are
// made from. Irrlicht's terrain node keeps each height-map sample as a
// vertex twice (the mesh and the buffer it draws, 44 bytes each) and
// reserves room for the indices of every patch (24 bytes a sample past
// 65,536 samples): about 112 bytes a sample, whatever the size of the
// file (a 22 kB PNG of 4097 x 4097 makes 1.9 GB). The terrains of a scene
// hold at most a free allowance of samples (a 1025 x 1025 map's) and a
// number of samples for each byte of their height-map files (each file
// counted once, however many terrains name it), as images may take a
// multiple of their file; and never more than one height map of the
// largest side. A terrain past that stays a placeholder. A height map that
// several terrains name is decoded once while it is kept (until the next
// frame).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace irr
{
namespace io
{
class IReadFile;
}
namespace scene
{
class ISceneNode;
}
namespace video
{
class IImage;
}
} // namespace irr

namespace Graphics
{

class CImageGate;

class CTerrainBudget
{
public:
    // The largest side of a height map, and what all terrains may hold.
    static constexpr uint32_t kMaxSide = 4097;
    static constexpr uint64_t kMaxSamples = uint64_t{kMaxSide} * kMaxSide;
    // Samples the terrains may hold whatever their files, and for each byte
    // of their files beyond that (real height maps, even smooth ones, take
    // more than a byte for every 16 samples).
    static constexpr uint64_t kFreeSamples = uint64_t{1025} * 1025;
    static constexpr uint64_t kSamplesPerFileByte = 16;

    CTerrainBudget();
    ~CTerrainBudget();
    CTerrainBudget(const CTerrainBudget&) = delete;
    CTerrainBudget& operator=(const CTerrainBudget&) = delete;

    // The image in the file, known by the key (its path and size), or null
    // when the gate refuses it (the reason in error). The caller drops it.
    irr::video::IImage* Decode(const CImageGate& gate, irr::io::IReadFile* file, const std::wstring& key,
                               std::string& error);
    // Whether a terrain of that many samples from the height-map file (its
    // key and size) fits beside those there are; why not, when not.
    bool Fits(uint64_t samples, const std::wstring& file, uint64_t fileBytes, std::string& reason) const;
    // Counts the samples and the file as the node's until the node is
    // destroyed.
    void Count(irr::scene::ISceneNode* node, uint64_t samples, const std::wstring& file, uint64_t fileBytes);
    uint64_t GetSamples() const;
    // The bytes of the height-map files the terrains hold, each once.
    uint64_t GetFileBytes() const;
    // Lets go of the height map kept.
    void Forget();

private:
    struct SHeld;
    class CSampleCount;
    // Shared with the nodes' counters, which may outlive the budget.
    std::shared_ptr<SHeld> m_held;
    std::wstring m_key;
    irr::video::IImage* m_kept = nullptr;
};

} // namespace Graphics
