#include "world/BulkRelease.h"

// Defines __GLIBC__ where it applies.
#include <cstddef>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>

namespace
{

// glibc's own default for the largest block kept on a quick list.
constexpr int kDefaultQuickListBytes = 64 * sizeof(size_t) / 4;
int g_depth = 0;

} // namespace

CBulkRelease::CBulkRelease()
{
    // Setting it merges what is parked now, while that is still little.
    if (g_depth++ == 0)
        mallopt(M_MXFAST, 0);
}

CBulkRelease::~CBulkRelease()
{
    if (--g_depth == 0)
        mallopt(M_MXFAST, kDefaultQuickListBytes);
}
#else
CBulkRelease::CBulkRelease() = default;
CBulkRelease::~CBulkRelease() = default;
#endif
