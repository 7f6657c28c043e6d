#include "graphics/meshes/MapFile.h"

#include "irrlicht/ModelChecks.h"

#include <irrlicht.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace Graphics::MapFile
{

using namespace irr;

namespace
{

constexpr int kLumps = CModelChecks::kMapLumps;
constexpr long kHeaderBytes = 8 + 8 * kLumps;

enum
{
    kTextures = 1,
    kModels = 7,
    kFaces = 13
};
constexpr size_t kTextureRecord = 72;
constexpr size_t kModelRecord = 40;
constexpr size_t kFaceRecord = 104;

int32_t I32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
    return static_cast<int32_t>(value);
}

void PutI32(char* at, int32_t value)
{
    for (size_t k = 0; k < 4; ++k)
        at[k] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xff);
}

bool ReadAt(io::IReadFile* file, long offset, long size, char* into)
{
    return file->seek(offset) && (size == 0 || file->read(into, static_cast<u32>(size)) == size);
}

// The records of one lump of the checked bytes.
struct SLump
{
    size_t offset = 0;
    size_t count = 0;
};

SLump LumpOf(std::string_view bytes, int lump, size_t record)
{
    const int32_t length = I32(bytes, 12 + 8 * static_cast<size_t>(lump));
    if (length <= 0)
        return SLump();
    return SLump{static_cast<size_t>(I32(bytes, 8 + 8 * static_cast<size_t>(lump))),
                 static_cast<size_t>(length) / record};
}

// Whether Irrlicht's lookup of a texture by name (its file name without
// the extension, then each image extension it tries in turn) found a file.
bool TextureFileOpened(const std::string& name, const std::function<bool(const std::string&)>& opened)
{
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    // Images Irrlicht makes itself.
    if (stem == "$whiteimage" || stem == "$redimage" || stem == "$blueimage" || stem == "$checkerimage")
        return true;
    if (stem == "$lightmap")
        return false;
    for (const char* extension : {".jpg", ".jpeg", ".png", ".dds", ".tga", ".bmp", ".pcx"})
    {
        if (opened(stem + extension))
            return true;
    }
    return false;
}

} // namespace

bool ReadLumpsIrrlichtReads(io::IReadFile* file, long limit, std::string& bytes)
{
    const long size = file->getSize();
    if (size < 0 || size > limit)
        return false;
    const auto readWhole = [&]
    {
        bytes.resize(static_cast<size_t>(size));
        return ReadAt(file, 0, size, bytes.data());
    };
    char header[kHeaderBytes];
    if (size < kHeaderBytes)
        return readWhole();
    if (!ReadAt(file, 0, kHeaderBytes, header))
        return false;
    const std::string_view given(header, sizeof header);
    // The lumps read, by where they lie in the file: {offset, length, lump}.
    std::vector<std::array<long, 3>> spans;
    long total = kHeaderBytes;
    for (int lump = 0; lump < kLumps; ++lump)
    {
        if (!CModelChecks::IrrlichtReadsMapLump(lump))
            continue;
        const long offset = I32(given, 8 + 8 * static_cast<size_t>(lump));
        const long length = I32(given, 12 + 8 * static_cast<size_t>(lump));
        if (length < 0 || (length > 0 && (offset < 0 || length > size - offset)))
            return readWhole();
        if (length > 0)
            spans.push_back({offset, length, lump});
        total += length;
    }
    // Lumps that share bytes stay as they are, so that what the check
    // changes in one (a number that is not finite) shows in the other as
    // the whole file would show it.
    std::sort(spans.begin(), spans.end());
    for (size_t index = 1; index < spans.size(); ++index)
    {
        if (spans[index][0] < spans[index - 1][0] + spans[index - 1][1])
            return readWhole();
    }
    // (Every lump not read is empty: offset and length 0.)
    bytes.assign(static_cast<size_t>(total), '\0');
    std::memcpy(bytes.data(), header, 8);
    // In the order they lie in the file: a file read as a stream (an
    // archive's entry) only ever steps forwards.
    long at = kHeaderBytes;
    for (const auto& [offset, length, lump] : spans)
    {
        if (!ReadAt(file, offset, length, bytes.data() + at))
            return false;
        char* entry = bytes.data() + 8 + 8 * lump;
        PutI32(entry, static_cast<int32_t>(at));
        PutI32(entry + 4, static_cast<int32_t>(length));
        at += length;
    }
    // A stream is checked at its end (an archive entry's size and checksum):
    // it is read to there.
    char last = 0;
    const long end = spans.empty() ? kHeaderBytes : spans.back()[0] + spans.back()[1];
    return end == size || ReadAt(file, size - 1, 1, &last);
}

SDroppedFaces FindDroppedFaces(std::string_view bytes, scene::IQ3LevelMesh& level,
                               const std::function<bool(const std::string&)>& opened)
{
    SDroppedFaces result;
    const SLump textures = LumpOf(bytes, kTextures, kTextureRecord);
    const SLump models = LumpOf(bytes, kModels, kModelRecord);
    const SLump faces = LumpOf(bytes, kFaces, kFaceRecord);
    // The faces some model builds (the check keeps every range inside the
    // list); a face in two ranges counts once.
    std::vector<bool> built(faces.count, false);
    for (size_t model = 0; model < models.count; ++model)
    {
        const size_t record = models.offset + model * kModelRecord;
        const int32_t first = I32(bytes, record + 24), count = I32(bytes, record + 28);
        for (int32_t face = first; count > 0 && face < first + count; ++face)
            built[static_cast<size_t>(face)] = true;
    }
    // Per texture: 0 not looked at yet, 1 found, 2 missing.
    std::vector<uint8_t> state(textures.count, 0);
    for (size_t face = 0; face < faces.count; ++face)
    {
        const size_t record = faces.offset + face * kFaceRecord;
        const int32_t type = I32(bytes, record + 8);
        if (!built[face] || type < 1 || type > 3)
            continue;
        ++result.built;
        const int32_t texture = I32(bytes, record);
        if (texture < 0 || static_cast<size_t>(texture) >= textures.count)
        {
            ++result.dropped;
            continue;
        }
        uint8_t& known = state[static_cast<size_t>(texture)];
        if (known == 0)
        {
            const char* field =
                bytes.data() + textures.offset + static_cast<size_t>(texture) * kTextureRecord;
            const std::string name(field, strnlen(field, 64));
            // A shader of the level draws the face whatever its texture.
            const bool found =
                TextureFileOpened(name, opened) || level.getShader(name.c_str(), false) != nullptr;
            known = found ? 1 : 2;
            if (!found)
                result.missingTextures.push_back(name);
        }
        if (known == 2)
            ++result.dropped;
    }
    return result;
}

std::string DescribeDroppedFaces(const std::string& mapName, const SDroppedFaces& faces)
{
    constexpr size_t kNamed = 12;
    std::string text = "Map [" + mapName + "]: " + std::to_string(faces.dropped) + " of " +
                       std::to_string(faces.built) +
                       " faces dropped, their textures not found (a map needs its texture archives mounted)";
    for (size_t index = 0; index < faces.missingTextures.size() && index < kNamed; ++index)
        text += (index == 0 ? ": " : ", ") + faces.missingTextures[index];
    if (faces.missingTextures.size() > kNamed)
        text += " and " + std::to_string(faces.missingTextures.size() - kNamed) + " more";
    return text;
}

} // namespace Graphics::MapFile
