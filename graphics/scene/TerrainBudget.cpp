/*
 * Keeps a running tally of what the scene's terrains cost and a cache of one decoded height map.
 * The tally holds samples, plus the bytes of each distinct height-map file with how many terrains
 * name it. Fits checks a candidate against the tally, and Count then adds it as the node's through
 * an animator attached to the node. The animator's destructor subtracts the cost again when the
 * node goes. Decode hands out the cached image with an extra reference, and Forget, also run on
 * destruction, drops the cache's own reference.
 */
#include "graphics/scene/TerrainBudget.h"

#include "irrlicht/ImageGate.h"

#include <irrlicht.h>

#include <algorithm>

namespace Graphics
{

using namespace irr;

struct CTerrainBudget::SHeld
{
    // Sum over every counted node, so two terrains naming the same file count their samples twice.
    uint64_t samples = 0;
    // Each height-map file the terrains hold: its bytes and how many
    // terrains hold it.
    std::map<std::wstring, std::pair<uint64_t, uint32_t>> files;
    // The sum of the byte counts in files: each file's bytes are counted once, whatever its
    // terrain count.
    uint64_t fileBytes = 0;
};

// Gives a terrain node's samples and file back when the node goes: an
// animator is destroyed with its node, however the node leaves the scene.
class CTerrainBudget::CSampleCount : public scene::ISceneNodeAnimator
{
public:
    // Only the first holder of a file records its bytes, so a second terrain naming the same file
    // adds samples but no file bytes.
    CSampleCount(std::shared_ptr<SHeld> held, uint64_t samples, std::wstring file, uint64_t fileBytes)
        : m_held(std::move(held)), m_samples(samples), m_file(std::move(file)), m_fileBytes(fileBytes)
    {
        m_held->samples += m_samples;
        auto& entry = m_held->files[m_file];
        if (entry.second++ == 0)
        {
            entry.first = m_fileBytes;
            m_held->fileBytes += m_fileBytes;
        }
    }
    // The last holder of a file takes its bytes out and erases the entry, so a later terrain
    // naming it counts the file again.
    ~CSampleCount() override
    {
        m_held->samples -= m_samples;
        const auto entry = m_held->files.find(m_file);
        if (entry != m_held->files.end() && --entry->second.second == 0)
        {
            m_held->fileBytes -= entry->second.first;
            m_held->files.erase(entry);
        }
    }

    void animateNode(scene::ISceneNode*, u32) override {}
    // A cloned node counts its samples and file again, just as a new terrain would.
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return new CSampleCount(m_held, m_samples, m_file, m_fileBytes);
    }

private:
    std::shared_ptr<SHeld> m_held;
    uint64_t m_samples;
    std::wstring m_file;
    uint64_t m_fileBytes;
};

CTerrainBudget::CTerrainBudget() : m_held(std::make_shared<SHeld>()) {}

CTerrainBudget::~CTerrainBudget()
{
    Forget();
}

// Reuses the cached image while the key matches; any other key forgets the old one first. A
// refused image therefore leaves the cache empty. The grab gives the caller its own reference,
// while the cache keeps one.
video::IImage* CTerrainBudget::Decode(const CImageGate& gate, io::IReadFile* file, const std::wstring& key,
                                      std::string& error)
{
    error.clear();
    if (m_kept == nullptr || key != m_key)
    {
        Forget();
        m_kept = gate.Decode(file, error);
        if (m_kept == nullptr)
            return nullptr;
        m_key = key;
    }
    m_kept->grab();
    return m_kept;
}

bool CTerrainBudget::Fits(uint64_t samples, const std::wstring& file, uint64_t fileBytes,
                          std::string& reason) const
{
    // Clamped so the sum cannot overflow, yet anything past the maximum still fails.
    const uint64_t total = m_held->samples + std::min(samples, kMaxSamples + 1);
    const bool known = m_held->files.count(file) != 0;
    // A file already held costs nothing more.
    const uint64_t bytes = m_held->fileBytes + (known ? 0 : std::min<uint64_t>(fileBytes, kMaxSamples));
    // Example: with an empty tally, a 4097 x 4097 map (16,785,409 samples) from a 22,000-byte file
    // is allowed 1,050,625 + 16 * 22,000 = 1,402,625 samples and is refused.
    const uint64_t allowed = std::min(kMaxSamples, kFreeSamples + kSamplesPerFileByte * bytes);
    if (total <= allowed)
        return true;
    reason = "the scene's terrains would hold " + std::to_string(total) + " height-map samples from " +
             std::to_string(bytes) + " bytes of height-map files; they may hold " +
             std::to_string(kFreeSamples) + " and " + std::to_string(kSamplesPerFileByte) +
             " for each byte of their files, " + std::to_string(kMaxSamples) + " at most";
    return false;
}

void CTerrainBudget::Count(scene::ISceneNode* node, uint64_t samples, const std::wstring& file,
                           uint64_t fileBytes)
{
    // addAnimator takes its own reference, and the drop leaves the node as the counter's only
    // owner, so the tally shrinks when the node destroys it.
    scene::ISceneNodeAnimator* count = new CSampleCount(m_held, samples, file, fileBytes);
    node->addAnimator(count);
    count->drop();
}

uint64_t CTerrainBudget::GetSamples() const
{
    return m_held->samples;
}

uint64_t CTerrainBudget::GetFileBytes() const
{
    return m_held->fileBytes;
}

// Clearing the key as well means the next Decode always decodes afresh.
void CTerrainBudget::Forget()
{
    if (m_kept != nullptr)
        m_kept->drop();
    m_kept = nullptr;
    m_key.clear();
}

} // namespace Graphics
