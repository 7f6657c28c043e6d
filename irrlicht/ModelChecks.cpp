#include "irrlicht/ModelChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The words of a line one after the other, without a list of them (a model
// of a million lines is read word by word, allocating nothing).
class CWords
{
public:
    explicit CWords(std::string_view line) : m_line(line) {}

    // The next word; false after the last.
    bool Next(std::string_view& word)
    {
        while (m_at < m_line.size() && IsBlank(m_line[m_at]))
            ++m_at;
        const size_t start = m_at;
        while (m_at < m_line.size() && !IsBlank(m_line[m_at]))
            ++m_at;
        word = m_line.substr(start, m_at - start);
        return m_at > start;
    }

private:
    std::string_view m_line;
    size_t m_at = 0;
};

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    CWords cursor(line);
    for (std::string_view word; cursor.Next(word);)
        words.push_back(word);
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
    // The characters gathered for the index so far, and their value as
    // strtol10 reads them: a minus first, then digits up to the first
    // character that is not one.
    size_t count = 0;
    bool negative = false;
    bool ended = false;
    int64_t value = 0;
    size_t type = 0;
    for (size_t at = 0; at <= word.size(); ++at)
    {
        const char c = at < word.size() ? word[at] : '\0';
        if ((c >= '0' && c <= '9') || c == '-')
        {
            if (count == kMaxIndexCharacters)
                return false;
            if (c == '-')
            {
                negative = negative || count == 0;
                ended = ended || count != 0;
            }
            else if (!ended)
                value = value * 10 + (c - '0');
            ++count;
        }
        else if (c == '/' || c == '\0')
        {
            int64_t index = static_cast<int32_t>(negative ? -value : value);
            index = index < 0 ? index + sizes[type] : index - 1;
            indices[type] = index;
            count = 0;
            negative = ended = false;
            value = 0;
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
    // Most texts hold no control character but their line ends: a loop
    // the compiler makes wide tells.
    unsigned char controlCount = 0;
    for (const char c : text)
        controlCount |= static_cast<unsigned char>(c) < 0x20 && c != '\n' ? 1 : 0;
    const bool controls = controlCount != 0;
    size_t lineNumber = 0;
    size_t at = 0;
    while (at < text.size())
    {
        ++lineNumber;
        // The line's end; a line of a text with control characters (seen
        // in one pass over all of it, before) is looked at byte by byte.
        const void* newline = std::memchr(text.data() + at, '\n', text.size() - at);
        size_t end = newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - text.data())
                                        : text.size();
        for (size_t index = at; controls && index < end; ++index)
        {
            const char c = text[index];
            if (c == '\r')
                end = index;
            // Irrlicht ends lines at a zero byte: such files are not read
            // as written.
            else if (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c))
            {
                reason = "control character in line " + std::to_string(lineNumber);
                return false;
            }
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        CWords words(line);
        std::string_view first;
        // Irrlicht passes over the first line when it begins with a blank.
        if (!words.Next(first) || (lineNumber == 1 && IsBlank(line[0])))
            continue;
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
        std::string_view corner;
        if (!words.Next(corner))
        {
            reason = "face without corners in line " + std::to_string(lineNumber);
            return false;
        }
        do
        {
            // Irrlicht reads a corner from a copy of at most this length.
            int64_t indices[3];
            if (corner.size() > kMaxWordLength || !CornerIndices(corner, sizes, indices))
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
        } while (words.Next(corner));
    }
    return true;
}

namespace
{

// The bytes one value of a PLY property type takes (0 for a type Irrlicht
// does not know).
uint64_t PlyTypeBytes(std::string_view type)
{
    if (type == "char" || type == "uchar" || type == "int8" || type == "uint8")
        return 1;
    if (type == "short" || type == "ushort" || type == "int16" || type == "uint16")
        return 2;
    if (type == "int" || type == "uint" || type == "int32" || type == "uint32" || type == "float" ||
        type == "float32")
        return 4;
    if (type == "double" || type == "float64")
        return 8;
    return 0;
}

} // namespace

// What the elements of a PLY file may lack beyond half their bytes.
constexpr uint64_t kPlySlackBytes = 64 * 1024;

bool CModelChecks::CheckPlyHeader(std::string_view bytes, std::string& reason)
{
    bool binary = false;
    // The least bytes all elements take: each ascii value at least a digit
    // and a blank, each binary one its size (a list its count).
    uint64_t leastBytes = 0;
    uint64_t elementBytes = 0;
    uint64_t elementCount = 0;
    const auto endElement = [&]
    {
        leastBytes += elementCount * std::max<uint64_t>(elementBytes, 1);
        elementBytes = elementCount = 0;
    };
    size_t at = 0;
    for (size_t lineNumber = 1; at < bytes.size(); ++lineNumber)
    {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end == bytes.size())
            break;
        const std::vector<std::string_view> words = Words(bytes.substr(at, end - at));
        at = end + 1;
        if (lineNumber == 1)
        {
            if (words.empty() || words[0] != "ply")
                break;
            continue;
        }
        if (words.empty())
            continue;
        if (words[0] == "format" && words.size() > 1)
            binary = words[1] != "ascii";
        else if (words[0] == "element")
        {
            endElement();
            // Irrlicht reads the count as a 32-bit number.
            elementCount = words.size() > 2 ? static_cast<uint32_t>(IndexValue(words[2])) : 0;
        }
        else if (words[0] == "property" && words.size() > 2)
            elementBytes += binary ? PlyTypeBytes(words[1] == "list" ? words[2] : words[1]) : 2;
        else if (words[0] == "end_header")
        {
            endElement();
            // A line end of "\r\n" is read as one.
            if (at < bytes.size() && bytes[at - 1] == '\r' && bytes[at] == '\n')
                ++at;
            // Some shipped files are a little short, and Irrlicht reads them;
            // what matters is a count far beyond the bytes there.
            if (leastBytes / 2 > bytes.size() - at + kPlySlackBytes)
            {
                reason = "PLY element counts larger than the file holds";
                return false;
            }
            return true;
        }
    }
    reason = "PLY header not ended";
    return false;
}

} // namespace Graphics
