// Bare libpng and libjpeg-turbo reading bytes in memory with their default
// settings, for the benchmarks that decode beside the engine's readers.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

struct SPngInput
{
    const std::string* bytes;
    size_t at;
};

// libpng's read callback over an SPngInput; the end of the bytes is an error.
inline void ReadPng(png_structp png, png_bytep target, png_size_t length)
{
    auto* input = static_cast<SPngInput*>(png_get_io_ptr(png));
    if (length > input->bytes->size() - input->at)
        png_error(png, "end of data");
    std::memcpy(target, input->bytes->data() + input->at, length);
    input->at += length;
}

inline void OnBareJpegError(j_common_ptr info)
{
    std::longjmp(*static_cast<std::jmp_buf*>(info->client_data), 1);
}

inline void IgnoreBareJpegMessage(j_common_ptr, int) {}

// The JPEG's pixels as RGB rows, every scan decoded and the warnings
// ignored; what was decoded before an error.
inline std::vector<unsigned char> DecodeJpegBare(const std::string& bytes)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = OnBareJpegError;
    errors.emit_message = IgnoreBareJpegMessage;
    info.client_data = &jump;
    jpeg_create_decompress(&info);
    std::vector<unsigned char> pixels;
    if (setjmp(jump) == 0)
    {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        const size_t pitch = static_cast<size_t>(info.output_width) * 3;
        pixels.resize(pitch * info.output_height);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels.data() + info.output_scanline * pitch;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return pixels;
}
