// The nodes of the mesh kinds that need more than a node: units (meshes,
// octrees, Quake 3 maps, tangent copies), skies, terrains from height maps
// and water surfaces.

#include "graphics/scene/KindNodes.h"

#include "graphics/scene/ISceneHost.h"
#include "graphics/scene/MeshCopyBudget.h"
#include "graphics/scene/TangentMeshes.h"
#include "graphics/scene/TerrainBudget.h"

#include "irrlicht/DecodedImageFile.h"
#include "irrlicht/ImageGate.h"
#include "irrlicht/IrrlichtFile.h"
#include "irrlicht/WithdrawableFile.h"

#include "core/app/Application.h"
#include "core/app/SimulationManager.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/foundation/StringConversion.h"
#include "core/io/File.h"
#include "core/io/SaveFile.h"
#include "graphics/scene/GraphicalEntity.h"
#include "graphics/scene/GraphicalSky.h"
#include "graphics/scene/GraphicalTerrain.h"
#include "graphics/scene/GraphicalUnit.h"
#include "graphics/scene/GraphicalWater.h"
#include "irrlicht/IrrlichtConversions.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Graphics::Scene
{

using namespace irr;
using Misc::Error::CKVOError;

namespace
{

// The normal-map and parallax material types and those after them need
// vertices with tangents.
constexpr int16_t kFirstTangentMaterial = 17;
// Smoothing passes handed to Irrlicht: more passes change little, and a
// count from a damaged file must not keep the load busy for ever.
constexpr uint32_t kMaxSmoothPasses = 64;

struct CDropReadFile
{
    void operator()(io::IReadFile* file) const { file->drop(); }
};
using CReadFilePtr = std::unique_ptr<io::IReadFile, CDropReadFile>;

struct CDropImage
{
    void operator()(video::IImage* image) const { image->drop(); }
};
using CImagePtr = std::unique_ptr<video::IImage, CDropImage>;

// The height map the file of that name holds, decoded once for all the
// terrains that name it while it is kept; null without an application or
// a gate, for a missing file and for one the gate refuses. key names the
// file (its path and size) and fileBytes is its size.
video::IImage* HeightMapOf(ISceneHost& engine, const std::wstring& name, std::wstring& key,
                           uint64_t& fileBytes)
{
    CApplication* application = engine.GetApplication();
    const CImageGate* gate = engine.GetImageGate();
    IFile* opened = application != nullptr && gate != nullptr ? application->OpenFile(name) : nullptr;
    if (opened == nullptr)
        return nullptr;
    fileBytes = opened->getSize() > 0 ? static_cast<uint64_t>(opened->getSize()) : 0;
    key = opened->GetPath() + L"|" + std::to_wstring(fileBytes);
    const CReadFilePtr file(CIrrlichtFile::Adopt(opened));
    std::string reason;
    return engine.GetTerrainBudget().Decode(*gate, file.get(), key, reason);
}

// Releases a mesh copy when the scope ends, also by an exception.
class CMeshRelease
{
public:
    explicit CMeshRelease(scene::IMesh*& mesh) : m_mesh(mesh) {}
    ~CMeshRelease()
    {
        if (m_mesh != nullptr)
            m_mesh->drop();
    }
    CMeshRelease(const CMeshRelease&) = delete;
    CMeshRelease& operator=(const CMeshRelease&) = delete;

private:
    scene::IMesh*& m_mesh;
};

bool IsQuake3Map(const std::wstring& model)
{
    return model.size() >= 4 && (model.compare(model.size() - 4, 4, L".bsp") == 0 ||
                                 model.compare(model.size() - 4, 4, L".BSP") == 0);
}

// Whether a node's copy of the model's mesh of that many bytes fits in the
// budget of mesh copies; the first refusal of its kind for the model says
// what the node does instead and why.
bool CopyFits(ISceneHost& engine, uint64_t bytes, const std::wstring& model, const wchar_t* instead)
{
    CMeshCopyBudget& budget = engine.GetMeshCopyBudget();
    std::string reason;
    if (budget.Fits(bytes, reason))
        return true;
    if (budget.IsFirstRefusal(instead, model))
        Misc::CLogger::WriteSystem(L"[CGraphicsEngine::Add] %s [%s]: %S", std::wstring(instead), model,
                                   reason);
    return false;
}

// What a Quake 3 shader node's copy of its buffer takes.
uint64_t ShaderCopyBytes(const scene::IMeshBuffer* buffer)
{
    return uint64_t{buffer->getVertexCount()} * sizeof(video::S3DVertex) +
           uint64_t{buffer->getIndexCount()} * sizeof(u16);
}

// Frame 0 of the animated mesh; null without one.
scene::IMesh* FirstFrame(scene::IAnimatedMesh* mesh)
{
    return mesh != nullptr ? mesh->getMesh(0, 255, -1, -1) : nullptr;
}

// The levels of detail a patch of that size has: one per halving of its
// side (17: steps 1, 2, 4, 8 and 16).
s32 LevelsOfPatch(uint32_t patchSize)
{
    s32 levels = 1;
    for (uint32_t side = patchSize - 1; side > 1; side /= 2)
        ++levels;
    return levels;
}

// Adds a Quake 3 shader node for every item buffer of the map whose shader
// the map has. Each node draws a copy of its buffer (standard vertices,
// 16-bit indices) that it changes as its shader says: past the budget of
// mesh copies the map goes without them, and the log says so once.
void AddQuake3Shaders(ISceneHost& engine, scene::IAnimatedMesh* map, scene::ISceneNode* node,
                      const std::wstring& model)
{
    if (map->getMeshType() != scene::EAMT_BSP)
        return;
    auto* level = static_cast<scene::IQ3LevelMesh*>(map);
    scene::IMesh* items = level->getMesh(1, 255, -1, -1);
    if (items == nullptr)
        return;
    std::vector<std::pair<const scene::IMeshBuffer*, const scene::quake3::IShader*>> shaded;
    uint64_t bytes = 0;
    for (u32 index = 0; index < items->getMeshBufferCount(); ++index)
    {
        const scene::IMeshBuffer* buffer = items->getMeshBuffer(index);
        // The shader's number rides in the material's second parameter.
        const float number = buffer->getMaterial().MaterialTypeParam2;
        if (!(number >= 0.0f && number < 4294967296.0f))
            continue;
        if (const scene::quake3::IShader* shader = level->getShader(static_cast<u32>(number)))
        {
            shaded.emplace_back(buffer, shader);
            bytes += ShaderCopyBytes(buffer);
        }
    }
    if (shaded.empty() || !CopyFits(engine, bytes, model, L"Map shaders left out"))
        return;
    scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
    for (const auto& [buffer, shader] : shaded)
    {
        if (scene::ISceneNode* shaderNode = scene->addQuake3SceneNode(buffer, shader, node, -1))
            engine.GetMeshCopyBudget().Count(shaderNode, ShaderCopyBytes(buffer));
    }
}

} // namespace

void AddUnitNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    auto* unit = RequireKind<CGraphicalUnit>(entity, L"[CGraphicsEngine::Add] Invalid unit pointer");
    const bool octTree = unit->GetOctTree();
    const std::wstring model = entity->GetModelName();
    engine.SetModelLoaderParameters(model);
    const bool map = IsQuake3Map(model);
    scene::IAnimatedMesh* animated = engine.LoadMesh(model);
    scene::IMesh* mesh = FirstFrame(animated);
    scene::IMesh* const source = mesh;
    scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();

    scene::IMesh* tangents = nullptr;
    CMeshRelease release(tangents);
    if (mesh != nullptr &&
        static_cast<int16_t>(std::as_const(entity->GetMaterials())[0].type) >= kFirstTangentMaterial)
    {
        // A map draws its own geometry, not a tangent copy of it. Units of
        // one mesh share its tangent copy.
        if (!map)
        {
            tangents = engine.GetTangentMeshes().Get(scene->getMeshManipulator(), mesh);
            if (tangents != nullptr)
                mesh = tangents;
        }
        // The node is made again, from the copy when there is one.
        engine.Remove(entity);
    }

    const s32 id = static_cast<s32>(entity->GetTypeId());
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        if (mesh == nullptr)
        {
            node = engine.AddPlaceholderCube(1.0f, parentNode, id, entity->GetPosition(),
                                             entity->GetRotation(), entity->GetScale());
        }
        else
        {
            // An octree copies the mesh into a tree of its own: past the
            // budget of copies the unit draws the mesh as a plain node.
            const uint64_t octreeBytes = octTree ? CMeshCopyBudget::OctreeBytes(mesh) : 0;
            if (octTree && CopyFits(engine, octreeBytes, model, L"Octree left out"))
            {
                node = scene->addOctreeSceneNode(mesh, parentNode, id, 256);
                if (node != nullptr)
                    engine.GetMeshCopyBudget().Count(node, octreeBytes);
            }
            else
            {
                node = scene->addMeshSceneNode(mesh, parentNode, id, core::vector3df(0, 0, 0),
                                               core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
            }
            if (node != nullptr && tangents != nullptr)
                engine.GetTangentMeshes().Hold(node, source, tangents);
        }
        if (node == nullptr)
            return;
        // Only a new node gets the map's shader nodes: an existing one has
        // them already.
        if (map && animated != nullptr)
            AddQuake3Shaders(engine, animated, node, model);
    }
    entity->SetMesh(mesh);
    engine.GrowWorldBox(node);
    engine.BindNode(entity, node, parentNode, false);
}

void AddSkyNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    auto* sky = RequireKind<CGraphicalSky>(entity, L"[CGraphicsEngine::Add] Invalid sky pointer");
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        auto texture = [&engine](const std::wstring& name)
        { return name.empty() ? nullptr : engine.GetTexture(name, false); };
        scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
        // A sky without a single texture (a new world's, saved and loaded)
        // would be drawn as a white shell over the whole scene: it gets no
        // node and draws nothing.
        if (sky->IsDome())
        {
            video::ITexture* dome = texture(sky->GetDome());
            if (dome == nullptr)
                return;
            // Values read from a file are kept in the ranges Irrlicht
            // draws: percentages 0 to 1, resolutions 1 to 255.
            const u32 horizontal =
                std::clamp<uint32_t>(sky->GetDomeHRes(), 1, CGraphicalSky::kMaxDomeResolution);
            const u32 vertical =
                std::clamp<uint32_t>(sky->GetDomeVRes(), 1, CGraphicalSky::kMaxDomeResolution);
            node = scene->addSkyDomeSceneNode(
                dome, horizontal, vertical, CGraphicalSky::ClampFraction(sky->GetDomePercentage()),
                2.0f * CGraphicalSky::ClampFraction(sky->GetDomeSpherePercentage()), 1000.0f, parentNode, -1);
        }
        else
        {
            video::ITexture* const sides[] = {texture(sky->GetTop()),   texture(sky->GetBottom()),
                                              texture(sky->GetLeft()),  texture(sky->GetRight()),
                                              texture(sky->GetFront()), texture(sky->GetBack())};
            if (std::all_of(std::begin(sides), std::end(sides),
                            [](const video::ITexture* side) { return side == nullptr; }))
                return;
            node = scene->addSkyBoxSceneNode(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5],
                                             parentNode, 0);
        }
        if (node == nullptr)
            return;
    }
    entity->SetLightingEnabled(false);
    entity->SetFogEnabled(false);
    engine.BindNode(entity, node, parentNode, false);
}

void AddTerrainNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    auto* terrain = RequireKind<CGraphicalTerrain>(entity, L"[CGraphicsEngine::Add] Invalid terrain pointer");
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
        CTerrainBudget& budget = engine.GetTerrainBudget();
        std::wstring key;
        uint64_t fileBytes = 0;
        const CImagePtr heightMap(HeightMapOf(engine, terrain->GetHeightmap(), key, fileBytes));
        // Irrlicht makes a square terrain of the image's width.
        const uint64_t width = heightMap != nullptr ? heightMap->getDimension().Width : 0;
        const uint64_t samples = width * width;
        // A height map too large for a terrain, or for the terrains there
        // are and their files, leaves the placeholder, as one the gate
        // cannot read does.
        std::string reason;
        const bool fits =
            width != 0 && width <= CTerrainBudget::kMaxSide && budget.Fits(samples, key, fileBytes, reason);
        if (width != 0 && width <= CTerrainBudget::kMaxSide && !fits)
            Misc::CLogger::WriteSystem(L"[CGraphicsEngine::Add] Height map refused [%s]: %S",
                                       terrain->GetHeightmap(), reason);
        // The height map as decoded: the gate hands it to Irrlicht as it is.
        CReadFilePtr file(
            fits ? new CDecodedImageFile(heightMap.get(),
                                         io::path(Misc::Text::WideToUtf8(terrain->GetHeightmap()).c_str()))
                 : nullptr);
        if (file != nullptr)
        {
            // The patch size is snapped when set and when read; the levels
            // and passes are kept to what it and a loading scene can take.
            const uint32_t patchSize = terrain->GetPatchSize();
            const s32 levels =
                static_cast<s32>(std::clamp<uint32_t>(terrain->GetMaxLOD(), 1, LevelsOfPatch(patchSize)));
            const s32 smooth = static_cast<s32>(std::min(terrain->GetSmoothFactor(), kMaxSmoothPasses));
            scene::ITerrainSceneNode* terrainNode = scene->addTerrainSceneNode(
                file.get(), parentNode, static_cast<s32>(entity->GetTypeId()),
                ToIrrlicht(entity->GetPosition()), ToIrrlicht(entity->GetRotation()),
                ToIrrlicht(entity->GetScale()), video::SColor(255, 255, 255, 255), levels,
                static_cast<scene::E_TERRAIN_PATCH_SIZE>(patchSize), smooth, false);
            if (terrainNode != nullptr)
            {
                budget.Count(terrainNode, samples, key, fileBytes);
                terrainNode->setCameraRotationDelta(30.0f);
                const core::vector3df extent = terrainNode->getBoundingBox().getExtent();
                terrainNode->setCameraMovementDelta(0.1f * std::max({extent.X, extent.Y, extent.Z}));
            }
            node = terrainNode;
        }
        else
        {
            node =
                engine.AddPlaceholderCube(1.0f, parentNode, static_cast<s32>(entity->GetTypeId()),
                                          entity->GetPosition(), entity->GetRotation(), entity->GetScale());
        }
        if (node == nullptr)
            return;
    }
    if (node->getType() == scene::ESNT_TERRAIN)
        entity->SetMesh(static_cast<scene::ITerrainSceneNode*>(node)->getMesh());
    engine.GrowWorldBox(node);
    engine.BindNode(entity, node, parentNode, false);
}

void AddWaterNode(ISceneHost& engine, CGraphicalEntity* entity, scene::ISceneNode* parentNode)
{
    auto* water = RequireKind<CGraphicalWater>(entity, L"[CGraphicsEngine::Add] Invalid Water pointer");
    scene::IMesh* mesh = FirstFrame(engine.LoadMesh(entity->GetModelName()));
    scene::ISceneNode* node = entity->GetSceneNode();
    if (node == nullptr)
    {
        scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
        const s32 id = static_cast<s32>(entity->GetTypeId());
        // The surface moves a copy of the mesh: past the budget of copies
        // the water is drawn still, from the mesh itself.
        const uint64_t bytes = mesh != nullptr ? CMeshCopyBudget::CopyBytes(mesh) : 0;
        if (mesh != nullptr && CopyFits(engine, bytes, entity->GetModelName(), L"Water drawn still"))
        {
            try
            {
                node = scene->addWaterSurfaceSceneNode(
                    mesh, water->GetHeight(), water->GetSpeed(), water->GetLength(), parentNode, id,
                    ToIrrlicht(entity->GetPosition()), ToIrrlicht(entity->GetRotation()),
                    ToIrrlicht(entity->GetScale()));
            }
            catch (const std::exception&)
            {
                throw CKVOError(L"Unable to create water from mesh");
            }
            if (node != nullptr)
                engine.GetMeshCopyBudget().Count(node, bytes);
        }
        else if (mesh != nullptr)
        {
            node = scene->addMeshSceneNode(mesh, parentNode, id, ToIrrlicht(entity->GetPosition()),
                                           ToIrrlicht(entity->GetRotation()), ToIrrlicht(entity->GetScale()));
        }
        else
        {
            node = engine.AddPlaceholderCube(1.0f, parentNode, id, entity->GetPosition(),
                                             entity->GetRotation(), entity->GetScale());
        }
        if (node == nullptr)
            return;
    }
    entity->SetMesh(mesh);
    engine.GrowWorldBox(node);
    engine.BindNode(entity, node, parentNode, false);
}

} // namespace Graphics::Scene
