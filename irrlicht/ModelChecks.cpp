#include "irrlicht/ModelChecks.h"

#include <cstdint>
#include <vector>

namespace Graphics
{

namespace
{

// Irrlicht builds each index in a buffer of 16 characters.
constexpr size_t kMaxIndexCharacters = 9;
// Irrlicht copies words into buffers of 512 characters.
constexpr size_t kMaxWordLength = 511;

// The blanks Irrlicht's reader splits words on (within a line).
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        const size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Irrlicht's strtol10 on the digits and minus signs gathered for one index.
int32_t IndexValue(std::string_view text)
{
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return static_cast<int32_t>(negative ? -value : value);
}

// One face corner as Irrlicht reads it ("7", "7/2", "7//3", "-1/-1/-1"):
// the position, texture coordinate and normal indices, 0-based, -1 for one
// not given. False when an index word is too long for Irrlicht's buffer.
bool CornerIndices(std::string_view word, const uint32_t (&sizes)[3], int64_t (&indices)[3])
{
    indices[1] = indices[2] = -1;
    std::string digits;
    size_t type = 0;
    for (size_t at = 0; at <= word.size(); ++at)
    {
        const char c = at < word.size() ? word[at] : '\0';
        if ((c >= '0' && c <= '9') || c == '-')
        {
            if (digits.size() == kMaxIndexCharacters)
                return false;
            digits += c;
        }
        else if (c == '/' || c == '\0')
        {
            int64_t index = IndexValue(digits);
            index = index < 0 ? index + sizes[type] : index - 1;
            indices[type] = index;
            digits.clear();
            if (c == '\0')
            {
                while (++type < 3)
                    indices[type] = -1;
                break;
            }
            type = type == 2 ? 0 : type + 1;
        }
    }
    return true;
}

} // namespace

bool CModelChecks::CheckObj(std::string_view text, std::string& reason)
{
    uint32_t sizes[3] = {0, 0, 0}; // positions, texture coordinates, normals
    size_t lineNumber = 0;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        for (const char c : line)
        {
            // Irrlicht ends lines at a zero byte: such files are not read
            // as written.
            if (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c))
            {
                reason = "control character in line " + std::to_string(lineNumber);
                return false;
            }
        }
        const std::vector<std::string_view> words = Words(line);
        // Irrlicht passes over the first line when it begins with a blank.
        if (words.empty() || (lineNumber == 1 && IsBlank(line[0])))
            continue;
        const std::string_view first = words[0];
        // Lines of too few words read their missing numbers as 0 (a bare
        // "g" or "usemtl" names nothing); no line takes words from the next.
        if (first[0] == 'v')
        {
            const size_t after = static_cast<size_t>(first.data() - line.data()) + 1;
            // A position only with a space right after the "v".
            if (first.size() == 1 && after < line.size() && line[after] == ' ')
                ++sizes[0];
            else if (first.size() > 1 && first[1] == 't')
                ++sizes[1];
            else if (first.size() > 1 && first[1] == 'n')
                ++sizes[2];
            continue;
        }
        if (first[0] != 'f')
            continue;
        if (words.size() < 2)
        {
            reason = "face without corners in line " + std::to_string(lineNumber);
            return false;
        }
        for (size_t corner = 1; corner < words.size(); ++corner)
        {
            // Irrlicht reads a corner from a copy of at most this length.
            int64_t indices[3];
            if (words[corner].size() > kMaxWordLength || !CornerIndices(words[corner], sizes, indices))
            {
                reason = "index too long in line " + std::to_string(lineNumber);
                return false;
            }
            const bool inside = indices[0] >= 0 && indices[0] < sizes[0] &&
                                (indices[1] == -1 || (indices[1] >= 0 && indices[1] < sizes[1])) &&
                                (indices[2] == -1 || (indices[2] >= 0 && indices[2] < sizes[2]));
            if (!inside)
            {
                reason = "face index out of range in line " + std::to_string(lineNumber);
                return false;
            }
        }
    }
    return true;
}

} // namespace Graphics
