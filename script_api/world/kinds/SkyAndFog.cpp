/*
 * Script functions that read and change the world's sky and fog. Sky and Fog resolve to the
 * current world's objects, so neither reads a script argument. Each sky setter stores its new
 * settings on the CSky, then removes and rebuilds the sky's scene node so the scene matches them.
 * setFog stores its values first and passes them to the scene only when a scene exists. The
 * getters are bound directly to CSky, CGraphicalSky and CFog members.
 */
#include "script_api/core/ColorScript.h"
#include "script_api/core/EngineAccess.h"
#include "script_api/world/WorldAccess.h"
#include "script_api/world/kinds/KindFunctions.h"

#include "core/script/ScriptManager.h"
#include "core/script/lua/ScriptResolved.h"
#include "graphics/engine/GraphicsPorts.h"
#include "world/Fog.h"
#include "world/Sky.h"
#include "world/WorldEngines.h"

#include <algorithm>
#include <string>

using Graphics::Scene::CGraphicalSky;
using LuaPlus::LuaState;

namespace
{

// The world's sky and fog as the objects of the functions.
using Sky = LuaPlus::Resolved<LuaPlus::Current<CSky, &ScriptWorld::GetScriptSky>>;
using Fog = LuaPlus::Resolved<LuaPlus::Current<CFog, &ScriptWorld::GetScriptFog>>;

// The sky's node goes; it comes again with the stored kind when the sky is
// on. Without a device the engine builds no node.
void Rebuild(CSky& sky)
{
    Graphics::IWorldGraphics& scene = GetScriptWorldGraphics();
    // Leaving first removes the node built from the old settings, so the join builds a single node
    // from the stored ones.
    CWorldEngines::LeaveSky(scene, sky);
    CWorldEngines::JoinSky(scene, sky);
}

void setSkyEnabled(LuaState*, Sky sky, bool enabled)
{
    // The flag is stored before Rebuild so that its join sees it; disabling therefore leaves the
    // sky with no node.
    sky->SetEnabled(enabled);
    Rebuild(*sky);
}

bool setSkyBox(LuaState*, Sky sky, const std::wstring& top, const std::wstring& bottom,
               const std::wstring& left, const std::wstring& right, const std::wstring& front,
               const std::wstring& back)
{
    // Setting a box turns the sky on, and the old node is removed before any face changes.
    sky->SetEnabled(true);
    CWorldEngines::LeaveSky(GetScriptWorldGraphics(), *sky.Get());
    sky->SetTop(top);
    sky->SetBottom(bottom);
    sky->SetLeft(left);
    sky->SetRight(right);
    sky->SetFront(front);
    sky->SetBack(back);
    // The qualified call runs CGraphicalSky's SetType itself, not a version that CSky may declare.
    sky->CGraphicalSky::SetType(L"box");
    Rebuild(*sky);
    // Always true; the result does not depend on the faces given.
    return true;
}

// A resolution kept within what the dome can be drawn with: a negative, a
// huge or no number would otherwise be stored and allocate without bound.
uint32_t DomeResolution(double resolution)
{
    // The negated test also catches NaN, which fails every comparison. NaN, -3 and 0.5 all give 1.
    if (!(resolution >= 1.0))
        return 1;
    // The cast truncates: 7.9 gives 7, and 1e12 is first cut down to kMaxDomeResolution.
    return static_cast<uint32_t>(std::min<double>(resolution, CGraphicalSky::kMaxDomeResolution));
}

bool setSkyDome(LuaState*, Sky sky, const std::wstring& texture, double horizontal, double vertical,
                float percentage, float spherePercentage)
{
    sky->SetEnabled(true);
    CWorldEngines::LeaveSky(GetScriptWorldGraphics(), *sky.Get());
    sky->SetDome(texture);
    // The resolutions arrive as double so that a script number outside the uint32 range is clamped
    // before it is converted, never wrapped.
    sky->SetDomeHRes(DomeResolution(horizontal));
    sky->SetDomeVRes(DomeResolution(vertical));
    // Unlike the resolutions, the two percentages are stored as given, without clamping.
    sky->SetDomePercentage(percentage);
    sky->SetDomeSpherePercentage(spherePercentage);
    sky->CGraphicalSky::SetType(L"dome");
    Rebuild(*sky);
    return true;
}

void setFog(LuaState*, Fog fog, float start, float end, const CColor& color)
{
    fog->SetStart(start);
    fog->SetEnd(end);
    fog->SetColor(color);
    // The scene receives the values read back from the fog, so it gets what CFog stored, not the
    // raw arguments.
    if (Graphics::IWorldGraphics* scene = FindScriptWorldGraphics())
        scene->SetFog(fog->GetColor(), fog->GetStart(), fog->GetEnd());
}

} // namespace

void RegisterIWorldSkyAndFogFunctions(CScriptMetaTable& table)
{
    // The sky getters are plain methods; only the setters go through helpers, because they also
    // rebuild the node.
    table.RegisterMethod<Sky>("isSkyEnabled", &CSky::IsEnabled);
    table.RegisterHelper("setSkyEnabled", &setSkyEnabled);
    table.RegisterMethod<Sky>("getSkyType", &CGraphicalSky::GetType);
    table.RegisterMethod<Sky>("getSkyTop", &CGraphicalSky::GetTop);
    table.RegisterMethod<Sky>("getSkyBottom", &CGraphicalSky::GetBottom);
    table.RegisterMethod<Sky>("getSkyLeft", &CGraphicalSky::GetLeft);
    table.RegisterMethod<Sky>("getSkyRight", &CGraphicalSky::GetRight);
    table.RegisterMethod<Sky>("getSkyFront", &CGraphicalSky::GetFront);
    table.RegisterMethod<Sky>("getSkyBack", &CGraphicalSky::GetBack);
    table.RegisterMethod<Sky>("getSkyDome", &CGraphicalSky::GetDome);
    table.RegisterMethod<Sky>("getSkyDomeHorizontalResolution", &CGraphicalSky::GetDomeHRes);
    table.RegisterMethod<Sky>("getSkyDomeVerticalResolution", &CGraphicalSky::GetDomeVRes);
    table.RegisterMethod<Sky>("getSkyDomePercentage", &CGraphicalSky::GetDomePercentage);
    table.RegisterMethod<Sky>("getSkyDomeSpherePercentage", &CGraphicalSky::GetDomeSpherePercentage);
    table.RegisterHelper("setSkyBox", &setSkyBox);
    table.RegisterHelper("setSkyDome", &setSkyDome);
    table.RegisterHelper("setFog", &setFog);
    table.RegisterMethod<Fog>("getFogStart", &CFog::GetStart);
    table.RegisterMethod<Fog>("getFogEnd", &CFog::GetEnd);
    table.RegisterMethod<Fog>("getFogColor", &CFog::GetColor);
}
