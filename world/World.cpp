#include "world/World.h"

#include "core/app/Application.h"
#include "core/app/SimulationManager.h"
#include "core/foundation/PathUtilities.h"
#include "graphics/engine/GraphicsPorts.h"
#include "graphics/scene/GraphicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "platform/Heap.h"
#include "sound/SoundEngine.h"
#include "world/ManagedCamera.h"
#include "world/Sky.h"
#include "world/WorldData.h"
#include "world/WorldLoadScope.h"

#include <type_traits>
#include <vector>

using Misc::Multicast::CMulticast;
namespace Kind = Misc::Multicast::Kind;

namespace
{

// The collections a loading world adds to the scene between its cameras
// and its lights, in that order.
template <class F> void ForEachSceneKind(CWorldData& world, F&& f)
{
    world.ForEachKind<Misc::World::EKindOrder::Scene>(f);
}

// ForEachSceneKind, then Lights, Triggers, Cameras and, with cursors,
// Cursors: the order in which physics and sound take and give back parts.
template <class F> void ForEachBodyKind(CWorldData& world, bool cursors, F&& f)
{
    world.ForEachKind<Misc::World::EKindOrder::Engines>(
        [&](auto& map)
        {
            if (cursors || !std::is_same_v<std::remove_reference_t<decltype(map)>, CCursorMap>)
                f(map);
        });
}

} // namespace

CWorld::CWorld(Simulation::CSimulationManager* owner)
    : m_owner(owner), m_engines(owner), m_data(std::make_unique<CWorldData>(&m_engines))
{
    CMulticast<Kind::CameraChange>::Subscribe(this, 0);
}

CWorld::~CWorld()
{
    CMulticast<Kind::CameraChange>::Unsubscribe(this);
}

bool CWorld::OnEvent(const CEvtEntityPair& change)
{
    m_activeCameraId = change.nameA;
    return false;
}

bool CWorld::Load(const std::wstring& folder, const std::wstring& file, const std::wstring& script,
                  bool addSearchPath, bool force)
{
    if (folder.empty() || file.empty())
        return false;
    CApplication* application = m_owner != nullptr ? m_owner->GetApplication() : nullptr;
    // A load that throws, in the file or in a phase, gives back all it
    // took: the search paths it added, and (CWorldLoadScope) everything the
    // file brought. A file that is not read leaves its search path, as it
    // always has.
    struct SSearchPathsAdded
    {
        CApplication* application = nullptr;
        size_t before = 0;
        bool kept = false;
        ~SSearchPathsAdded()
        {
            if (application != nullptr && !kept)
                application->GetFileSystem().RemoveSearchEntriesAfter(kWorldSearchPathKey, before);
        }
    } searchPaths;
    // A folder on disk, or one inside a mounted archive.
    if (addSearchPath && application != nullptr)
    {
        searchPaths.before = application->GetFileSystem().CountSearchEntries(kWorldSearchPathKey);
        searchPaths.application = application;
        application->AddSearchPath(folder, true, kWorldSearchPathKey);
    }
    // Checked after the load's scope has given back what a failed load
    // took: the camera it made active has gone with its entity.
    struct SForgetGoneCamera
    {
        CWorld& world;
        ~SForgetGoneCamera()
        {
            if (!world.m_activeCameraId.empty() && !world.m_data->GetCameras().Exists(world.m_activeCameraId))
                world.m_activeCameraId.clear();
        }
    } const forgetGoneCamera{*this};
    CWorldLoadScope load(*m_data);
    if (!m_data->Load(folder, file, script, force))
    {
        searchPaths.kept = true;
        load.Keep();
        return false;
    }
    CMulticast<Kind::WorldDataLoad>::Publish({this, folder});
    InEngineOrder<EEngineOrder::Load>([&] { LoadGraphics(folder); }, [&] { LoadPhysics(folder); },
                                      [&] { LoadSound(folder); });
    CMulticast<Kind::WorldLoad>::Publish({this, folder});
    searchPaths.kept = true;
    load.Keep();
    return true;
}

bool CWorld::Save(const std::wstring& folder, const std::wstring& file, const std::string& mode,
                  bool copyFolder)
{
    CMulticast<Kind::WorldSave>::Publish({this, folder});
    return m_data->Save(folder, file, mode, copyFolder);
}

void CWorld::Unload()
{
    const Platform::CBulkRelease release;
    CMulticast<Kind::WorldUnload>::Publish({this, m_data->GetPath()});
    const SWorldEngines engines = m_engines.Get();
    CPhysicsEngine* physics =
        engines.physics != nullptr && engines.physics->IsRunning() ? engines.physics : nullptr;
    Graphics::IWorldGraphics* graphics =
        engines.graphics != nullptr && engines.graphics->IsRunning() ? engines.graphics : nullptr;
    if (physics != nullptr)
        physics->DestroyAllJoints();
    // The scene is emptied without a pass over its nodes: each entity's
    // node leaves with the entity, found near the one before it.
    if (graphics != nullptr)
    {
        CWorldEngines::LeaveSky(*graphics, m_data->GetSky());
        graphics->LetSceneGoWithEntities();
    }
    // The nodes no entity took with it go at the end, also when a release
    // on the way throws: a scene left holding its nodes would not move an
    // attached node to the root when its parent goes.
    struct SSceneClear
    {
        Graphics::IWorldGraphics* graphics;
        ~SSceneClear()
        {
            if (graphics != nullptr)
                graphics->ClearScene();
        }
    } const sceneClear{graphics};
    if (m_owner != nullptr && m_owner->GetApplication() != nullptr)
        m_owner->GetApplication()->ClearSearchPaths(kWorldSearchPathKey);
    // Each entity leaves sound, physics and the scene as it is destroyed,
    // the collections destroying them about in the order they were made: an
    // entity's memory, its body and its node are visited once, one entity
    // after another, instead of once per engine over the whole world (at a
    // hundred thousand entities each such pass misses the cache at every
    // entity, and what one pass frees is merged by the heap with what an
    // earlier one freed long before).
    m_data->Clear();
    // After the bodies: the types' going would set each remaining body's
    // type again.
    if (physics != nullptr)
        physics->DeleteAllTypes(true);
    m_activeCameraId.clear();
}

void CWorld::LoadGraphics(const std::wstring& folder)
{
    Graphics::IWorldGraphics* graphics = m_engines.Get().graphics;
    if (graphics == nullptr || !graphics->IsRunning())
        return;
    CWorldEngines::JoinScene(*graphics, m_data->GetCameras());
    CWorldEngines::JoinSky(*graphics, m_data->GetSky());
    // A fog that does not reach its end clears the one before.
    const CFog& fog = m_data->GetFog();
    graphics->SetFog(fog.GetColor(), fog.GetStart(), fog.GetEnd());
    ForEachSceneKind(*m_data, [graphics](IWorldMap& map) { CWorldEngines::JoinScene(*graphics, map); });
    graphics->SetAmbientColor(fog.GetColor());
    CWorldEngines::JoinScene(*graphics, m_data->GetLights());
    CWorldEngines::JoinScene(*graphics, m_data->GetTriggers());
    CWorldEngines::JoinScene(*graphics, m_data->GetCursors());
    graphics->SetBackColor(fog.GetColor());
    graphics->ResolveParents(*m_data);
    CMulticast<Kind::WorldGraphicsLoad>::Publish({this, folder});
}

void CWorld::LoadPhysics(const std::wstring& folder)
{
    CPhysicsEngine* physics = m_engines.Get().physics;
    if (physics == nullptr || !physics->IsRunning())
        return;
    // Cursors get no bodies.
    ForEachBodyKind(*m_data, false, [physics](IWorldMap& map) { CWorldEngines::JoinPhysics(*physics, map); });
    physics->RecreateJoints(*m_data);
    CMulticast<Kind::WorldPhysicsLoad>::Publish({this, folder});
}

void CWorld::LoadSound(const std::wstring& folder)
{
    CSoundEngine* sound = m_engines.Get().sound;
    if (sound == nullptr || !sound->IsRunning())
        return;
    ForEachBodyKind(*m_data, true, [sound](IWorldMap& map) { CWorldEngines::JoinSound(*sound, map); });
    CMulticast<Kind::WorldSoundLoad>::Publish({this, folder});
}

void CWorld::SetActiveCamera(const std::string& id)
{
    CCameraMap::ManagedEntity* camera = nullptr;
    m_data->GetCameras().GetUnit(id, camera);
    camera->Graphics::Scene::CGraphicalCamera::Activate();
}

void CWorld::ChangeActiveCamera(bool forward)
{
    // As an iterator over the cameras from the active one: an unknown id
    // starts past the last camera, an empty one at the first.
    CCameraMap::Table& cameras = m_data->GetCameras().GetTable();
    auto position = m_activeCameraId.empty() ? cameras.begin() : cameras.find(m_activeCameraId);
    if (forward)
    {
        if (position != cameras.end())
            ++position;
        if (position == cameras.end())
            position = cameras.begin();
    }
    else
    {
        if (position == cameras.begin())
            position = cameras.end();
        if (position != cameras.begin())
            --position;
    }
    if (position != cameras.end())
        SetActiveCamera(std::string(position->first.View()));
}
