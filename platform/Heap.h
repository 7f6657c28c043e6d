#pragma once

// How the C library's heap keeps and gives back what is freed.

namespace Platform
{

// While one is alive, the C library's heap merges every small block freed
// with its free neighbours at once, instead of parking it on a quick list.
// Releasing a large world frees hundreds of thousands of small blocks
// (scene nodes' list links, names, ids, bodies' parts): parked, they are all
// merged at the next large request in one pass over memory the release has
// long left, which is a cache miss per block and grows faster than the
// world. Merged as they go, each block's neighbours are mostly the parts of
// the same entity, freed a moment before.
//
// Main thread only; nested scopes keep the setting until the outermost
// ends. On heaps other than glibc's, and under the address sanitizer (which
// has its own), it does nothing.
class CBulkRelease
{
public:
    CBulkRelease();
    ~CBulkRelease();
    CBulkRelease(const CBulkRelease&) = delete;
    CBulkRelease& operator=(const CBulkRelease&) = delete;
};

// Large blocks stay in the heap once freed, for a process that allocates
// and frees the same large blocks over and over: they are neither handed
// back to the system nor faulted in again each time. On heaps other than
// glibc's it does nothing.
void KeepLargeBlocksInHeap();

} // namespace Platform
