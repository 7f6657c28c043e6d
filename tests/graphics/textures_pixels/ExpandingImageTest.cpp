// An image that takes far more memory than its file (a flat colour run
// length coded, a file made to take memory) is read only while the
// textures the driver holds leave room for it; pictures whose memory is in
// proportion to their file are read whatever the textures hold. Burnings
// holds its textures' pixels, as OpenGL does.

#include "BurningsSupport.h"

#include "irrlicht/ImageLoaderBmp.h"

#include <IImage.h>

#include <cstdint>
#include <string>

namespace
{

using namespace irr;

using ExpandingImageTest = BurningsTest;

constexpr uint64_t kMiB = uint64_t(1) << 20;

void PutLittle(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A BMP's file and information headers; the pixel data follows them and
// the palette.
std::string BmpHeaders(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                       uint32_t paletteBytes, uint32_t dataBytes)
{
    std::string bytes = "BM";
    PutLittle(bytes, 54 + paletteBytes + dataBytes, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 54 + paletteBytes, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<uint32_t>(width), 4);
    PutLittle(bytes, static_cast<uint32_t>(height), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, bits, 2);
    PutLittle(bytes, compression, 4);
    PutLittle(bytes, dataBytes, 4);
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, paletteBytes / 4, 4);
    PutLittle(bytes, 0, 4);
    return bytes;
}

// One colour over side x side pixels, run-length coded: about 12 bytes a
// row for a 3-byte-a-pixel image.
std::string FlatRunLengthBmp(int32_t side)
{
    std::string data;
    for (int32_t row = 0; row < side; ++row)
    {
        for (int32_t left = side; left > 0; left -= 255)
            data += {static_cast<char>(left < 255 ? left : 255), 1};
        data += {0, 0};
    }
    data += {0, 1};
    std::string palette(8, '\0');
    palette[4] = '\x40';
    palette[5] = '\x80';
    palette[6] = '\xC0';
    return BmpHeaders(side, side, 8, 1, static_cast<uint32_t>(palette.size()),
                      static_cast<uint32_t>(data.size())) +
           palette + data;
}

// Uncompressed 24-bit pixels: the file is as large as the image.
std::string PlainBmp(int32_t side)
{
    const uint32_t row = (static_cast<uint32_t>(side) * 3 + 3) & ~3u;
    std::string data(row * static_cast<uint32_t>(side), '\x55');
    return BmpHeaders(side, side, 24, 0, 0, static_cast<uint32_t>(data.size())) + data;
}

// The bytes of pixels the driver's textures hold.
uint64_t HeldBytes(video::IVideoDriver* driver)
{
    uint64_t held = 0;
    for (u32 i = 0; i < driver->getTextureCount(); ++i)
        held += uint64_t(driver->getTextureByIndex(i)->getPitch()) *
                driver->getTextureByIndex(i)->getSize().Height;
    return held;
}

TEST_F(ExpandingImageTest, AnImageFarLargerThanItsFileIsReadOnlyWhileTheTexturesLeaveRoom)
{
    const std::string flat = FlatRunLengthBmp(1024);
    const std::string plain = PlainBmp(1024);
    ASSERT_LT(flat.size(), 16u * 1024u);
    // 3 MiB of pixels either way; the budget leaves room for the textures
    // held now, the flat image and 7 MiB more.
    const uint64_t budget = HeldBytes(driver()) + (10 * kMiB);
    Graphics::CImageLoaderBmp loader(driver(), 8192, budget);
    const auto read = [&](const std::string& bytes, std::string& error)
    {
        video::IImage* image =
            loader.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
        const bool taken = image != nullptr;
        if (image != nullptr)
        {
            EXPECT_EQ(image->getDimension(), core::dimension2du(1024, 1024));
            image->drop();
        }
        return taken;
    };
    std::string error;
    EXPECT_TRUE(read(flat, error)) << error;

    // Two textures of 4 MiB each leave 2 MiB: the flat image is refused,
    // saying why, and the plain one of the same size is read.
    video::ITexture* first =
        driver()->addTexture(core::dimension2du(1024, 1024), "held-1", video::ECF_A8R8G8B8);
    video::ITexture* second =
        driver()->addTexture(core::dimension2du(1024, 1024), "held-2", video::ECF_A8R8G8B8);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(read(flat, error));
    EXPECT_NE(error.find("expands so far beyond its file"), std::string::npos) << error;
    EXPECT_TRUE(read(plain, error)) << error;

    // A texture let go of makes room again.
    driver()->removeTexture(second);
    EXPECT_TRUE(read(flat, error)) << error;
    driver()->removeTexture(first);
}

} // namespace
