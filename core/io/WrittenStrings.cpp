#include "core/io/WrittenStrings.h"

#include <cstring>
#include <random>

namespace Misc::Serialization
{

namespace
{

// Strings come from scripts and from files that were loaded: the hash is
// seeded once per process, so that no input can be made to pile its
// strings into one run of slots.
uint64_t Seed()
{
    static const uint64_t seed = []
    {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

uint64_t HashBytes(const void* data, size_t size, uint64_t seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (size * 0x9E3779B97F4A7C15ull);
    for (; size >= 8; bytes += 8, size -= 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        h = (h ^ Mix(word)) * 0x9E3779B97F4A7C15ull;
    }
    // The last bytes in at most two loads (they may overlap), not one by one.
    uint64_t tail = 0;
    if (size >= 4)
    {
        uint32_t first;
        uint32_t last;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + size - 4, 4);
        tail = static_cast<uint64_t>(first) << 32 | last;
    }
    else if (size > 0)
        tail = static_cast<uint64_t>(bytes[0]) << 16 | static_cast<uint64_t>(bytes[size / 2]) << 8 |
               bytes[size - 1];
    return Mix(h ^ tail ^ (static_cast<uint64_t>(size) << 59));
}

} // namespace

template <typename Unit> std::basic_string_view<Unit> CWrittenStrings<Unit>::TextOf(size_t index) const
{
    const size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::basic_string_view<Unit>(m_text).substr(begin, m_ends[index] - begin);
}

template <typename Unit> void CWrittenStrings<Unit>::Grow()
{
    const size_t count = m_slots.empty() ? 1024 : m_slots.size() * 2;
    std::vector<SSlot> slots(count);
    m_shift = 32;
    for (size_t bits = count; bits > 1; bits >>= 1)
        --m_shift;
    // Taken in slot order, the strings come about in the order of their new
    // homes: the new table fills from front to back.
    const size_t mask = count - 1;
    for (const SSlot& slot : m_slots)
    {
        if (slot.index == 0)
            continue;
        size_t at = Home(slot.hash);
        while (slots[at].index != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    m_slots.swap(slots);
}

template <typename Unit> int32_t CWrittenStrings<Unit>::FindOrAdd(std::basic_string_view<Unit> text)
{
    // At most half the slots are taken, so every search ends at an empty one.
    if ((m_ends.size() + 1) * 2 > m_slots.size())
        Grow();
    const uint32_t hash =
        static_cast<uint32_t>(HashBytes(text.data(), text.size() * sizeof(Unit), Seed()) >> 32);
    const size_t mask = m_slots.size() - 1;
    size_t at = Home(hash);
    for (; m_slots[at].index != 0; at = (at + 1) & mask)
    {
        const SSlot& slot = m_slots[at];
        if (slot.hash == hash && TextOf(slot.index - 1) == text)
            return static_cast<int32_t>(slot.index - 1);
    }
    m_text.append(text);
    m_ends.push_back(m_text.size());
    m_slots[at] = SSlot{static_cast<uint32_t>(m_ends.size()), hash};
    return -1;
}

template class CWrittenStrings<char>;
template class CWrittenStrings<char16_t>;

} // namespace Misc::Serialization
