// The checks of the Quake formats that the engine reads in its own process
// (MD2 and MD3 models and Quake 3 maps), and of the chunk trees of B3D and
// 3DS files. Field layouts are the formats' own
// (all little-endian 32-bit words unless noted).
#include "irrlicht/ModelChecks.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <algorithm>

namespace Graphics
{

namespace
{

int32_t I32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
    return static_cast<int32_t>(value);
}

uint16_t U16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// Numbers that are not finite among count floats from the offset become 0:
// odd, but no reason to refuse the file (a shipped map's lightmap
// coordinates carry some).
void MakeFinite(std::string& bytes, size_t at, size_t count)
{
    for (size_t k = 0; k < count; ++k)
    {
        const int32_t bits = I32(bytes, at + 4 * k);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            std::memset(bytes.data() + at + 4 * k, 0, 4);
    }
}

void PutI32(std::string& bytes, size_t at, int32_t value)
{
    for (size_t k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * k)) & 0xff);
}

// A name field of the given width holds a zero byte.
bool Terminated(std::string_view bytes, size_t at, size_t width)
{
    return std::memchr(bytes.data() + at, 0, width) != nullptr;
}

// count records of size bytes from offset lie inside the first end bytes.
bool Inside(int64_t offset, int64_t count, int64_t size, int64_t end)
{
    return offset >= 0 && count >= 0 && size > 0 && count <= (end - offset) / size && offset <= end;
}

bool Refuse(std::string& reason, const std::string& why)
{
    reason = why;
    return false;
}

// Quake 2's normal table has this many entries.
constexpr int kMd2Normals = 162;

} // namespace

namespace
{

// B3D: a 4-byte tag and a 32-bit length. Chunks that hold others: BB3D
// (after its version), NODE (after its name and placement) and MESH (after
// its brush).
bool B3dChunks(std::string_view bytes, int64_t from, int64_t to, int depth, std::string& reason)
{
    if (depth > 64)
        return Refuse(reason, "B3D chunks nested too deep");
    int64_t at = from;
    while (at < to)
    {
        if (to - at < 8)
            return Refuse(reason, "B3D chunk header past its parent");
        const std::string_view tag = bytes.substr(static_cast<size_t>(at), 4);
        const int64_t length = I32(bytes, static_cast<size_t>(at) + 4);
        const int64_t start = at + 8;
        if (length < 0 || length > to - start)
            return Refuse(reason, "B3D chunk " + std::string(tag) + " runs past its parent");
        int64_t inner = -1;
        if (tag == "BB3D" || tag == "MESH")
            inner = start + 4;
        else if (tag == "NODE")
        {
            const void* zero = std::memchr(bytes.data() + start, 0, static_cast<size_t>(length));
            if (zero == nullptr)
                return Refuse(reason, "B3D node name not terminated");
            inner = static_cast<const char*>(zero) - bytes.data() + 1 + 40;
        }
        if (inner >= 0)
        {
            if (inner > start + length)
                return Refuse(reason, "B3D chunk " + std::string(tag) + " too short");
            if (!B3dChunks(bytes, inner, start + length, depth + 1, reason))
                return false;
        }
        at = start + length;
    }
    return true;
}

// 3DS: a 16-bit id and a 32-bit length that counts the 6 header bytes.
bool ChunksOf3ds(std::string_view bytes, int64_t from, int64_t to, int depth, std::string& reason)
{
    if (depth > 32)
        return Refuse(reason, "3DS chunks nested too deep");
    int64_t at = from;
    while (at < to)
    {
        if (to - at < 6)
            return Refuse(reason, "3DS chunk header past its parent");
        const uint16_t id = U16(bytes, static_cast<size_t>(at));
        const int64_t length = static_cast<uint32_t>(I32(bytes, static_cast<size_t>(at) + 2));
        if (length < 6 || length > to - at)
            return Refuse(reason, "3DS chunk runs past its parent");
        int64_t inner = -1;
        // The main chunk, the editor, materials, meshes and key frames hold
        // chunks; an object holds its name first.
        if (id == 0x4D4D || id == 0x3D3D || id == 0xAFFF || id == 0x4100 || id == 0xB000)
            inner = at + 6;
        else if (id == 0x4000)
        {
            const void* zero = std::memchr(bytes.data() + at + 6, 0, static_cast<size_t>(length - 6));
            if (zero == nullptr)
                return Refuse(reason, "3DS object name not terminated");
            inner = static_cast<const char*>(zero) - bytes.data() + 1;
        }
        if (inner >= 0 && !ChunksOf3ds(bytes, inner, at + length, depth + 1, reason))
            return false;
        at += length;
    }
    return true;
}

} // namespace

bool CModelChecks::CheckB3dChunks(std::string_view bytes, std::string& reason)
{
    if (bytes.size() < 12 || bytes.substr(0, 4) != "BB3D")
        return Refuse(reason, "not a B3D file");
    return B3dChunks(bytes, 0, static_cast<int64_t>(bytes.size()), 0, reason);
}

bool CModelChecks::Check3dsChunks(std::string_view bytes, std::string& reason)
{
    if (bytes.size() < 6 || U16(bytes, 0) != 0x4D4D)
        return Refuse(reason, "not a 3DS file");
    return ChunksOf3ds(bytes, 0, static_cast<int64_t>(bytes.size()), 0, reason);
}

namespace
{

// Adds to a total that saturates far above every budget.
void AddCost(uint64_t& total, uint64_t cost)
{
    constexpr uint64_t kCeiling = uint64_t{1} << 62;
    total = cost >= kCeiling - total ? kCeiling : total + cost;
}

// count records of size bytes at the position lie inside a file of the
// size (positions as Irrlicht seeks to them, never below 0).
bool InsideFile(uint64_t at, int64_t count, int64_t size, int64_t fileSize)
{
    return count >= 0 && at <= static_cast<uint64_t>(fileSize) &&
           static_cast<uint64_t>(count) <=
               (static_cast<uint64_t>(fileSize) - at) / static_cast<uint64_t>(size);
}

// Irrlicht 1.8.5's MD2 loader reads each frame into a buffer on its stack
// of room for 2,048 vertices and 128 bytes.
constexpr int32_t kMd2FrameBuffer = 2048 * 4 + 128;
// The size of Irrlicht's per-frame vertex (position and normal, 4 bytes)
// and of its interpolated vertex and index.
constexpr uint64_t kMd2FrameVertex = 4;
constexpr uint64_t kMd2Vertex = 36 + 2;

// Irrlicht's map loader tessellates every patch at this level.
constexpr uint64_t kPatchLevel = 8;
// The size of the vertex Irrlicht builds maps of (and of its index), and
// of the double-precision control point it tessellates patches from.
constexpr uint64_t kMapVertex = 44;
constexpr uint64_t kMapIndex = 2;
constexpr uint64_t kControlPoint = 96;

} // namespace

bool CModelChecks::CheckMd2(std::string& bytes, std::string& reason)
{
    // What Irrlicht 1.8.5's loader reads: the header's counts and the
    // offsets of the texture coordinates, the triangles and the frames.
    // Skins, drawing commands and the end offset are never read.
    constexpr size_t kHeader = 68;
    const int64_t size = static_cast<int64_t>(bytes.size());
    if (bytes.size() < kHeader || bytes.substr(0, 4) != "IDP2" || I32(bytes, 4) != 8)
        return Refuse(reason, "not an MD2 file of version 8");
    const int32_t frameSize = I32(bytes, 16);
    const int32_t vertices = I32(bytes, 24), coordinates = I32(bytes, 28);
    const int32_t triangles = I32(bytes, 32), frames = I32(bytes, 40);
    const int32_t coordinatesAt = I32(bytes, 48), trianglesAt = I32(bytes, 52), framesAt = I32(bytes, 56);
    // Texture coordinates are divided by the skin's size: a size of 0
    // would make them infinite.
    for (size_t at : {size_t{8}, size_t{12}})
    {
        if (I32(bytes, at) == 0)
            PutI32(bytes, at, 1);
    }
    // Irrlicht shows frame 0 at once, and bounds every frame by its first
    // vertex; it reads no model without texture coordinates or triangles.
    if (vertices < 1 || coordinates < 1 || triangles < 1 || frames < 1)
        return Refuse(reason, "MD2 count out of range");
    if (frameSize > kMd2FrameBuffer || frameSize < 40 || vertices > (frameSize - 40) / 4)
        return Refuse(reason, "MD2 frame size does not hold its vertices or exceeds Irrlicht's frame buffer");
    if (!Inside(coordinatesAt, coordinates, 4, size) || !Inside(trianglesAt, triangles, 12, size) ||
        !Inside(framesAt, frames, frameSize, size))
        return Refuse(reason, "MD2 record outside the file");
    // Irrlicht keeps every frame's vertices for every triangle corner.
    uint64_t memory = 0;
    AddCost(memory, static_cast<uint64_t>(frames) *
                        (3 * static_cast<uint64_t>(triangles) + static_cast<uint64_t>(vertices)) *
                        kMd2FrameVertex);
    AddCost(memory, 3 * static_cast<uint64_t>(triangles) * kMd2Vertex);
    if (memory > kMaxMeshBytes)
        return Refuse(reason, "MD2 frames and triangles take more than " +
                                  std::to_string(kMaxMeshBytes >> 20) + " MiB to build");
    // Corners name a vertex of the frame as read and a texture coordinate.
    const int32_t frameVertices = (frameSize - 40) / 4;
    for (int32_t triangle = 0; triangle < triangles; ++triangle)
    {
        const size_t at = static_cast<size_t>(trianglesAt) + 12u * static_cast<size_t>(triangle);
        for (size_t corner = 0; corner < 3; ++corner)
        {
            if (U16(bytes, at + 2 * corner) >= frameVertices ||
                U16(bytes, at + 6 + 2 * corner) >= coordinates)
                return Refuse(reason, "MD2 triangle " + std::to_string(triangle) + " names a missing corner");
        }
    }
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        const size_t at =
            static_cast<size_t>(framesAt) + static_cast<size_t>(frameSize) * static_cast<size_t>(frame);
        MakeFinite(bytes, at, 6);
        // A normal past the table becomes the table's first.
        for (int32_t vertex = 0; vertex < frameVertices; ++vertex)
        {
            char& normal = bytes[at + 40 + 4 * static_cast<size_t>(vertex) + 3];
            if (static_cast<uint8_t>(normal) >= kMd2Normals)
                normal = 0;
        }
    }
    return true;
}

bool CModelChecks::CheckMd3(std::string& bytes, std::string& reason)
{
    // What Irrlicht 1.8.5's loader reads: the header's counts, the tags,
    // and each surface's header, shaders, texture coordinates, vertices
    // (for every frame of the model) and triangles. The model's name and
    // version, the frames' records and the surfaces' names, idents and
    // frame counts are never read; the surfaces follow one another by
    // their end offsets, counted from the header's last offset.
    constexpr int64_t kHeader = 108;
    constexpr int64_t kSurfaceHeader = 108;
    const int64_t size = static_cast<int64_t>(bytes.size());
    if (size < kHeader || bytes.substr(0, 4) != "IDP3")
        return Refuse(reason, "not an MD3 file");
    const int32_t frames = I32(bytes, 76), tags = I32(bytes, 80), surfaces = I32(bytes, 84);
    const int32_t tagsAt = I32(bytes, 96);
    if (frames < 0 || tags < 0 || surfaces < 0)
        return Refuse(reason, "MD3 count out of range");
    const int64_t allTags = static_cast<int64_t>(tags) * frames;
    if (allTags > 0 && !Inside(tagsAt, allTags, 112, size))
        return Refuse(reason, "MD3 record outside the file");
    uint64_t memory = 0;
    AddCost(memory, 128 * static_cast<uint64_t>(allTags + tags));
    for (int64_t tag = 0; tag < allTags; ++tag)
    {
        const size_t at = static_cast<size_t>(tagsAt) + 112u * static_cast<size_t>(tag);
        if (!Terminated(bytes, at, 64))
            return Refuse(reason, "MD3 tag has a bad name");
        MakeFinite(bytes, at + 64, 12);
    }
    bool anyVertex = false;
    uint32_t surfaceAt = static_cast<uint32_t>(I32(bytes, 100));
    for (int32_t surface = 0; surface < surfaces; ++surface)
    {
        const std::string which = "MD3 surface " + std::to_string(surface);
        if (!InsideFile(surfaceAt, 1, kSurfaceHeader, size))
            return Refuse(reason, which + " outside the file");
        const size_t at = surfaceAt;
        const int32_t shaders = I32(bytes, at + 76), vertices = I32(bytes, at + 80);
        const int32_t triangles = I32(bytes, at + 84);
        // Records lie where Irrlicht seeks: the surface's offset and the
        // record's, added in 32 bits.
        auto record = [&](size_t field)
        { return static_cast<uint32_t>(surfaceAt + static_cast<uint32_t>(I32(bytes, at + field))); };
        const uint32_t trianglesAt = record(88), shadersAt = record(92), coordinatesAt = record(96),
                       verticesAt = record(100);
        if (shaders < 0 || vertices < 0 || triangles < 0)
            return Refuse(reason, which + " count out of range");
        const int64_t allVertices = static_cast<int64_t>(vertices) * frames;
        if ((shaders > 0 && !InsideFile(shadersAt, shaders, 68, size)) ||
            (vertices > 0 && !InsideFile(coordinatesAt, vertices, 8, size)) ||
            (allVertices > 0 && !InsideFile(verticesAt, allVertices, 8, size)) ||
            (triangles > 0 && !InsideFile(trianglesAt, triangles, 12, size)))
            return Refuse(reason, which + " has a record outside the file");
        AddCost(memory, 8 * static_cast<uint64_t>(allVertices) + 52 * static_cast<uint64_t>(vertices) +
                            18 * static_cast<uint64_t>(triangles) + 256);
        if (memory > kMaxMeshBytes)
            return Refuse(reason, "MD3 surfaces take more than " + std::to_string(kMaxMeshBytes >> 20) +
                                      " MiB to build");
        anyVertex = anyVertex || vertices > 0;
        // Irrlicht keeps corners as 16-bit indices.
        for (int64_t corner = 0; corner < 3 * static_cast<int64_t>(triangles); ++corner)
        {
            if (static_cast<uint16_t>(I32(bytes, trianglesAt + 4 * static_cast<size_t>(corner))) >= vertices)
                return Refuse(reason, which + " has a triangle past its vertices");
        }
        for (int32_t shader = 0; shader < shaders; ++shader)
        {
            if (!Terminated(bytes, shadersAt + 68u * static_cast<size_t>(shader), 64))
                return Refuse(reason, which + " has a shader name not terminated");
        }
        MakeFinite(bytes, coordinatesAt, 2u * static_cast<size_t>(vertices));
        surfaceAt += static_cast<uint32_t>(I32(bytes, at + 104));
    }
    // Irrlicht shows the last frame's vertices and tags when there is no
    // frame.
    if (frames == 0 && (anyVertex || tags > 0))
        return Refuse(reason, "MD3 without frames");
    return true;
}

namespace
{

// What Irrlicht's parser of the Quake 3 script grammar (a map's entities,
// shader scripts) spends on a text, followed token by token as it reads
// it. Its strings grow one exact step at a time, and each group of
// variables and each list of groups one entry at a time (copying every
// entry before): a text of many short lines in one group, or one long
// token, costs it the square of its length. Work counts allocations and
// bytes copied (64 to one allocation); memory what the lists hold.
struct SParseCost
{
    uint64_t work = 0;
    uint64_t memory = 0;
};

SParseCost Quake3ParseCost(std::string_view text, uint64_t limit)
{
    SParseCost cost;
    // A string that grows from length by one step.
    auto grow = [&cost](uint64_t length) { AddCost(cost.work, 1 + length / 64); };
    struct SGroup
    {
        uint64_t variables = 0;
        uint64_t bytes = 0;
    };
    std::vector<SGroup> groups(1);
    // What copying every group of the list costs.
    uint64_t listCopy = 2;
    size_t active = 0;
    size_t last = 0;
    // The variable being read: its name's and content's lengths (a name of
    // length 0 is none).
    uint64_t name = 0;
    uint64_t content = 0;
    size_t at = 0;
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    auto nameCharacter = [](char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '_' || c == '.';
    };
    for (;;)
    {
        if (cost.work > limit)
            return cost;
        char c = 0;
        do
        {
            if (at >= text.size())
                return cost;
            c = text[at++];
        } while (white(c));
        uint64_t token = 0;
        bool isToken = false;
        switch (c)
        {
        case '\0':
            return cost;
        case '/':
            if (at >= text.size())
                return cost;
            c = text[at++];
            if (white(c))
                continue;
            if (c == '/')
            {
                do
                {
                    if (at >= text.size())
                        return cost;
                } while (text[at++] != '\n');
                continue;
            }
            break;
        case '\n':
            // A variable read is added to the active group.
            if (name > 0)
            {
                SGroup& group = groups[active];
                AddCost(cost.work, 4 * group.variables + group.bytes / 64 + 4);
                ++group.variables;
                group.bytes += name + content;
                AddCost(listCopy, 4 + (name + content) / 64);
                AddCost(cost.memory, 96 + name + content);
            }
            name = content = 0;
            continue;
        case '{':
        {
            AddCost(cost.work, listCopy);
            AddCost(listCopy, 2);
            AddCost(cost.memory, 64);
            groups.emplace_back();
            last = active;
            active = groups.size() - 1;
            name = content = 0;
            continue;
        }
        case '}':
            if (active == 1)
            {
                groups.assign(1, SGroup());
                listCopy = 2;
                last = 0;
            }
            active = last;
            name = content = 0;
            continue;
        case '"':
            for (;;)
            {
                if (at >= text.size())
                    return cost;
                c = text[at++];
                if (c == '"')
                    break;
                grow(token++);
            }
            isToken = true;
            break;
        default:
            break;
        }
        if (!isToken)
        {
            // A name: its first character and every one that may follow.
            grow(token++);
            for (;;)
            {
                if (at >= text.size())
                    return cost;
                if (!nameCharacter(text[at]))
                    break;
                grow(token++);
                ++at;
            }
        }
        if (name == 0)
        {
            name = token;
            AddCost(cost.work, 1 + token / 64);
        }
        else
        {
            // A space and the token appended, each one exact step.
            AddCost(cost.work, 2 + (2 * content + token) / 64);
            content += (content > 0 ? 1 : 0) + token;
        }
    }
}

} // namespace

bool CModelChecks::CheckQuake3Text(std::string_view text, std::string& reason)
{
    const uint64_t budget = kMaxParseWork + 16 * static_cast<uint64_t>(text.size());
    const SParseCost cost = Quake3ParseCost(text, budget);
    if (cost.work > budget || cost.memory > kMaxMeshBytes)
        return Refuse(reason,
                      "Irrlicht's parser would take too long or too much memory for it (too many lines in "
                      "one group, or too long a line or word)");
    return true;
}

bool CModelChecks::CheckBsp(std::string& bytes, std::string& reason)
{
    // The lumps Irrlicht 1.8.5's map loader reads (IrrlichtReadsMapLump).
    enum
    {
        kEntities = 0,
        kTextures = 1,
        kModels = 7,
        kVertices = 10,
        kMeshVertices = 11,
        kFogs = 12,
        kFaces = 13,
        kLightmaps = 14,
        kLumps = kMapLumps
    };
    // The size of one record of each lump Irrlicht reads into an array of
    // whole records (0: not such a lump).
    constexpr int64_t kRecord[kLumps] = {0, 72, 0, 0, 0, 0, 0, 40, 0, 0, 44, 4, 0, 104, 128 * 128 * 3, 0, 0};
    const int64_t size = static_cast<int64_t>(bytes.size());
    constexpr int64_t kHeader = 8 + 8 * kLumps;
    const std::string_view magic = std::string_view(bytes).substr(0, 4);
    if (size < kHeader || !((magic == "IBSP" && (I32(bytes, 4) == 0x2e || I32(bytes, 4) == 0x2f)) ||
                            (magic == "RBSP" && I32(bytes, 4) == 1)))
        return Refuse(reason, "not a Quake 3 map (IBSP, version 46 or 47, or RBSP, version 1)");
    int64_t offset[kLumps] = {};
    int64_t count[kLumps] = {};
    for (int lump = 0; lump < kLumps; ++lump)
    {
        if (!IrrlichtReadsMapLump(lump))
            continue;
        offset[lump] = I32(bytes, 8 + 8 * static_cast<size_t>(lump));
        const int64_t length = I32(bytes, 12 + 8 * static_cast<size_t>(lump));
        if (length < 0 || (length > 0 && (offset[lump] < 0 || length > size - offset[lump])))
            return Refuse(reason, "map lump " + std::to_string(lump) + " outside the file");
        if (kRecord[lump] != 0 && length % kRecord[lump] != 0)
            return Refuse(reason, "map lump " + std::to_string(lump) + " is not a whole number of records");
        count[lump] = kRecord[lump] != 0 ? length / kRecord[lump] : length;
    }
    count[kFogs] /= 72;
    auto record = [&](int lump, int64_t index, int64_t recordSize)
    { return static_cast<size_t>(offset[lump] + index * recordSize); };
    // [first, first + n) inside a lump of the given count.
    auto range = [](int64_t first, int64_t n, int64_t total)
    { return first >= 0 && n >= 0 && n <= total - first; };

    uint64_t memory = 0;
    // (An empty lump is never looked for: its offset may be anything.)
    const std::string_view entities =
        count[kEntities] == 0 ? std::string_view()
                              : std::string_view(bytes).substr(static_cast<size_t>(offset[kEntities]),
                                                               static_cast<size_t>(count[kEntities]));
    if (!CheckQuake3Text(entities, reason))
        return Refuse(reason, "map entities: " + reason);
    AddCost(memory, Quake3ParseCost(entities, uint64_t{1} << 62).memory);
    // Names Irrlicht reads as texts.
    for (int64_t at = 0; at < count[kTextures]; ++at)
    {
        if (!Terminated(bytes, record(kTextures, at, 72), 64))
            return Refuse(reason, "map texture name not terminated");
    }
    for (int64_t at = 0; at < count[kFogs]; ++at)
    {
        if (!Terminated(bytes, record(kFogs, at, 72), 64))
            return Refuse(reason, "map fog has a bad name");
    }
    // Irrlicht builds model 0, the world, whatever the models lump holds.
    if (count[kModels] < 1)
        return Refuse(reason, "map without models");
    for (int64_t at = 0; at < count[kVertices]; ++at)
        MakeFinite(bytes, record(kVertices, at, 44), 10);
    AddCost(memory,
            static_cast<uint64_t>(count[kTextures]) * 96 + static_cast<uint64_t>(count[kVertices]) * 44 +
                static_cast<uint64_t>(count[kFaces]) * 104 + static_cast<uint64_t>(count[kMeshVertices]) * 4 +
                static_cast<uint64_t>(count[kModels]) * 64 +
                static_cast<uint64_t>(count[kLightmaps]) * 2 * 128 * 128 * 4);

    // Each model builds the faces of its range again: the faces that some
    // model builds are checked once, and what each costs is added for
    // every model that builds it.
    std::vector<int64_t> starts(static_cast<size_t>(count[kFaces]) + 1, 0);
    for (int64_t at = 0; at < count[kModels]; ++at)
    {
        const size_t where = record(kModels, at, 40);
        const int32_t first = I32(bytes, where + 24), faces = I32(bytes, where + 28);
        if (!range(first, faces, count[kFaces]))
            return Refuse(reason, "map model names missing faces");
        if (faces > 0)
        {
            ++starts[static_cast<size_t>(first)];
            --starts[static_cast<size_t>(first + faces)];
        }
    }
    std::vector<uint64_t> costs(static_cast<size_t>(count[kFaces]) + 1, 0);
    int64_t builders = 0;
    for (int64_t at = 0; at < count[kFaces]; ++at)
    {
        builders += starts[static_cast<size_t>(at)];
        const size_t where = record(kFaces, at, 104);
        const int32_t fog = I32(bytes, where + 4), type = I32(bytes, where + 8);
        const int32_t first = I32(bytes, where + 12), vertices = I32(bytes, where + 16);
        const int32_t meshFirst = I32(bytes, where + 20), meshCount = I32(bytes, where + 24);
        const uint32_t width = static_cast<uint32_t>(I32(bytes, where + 96));
        const uint32_t height = static_cast<uint32_t>(I32(bytes, where + 100));
        // Built into the fog mesh when it names a fog, and into another when
        // it is a polygon, a patch or a mesh; the texture, fog and lightmap
        // it names Irrlicht looks up within their counts.
        const uint64_t builds = (fog >= 0 ? 1 : 0) + (type >= 1 && type <= 3 ? 1 : 0);
        uint64_t cost = 0;
        const bool built = builders > 0 && builds > 0;
        if (built && (type == 1 || type == 3))
        {
            if ((!range(first, vertices, count[kVertices]) ||
                 !range(meshFirst, meshCount, count[kMeshVertices])))
                return Refuse(reason, "map face " + std::to_string(at) + " names missing vertices");
            cost = static_cast<uint64_t>(std::max(vertices, 0)) * kMapVertex +
                   static_cast<uint64_t>(std::max(meshCount, 0)) * kMapIndex;
        }
        else if (built && type == 2 && width > 0 && height > 0)
        {
            const uint64_t controls = static_cast<uint64_t>(width) * height;
            if ((first < 0 || controls > static_cast<uint64_t>(count[kVertices] -
                                                               std::min<int64_t>(first, count[kVertices]))))
                return Refuse(reason, "map face " + std::to_string(at) + " is a patch past its vertices");
            const uint64_t patches = static_cast<uint64_t>((width - 1) / 2) * ((height - 1) / 2);
            // Each piece tessellated in a patch of its own, then copied.
            AddCost(cost, controls * kControlPoint);
            for (int copy = 0; copy < 2; ++copy)
                AddCost(cost, patches * ((kPatchLevel + 1) * (kPatchLevel + 1) * kMapVertex +
                                         6 * kPatchLevel * kPatchLevel * kMapIndex));
        }
        costs[static_cast<size_t>(at) + 1] = costs[static_cast<size_t>(at)];
        // (A face past the budget alone counts as just past it: the sums
        // stay exact.)
        AddCost(costs[static_cast<size_t>(at) + 1], std::min<uint64_t>(cost * builds, kMaxMeshBytes + 1));
    }
    for (int64_t at = 0; at < count[kModels]; ++at)
    {
        const size_t where = record(kModels, at, 40);
        const int64_t first = I32(bytes, where + 24), faces = I32(bytes, where + 28);
        // Buffers grow by doubling: up to twice what they hold.
        AddCost(memory, 2 * (costs[static_cast<size_t>(first + faces)] - costs[static_cast<size_t>(first)]));
    }
    if (memory > kMaxMeshBytes)
        return Refuse(reason, "map takes more than " + std::to_string(kMaxMeshBytes >> 20) + " MiB to build");
    return true;
}

} // namespace Graphics
