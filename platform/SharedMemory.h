#pragma once

// A block of memory that a process shares with a child it does not trust:
// an anonymous memory file of a size fixed when it is made. The child
// inherits its descriptor (CChildProcess::Start) and maps it itself.
//
// Neither side can shrink the block, so a mapping of it never loses its
// pages under the other side (which would fault); only the maker grows a
// block made growable (the child's files may not grow). A block made for
// the child to read only cannot be written by the child at all, not even by
// mapping it again, while the maker's own mapping stays writable; such a
// block never grows. Pages are taken from the system as they are first
// written and kept with the block.

#include <cstddef>

namespace Platform
{

class CSharedMemory
{
public:
    enum class EChildAccess
    {
        ReadOnly,
        ReadWrite,
    };

    CSharedMemory() = default;
    ~CSharedMemory();
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    // Makes a block of size bytes and maps all of it here (writable where
    // the child only reads it; read-only where the child writes it). False
    // when the system cannot make or seal one (nothing is left made). A
    // block the child writes may be made growable.
    bool Create(const char* name, size_t size, EChildAccess child, bool growable = false);

    // Grows a growable block this side made to at least size bytes and
    // maps all of it here; false (the block as it was) when it cannot.
    bool Grow(size_t size);

    // Takes a block made by the parent, by the descriptor inherited;
    // nothing is mapped until Map asks for it.
    void Attach(int descriptor, bool writable);

    // Makes the first size bytes of an attached block reachable (the
    // mapping only grows); null when the block is smaller or cannot be
    // mapped.
    char* Map(size_t size);

    // The size of the block (0 when there is none).
    size_t GetSize() const;

    // The mapped bytes (null before anything is mapped) and their count.
    char* Data() const { return m_data; }
    size_t GetMappedSize() const { return m_mapped; }
    int GetDescriptor() const { return m_descriptor; }

    // Unmaps and closes the block.
    void Release();

private:
    int m_descriptor = -1;
    bool m_writable = false;
    char* m_data = nullptr;
    size_t m_mapped = 0;
};

} // namespace Platform
