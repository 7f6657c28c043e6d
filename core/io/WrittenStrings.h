#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Misc::Serialization
{

// The distinct strings a compressed archive has written, each with its
// index in order of first appearance, so that a repeat is written as a
// reference. A save writes every entity's id and name once, and most of
// them never come again: the text of all of them lies in one block and the
// lookup is one open-addressing table of hashes, so a string costs no
// allocation of its own and the end of a save frees a few blocks, not one
// per string.
template <typename Unit> class CWrittenStrings
{
public:
    // The index of the equal string written before; otherwise -1, and the
    // text is taken as the next index.
    int32_t FindOrAdd(std::basic_string_view<Unit> text);
    size_t size() const { return m_ends.size(); }

private:
    // A slot holds a string's index + 1 (0 for an empty slot) and the high
    // half of its hash. Its first bits are the slot a search starts at, so
    // the table doubles in one pass over the slots in order, and the rest
    // settle most mismatches without the text.
    struct SSlot
    {
        uint32_t index = 0;
        uint32_t hash = 0;
    };

    std::basic_string_view<Unit> TextOf(size_t index) const;
    size_t Home(uint32_t hash) const { return m_shift == 32 ? 0 : hash >> m_shift; }
    void Grow();

    std::basic_string<Unit> m_text;
    std::vector<size_t> m_ends;
    std::vector<SSlot> m_slots;
    // 32 less the bits of a slot's number.
    unsigned m_shift = 32;
};

extern template class CWrittenStrings<char>;
extern template class CWrittenStrings<char16_t>;

} // namespace Misc::Serialization
