// The engine's JPEG reader gives the pixels Irrlicht's own JPEG loader
// gives (chroma repeated, not smoothed, when it is subsampled), for files
// made here in every sampling games use and for real pictures; it refuses
// damaged data and progressions of more scans than a picture needs, which
// would otherwise keep the decoder busy for minutes.

#include "irrlicht/ImageLoaderJpeg.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace
{

using namespace irr;
using Bytes = std::vector<uint8_t>;

struct SWriteErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnWriteError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SWriteErrors*>(info->err)->jump, 1);
}

// How a test JPEG is made: its colour space, the luminance sampling (the
// chroma components are sampled 1 x 1), an optional scan script, and one
// colour for every pixel (else a pattern).
struct SJpegRecipe
{
    J_COLOR_SPACE space = JCS_YCbCr;
    int horizontal = 1;
    int vertical = 1;
    bool progressive = false;
    std::vector<jpeg_scan_info> scans;
    std::vector<uint8_t> flat;
};

SJpegRecipe Recipe(J_COLOR_SPACE space, int horizontal, int vertical, bool progressive,
                   std::vector<uint8_t> flat = {})
{
    SJpegRecipe recipe;
    recipe.space = space;
    recipe.horizontal = horizontal;
    recipe.vertical = vertical;
    recipe.progressive = progressive;
    recipe.flat = std::move(flat);
    return recipe;
}

// A picture of side x side pixels with edges in every channel, where
// smoothed and repeated chroma differ (or of the recipe's flat colour).
Bytes WriteJpeg(const SJpegRecipe& recipe, uint32_t side)
{
    const bool cmyk = recipe.space == JCS_CMYK;
    const int components = recipe.space == JCS_GRAYSCALE ? 1 : cmyk ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * components);
    for (uint32_t y = 0; y < side; ++y)
    {
        for (uint32_t x = 0; x < side; ++x)
        {
            for (int c = 0; c < components; ++c)
            {
                const uint32_t stripe = ((x / (3 + c)) + (y / (5 + c))) & 1;
                pixels[(static_cast<size_t>(y) * side + x) * components + c] =
                    !recipe.flat.empty()
                        ? recipe.flat[static_cast<size_t>(c)]
                        : static_cast<uint8_t>(stripe != 0 ? 230 - 40 * c : 20 + 30 * c + (x * 2 + y) % 40);
            }
        }
    }
    jpeg_compress_struct info{};
    SWriteErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnWriteError;
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump))
    {
        jpeg_destroy_compress(&info);
        std::free(memory);
        ADD_FAILURE() << "libjpeg refused to write the test picture";
        return Bytes();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = side;
    info.image_height = side;
    info.input_components = components;
    info.in_color_space = cmyk ? JCS_CMYK : recipe.space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (!cmyk && recipe.space != JCS_GRAYSCALE)
    {
        info.comp_info[0].h_samp_factor = recipe.horizontal;
        info.comp_info[0].v_samp_factor = recipe.vertical;
        for (int c = 1; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    if (recipe.progressive)
        jpeg_simple_progression(&info);
    if (!recipe.scans.empty())
    {
        info.scan_info = recipe.scans.data();
        info.num_scans = static_cast<int>(recipe.scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(side) * components;
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = pixels.data() + info.next_scanline * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(memory, memory + size);
    std::free(memory);
    return bytes;
}

class JpegDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = createDevice(video::EDT_NULL);
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        // No gate is installed here: the driver's JPEG loader is Irrlicht's.
        for (u32 i = 0; i < driver->getImageLoaderCount(); ++i)
        {
            if (driver->getImageLoader(i)->isALoadableFileExtension("x.jpg"))
                irrlichtLoader = driver->getImageLoader(i);
        }
        ASSERT_NE(irrlichtLoader, nullptr);
    }
    void TearDown() override
    {
        if (device != nullptr)
            device->drop();
    }

    video::IImage* ByIrrlicht(const Bytes& bytes)
    {
        io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
            const_cast<uint8_t*>(bytes.data()), static_cast<s32>(bytes.size()), "picture.jpg", false);
        video::IImage* image = irrlichtLoader->loadImage(file);
        file->drop();
        return image;
    }

    video::IImage* Ours(const Bytes& bytes, std::string& error)
    {
        const Graphics::CImageLoaderJpeg loader(driver, 8192);
        return loader.Decode(bytes.data(), bytes.size(), error);
    }

    // Both loaders read the file, to the same size, format and bytes; with
    // swappedRedBlue, Irrlicht's red is our blue and the other way round.
    void ExpectSamePixels(const Bytes& bytes, bool swappedRedBlue = false)
    {
        video::IImage* expected = ByIrrlicht(bytes);
        ASSERT_NE(expected, nullptr);
        std::string error;
        video::IImage* image = Ours(bytes, error);
        ASSERT_NE(image, nullptr) << error;
        EXPECT_EQ(image->getDimension(), expected->getDimension());
        EXPECT_EQ(image->getColorFormat(), expected->getColorFormat());
        if (image->getDimension() == expected->getDimension() &&
            image->getColorFormat() == expected->getColorFormat())
        {
            const auto* ours = static_cast<const uint8_t*>(image->lock());
            const auto* theirs = static_cast<const uint8_t*>(expected->lock());
            size_t differing = 0;
            for (u32 y = 0; y < image->getDimension().Height; ++y)
            {
                for (u32 x = 0; x < image->getDimension().Width * 3; ++x)
                {
                    const u32 channel = x % 3;
                    const u32 theirX = swappedRedBlue && channel != 1 ? x - channel + (2 - channel) : x;
                    if (ours[y * image->getPitch() + x] != theirs[y * expected->getPitch() + theirX])
                        ++differing;
                }
            }
            EXPECT_EQ(differing, 0u);
        }
        image->drop();
        expected->drop();
    }

    // Our reader reads the bytes, or (with a refusal) refuses them saying
    // that.
    void ExpectReadOrRefused(const Bytes& bytes, const char* refusal)
    {
        std::string error;
        video::IImage* image = Ours(bytes, error);
        if (refusal == nullptr)
        {
            EXPECT_NE(image, nullptr) << error;
        }
        else
        {
            EXPECT_EQ(image, nullptr);
            EXPECT_NE(error.find(refusal), std::string::npos) << error;
        }
        if (image != nullptr)
            image->drop();
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    video::IImageLoader* irrlichtLoader = nullptr;
};

jpeg_scan_info Scan(std::initializer_list<int> components, int first, int last, int high, int low)
{
    jpeg_scan_info scan{};
    scan.comps_in_scan = static_cast<int>(components.size());
    int i = 0;
    for (int component : components)
        scan.component_index[i++] = component;
    scan.Ss = first;
    scan.Se = last;
    scan.Ah = high;
    scan.Al = low;
    return scan;
}

TEST_F(JpegDecodingTest, PicturesMadeHereDecodeAsIrrlichtDecodesThem)
{
    const struct
    {
        const char* name;
        SJpegRecipe recipe;
    } cases[] = {
        {"4:2:0", Recipe(JCS_YCbCr, 2, 2, false)},
        {"4:2:2", Recipe(JCS_YCbCr, 2, 1, false)},
        {"4:4:0", Recipe(JCS_YCbCr, 1, 2, false)},
        {"4:4:4", Recipe(JCS_YCbCr, 1, 1, false)},
        {"progressive 4:2:0", Recipe(JCS_YCbCr, 2, 2, true)},
        {"grey", Recipe(JCS_GRAYSCALE, 1, 1, false)},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // An odd size: the last row and column of chroma blocks are partial.
        ExpectSamePixels(WriteJpeg(test.recipe, 45));
    }
}

TEST_F(JpegDecodingTest, CmykPicturesKeepTheirRedAndBlue)
{
    // Irrlicht's loader computes each colour as ours does but writes the
    // one made from cyan where blue goes: a red CMYK picture shows blue
    // there. Ours keeps the picture's colours.
    ExpectSamePixels(WriteJpeg(Recipe(JCS_CMYK, 1, 1, false), 45), true);
    // Red as Adobe stores CMYK, inverted: no cyan, full magenta and yellow.
    std::string error;
    video::IImage* image = Ours(WriteJpeg(Recipe(JCS_CMYK, 1, 1, false, {255, 0, 0, 255}), 8), error);
    ASSERT_NE(image, nullptr) << error;
    const video::SColor colour = image->getPixel(4, 4);
    EXPECT_GE(colour.getRed(), 250u);
    EXPECT_LE(colour.getGreen(), 5u);
    EXPECT_LE(colour.getBlue(), 5u);
    image->drop();
}

TEST_F(JpegDecodingTest, RealPicturesDecodeAsIrrlichtDecodesThem)
{
    size_t found = 0;
    for (const char* root : {"/usr/share/assimp", "/usr/share/games/minetest"})
    {
        std::error_code failure;
        for (auto entry = std::filesystem::recursive_directory_iterator(root, failure);
             !failure && entry != std::filesystem::recursive_directory_iterator(); entry.increment(failure))
        {
            std::string extension = entry->path().extension().string();
            for (char& c : extension)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!entry->is_regular_file() || (extension != ".jpg" && extension != ".jpeg"))
                continue;
            std::ifstream in(entry->path(), std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry->path().string());
            ExpectSamePixels(bytes);
            ++found;
        }
    }
    if (found == 0)
        GTEST_SKIP() << "no JPEG pictures installed (assimp-testmodels, minetest-data)";
}

// The offsets of the file's scans: each SOS marker, and where the next
// marker that is not a restart or a stuffed byte follows its data.
std::vector<std::pair<size_t, size_t>> Scans(const Bytes& bytes)
{
    std::vector<std::pair<size_t, size_t>> scans;
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF)
    {
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xD9)
            break;
        const size_t length = (static_cast<size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
        size_t next = at + 2 + length;
        if (marker == 0xDA)
        {
            while (next + 1 < bytes.size() &&
                   !(bytes[next] == 0xFF && bytes[next + 1] != 0x00 && (bytes[next + 1] & 0xF8) != 0xD0))
                ++next;
            scans.emplace_back(at, next);
        }
        at = next;
    }
    return scans;
}

// Where the entropy-coded data of the first scan begins.
size_t ScanData(const Bytes& bytes)
{
    const auto scans = Scans(bytes);
    if (scans.empty())
        return 0;
    const size_t at = scans.front().first;
    return at + 2 + ((static_cast<size_t>(bytes[at + 2]) << 8) | bytes[at + 3]);
}

TEST_F(JpegDecodingTest, ProgressionsOfTooManyScansAreRefused)
{
    // Ten scans, as encoders write them, are read; one band of one
    // component a scan (a valid progression of 192 scans) is refused.
    SJpegRecipe everyBand = Recipe(JCS_YCbCr, 1, 1, true);
    everyBand.scans.push_back(Scan({0, 1, 2}, 0, 0, 0, 0));
    for (int component = 0; component < 3; ++component)
    {
        for (int band = 1; band < 64; ++band)
            everyBand.scans.push_back(Scan({component}, band, band, 0, 0));
    }
    const struct
    {
        const char* name;
        SJpegRecipe recipe;
        const char* refusal;
    } cases[] = {
        {"simple progression", Recipe(JCS_YCbCr, 2, 2, true), nullptr},
        {"a band a scan", everyBand, "more than 100 scans"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ExpectReadOrRefused(WriteJpeg(test.recipe, 32), test.refusal);
    }
}

TEST_F(JpegDecodingTest, AScanRepeatedOverAndOverIsRefused)
{
    // The second scan of a progression, written 400 times more: the
    // decoder says the progression is inconsistent at the first repeat.
    const Bytes progressive = WriteJpeg(Recipe(JCS_YCbCr, 2, 2, true), 32);
    const auto scans = Scans(progressive);
    ASSERT_GE(scans.size(), 3u);
    const Bytes scan(progressive.begin() + static_cast<long>(scans[1].first),
                     progressive.begin() + static_cast<long>(scans[1].second));
    Bytes repeated(progressive.begin(), progressive.begin() + static_cast<long>(scans[1].second));
    for (int i = 0; i < 400; ++i)
        repeated.insert(repeated.end(), scan.begin(), scan.end());
    repeated.insert(repeated.end(), progressive.begin() + static_cast<long>(scans[1].second),
                    progressive.end());
    ExpectReadOrRefused(repeated, "Inconsistent progression");
}

TEST_F(JpegDecodingTest, DamagedDataIsRefusedWithTheDecodersWarning)
{
    const Bytes sound = WriteJpeg(Recipe(JCS_YCbCr, 2, 2, false), 64);
    const size_t data = ScanData(sound);
    ASSERT_GT(data, 0u);
    Bytes extraneous = sound;
    extraneous.insert(extraneous.end() - 2, {0x12, 0x34, 0x56});
    Bytes truncated(sound.begin(), sound.begin() + static_cast<long>(data + 40));
    // A run of ones where codes are expected is no valid Huffman code.
    Bytes badCode = sound;
    for (size_t at = data + 8; at < data + 24; ++at)
        badCode[at] = at % 2 == 0 ? 0xFF : 0x00;
    const struct
    {
        const char* name;
        Bytes bytes;
        const char* refusal;
    } cases[] = {
        {"sound", sound, nullptr},
        {"bytes before the end marker", extraneous, "Corrupt JPEG data"},
        {"cut short", truncated, "Premature end of JPEG file"},
        {"bad code", badCode, "Corrupt JPEG data"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ExpectReadOrRefused(test.bytes, test.refusal);
    }
}

// Seeded mutations of progressive and subsampled pictures, a fixed count
// each, with whole scans repeated among them: each is read or refused, and
// a refusal says why.
TEST_F(JpegDecodingTest, MutatedPicturesAreReadOrRefusedWithAReason)
{
    const Bytes seeds[] = {WriteJpeg(Recipe(JCS_YCbCr, 2, 2, true), 24),
                           WriteJpeg(Recipe(JCS_YCbCr, 2, 1, false), 24)};
    std::mt19937 random(96011);
    for (const Bytes& seed : seeds)
    {
        const auto scans = Scans(seed);
        ASSERT_FALSE(scans.empty());
        size_t read = 0;
        const size_t runs = 3000;
        for (size_t run = 0; run < runs; ++run)
        {
            Bytes mutated = seed;
            const int steps = 1 + static_cast<int>(random() % 4);
            for (int step = 0; step < steps && mutated.size() > 4; ++step)
            {
                const size_t at = 2 + random() % (mutated.size() - 2);
                switch (random() % 5)
                {
                case 0:
                    mutated[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    mutated.resize(at);
                    break;
                case 2:
                    mutated[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 3:
                    mutated.insert(mutated.begin() + static_cast<long>(at), 1 + random() % 8,
                                   static_cast<uint8_t>(random()));
                    break;
                default:
                {
                    // A scan of the seed, repeated where another begins.
                    const auto& scan = scans[random() % scans.size()];
                    const auto& where = scans[random() % scans.size()];
                    if (where.first <= mutated.size())
                    {
                        const Bytes copy(seed.begin() + static_cast<long>(scan.first),
                                         seed.begin() + static_cast<long>(scan.second));
                        for (unsigned i = 1 + random() % 200; i > 0; --i)
                            mutated.insert(mutated.begin() + static_cast<long>(where.first), copy.begin(),
                                           copy.end());
                    }
                    break;
                }
                }
            }
            std::string error;
            video::IImage* image = Ours(mutated, error);
            if (image != nullptr)
            {
                image->getPixel(image->getDimension().Width - 1, image->getDimension().Height - 1);
                image->drop();
                ++read;
            }
            else
            {
                EXPECT_FALSE(error.empty());
            }
        }
        std::printf("%zu of %zu mutated pictures read\n", read, runs);
    }
}

} // namespace
