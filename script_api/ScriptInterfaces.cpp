#include "script_api/ScriptInterfaces.h"

#include "script_api/core/IApp.h"
#include "script_api/core/IEvents.h"
#include "script_api/core/ILog.h"
#include "script_api/core/IMisc.h"
#include "script_api/core/IState.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/graphics/IGraphics.h"
#include "script_api/input/IKey.h"
#include "script_api/input/IMouse.h"
#include "script_api/skin/ISkin.h"
#include "script_api/physics/IPhysics.h"
#include "script_api/sound/ISound.h"
#include "script_api/world/IWorld.h"

namespace
{

// Holds the state's collector while the interfaces are built: everything
// they make stays, and the collector's steps between the allocations (some
// fifteen hundred functions, each a closure, a userdata and a name) would
// only walk it. A collector a script had stopped stays stopped.
class CCollectorPause
{
public:
    explicit CCollectorPause(lua_State* L) : m_L(L), m_wasRunning(IsRunning(L))
    {
        if (m_wasRunning)
            lua_gc(m_L, LUA_GCSTOP, 0);
    }
    ~CCollectorPause()
    {
        if (m_wasRunning)
            lua_gc(m_L, LUA_GCRESTART, 0);
    }
    CCollectorPause(const CCollectorPause&) = delete;
    CCollectorPause& operator=(const CCollectorPause&) = delete;

private:
    static bool IsRunning(lua_State* L)
    {
#ifdef LUA_GCISRUNNING
        return lua_gc(L, LUA_GCISRUNNING, 0) != 0;
#else
        // Stock Lua 5.1 cannot tell (the benchmarks' comparison build): the
        // collector is left alone.
        static_cast<void>(L);
        return false;
#endif
    }

    lua_State* m_L;
    bool m_wasRunning;
};

} // namespace

void RegisterScriptInterfaces(LuaPlus::LuaState* state)
{
    const CCollectorPause pause(state->GetCState());
    RegisterIApp(state);
    RegisterIMisc(state);
    RegisterILog(state);
    RegisterIState(state);
    RegisterIEvents(state);
    RegisterIGraphics(state);
    RegisterISkin(state);
    RegisterIPhysics(state);
    RegisterISound(state);
    RegisterIKey(state);
    RegisterIMouse(state);
    RegisterIWorld(state);
    InstallScriptFastCalls(state);
}
