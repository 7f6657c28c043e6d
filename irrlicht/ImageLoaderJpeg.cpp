#include "irrlicht/ImageLoaderJpeg.h"

#include <IImage.h>
#include <coreutil.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace Graphics
{

using namespace irr;

namespace
{

// The decoder's memory, beyond the image itself: enough for a progressive
// image of the largest size, never more.
constexpr long kMaxDecoderMemory = 512L << 20;
// Each scan of a progressive image is a pass over all the image's
// coefficients: a file of repeated small scans makes the decoder work for
// minutes. Encoders write about ten scans; the largest progression the
// standard allows for three components is a few hundred, and no picture
// needs that.
constexpr int kMaxScans = 100;

struct SJpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<SJpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about the image's data (a bad code, a scan that repeats another,
// data that ends early, which the decoder would fill with grey) refuse the
// file: what comes out past them is garbage. Those about what the decoder
// does not use (a colour transform code, a JFIF revision, an ICC profile)
// stay silent.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    switch (info->err->msg_code)
    {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        return;
    default:
        OnError(info);
    }
}

void OnProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= kMaxScans)
        return;
    auto* errors = reinterpret_cast<SJpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof(errors->message), "more than %d scans", kMaxScans);
    std::longjmp(errors->jump, 1);
}

// The header, with the output as RGB (or CMYK, converted afterwards), set
// up as Irrlicht's own JPEG loader sets it, so that a picture looks the same
// whichever loader read it: chroma is upsampled by repeating samples (no
// smoothing), the inverse DCT is the accurate integer one.
// Only plain values live here: the decoder leaves by longjmp on an error.
bool Start(jpeg_decompress_struct* info, SJpegErrors* errors, const uint8_t* data, size_t size,
           uint32_t maxSide)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // Refused before the decoder sizes its buffers.
    if (info->image_width > maxSide || info->image_height > maxSide)
        return false;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info->do_fancy_upsampling = FALSE;
    info->dct_method = JDCT_ISLOW;
    jpeg_start_decompress(info);
    return true;
}

bool ReadRows(jpeg_decompress_struct* info, SJpegErrors* errors, uint8_t* pixels, uint32_t pitch,
              uint8_t* cmykRow)
{
    if (setjmp(errors->jump))
        return false;
    while (info->output_scanline < info->output_height)
    {
        uint8_t* target = pixels + static_cast<size_t>(info->output_scanline) * pitch;
        JSAMPROW row = cmykRow != nullptr ? cmykRow : target;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
        if (cmykRow != nullptr)
        {
            // Each colour times K / 255, truncated, in single precision, as
            // Irrlicht's loader computes it.
            for (JDIMENSION x = 0; x < info->output_width; ++x)
            {
                const float k = static_cast<float>(cmykRow[x * 4 + 3]) / 255.0f;
                for (int c = 0; c < 3; ++c)
                    target[x * 3 + c] = static_cast<uint8_t>(static_cast<float>(cmykRow[x * 4 + c]) * k);
            }
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

bool CImageLoaderJpeg::isALoadableFileExtension(const io::path& filename) const
{
    return core::hasFileExtension(filename, "jpg", "jpeg", "jpe");
}

bool CImageLoaderJpeg::HasSignature(const uint8_t* data, size_t size) const
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

video::IImage* CImageLoaderJpeg::Decode(const uint8_t* data, size_t size, std::string& error) const
{
    error.clear();
    if (!HasSignature(data, size))
    {
        error = "not a JPEG image";
        return nullptr;
    }
    jpeg_decompress_struct info;
    SJpegErrors errors;
    std::memset(&info, 0, sizeof(info));
    std::memset(errors.message, 0, sizeof(errors.message));
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.emit_message = OnMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    info.progress = &progress;
    video::IImage* image = nullptr;
    std::vector<uint8_t> cmykRow;
    if (Start(&info, &errors, data, size, GetMaxSide()))
    {
        image = CreateImage(video::ECF_R8G8B8, info.output_width, info.output_height, size, error);
        if (image != nullptr)
        {
            if (info.out_color_space == JCS_CMYK)
                cmykRow.resize(static_cast<size_t>(info.output_width) * 4);
            const bool read = ReadRows(&info, &errors, static_cast<uint8_t*>(image->lock()),
                                       image->getPitch(), cmykRow.empty() ? nullptr : cmykRow.data());
            image->unlock();
            if (!read)
            {
                image->drop();
                image = nullptr;
            }
        }
    }
    else if (errors.message[0] == '\0')
        CheckSize(info.image_width, info.image_height, error);
    if (image == nullptr && error.empty())
        error = std::string("damaged JPEG image: ") +
                (errors.message[0] != '\0' ? errors.message : "the data ends early");
    jpeg_destroy_decompress(&info);
    return image;
}

} // namespace Graphics
