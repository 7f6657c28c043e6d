#include "graphics/scene/TerrainBudget.h"

#include "irrlicht/ImageGate.h"

#include <irrlicht.h>

namespace Graphics
{

using namespace irr;

namespace
{

// Gives a terrain node's samples back when the node goes: an animator is
// destroyed with its node, however the node leaves the scene.
class CSampleCount : public scene::ISceneNodeAnimator
{
public:
    CSampleCount(std::shared_ptr<uint64_t> samples, uint64_t count)
        : m_samples(std::move(samples)), m_count(count)
    {
        *m_samples += m_count;
    }
    ~CSampleCount() override { *m_samples -= m_count; }

    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return new CSampleCount(m_samples, m_count);
    }

private:
    std::shared_ptr<uint64_t> m_samples;
    uint64_t m_count;
};

} // namespace

CTerrainBudget::CTerrainBudget() : m_samples(std::make_shared<uint64_t>(0)) {}

CTerrainBudget::~CTerrainBudget()
{
    Forget();
}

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

void CTerrainBudget::Count(scene::ISceneNode* node, uint64_t samples)
{
    scene::ISceneNodeAnimator* count = new CSampleCount(m_samples, samples);
    node->addAnimator(count);
    count->drop();
}

void CTerrainBudget::Forget()
{
    if (m_kept != nullptr)
        m_kept->drop();
    m_kept = nullptr;
    m_key.clear();
}

} // namespace Graphics
