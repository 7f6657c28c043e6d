#include "core/script/lua/ScriptCallDepth.h"

#include "platform/ThreadStack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace LuaPlus
{

const char* const kScriptCallTooDeep =
    "[LuaState::Call] C stack overflow: script calls through engine functions nest too deeply";

namespace
{

// This thread's nesting, and the lowest address its calls may reach: its
// stack's end plus what the deepest call's own work and its error's
// unwinding keep. Plain data, so that a call reaches it in one lookup.
struct SNesting
{
    int depth;
    bool measured;
    uintptr_t floor;
};
// Initial-exec: one access relative to the thread pointer, no call.
__thread SNesting t_nesting __attribute__((tls_model("initial-exec"))) = {0, false, 0};

void MeasureStack(SNesting& nesting)
{
    nesting.measured = true;
    constexpr size_t kReserve = 256 * 1024;
    const Platform::SThreadStack stack = Platform::GetThreadStack();
    if (stack.size != 0)
        nesting.floor = stack.lowest + std::min(kReserve, stack.size / 4);
}

// One nested call from C into a script, for as long as it runs (a Lua
// error unwinding through it included).
class CNestedCall
{
public:
    CNestedCall() : m_nesting(t_nesting)
    {
        if (!m_nesting.measured)
            MeasureStack(m_nesting);
        // The frame's own address: locals may live elsewhere under a
        // sanitizer.
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        m_entered = m_nesting.depth < kMaxScriptCallDepth && here >= m_nesting.floor;
        if (m_entered)
            ++m_nesting.depth;
    }
    ~CNestedCall()
    {
        if (m_entered)
            --m_nesting.depth;
    }
    CNestedCall(const CNestedCall&) = delete;
    CNestedCall& operator=(const CNestedCall&) = delete;

    bool Entered() const { return m_entered; }

private:
    SNesting& m_nesting;
    bool m_entered = false;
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
