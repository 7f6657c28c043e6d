/*
 * Records what a world load may change and, when the outermost of nested scopes over one
 * CWorldData ends, either drops that record (after Keep) or undoes the load. The constructor
 * copies the script, fog, sky and data bag into SBefore, points each collection at its own list of
 * loaded ids, and opens the physics and sound load scopes and the graphics engine's world load.
 * m_loadScopes counts nesting, and only the scope that takes it from zero holds an SBefore.
 * GiveBack removes the noted entities before it resets the engine scopes.
 */
#include "world/WorldLoadScope.h"

#include "core/foundation/Logger.h"
#include "core/io/DataBag.h"
#include "graphics/engine/GraphicsPorts.h"
#include "graphics/scene/GraphicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "sound/SoundEngine.h"
#include "world/EntityKey.h"
#include "world/Fog.h"
#include "world/KindList.h"
#include "world/Sky.h"
#include "world/WorldData.h"
#include "world/WorldEngines.h"

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace World = Misc::World;

struct CWorldLoadScope::SBefore
{
    explicit SBefore(CWorldData& data)
        : engines(data.GetEngines()), script(data.m_script), fog(data.GetFog()), sky(data.GetSky()),
          skyInScene(data.GetSky().GetGraphicalPart()->GetEngine() != nullptr), dataBag(data.GetDataBag())
    {
    }

    SWorldEngines engines;
    std::wstring script;
    CFog fog;
    // A copy, unattached, of the sky's settings.
    CSky sky;
    bool skyInScene;
    CDataBag dataBag;
    // The ids of the entities the load stored, per collection in the
    // Members order.
    std::array<std::vector<CEntityKey>, std::tuple_size_v<decltype(CWorldData::Collections())>> loaded;
    // The engines' own notes, the outermost of their kind.
    std::optional<CPhysicsEngine::CLoadScope> physics;
    std::optional<CSoundEngine::CLoadScope> sounds;
    bool graphicsNoted = false;
};

CWorldLoadScope::CWorldLoadScope(CWorldData& data) : m_data(data)
{
    // Post-increment: the first scope sees zero and records, while nested ones see one or more,
    // hold no SBefore, and their destructors only decrement.
    if (m_data.m_loadScopes++ > 0)
        return;
    try
    {
        m_before = std::make_unique<SBefore>(m_data);
        SBefore& before = *m_before;
        // rank walks `loaded` in the same Members order that GiveBack walks later, so list i
        // always belongs to the i-th collection.
        size_t rank = 0;
        m_data.ForEachKind<World::EKindOrder::Members>([&](auto& map)
                                                       { map.NoteLoadedIds(&before.loaded[rank++]); });
        before.physics.emplace(before.engines.physics, &m_data);
        before.sounds.emplace(before.engines.sound);
        if (before.engines.graphics != nullptr)
        {
            before.engines.graphics->BeginWorldLoad();
            before.graphicsNoted = true;
        }
    }
    catch (...)
    {
        // The destructor will not run after a constructor throws, so the lists are detached, the
        // engine scopes opened so far are kept, and the count is restored here.
        Forget();
        --m_data.m_loadScopes;
        throw;
    }
}

CWorldLoadScope::~CWorldLoadScope()
{
    // Every scope decrements, but only the one that brings the count back to zero and holds a
    // record acts.
    if (--m_data.m_loadScopes > 0 || m_before == nullptr)
        return;
    if (m_kept)
        Forget();
    else
        GiveBack();
}

void CWorldLoadScope::Forget()
{
    if (m_before == nullptr)
        return;
    // The lists live in m_before, so the collections must stop pointing at them before it is
    // reset.
    m_data.ForEachKind<World::EKindOrder::Members>([](auto& map) { map.NoteLoadedIds(nullptr); });
    SBefore& before = *m_before;
    if (before.physics)
        before.physics->Keep();
    if (before.sounds)
        before.sounds->Keep();
    if (before.graphicsNoted)
        before.engines.graphics->EndWorldLoad(false);
    m_before.reset();
}

void CWorldLoadScope::GiveBack()
{
    SBefore& before = *m_before;
    // Each step logs a std::exception instead of rethrowing it, so one failed step does not stop
    // the later steps from running.
    const auto step = [](const char* what, auto&& run)
    {
        try
        {
            run();
        }
        catch (const std::exception& error)
        {
            Misc::CLogger::WriteSystem(L"[CWorldData::Load] A failed load could not give back its %S: %S",
                                       what, error.what());
        }
    };
    // The entities first: each leaves the engines as it goes, its body's
    // joints with it, while the engines' records are still the load's.
    step("entities",
         [&]
         {
             size_t rank = 0;
             m_data.ForEachKind<World::EKindOrder::Members>(
                 [&](auto& map)
                 {
                     map.NoteLoadedIds(nullptr);
                     // Only ids this load stored are listed; entities whose ids were present
                     // before were never noted and stay.
                     for (const CEntityKey& id : before.loaded[rank])
                         map.RemoveUnit(id.View());
                     ++rank;
                 });
         });
    // The joints the load replaced find their entities among those left.
    step("physics types and joints", [&] { before.physics.reset(); });
    step("sounds", [&] { before.sounds.reset(); });
    step("sky",
         [&]
         {
             CSky& sky = m_data.GetSky();
             if (Graphics::IWorldGraphics* scene =
                     Graphics::WorldGraphicsOf(sky.GetGraphicalPart()->GetEngine()))
                 CWorldEngines::LeaveSky(*scene, sky);
             // The sky first leaves whatever scene it is in, then takes the unattached copy's
             // settings.
             sky = before.sky;
             if (before.skyInScene && before.engines.graphics != nullptr &&
                 before.engines.graphics->IsRunning())
                 CWorldEngines::JoinSky(*before.engines.graphics, sky);
         });
    step("links and scene settings",
         [&]
         {
             if (before.graphicsNoted)
                 before.engines.graphics->EndWorldLoad(true);
         });
    // The script and fog are restored outside any step.
    m_data.m_script = std::move(before.script);
    m_data.GetFog() = before.fog;
    step("data", [&] { m_data.GetDataBag() = before.dataBag; });
    m_before.reset();
}
