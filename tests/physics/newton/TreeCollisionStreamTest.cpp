// The tree-collision stream: round trip, and a reader that refuses damage.
#include "NewtonTestWorld.h"

#include <cstring>
#include <random>
#include <vector>

using namespace NewtonTest;

namespace
{

// In-memory stream that the write and read callbacks share through the handle: position is the
// next byte to read, and largestRead is the largest single read ever requested, so a test can see
// how big a piece the reader asks for at once.
struct Buffer
{
    std::vector<unsigned char> bytes;
    size_t position = 0;
    size_t largestRead = 0;
};

// Appends each chunk in the order the serialiser writes it, so bytes ends up holding the whole
// stream.
void WriteToBuffer(void* handle, const void* data, size_t size)
{
    auto* buffer = static_cast<Buffer*>(handle);
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer->bytes.insert(buffer->bytes.end(), bytes, bytes + size);
}

// Records the requested size before checking it, so refused reads still count. It fails without
// consuming anything when fewer than size bytes remain. For example, with 10 bytes at position 8,
// a read of 4 sees 2 < 4 and returns 0. Position only advances past copied bytes, so the
// subtraction cannot wrap.
int ReadFromBuffer(void* handle, void* data, size_t size)
{
    auto* buffer = static_cast<Buffer*>(handle);
    buffer->largestRead = std::max(buffer->largestRead, size);
    if (buffer->bytes.size() - buffer->position < size)
        return 0;
    std::memcpy(data, buffer->bytes.data() + buffer->position, size);
    buffer->position += size;
    return 1;
}

class TreeCollisionStreamTest : public World
{
protected:
    // A bumpy grid of n x n quads with an attribute per quad.
    NewtonCollision* Terrain(int n)
    {
        NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
        NewtonTreeCollisionBeginBuild(tree);
        // The height is the tenth of (7x + 3z) mod 5, from 0 to 0.4. For example, (1, 0) gives 7 %
        // 5 = 2, so 0.2. It depends only on the corner, so neighbouring quads share their corner
        // heights.
        auto height = [](int x, int z) { return 0.1f * float((x * 7 + z * 3) % 5); };
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z)
            {
                const float quad[12] = {float(x),     height(x, z),         float(z),
                                        float(x),     height(x, z + 1),     float(z + 1),
                                        float(x + 1), height(x + 1, z + 1), float(z + 1),
                                        float(x + 1), height(x + 1, z),     float(z)};
                // The attribute x * n + z is unique per quad, from 0 to n * n - 1, so a ray's hit
                // id names the quad it struck.
                NewtonTreeCollisionAddFace(tree, 4, quad, 12, x * n + z);
            }
        NewtonTreeCollisionEndBuild(tree, 1);
        return tree;
    }

    Buffer Serialise(NewtonCollision* tree)
    {
        Buffer buffer;
        NewtonTreeCollisionSerialize(tree, WriteToBuffer, &buffer);
        return buffer;
    }

    // Taking the buffer by value leaves the caller's copy unread, so the same stream can be loaded
    // again and again.
    NewtonCollision* Load(Buffer buffer)
    {
        buffer.position = 0;
        return NewtonCreateTreeCollisionFromSerialization(world, nullptr, ReadFromBuffer, &buffer);
    }

    struct Probe
    {
        float parameter;
        int id;
    };

    // Rays straight down over a collision placed at the origin.
    std::vector<Probe> Probes(NewtonCollision* collision)
    {
        NewtonBody* body = NewtonCreateBody(world, collision);
        std::vector<Probe> probes;
        // x takes 16 columns, 0.25 to 7.75, so every ray falls inside an 8 x 8 terrain.
        for (float x = 0.25f; x < 8; x += 0.5f)
            for (float z = 0.3f; z < 8; z += 0.7f)
            {
                // -1 in both fields marks a miss, because the callback writes only on a hit.
                Probe probe{-1, -1};
                // Each call overwrites the probe, so it holds the last hit reported.
                auto hit = [](const NewtonBody*, const float*, int id, void* data, float t)
                {
                    *static_cast<Probe*>(data) = Probe{t, id};
                    return t;
                };
                const float p0[3] = {x, 5, z};
                const float p1[3] = {x, -5, z};
                NewtonWorldRayCast(world, p0, p1, hit, &probe, nullptr);
                probes.push_back(probe);
            }
        // The body is destroyed so that a later call meets only its own collision and not this
        // one.
        NewtonDestroyBody(world, body);
        return probes;
    }
};

} // namespace

TEST_F(TreeCollisionStreamTest, RoundTripKeepsTheSurfaceAndAttributes)
{
    NewtonCollision* tree = Terrain(8);
    const Buffer buffer = Serialise(tree);
    NewtonCollision* loaded = Load(buffer);
    ASSERT_NE(loaded, nullptr);
    const auto before = Probes(tree);
    const auto after = Probes(loaded);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_GE(before[i].parameter, 0.0f);
        // Exact equality: the loaded surface must give bit-equal hit parameters and the same quad.
        EXPECT_EQ(before[i].parameter, after[i].parameter);
        EXPECT_EQ(before[i].id, after[i].id);
    }
    // Serialising the loaded tree gives the same stream.
    EXPECT_EQ(Serialise(loaded).bytes, buffer.bytes);
    NewtonReleaseCollision(world, tree);
    NewtonReleaseCollision(world, loaded);
}

TEST_F(TreeCollisionStreamTest, EmptyTreeRoundTrips)
{
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    NewtonTreeCollisionBeginBuild(tree);
    NewtonTreeCollisionEndBuild(tree, 1);
    NewtonCollision* loaded = Load(Serialise(tree));
    ASSERT_NE(loaded, nullptr);
    NewtonReleaseCollision(world, tree);
    NewtonReleaseCollision(world, loaded);
}

TEST_F(TreeCollisionStreamTest, TruncatedOrDamagedStreamsAreRefused)
{
    NewtonCollision* tree = Terrain(3);
    const Buffer good = Serialise(tree);
    NewtonReleaseCollision(world, tree);
    // Every proper prefix, the empty one included, must be refused.
    for (size_t length = 0; length < good.bytes.size(); ++length)
    {
        Buffer cut = good;
        cut.bytes.resize(length);
        EXPECT_EQ(Load(cut), nullptr) << "cut at " << length;
    }
    for (size_t at = 0; at < good.bytes.size(); ++at)
    {
        Buffer flipped = good;
        // Flipping one bit at each position in turn: a change to any byte, header or data, must be
        // refused.
        flipped.bytes[at] ^= 0x10;
        EXPECT_EQ(Load(flipped), nullptr) << "byte " << at;
    }
    Buffer longer = good;
    longer.bytes.push_back(0);
    // The reader must stop at the stream's own end rather than demand that the buffer be used up.
    EXPECT_NE(Load(longer), nullptr) << "what follows the stream is not the tree's business";
}

TEST_F(TreeCollisionStreamTest, HugeCountsDoNotAllocateAheadOfTheData)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t triangles;
    };
    // Counts chosen to overflow size arithmetic, to declare 2^24 triangles, to give vertices
    // without triangles or triangles without vertices, and to give one vertex for one triangle.
    // Each is followed by only 64 zero bytes.
    for (const Case& c :
         {Case{0xFFFFFFFFu, 0xFFFFFFFFu}, Case{3 * (1u << 24), 1u << 24}, Case{0, 5}, Case{3, 0}, Case{1, 1}})
    {
        Buffer hostile;
        const unsigned char magic[4] = {'H', 'V', 'T', 'C'};
        hostile.bytes.assign(magic, magic + 4);
        // Three 32-bit words written low byte first. For example, 1 << 24 becomes 00 00 00 01.
        for (uint32_t value : {1u, c.vertices, c.triangles})
            for (int i = 0; i < 4; ++i)
                hostile.bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        hostile.bytes.resize(hostile.bytes.size() + 64, 0);
        Buffer probe = hostile;
        EXPECT_EQ(NewtonCreateTreeCollisionFromSerialization(world, nullptr, ReadFromBuffer, &probe),
                  nullptr);
        // The declared data must be asked for in pieces of at most 64 KiB, not all at once from
        // the counts.
        EXPECT_LE(probe.largestRead, 64u * 1024u) << "reads go chunk by chunk";
    }
}

TEST_F(TreeCollisionStreamTest, SeededFuzzNeverCrashes)
{
    NewtonCollision* tree = Terrain(4);
    const Buffer good = Serialise(tree);
    NewtonReleaseCollision(world, tree);
    // A fixed seed repeats the same mutations on every run, so a failure reproduces.
    std::mt19937 random(20261210);
    const int runs = 150000;
    int accepted = 0;
    for (int run = 0; run < runs; ++run)
    {
        Buffer mutated = good;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e)
        {
            // size() is never zero here: good is not empty, and the loop stops once the edits
            // empty the buffer.
            const size_t at = random() % mutated.bytes.size();
            switch (random() % 4)
            {
            case 0:
                mutated.bytes[at] = static_cast<unsigned char>(random());
                break;
            case 1:
                // Truncation can cut down to nothing, which the check below handles.
                mutated.bytes.resize(at);
                break;
            case 2:
                mutated.bytes.insert(mutated.bytes.begin() + at, static_cast<unsigned char>(random()));
                break;
            default:
                mutated.bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8));
                break;
            }
            if (mutated.bytes.empty())
                break;
        }
        NewtonCollision* loaded = Load(mutated);
        if (loaded)
        {
            // Whatever was accepted is a usable collision.
            ++accepted;
            // An accepted stream must also survive ray casts, not merely be non-null.
            Probes(loaded);
            NewtonReleaseCollision(world, loaded);
        }
    }
    // At most 15000 of the 150000 runs may be accepted, since runs / 10 + 1 = 15001 and the check
    // is strict. Some edits leave the stream unchanged, such as overwriting a byte with its own
    // value.
    EXPECT_LT(accepted, runs / 10 + 1);
}
