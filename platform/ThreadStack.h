#pragma once

// Where the calling thread's stack lies, for code that bounds how deep its
// calls may go.

#include <cstddef>
#include <cstdint>

namespace Platform
{

struct SThreadStack
{
    // The lowest address calls may reach, and how far the stack reaches up
    // from there; both 0 when not known.
    uintptr_t lowest = 0;
    size_t size = 0;
};

// Asks the system on every call: a caller that needs it often keeps it per
// thread.
SThreadStack GetThreadStack();

} // namespace Platform
