/*
 * Holds the checks the engine's image readers share. ReadWhole pulls a whole file into memory
 * within kMaxFileSize. CreateImage makes an image only after CheckSize passes the sides and
 * CheckExpansion passes the memory the image would take against its file's size.
 * isALoadableFileFormat and loadImage let a reader act as a plain Irrlicht loader on top of each
 * subclass's HasSignature and Decode.
 */
#include "irrlicht/ImageLoader.h"

#include <IReadFile.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <new>
#include <string>

namespace Graphics
{

using namespace irr;

CImageLoader::CImageLoader(video::IVideoDriver* driver, uint32_t maxSide, uint64_t expandingBudget)
    : m_driver(driver), m_maxSide(std::min(maxSide, kMaxSide)), m_expandingBudget(expandingBudget)
{
}

bool CImageLoader::isALoadableFileFormat(io::IReadFile* file) const
{
    std::vector<uint8_t> bytes;
    std::string error;
    const bool read = ReadWhole(file, bytes, error);
    // The file is rewound after sniffing, so the loader Irrlicht picks reads it from its start.
    if (file != nullptr)
        file->seek(0);
    return read && HasSignature(bytes.data(), bytes.size());
}

video::IImage* CImageLoader::loadImage(io::IReadFile* file) const
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWhole(file, bytes, error))
        return nullptr;
    // The reason for a failure is not kept on this path; the caller only sees null.
    return Decode(bytes.data(), bytes.size(), error);
}

bool CImageLoader::ReadWhole(io::IReadFile* file, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    if (file == nullptr || !file->seek(0))
    {
        error = "the file cannot be read";
        return false;
    }
    const long size = file->getSize();
    // The largest file taken is 8192 * 8192 * 4 + 1048576 = 269484032 bytes. A negative size, as
    // getSize reports on failure, is refused too.
    if (size < 0 || static_cast<unsigned long>(size) > kMaxFileSize)
    {
        error = "the file is larger than any image taken (" + std::to_string(kMaxFileSize) + " bytes)";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // Read in pieces: one read takes at most what an s32 counts.
    size_t done = 0;
    while (done < bytes.size())
    {
        // Pieces are at most 16777216 bytes. A read that returns zero or less ends the loop, and
        // the size check below turns a short file into an error.
        const u32 piece = static_cast<u32>(std::min<size_t>(bytes.size() - done, 1u << 24));
        const s32 got = file->read(bytes.data() + done, piece);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done != bytes.size())
    {
        error = "the file could not be read whole";
        return false;
    }
    return true;
}

bool CImageLoader::CheckSize(uint64_t width, uint64_t height, std::string& error) const
{
    if (width == 0 || height == 0)
    {
        error = "the image has no pixels";
        return false;
    }
    if (width > m_maxSide || height > m_maxSide)
    {
        error = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; sides of at most " + std::to_string(m_maxSide) + " are taken";
        return false;
    }
    return true;
}

bool CImageLoader::CheckExpansion(uint64_t imageBytes, size_t fileBytes, std::string& error) const
{
    // For a file of 10000 bytes, an image of up to 64 * 10000 + 1048576 = 1688576 bytes passes
    // without counting textures.
    if (imageBytes <= (kExpansion * fileBytes) + (uint64_t(1) << 20))
        return true;
    // The driver's textures are what stays in memory: they are counted as
    // they are now, so one let go of makes room again.
    uint64_t held = 0;
    const uint32_t count = m_driver->getTextureCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        // Each texture is counted as pitch times height, so row padding counts too.
        if (const video::ITexture* texture = m_driver->getTextureByIndex(i))
            held += uint64_t(texture->getPitch()) * texture->getSize().Height;
    }
    if (held + imageBytes <= m_expandingBudget)
        return true;
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    error =
        "the image would take " + std::to_string(imageBytes / kMiB) + " MiB from a file of " +
        std::to_string(fileBytes) + " bytes while the textures take " + std::to_string(held / kMiB) +
        " MiB; an image that expands so far beyond its file is taken only while the textures and it take " +
        std::to_string(m_expandingBudget / kMiB) + " MiB at most";
    return false;
}

video::IImage* CImageLoader::CreateImage(video::ECOLOR_FORMAT format, uint32_t width, uint32_t height,
                                         size_t fileBytes, std::string& error) const
{
    if (!CheckSize(width, height, error))
        return nullptr;
    // The image's bytes are width times height times bits per pixel over 8. For 100 x 50 in R8G8B8
    // that is 100 * 50 * 24 / 8 = 15000.
    if (!CheckExpansion(uint64_t(width) * height * video::IImage::getBitsPerPixelFromFormat(format) / 8,
                        fileBytes, error))
        return nullptr;
    video::IImage* image = nullptr;
    try
    {
        image = m_driver->createImage(format, core::dimension2d<u32>(width, height));
    }
    catch (const std::bad_alloc&)
    {
    }
    // A null image, a thrown bad_alloc and an image whose pixels cannot be locked all end in the
    // same refusal. An image already made is dropped first.
    if (image == nullptr || image->lock() == nullptr)
    {
        if (image != nullptr)
            image->drop();
        error = "no memory for the image";
        return nullptr;
    }
    return image;
}

} // namespace Graphics
