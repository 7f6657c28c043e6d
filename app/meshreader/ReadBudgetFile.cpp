#include "app/meshreader/ReadBudgetFile.h"

#include <algorithm>
#include <cstring>

namespace MeshReader
{

namespace
{

// What a loader may read: this many times the file, plus a fixed amount; a
// call costs as much as reading this many bytes.
constexpr uint64_t kReadsOfEachByte = 16;
constexpr uint64_t kFixedBytes = 4u * 1024 * 1024;
constexpr uint64_t kCallBytes = 64;

} // namespace

CReadBudgetFile::CReadBudgetFile(const irr::io::path& name, std::string_view bytes,
                                 std::function<void()> onLooping)
    : m_name(name), m_bytes(bytes), m_left(kReadsOfEachByte * bytes.size() + kFixedBytes),
      m_onLooping(std::move(onLooping))
{
}

void CReadBudgetFile::Spend(uint64_t cost)
{
    if (cost > m_left)
        m_onLooping();
    m_left -= std::min(cost, m_left);
}

irr::s32 CReadBudgetFile::read(void* buffer, irr::u32 sizeToRead)
{
    const size_t count = std::min<size_t>(sizeToRead, m_bytes.size() - m_position);
    Spend(kCallBytes + count);
    if (count > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<irr::s32>(count);
}

bool CReadBudgetFile::seek(long finalPos, bool relativeMovement)
{
    Spend(kCallBytes);
    const long target = relativeMovement ? static_cast<long>(m_position) + finalPos : finalPos;
    if (target < 0 || static_cast<size_t>(target) > m_bytes.size())
        return false;
    m_position = static_cast<size_t>(target);
    return true;
}

} // namespace MeshReader
