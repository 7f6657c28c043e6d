/*
 * Decides, for Irrlicht, which image files are decoded and by which of the engine's four readers.
 * loadImage goes through Decode, and when Decode fails on a CWithdrawableFile it withdraws that
 * file with the reason. Decode checks the file's kind, then reads it whole and picks a reader.
 * Fits measures a file by decoding it. MapExtension adds names that IsTgaName accepts as TGA
 * files.
 */
#include "irrlicht/ImageGate.h"

#include "irrlicht/DecodedImageFile.h"
#include "irrlicht/ExtensionMappers.h"
#include "irrlicht/WithdrawableFile.h"

#include <IImage.h>
#include <IReadFile.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace Graphics
{

using namespace irr;

namespace
{

// The lower-case extension without "." (empty when there is none).
std::string ExtensionOf(const io::path& name)
{
    // An example of the rules below: "a.PNG" gives "png", while "dir.v2/file" gives "" because the
    // last slash comes after the last dot.
    const std::string text(name.c_str(), name.size());
    const size_t dot = text.find_last_of('.');
    const size_t slash = text.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return std::string();
    std::string extension = text.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

// All four readers get the same maxSide, so GetMaxSide can take it from the PNG reader alone.
CImageGate::CImageGate(video::IVideoDriver* driver, uint32_t maxSide)
    : m_png(driver, maxSide), m_jpeg(driver, maxSide), m_bmp(driver, maxSide), m_tga(driver, maxSide)
{
}

bool CImageGate::isALoadableFileExtension(const io::path&) const
{
    return true;
}

bool CImageGate::isALoadableFileFormat(io::IReadFile*) const
{
    return false;
}

video::IImage* CImageGate::loadImage(io::IReadFile* file) const
{
    std::string error;
    video::IImage* image = Decode(file, error);
    if (image == nullptr)
    {
        // Withdrawing passes the reason on and keeps the loaders behind the gate from seeing the
        // file; a file that is not wrapped just gets null.
        if (auto* withdrawable = dynamic_cast<CWithdrawableFile*>(file))
            withdrawable->Withdraw(std::move(error));
    }
    return image;
}

video::IImage* CImageGate::Decode(io::IReadFile* file, std::string& error) const
{
    error.clear();
    if (auto* decoded = dynamic_cast<CDecodedImageFile*>(file))
    {
        // The caller gets its own reference, so it can drop the image while the file still holds
        // its own.
        decoded->GetImage()->grab();
        return decoded->GetImage();
    }
    auto* withdrawable = dynamic_cast<CWithdrawableFile*>(file);
    if (withdrawable != nullptr && withdrawable->IsWithdrawn())
    {
        error = withdrawable->GetRefusal().empty() ? "the file was refused" : withdrawable->GetRefusal();
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!CImageLoader::ReadWhole(file, bytes, error))
        return nullptr;
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    // PNG, JPEG and BMP are chosen by their leading bytes, in this order, and the first match
    // decides. A file that reader then fails to decode is refused, and no other reader tries it.
    for (const CImageLoader* loader :
         {static_cast<const CImageLoader*>(&m_png), static_cast<const CImageLoader*>(&m_jpeg),
          static_cast<const CImageLoader*>(&m_bmp)})
    {
        if (loader->HasSignature(data, size))
            return loader->Decode(data, size, error);
    }
    // TGA comes last because its name or footer identifies it, not its leading bytes.
    if (IsTgaName(file->getFileName()) || m_tga.HasSignature(data, size))
        return m_tga.Decode(data, size, error);
    const std::string extension = ExtensionOf(file->getFileName());
    // For "a.gif" this reads "not a PNG, JPEG, BMP or TGA image (gif files are not read)".
    error = "not a PNG, JPEG, BMP or TGA image";
    if (!extension.empty())
        error += " (" + extension + " files are not read)";
    return nullptr;
}

bool CImageGate::Fits(io::IReadFile* file, uint32_t maxSide) const
{
    std::string error;
    video::IImage* image = Decode(file, error);
    // The file is rewound even when decoding fails, so it can be read again from its start.
    if (file != nullptr)
        file->seek(0);
    if (image == nullptr)
        return false;
    const core::dimension2du size = image->getDimension();
    // Only the size was needed, so the decoded image is dropped at once.
    image->drop();
    return size.Width <= maxSide && size.Height <= maxSide;
}

bool CImageGate::IsTgaName(const io::path& name) const
{
    // The TGA reader's own extension check comes first, then any extensions MapExtension added.
    if (m_tga.isALoadableFileExtension(name))
        return true;
    for (const io::path& extension : m_tgaExtensions)
    {
        if (EndsWithExtension(name, extension))
            return true;
    }
    return false;
}

bool CImageGate::MapExtension(const io::path& newExtension, const io::path& knownExtension)
{
    // "tga" and ".tga" both become ".tga".
    const auto dotted = [](const io::path& extension)
    { return extension.size() != 0 && extension[0] == '.' ? extension : io::path(".") + extension; };
    const io::path added = dotted(newExtension);
    const io::path sample = io::path("x") + dotted(knownExtension);
    // An empty new extension becomes "." and is refused here, as is an empty known one.
    if (added.size() < 2 || knownExtension.size() == 0)
        return false;
    // Mapping "img" to "tga" stores ".img", so later "x.img" files are read as TGA.
    if (IsTgaName(sample))
    {
        m_tgaExtensions.push_back(added);
        return true;
    }
    // The other formats are known by their bytes whatever their name.
    return m_png.isALoadableFileExtension(sample) || m_jpeg.isALoadableFileExtension(sample) ||
           m_bmp.isALoadableFileExtension(sample);
}

} // namespace Graphics
