#include "core/script/lua/ScriptCallDepth.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace LuaPlus
{

const char* const kScriptCallTooDeep =
    "[LuaState::Call] C stack overflow: script calls through engine functions nest too deeply";

namespace
{

thread_local int t_depth = 0;

// The lowest address of this thread's stack and how much of it is kept
// for the deepest call's own work and its error's unwinding; read once per
// thread (0 when the system cannot tell).
struct SStackFloor
{
    uintptr_t lowest = 0;
    size_t reserve = 0;
};

const SStackFloor& StackFloor()
{
    thread_local const SStackFloor floor = []
    {
        SStackFloor found;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return found;
        void* lowest = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &lowest, &size) == 0)
        {
            constexpr size_t kReserve = 256 * 1024;
            found.lowest = reinterpret_cast<uintptr_t>(lowest);
            found.reserve = std::min(kReserve, size / 4);
        }
        pthread_attr_destroy(&attributes);
        return found;
    }();
    return floor;
}

bool StackRunsLow()
{
    const SStackFloor& floor = StackFloor();
    // The frame's own address: locals may live elsewhere under a sanitizer.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return floor.lowest != 0 && here < floor.lowest + floor.reserve;
}

// One nested call from C into a script, for as long as it runs (a Lua
// error unwinding through it included).
class CNestedCall
{
public:
    CNestedCall() : m_entered(t_depth < kMaxScriptCallDepth && !StackRunsLow())
    {
        if (m_entered)
            ++t_depth;
    }
    ~CNestedCall()
    {
        if (m_entered)
            --t_depth;
    }
    CNestedCall(const CNestedCall&) = delete;
    CNestedCall& operator=(const CNestedCall&) = delete;

    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

} // namespace

int BoundedPCall(lua_State* L, int nargs, int nresults, int errfunc)
{
    const CNestedCall call;
    if (!call.Entered())
    {
        lua_pop(L, nargs + 1);
        lua_pushstring(L, kScriptCallTooDeep);
        return LUA_ERRRUN;
    }
    return lua_pcall(L, nargs, nresults, errfunc);
}

void BoundedCall(lua_State* L, int nargs, int nresults)
{
    {
        const CNestedCall call;
        if (call.Entered())
        {
            lua_call(L, nargs, nresults);
            return;
        }
    }
    luaL_error(L, "%s", kScriptCallTooDeep);
}

} // namespace LuaPlus
