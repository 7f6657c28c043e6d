#pragma once

// The textures that only a world's entities hold, and their meshes, given
// back when the world goes. Irrlicht keeps every texture and mesh it loads
// in its caches until they are emptied: a model naming five large flat
// images kept gigabytes after its unit and its world were gone, and the
// image budget (which counts the driver's textures) then refused
// well-compressed textures for the rest of the run.
//
// The textures that come into the driver while the engine builds entities'
// nodes (the meshes' textures, the materials', the sky's) are the world's.
// One that a script or the GUI asks for by name afterwards is theirs from
// then on, and stays: a script may have drawn into it. When the world's
// entities are all gone, the meshes that only the mesh cache holds leave
// it, and the world's textures that nothing holds (no reference beyond the
// driver's) and no mesh left in the cache uses leave the driver.

#include <irrlicht.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

namespace Graphics
{

class CWorldTextures
{
public:
    // While it lives, the textures new to the driver are the world's.
    // Loads may nest: the outermost one counts.
    class CLoad
    {
    public:
        CLoad(CWorldTextures& textures, irr::video::IVideoDriver* driver);
        ~CLoad();
        CLoad(const CLoad&) = delete;
        CLoad& operator=(const CLoad&) = delete;

    private:
        CWorldTextures& m_textures;
        irr::video::IVideoDriver* m_driver;
    };

    // Whether an entity's load is under way.
    bool IsLoading() const { return m_loads != 0; }
    // The texture is not the world's (a script or the GUI asked for it, or
    // made it).
    void Claim(const irr::video::ITexture* texture);
    // The texture leaves the driver.
    void Forget(const irr::video::ITexture* texture);
    // All textures left the driver.
    void Clear();
    size_t GetCount() const { return m_textures.size(); }

    // Lets go of the meshes only the cache holds, then of the world's
    // textures that only the driver holds and no mesh left uses; the
    // number of textures removed.
    size_t LetGo(irr::video::IVideoDriver* driver, irr::scene::IMeshCache* meshes);

private:
    void Begin(irr::video::IVideoDriver* driver);
    void End(irr::video::IVideoDriver* driver);

    // The world's textures, with the name each had when it came (a texture
    // that left the driver some other way is not taken for a new one at
    // the same address).
    std::map<const irr::video::ITexture*, std::string> m_textures;
    uint32_t m_loads = 0;
    // The driver's textures as last seen, and their count: a load that
    // leaves the count as it was brought none (a world's thousands of
    // entities mostly share a few textures).
    std::unordered_set<const irr::video::ITexture*> m_known;
    irr::u32 m_knownCount = 0;
    irr::u32 m_countAtStart = 0;
};

} // namespace Graphics
