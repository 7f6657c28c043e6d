/*
 * Resolves the engine object and the parts that script functions use, in two forms: the Find
 * functions answer null when a part is missing, and the Get functions throw a CKVOError instead.
 * Every lookup starts again from CScriptManager::GetInstance on each call, so nothing is held
 * between calls.
 */
#include "script_api/core/EngineAccess.h"

#include "core/app/Application.h"
#include "core/foundation/KVOError.h"
#include "core/script/ScriptManager.h"
#include "core/script/lua/LuaState.h"
#include "graphics/engine/GraphicsEngine.h"
#include "graphics/engine/GraphicsPorts.h"

CScriptManager& GetScriptEngine()
{
    CScriptManager* engine = CScriptManager::GetInstance();
    if (engine == nullptr)
        throw Misc::Error::CKVOError(L"[CScriptManager::GetInstance] There is no engine object");
    return *engine;
}

CApplication& GetScriptApplication()
{
    return *GetScriptEngine().GetApplication();
}

Graphics::CGraphicsEngine* FindScriptGraphicsEngine()
{
    return GetScriptEngine().GetPart<Graphics::CGraphicsEngine>();
}

Graphics::CGraphicsEngine& GetScriptGraphicsEngine()
{
    Graphics::CGraphicsEngine* graphics = FindScriptGraphicsEngine();
    if (graphics == nullptr)
        throw Misc::Error::CKVOError(L"[CScriptManager::GetGraphicsEngine] There is no graphics engine");
    return *graphics;
}

Graphics::IWorldGraphics* FindScriptWorldGraphics()
{
    return Graphics::WorldGraphicsOf(FindScriptGraphicsEngine());
}

Graphics::IWorldGraphics& GetScriptWorldGraphics()
{
    return *Graphics::WorldGraphicsOf(&GetScriptGraphicsEngine());
}

bool IsMainScriptThread(lua_State* L)
{
    // With no engine or no main state, no thread counts as the main one, so the guard answers
    // false rather than throwing.
    const CScriptManager* engine = CScriptManager::GetInstance();
    const LuaPlus::LuaState* mainState = engine != nullptr ? engine->GetMainState() : nullptr;
    return mainState != nullptr && L == mainState->GetCState();
}
