/*
 * Wraps an anonymous memory file shared with a child. Create makes, sizes, maps and seals one,
 * while Attach takes an inherited descriptor and leaves mapping to Map. m_data and m_mapped
 * describe the single current mapping, which Map only replaces with a larger one. Grow enlarges
 * the file and then remaps through Map. Release undoes everything and runs first in Create and
 * Attach.
 */
#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

CSharedMemory::~CSharedMemory()
{
    Release();
}

void CSharedMemory::Release()
{
    if (m_data != nullptr)
        ::munmap(m_data, m_mapped);
    // Each field is reset, so a second call finds nothing to undo.
    m_data = nullptr;
    m_mapped = 0;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool CSharedMemory::Create(const char* name, size_t size, EChildAccess child, bool growable)
{
    Release();
    if (size == 0)
        return false;
    m_descriptor = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (m_descriptor < 0)
        return false;
    // The maker's mapping is writable exactly when the child only reads, and Grow refuses a block
    // mapped writable here, so only child-writable blocks grow.
    m_writable = child == EChildAccess::ReadOnly;
    void* mapped = MAP_FAILED;
    if (::ftruncate(m_descriptor, static_cast<off_t>(size)) == 0)
        mapped = ::mmap(nullptr, size, m_writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                        m_descriptor, 0);
    // A failed resize leaves mapped as MAP_FAILED, so both failures release the descriptor here.
    if (mapped == MAP_FAILED)
    {
        Release();
        return false;
    }
    m_data = static_cast<char*>(mapped);
    m_mapped = size;
    // Sealed after this side's mapping is made: a future-write seal leaves
    // writable mappings made before it as they are and refuses every later
    // write, mapping or hole punched through any descriptor of the block.
    int seals = F_SEAL_SHRINK | F_SEAL_SEAL;
    if (child == EChildAccess::ReadOnly)
        seals |= F_SEAL_FUTURE_WRITE;
    // A child-read-only block is sealed against growing whatever growable says.
    if (child == EChildAccess::ReadOnly || !growable)
        seals |= F_SEAL_GROW;
    if (::fcntl(m_descriptor, F_ADD_SEALS, seals) != 0)
    {
        Release();
        return false;
    }
    return true;
}

size_t CSharedMemory::GetSize() const
{
    struct stat status
    {
    };
    // 0 stands for both no block and a failed fstat.
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0 || status.st_size < 0)
        return 0;
    return static_cast<size_t>(status.st_size);
}

bool CSharedMemory::Grow(size_t size)
{
    if (m_descriptor < 0 || m_writable)
        return false;
    // The file is only ever enlarged; a size within it just widens the mapping.
    if (size > GetSize() && ::ftruncate(m_descriptor, static_cast<off_t>(size)) != 0)
        return false;
    return Map(size) != nullptr;
}

void CSharedMemory::Attach(int descriptor, bool writable)
{
    Release();
    m_descriptor = descriptor;
    m_writable = writable;
}

char* CSharedMemory::Map(size_t size)
{
    // A size 0 request with nothing mapped returns null here.
    if (size <= m_mapped)
        return m_data;
    struct stat status
    {
    };
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0 || status.st_size < 0 ||
        static_cast<size_t>(status.st_size) < size)
        return nullptr;
    // Grown to whole pages; a new, larger mapping replaces the old.
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    // With 4096-byte pages, 5000 rounds to 8192, then is cut to a 6000-byte file's size, so the
    // mapping never passes the file's end.
    size_t length = (size + pageSize - 1) / pageSize * pageSize;
    if (length > static_cast<size_t>(status.st_size))
        length = static_cast<size_t>(status.st_size);
    void* mapped =
        ::mmap(nullptr, length, m_writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, m_descriptor, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // The old mapping goes only once the new one exists, so a failure keeps the previous pointer
    // usable.
    if (m_data != nullptr)
        ::munmap(m_data, m_mapped);
    m_data = static_cast<char*>(mapped);
    m_mapped = length;
    return m_data;
}

} // namespace Platform
