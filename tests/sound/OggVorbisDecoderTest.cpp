/*
 * Exercises the Ogg Vorbis glue, DecodeOggVorbis and the Ogg file callbacks, on streams that
 * EncodeOgg builds inside the test. Each test opens a stream through SOpenStream, which hands an
 * IFile (a folder file, a zip entry or a CMemoryFile) to ov_open_callbacks with OggFileCallbacks,
 * and clears the stream only if that open succeeded. DecodeAll then asks for fixed-size chunks
 * until DecodeOggVorbis returns zero or less, and checks after every call that the guard bytes
 * past the chunk are untouched. The cases cover sample counts, reordering into OpenAL's channel
 * order, odd chunk sizes, chained streams, seeking, zip archives, the raw callbacks and seeded
 * random damage.
 */
#include "support/MemoryFile.h"
#include "OggTestEncoder.h"
#include "core/io/FileSystem.h"
#include "core/io/ZipTestWriter.h"
#include "sound/OggVorbisDecoder.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

class OggVorbisDecoderTest : public testing::Test
{
protected:
    // Every test in the fixture stops at once if the Vorbis library cannot be loaded, before any
    // call through ov.
    void SetUp() override { ASSERT_TRUE(LoadVorbisLibrary()); }
    const SVorbisFunctions& ov = VorbisFunctions();
};

// Decodes the whole stream with DecodeOggVorbis in pieces of chunk bytes.
std::vector<int16_t> DecodeAll(OggVorbis_File* record, int channels, int chunk)
{
    std::vector<int16_t> samples;
    // Sixteen guard bytes of 0x5A lie past the requested size; they are checked again after each
    // decode call.
    std::vector<char> buffer(size_t(chunk) + 16, '\x5A');
    for (;;)
    {
        const int done = DecodeOggVorbis(record, buffer.data(), chunk, channels);
        // Nothing past the requested size is touched.
        for (size_t i = size_t(chunk); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '\x5A');
        // Zero or a negative result ends the walk, so an error and the end of the stream look the
        // same to callers.
        if (done <= 0)
            break;
        EXPECT_LE(done, chunk);
        const size_t first = samples.size();
        // The result is in bytes and each sample takes two, so 14 bytes append 7 samples; an odd
        // trailing byte would be dropped.
        samples.resize(first + size_t(done) / 2);
        std::memcpy(samples.data() + first, buffer.data(), size_t(done) / 2 * 2);
    }
    return samples;
}

// The root mean square of one interleaved channel.
double ChannelLevel(const std::vector<int16_t>& samples, int channels, int channel)
{
    double sum = 0;
    size_t count = 0;
    // The walk starts at the channel's slot and steps by the channel count. The result is scaled
    // by 32768, so a full-scale sine gives about 0.707.
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels), ++count)
        sum += double(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / double(count)) / 32768.0;
}

// A decoder over one open file, cleared at the end.
struct SOpenStream
{
    explicit SOpenStream(IFile* source) : file(source)
    {
        // A result of 0 means the open succeeded. The stream never owns the file: callers drop it
        // only after the stream has been destroyed.
        result = VorbisFunctions().ov_open_callbacks(file, &record, nullptr, 0, OggFileCallbacks());
    }
    ~SOpenStream()
    {
        // ov_clear runs only after a successful open, so a failed open is never cleared.
        if (result == 0)
            VorbisFunctions().ov_clear(&record);
    }
    IFile* file;
    OggVorbis_File record{};
    int result = -1;
};

} // namespace

TEST_F(OggVorbisDecoderTest, DecodesSampleCountsAndChannelOrderThroughTheFileSystem)
{
    struct SCase
    {
        int channels;
        long rate;
        long frames;
        // Position in OpenAL's order of each Vorbis channel.
        std::vector<int> openALPosition;
    };
    // Each frame count leaves a partial last chunk. For example, 11032 mono frames against
    // quarter-second chunks of 5512 frames gives two whole chunks and then 8 frames.
    const SCase cases[] = {
        {1, 22050, 22050 / 2 + 7, {0}},
        {2, 44100, 44100 / 2 + 3, {0, 1}},
        // Vorbis: front left, centre, front right, rear left, rear right,
        // low frequency; OpenAL: front left, front right, centre, low
        // frequency, rear left, rear right.
        {6, 22050, 22050 / 2 + 1, {0, 2, 1, 4, 5, 3}},
    };
    CTestFolder folder;
    CFileSystem files(folder.Wide().c_str());
    ASSERT_TRUE(files.AddSearchPath(folder.Wide(), false, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        const std::string name = "tone" + std::to_string(c.channels) + ".ogg";
        folder.Write(name, EncodeOgg(c.channels, c.rate, c.frames, ChannelTones(c.rate)));
        // The name is widened one char at a time, which holds for these plain ASCII names.
        IFile* file = files.OpenFile(std::wstring(name.begin(), name.end()));
        ASSERT_NE(file, nullptr);
        {
            SOpenStream stream(file);
            ASSERT_EQ(stream.result, 0);
            const vorbis_info* info = ov.ov_info(&stream.record, -1);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->channels, c.channels);
            EXPECT_EQ(info->rate, c.rate);

            // A quarter second per call, whole frames, as the streamer asks.
            const int chunk = int(c.rate / 4) * 2 * c.channels;
            const std::vector<int16_t> samples = DecodeAll(&stream.record, c.channels, chunk);
            EXPECT_EQ(samples.size(), size_t(c.frames) * size_t(c.channels));
            // The loop index is the Vorbis channel, and openALPosition gives the interleaved slot
            // it must land in; Vorbis centre (1), for example, is read from slot 2.
            for (int channel = 0; channel < c.channels; ++channel)
            {
                // A sine's level is its amplitude over the square root of 2.
                const double expected = ChannelAmplitude(channel) / std::sqrt(2.0);
                // Neighbouring levels lie 0.057 apart; lossy coding moves
                // them by less than half of that.
                EXPECT_NEAR(ChannelLevel(samples, c.channels, c.openALPosition[size_t(channel)]), expected,
                            0.025)
                    << "Vorbis channel " << channel;
            }
        }
        // The file is dropped only here, after the inner scope has destroyed the stream that read
        // it.
        file->drop();
    }
}

TEST_F(OggVorbisDecoderTest, SixChannelsInBuffersOfAnySizeStayInsideThem)
{
    const std::string ogg = EncodeOgg(6, 22050, 5000, ChannelTones(22050));
    std::vector<std::vector<int16_t>> results;
    // 1000 and 14 are no multiples of a frame (12 bytes); 2 holds no frame.
    for (int chunk : {12 * 512, 1000, 14, 2})
    {
        SCOPED_TRACE(chunk);
        CMemoryFile file(ogg);
        SOpenStream stream(&file);
        ASSERT_EQ(stream.result, 0);
        results.push_back(DecodeAll(&stream.record, 6, chunk));
    }
    // The first chunk is 512 whole frames; the full decode must give 5000 frames of 6 samples, and
    // the 1000- and 14-byte chunks must produce the same samples.
    EXPECT_EQ(results[0].size(), 5000u * 6);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    // Two bytes hold less than one 12-byte frame, so the first call already ends the walk.
    EXPECT_TRUE(results[3].empty());
    char unused[4];
    // A null record returns 0 and writes nothing.
    EXPECT_EQ(DecodeOggVorbis(nullptr, unused, 4, 6), 0);
}

// A chained stream whose second link has six channels, read for the first
// link's one: no sample of the six-channel link lands in the mono buffer
// (the library may begin such a file at either link). Links of one format
// decode through.
TEST_F(OggVorbisDecoderTest, DecodingStopsWhereAChainedStreamChangesItsChannels)
{
    const std::string ogg = EncodeOgg(1, 22050, 3000, ChannelTones(22050)) +
                            EncodeOgg(6, 22050, 2000, ChannelTones(22050), 0.4f, 7);
    for (int chunk : {4096, 14})
    {
        SCOPED_TRACE(chunk);
        CMemoryFile file(ogg);
        SOpenStream stream(&file);
        ASSERT_EQ(stream.result, 0);
        // The mono read gives at most the 3000 frames of the mono link, whichever link the library
        // starts at.
        EXPECT_LE(DecodeAll(&stream.record, 1, chunk).size(), 3000u);
    }
    const std::string same = EncodeOgg(2, 22050, 1000, ChannelTones(22050)) +
                             EncodeOgg(2, 22050, 500, ChannelTones(22050), 0.4f, 7);
    CMemoryFile file(same);
    SOpenStream stream(&file);
    ASSERT_EQ(stream.result, 0);
    // Whichever link the library begins at, at least the shorter link's 500 frames come through.
    EXPECT_GE(DecodeAll(&stream.record, 2, 4096).size(), 500u * 2);
}

TEST_F(OggVorbisDecoderTest, SeeksToASampleThroughTheFile)
{
    const long rate = 44100;
    const std::string ogg = EncodeOgg(2, rate, rate, ChannelTones(rate));
    CMemoryFile whole(ogg);
    SOpenStream linear(&whole);
    ASSERT_EQ(linear.result, 0);
    // A straight decode of the whole second serves as the reference for each seek.
    const std::vector<int16_t> all = DecodeAll(&linear.record, 2, 16384);
    ASSERT_EQ(all.size(), size_t(rate) * 2);

    CMemoryFile file(ogg);
    SOpenStream stream(&file);
    ASSERT_EQ(stream.result, 0);
    // The seeks go forward, then back, then to the start; rate - 100 leaves exactly the 100 frames
    // (400 bytes) that the read below asks for.
    for (long frame : {30000L, 1234L, 0L, rate - 100})
    {
        SCOPED_TRACE(frame);
        ASSERT_EQ(ov.ov_pcm_seek(&stream.record, frame), 0);
        std::vector<int16_t> piece(200);
        ASSERT_EQ(DecodeOggVorbis(&stream.record, reinterpret_cast<char*>(piece.data()), 400, 2), 400);
        for (size_t i = 0; i < piece.size(); ++i)
            ASSERT_NEAR(piece[i], all[size_t(frame) * 2 + i], 1) << i;
    }
    // Three seconds into a one-second stream is past the end, so the seek must fail.
    EXPECT_NE(ov.ov_pcm_seek(&stream.record, rate * 3), 0);
}

TEST_F(OggVorbisDecoderTest, DecodesFromAZipArchive)
{
    const std::string ogg = EncodeOgg(1, 22050, 3000, ChannelTones(22050));
    CTestFolder folder;
    // The same stream stored in a zip must decode, through the archive, to the same samples as
    // when it is read from memory.
    WriteTestZip(folder / "sounds.zip", {SZipTestEntry("music/theme.ogg", ogg)});
    CFileSystem files(folder.Wide().c_str());
    ASSERT_TRUE(files.AddSearchZip(folder.Wide("sounds.zip"), false, 0, ""));
    IFile* file = files.OpenFile(L"music/theme.ogg");
    ASSERT_NE(file, nullptr);
    {
        SOpenStream stream(file);
        ASSERT_EQ(stream.result, 0);
        CMemoryFile memory(ogg);
        SOpenStream reference(&memory);
        ASSERT_EQ(reference.result, 0);
        EXPECT_EQ(DecodeAll(&stream.record, 1, 4096), DecodeAll(&reference.record, 1, 4096));
    }
    file->drop();
}

TEST(OggVorbisCallbacksTest, SeekReadAndTellStayInsideTheFile)
{
    CMemoryFile file("0123456789");
    struct SSeek
    {
        ogg_int64_t offset;
        int origin;
        int result;
        long position; // afterwards
    };
    const int64_t huge = std::numeric_limits<int64_t>::max();
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    // Each row gives the call's result and the position afterwards. A failed seek leaves the
    // position where the previous row put it, so every failure stays at 10. Offsets that overflow,
    // or that exceed 32 bits such as 0x100000002, fail rather than wrap, and the unknown origin 7
    // with offset 2 ends at 2.
    const SSeek seeks[] = {
        {4, SEEK_SET, 0, 4},
        {3, SEEK_CUR, 0, 7},
        {-2, SEEK_CUR, 0, 5},
        {-3, SEEK_END, 0, 7},
        {0, SEEK_END, 0, 10},
        {1, SEEK_END, -1, 10},
        {-11, SEEK_END, -1, 10},
        {-1, SEEK_SET, -1, 10},
        {11, SEEK_SET, -1, 10},
        {huge, SEEK_CUR, -1, 10},
        {lowest, SEEK_CUR, -1, 10},
        {huge, SEEK_END, -1, 10},
        {lowest, SEEK_END, -1, 10},
        {0x100000002LL, SEEK_SET, -1, 10},
        {2, 7, 0, 2},
    };
    for (const SSeek& s : seeks)
    {
        SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
        EXPECT_EQ(OggSeekCallback(&file, s.offset, s.origin), s.result);
        EXPECT_EQ(OggTellCallback(&file), s.position);
    }

    char buffer[8] = {};
    // From position 2, two 3-byte items are read, so the count returned is 2 and the bytes are
    // "234567".
    EXPECT_EQ(OggReadCallback(buffer, 3, 2, &file), 2u); // items, not bytes
    EXPECT_EQ(std::string(buffer, 6), "234567");
    EXPECT_EQ(OggReadCallback(buffer, 4, 2, &file), 0u); // two bytes left: no whole item
    // Closing returns 0 but leaves the IFile usable, as the seek and read that follow show.
    EXPECT_EQ(OggCloseCallback(&file), 0);
    EXPECT_EQ(OggSeekCallback(&file, 0, SEEK_SET), 0); // still open
    EXPECT_EQ(OggReadCallback(buffer, 1, 8, &file), 8u);
    // A null data source gives -1 for seek and tell and 0 items for read.
    EXPECT_EQ(OggSeekCallback(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(OggTellCallback(nullptr), -1);
    EXPECT_EQ(OggReadCallback(buffer, 1, 8, nullptr), 0u);
}

// Seeded damage to valid streams: opening and decoding through the glue
// either fails or gives whole frames, and never more than a bounded amount.
TEST_F(OggVorbisDecoderTest, FuzzedStreamsDecodeSafely)
{
    const std::vector<std::pair<int, std::string>> seeds = {
        {2, EncodeOgg(2, 22050, 4000, ChannelTones(22050))},
        {6, EncodeOgg(6, 22050, 2000, ChannelTones(22050))},
    };
    // The fixed seed makes the same damage happen on every run.
    std::mt19937 random(8675309);
    for (int round = 0; round < 400; ++round)
    {
        const auto& [channels, seed] = seeds[size_t(round) % seeds.size()];
        std::string bytes = seed;
        // Each round makes one to six mutations. One in five on average cuts the stream at a
        // random point (never below one byte); the rest overwrite a single byte.
        const int mutations = 1 + int(random() % 6);
        for (int m = 0; m < mutations; ++m)
        {
            const size_t at = random() % bytes.size();
            if (random() % 5 == 0)
                bytes.resize(std::max<size_t>(at, 1));
            else
                bytes[at] = static_cast<char>(random());
        }
        CMemoryFile file(bytes);
        SOpenStream stream(&file);
        // Refusing to open a damaged stream is an accepted outcome.
        if (stream.result != 0)
            continue;
        const int frameBytes = 2 * channels;
        std::vector<char> buffer(size_t(frameBytes) * 700 + 16, '\x5A');
        long total = 0;
        for (int call = 0; call < 200; ++call)
        {
            // Each request is 700 frames less 0 to 6 bytes, so it is often not a whole number of
            // frames.
            const int chunk = frameBytes * 700 - int(random() % 7);
            std::fill(buffer.begin(), buffer.end(), '\x5A');
            const int done = DecodeOggVorbis(&stream.record, buffer.data(), chunk, channels);
            ASSERT_GE(done, 0);
            ASSERT_LE(done, chunk);
            for (size_t i = size_t(chunk); i < buffer.size(); ++i)
                ASSERT_EQ(buffer[i], '\x5A');
            if (done == 0)
                break;
            total += done;
        }
        // The total can never exceed 200 calls of the largest chunk.
        ASSERT_LE(total, 200L * frameBytes * 700);
    }
}
