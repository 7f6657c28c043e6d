/*
 * Records the textures that enter the video driver while at least one CLoad lives, each with its
 * name, and later removes those that nothing else holds. CLoad's constructor and destructor call
 * Begin and End, which keep a nesting count, so only the outermost load compares the driver's
 * textures before and after. m_known holds every texture pointer seen so far, which lets End pick
 * out the new ones. LetGo first drops meshes that only the cache holds, then the recorded textures
 * that are unreferenced, unused by any remaining mesh and not render targets.
 */
#include "graphics/engine/WorldTextures.h"

#include <IQ3LevelMesh.h>

#include <set>
#include <vector>

namespace Graphics
{

using namespace irr;

namespace
{

// The name is stored with each texture so that a different texture later given the same address is
// not mistaken for a recorded one.
std::string NameOf(const video::ITexture* texture)
{
    const io::path& path = texture->getName().getPath();
    return std::string(path.c_str(), path.size());
}

// A null mesh is skipped, because a map may return null for one of its parts.
void CollectFrom(const scene::IMesh* mesh, std::set<const video::ITexture*>& used)
{
    if (mesh == nullptr)
        return;
    for (u32 buffer = 0; buffer < mesh->getMeshBufferCount(); ++buffer)
    {
        const scene::IMeshBuffer* meshBuffer = mesh->getMeshBuffer(buffer);
        if (meshBuffer == nullptr)
            continue;
        const video::SMaterial& material = meshBuffer->getMaterial();
        for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
        {
            if (material.TextureLayer[layer].Texture != nullptr)
                used.insert(material.TextureLayer[layer].Texture);
        }
    }
}

// The textures a mesh's materials name: its own buffers, every frame of a
// mesh of frames, every part of a Quake 3 map.
void CollectTextures(scene::IAnimatedMesh* mesh, std::set<const video::ITexture*>& used)
{
    CollectFrom(mesh, used);
    // The map's parts are reached by part index through getMesh, not as frames.
    if (mesh->getMeshType() == scene::EAMT_BSP)
    {
        for (s32 part = 0; part < scene::quake3::E_Q3_MESH_SIZE; ++part)
            CollectFrom(mesh->getMesh(part), used);
    }
    else if (auto* frames = dynamic_cast<scene::SAnimatedMesh*>(mesh))
    {
        for (u32 frame = 0; frame < frames->Meshes.size(); ++frame)
            CollectFrom(frames->Meshes[frame], used);
    }
}

} // namespace

CWorldTextures::CLoad::CLoad(CWorldTextures& textures, video::IVideoDriver* driver)
    : m_textures(textures), m_driver(driver)
{
    m_textures.Begin(m_driver);
}

CWorldTextures::CLoad::~CLoad()
{
    m_textures.End(m_driver);
}

void CWorldTextures::Begin(video::IVideoDriver* driver)
{
    // The count rises even when the driver is null, so End stays balanced. Only the step from 0 to
    // 1 takes the snapshot.
    if (m_loads++ != 0 || driver == nullptr)
        return;
    // Textures came or went since the last load: all there are now are
    // not this load's.
    m_countAtStart = driver->getTextureCount();
    if (m_countAtStart != m_knownCount)
    {
        m_known.clear();
        for (u32 index = 0; index < m_countAtStart; ++index)
            m_known.insert(driver->getTextureByIndex(index));
        m_knownCount = m_countAtStart;
    }
}

void CWorldTextures::End(video::IVideoDriver* driver)
{
    // With two nested loads, the count goes 1, 2, 1, 0, and only the final End scans the driver.
    if (--m_loads != 0 || driver == nullptr)
        return;
    const u32 count = driver->getTextureCount();
    // An unchanged count is taken to mean the load brought no new texture.
    if (count == m_countAtStart)
        return;
    for (u32 index = 0; index < count; ++index)
    {
        const video::ITexture* texture = driver->getTextureByIndex(index);
        // insert reports true only for a pointer not seen before, which is a texture new since
        // Begin.
        if (texture != nullptr && m_known.insert(texture).second)
            m_textures[texture] = NameOf(texture);
    }
    m_knownCount = count;
}

void CWorldTextures::Claim(const video::ITexture* texture)
{
    // A texture asked for during a load stays the world's.
    if (texture == nullptr || m_loads != 0)
        return;
    m_textures.erase(texture);
    m_known.insert(texture);
}

void CWorldTextures::Forget(const video::ITexture* texture)
{
    m_textures.erase(texture);
    m_known.erase(texture);
}

void CWorldTextures::Clear()
{
    m_textures.clear();
    m_known.clear();
    m_knownCount = 0;
}

size_t CWorldTextures::LetGo(video::IVideoDriver* driver, scene::IMeshCache* meshes)
{
    if (driver == nullptr || meshes == nullptr)
        return 0;
    // The loop walks backwards so that removing a mesh does not shift the indices still to be
    // visited. A reference count of 1 means only the cache holds the mesh.
    for (u32 index = meshes->getMeshCount(); index > 0; --index)
    {
        scene::IAnimatedMesh* mesh = meshes->getMeshByIndex(index - 1);
        if (mesh != nullptr && mesh->getReferenceCount() == 1)
            meshes->removeMesh(mesh);
    }
    if (m_textures.empty())
        return 0;
    std::set<const video::ITexture*> used;
    for (u32 index = 0; index < meshes->getMeshCount(); ++index)
    {
        if (scene::IAnimatedMesh* mesh = meshes->getMeshByIndex(index))
            CollectTextures(mesh, used);
    }
    // The driver's textures as they are: a world texture that left it some
    // other way is forgotten.
    std::vector<video::ITexture*> gone;
    std::map<const video::ITexture*, std::string> kept;
    for (u32 index = 0; index < driver->getTextureCount(); ++index)
    {
        video::ITexture* texture = driver->getTextureByIndex(index);
        const auto world = m_textures.find(texture);
        // A texture whose name has changed is left out of kept and so is forgotten by the swap.
        if (world == m_textures.end() || world->second != NameOf(texture))
            continue;
        // A reference count of 1 is the driver's own reference.
        if (texture->getReferenceCount() == 1 && used.count(texture) == 0 && !texture->isRenderTarget())
            gone.push_back(texture);
        else
            kept.insert(*world);
    }
    m_textures.swap(kept);
    if (gone.empty())
        return 0;
    // No material may stay bound to a texture that goes.
    driver->setMaterial(video::SMaterial());
    for (video::ITexture* texture : gone)
    {
        // The pointer leaves m_known, so a later texture at the same address counts as new.
        m_known.erase(texture);
        driver->removeTexture(texture);
    }
    return gone.size();
}

} // namespace Graphics
