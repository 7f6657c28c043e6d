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
    // half of its hash, which settles most mismatches without the text.
    struct SSlot
    {
        uint32_t index = 0;
        uint32_t check = 0;
    };

    std::basic_string_view<Unit> TextOf(size_t index) const;
    void Grow();

    std::basic_string<Unit> m_text;
    std::vector<size_t> m_ends;
    std::vector<uint64_t> m_hashes;
    std::vector<SSlot> m_slots;
};

extern template class CWrittenStrings<char>;
extern template class CWrittenStrings<char16_t>;

} // namespace Misc::Serialization
