#pragma once

#include <IImageLoader.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace irr::video
{
class IVideoDriver;
}

namespace Graphics
{

// The base of the engine's image readers. A reader takes the file's bytes
// whole, checks every size the file declares against the bytes present and
// against the side limit before it allocates anything, and reports a
// damaged, truncated or unsupported file as a refusal with its reason,
// never as a crash or a partial image.
class CImageLoader : public irr::video::IImageLoader
{
public:
    // The largest side any image may have: 8192 pixels a side is already a
    // 256 MB image, and larger sides in game content come from damaged or
    // hostile headers.
    static constexpr uint32_t kMaxSide = 8192;
    // No image file of a taken size needs more bytes than this (an
    // uncompressed 32-bit image of the largest size and its headers).
    static constexpr size_t kMaxFileSize = (size_t{kMaxSide} * kMaxSide * 4) + (1u << 20);
    // An image that takes more memory than kExpansion times its file, plus
    // a mebibyte, expands far beyond what a picture's bytes hold (a flat
    // colour, a file made to take memory): it is taken only while every
    // texture the driver holds, and it, take at most kExpandingBudget
    // bytes. Photographs and painted textures never come near the factor.
    static constexpr uint64_t kExpansion = 64;
    static constexpr uint64_t kExpandingBudget = uint64_t(1) << 30;

    // The driver makes the images; it is not held (it holds its loaders).
    // The side limit is the smaller of maxSide and kMaxSide; expandingBudget
    // is what kExpandingBudget says.
    CImageLoader(irr::video::IVideoDriver* driver, uint32_t maxSide,
                 uint64_t expandingBudget = kExpandingBudget);

    bool isALoadableFileFormat(irr::io::IReadFile* file) const override;
    irr::video::IImage* loadImage(irr::io::IReadFile* file) const override;

    // The image the bytes hold, or null with the reason.
    virtual irr::video::IImage* Decode(const uint8_t* data, size_t size, std::string& error) const = 0;
    // Whether the bytes look like a file of this format.
    virtual bool HasSignature(const uint8_t* data, size_t size) const = 0;

    uint32_t GetMaxSide() const { return m_maxSide; }

    // The file's bytes from its start, or false with the reason.
    static bool ReadWhole(irr::io::IReadFile* file, std::vector<uint8_t>& bytes, std::string& error);

protected:
    // Whether the sides are taken; the reason when not.
    bool CheckSize(uint64_t width, uint64_t height, std::string& error) const;
    // A new image of a taken size, for a file of fileBytes bytes, or null
    // with the reason.
    irr::video::IImage* CreateImage(irr::video::ECOLOR_FORMAT format, uint32_t width, uint32_t height,
                                    size_t fileBytes, std::string& error) const;

private:
    // Whether an image of imageBytes from a file of fileBytes is taken
    // (see kExpansion); the reason when not.
    bool CheckExpansion(uint64_t imageBytes, size_t fileBytes, std::string& error) const;

    irr::video::IVideoDriver* m_driver;
    uint32_t m_maxSide;
    uint64_t m_expandingBudget;
};

} // namespace Graphics
