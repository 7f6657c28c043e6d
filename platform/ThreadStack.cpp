#include "platform/ThreadStack.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

// The top of the main thread's stack as the C library saw it at start
// (where argc lies; the arguments and environment sit above it).
extern "C" void* __libc_stack_end;

namespace Platform
{

namespace
{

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

} // namespace

SThreadStack GetThreadStack()
{
    SThreadStack stack;
    if (const uintptr_t lowest = MainThreadStackLowest())
    {
        stack.lowest = lowest;
        stack.size = reinterpret_cast<uintptr_t>(__libc_stack_end) - lowest;
        return stack;
    }
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return stack;
    void* lowest = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &lowest, &size) == 0)
    {
        stack.lowest = reinterpret_cast<uintptr_t>(lowest);
        stack.size = size;
    }
    pthread_attr_destroy(&attributes);
    return stack;
}

} // namespace Platform
