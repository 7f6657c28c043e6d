#include "platform/Heap.h"

// Defines __GLIBC__ where it applies.
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform
{

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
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

void KeepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

} // namespace Platform
