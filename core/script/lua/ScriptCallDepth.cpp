#include "core/script/lua/ScriptCallDepth.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The top of the main thread's stack as the C library saw it at start
// (where argc lies; the arguments and environment sit above it).
extern "C" void* __libc_stack_end;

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
thread_local SNesting t_nesting;

// The lowest address of the main thread's stack, without asking
// pthread_getattr_np: for the main thread it reads the whole of
// /proc/self/maps, a fifth of a millisecond at start-up with the engine's
// libraries mapped. The stack reaches the stack limit below the top of its
// mapping; that top lies above __libc_stack_end by the arguments and the
// environment, which the system holds to a quarter of the limit or 128 KiB,
// whichever is more, so the lowest address is at most the limit, less that
// allowance and a margin for the auxiliary vector, below __libc_stack_end.
// Only for limits up to 16 MiB: the system keeps at least 128 MiB free below
// any stack that size, and a checker running the program (valgrind) gives it
// a stack of up to 16 MiB whatever the limit. 0 when not known this way
// (another thread, or a larger or no limit).
uintptr_t MainThreadStackLowest()
{
    if (gettid() != getpid())
        return 0;
    rlimit limit{};
    constexpr rlim_t kLargestLimit = rlim_t{16} << 20;
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > kLargestLimit)
        return 0;
    const auto top = reinterpret_cast<uintptr_t>(__libc_stack_end);
    const auto extent = static_cast<uintptr_t>(limit.rlim_cur);
    constexpr uintptr_t kLeastArgumentRoom = 128 * 1024;
    constexpr uintptr_t kAuxiliaryMargin = 64 * 1024;
    const uintptr_t taken = std::max(extent / 4, kLeastArgumentRoom) + kAuxiliaryMargin;
    if (taken >= extent || extent - taken >= top)
        return 0;
    return top - (extent - taken);
}

void MeasureStack(SNesting& nesting)
{
    nesting.measured = true;
    constexpr size_t kReserve = 256 * 1024;
    if (const uintptr_t lowest = MainThreadStackLowest())
    {
        const auto size = reinterpret_cast<uintptr_t>(__libc_stack_end) - lowest;
        nesting.floor = lowest + std::min(kReserve, size / 4);
        return;
    }
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* lowest = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &lowest, &size) == 0)
        nesting.floor = reinterpret_cast<uintptr_t>(lowest) + std::min(kReserve, size / 4);
    pthread_attr_destroy(&attributes);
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
