#include "app/meshreader/ReadBudgetFile.h"

#include <algorithm>
#include <cstring>

namespace MeshReader
{

namespace
{

// What a loader may read: this many times the file, plus a fixed amount;
// and as many calls (some loaders read a byte at a time).
constexpr uint64_t kReadsOfEachByte = 16;
constexpr uint64_t kFixedBytes = 4u * 1024 * 1024;
constexpr uint64_t kCallsForEachByte = 2;
constexpr uint64_t kFixedCalls = 64 * 1024;

} // namespace

CReadBudgetFile::CReadBudgetFile(const irr::io::path& name, std::string_view bytes,
                                 std::function<void()> onLooping)
    : m_name(name), m_bytes(bytes), m_bytesLeft(kReadsOfEachByte * bytes.size() + kFixedBytes),
      m_callsLeft(kCallsForEachByte * bytes.size() + kFixedCalls), m_onLooping(std::move(onLooping))
{
}

void CReadBudgetFile::Spend(uint64_t bytes)
{
    if (bytes > m_bytesLeft || m_callsLeft == 0)
        m_onLooping();
    m_bytesLeft -= bytes;
    --m_callsLeft;
}

irr::s32 CReadBudgetFile::read(void* buffer, irr::u32 sizeToRead)
{
    const size_t count = std::min<size_t>(sizeToRead, m_bytes.size() - m_position);
    Spend(count);
    if (count > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<irr::s32>(count);
}

bool CReadBudgetFile::seek(long finalPos, bool relativeMovement)
{
    Spend(0);
    const long target = relativeMovement ? static_cast<long>(m_position) + finalPos : finalPos;
    if (target < 0 || static_cast<size_t>(target) > m_bytes.size())
        return false;
    m_position = static_cast<size_t>(target);
    return true;
}

} // namespace MeshReader
