// What files made to keep a decoder busy cost: a small PNG carrying a
// 128 kB of compressed text, and a progressive 2048 x 2048
// JPEG with one scan repeated 400 times. Bare libpng and libjpeg-turbo, with their default
// settings, read every chunk and every scan; the engine's gate passes over
// the text unread and refuses the repeated scan at its first repeat.
#include "MedianMain.h"
#include "BareDecoders.h"

#include "irrlicht/ImageGate.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace
{

using namespace irr;

void PutBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xFF);
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    PutBigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

std::string Compressed(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// A 64 x 64 grey PNG with 128 kB of compressed text
// chunks before its pixels, each a kilobyte that inflates to a megabyte.
std::string PngWithText()
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, 64);
    PutBigEndian(header, 64);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    PutChunk(png, "IHDR", header);
    const std::string packed = Compressed(std::string(1u << 20, 'a'));
    for (int i = 0; png.size() < (1u << 17); ++i)
        PutChunk(png, "zTXt", "Comment" + std::to_string(i) + '\0' + '\0' + packed);
    std::string rows;
    for (int y = 0; y < 64; ++y)
        rows += '\0' + std::string(64, static_cast<char>(y * 4));
    PutChunk(png, "IDAT", Compressed(rows));
    PutChunk(png, "IEND", "");
    return png;
}

// A progressive 2048 x 2048 picture whose second scan comes 400 more
// times; each is a pass over the whole image's coefficients.
std::string JpegWithRepeatedScan()
{
    constexpr u32 kSide = 2048;
    std::vector<unsigned char> pixels(kSide * kSide * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i / 3 % kSide) / 4 + (i % 3) * 40);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < kSide)
    {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.next_scanline) * kSide * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::string sound(reinterpret_cast<char*>(memory), size);
    std::free(memory);
    // The scans: each SOS segment and its data, up to the next marker.
    std::vector<std::pair<size_t, size_t>> scans;
    for (size_t at = 2; at + 4 <= sound.size() && static_cast<unsigned char>(sound[at]) == 0xFF;)
    {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(sound[i]); };
        if (byte(at + 1) == 0xD9)
            break;
        size_t next = at + 2 + ((static_cast<size_t>(byte(at + 2)) << 8) | byte(at + 3));
        if (byte(at + 1) == 0xDA)
        {
            while (next + 1 < sound.size() &&
                   !(byte(next) == 0xFF && byte(next + 1) != 0 && (byte(next + 1) & 0xF8) != 0xD0))
                ++next;
            scans.emplace_back(at, next);
        }
        at = next;
    }
    const std::string scan = sound.substr(scans[1].first, scans[1].second - scans[1].first);
    std::string repeated = sound.substr(0, scans[1].second);
    for (int i = 0; i < 400; ++i)
        repeated += scan;
    return repeated + sound.substr(scans[1].second);
}

const std::string& HostilePng()
{
    static const std::string bytes = PngWithText();
    return bytes;
}

const std::string& HostileJpeg()
{
    static const std::string bytes = JpegWithRepeatedScan();
    return bytes;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng as it comes: every text chunk read, inflated and kept.
void PngTextBareLibpng(benchmark::State& state)
{
    const std::string& bytes = HostilePng();
    for (auto _ : state)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
        png_infop info = png_create_info_struct(png);
        SPngInput input{&bytes, 0};
        png_set_read_fn(png, &input, ReadPng);
        std::vector<png_byte> pixels(64 * 64);
        std::vector<png_bytep> rows(64);
        for (u32 row = 0; row < 64; ++row)
            rows[row] = pixels.data() + row * 64;
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_read_info(png, info);
            png_read_image(png, rows.data());
            png_read_end(png, info);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(PngTextBareLibpng)->Unit(benchmark::kMillisecond);

// libjpeg-turbo as it comes: every scan decoded, the warnings ignored.
void JpegScansBareLibjpeg(benchmark::State& state)
{
    const std::string& bytes = HostileJpeg();
    for (auto _ : state)
    {
        const std::vector<unsigned char> pixels = DecodeJpegBare(bytes);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(JpegScansBareLibjpeg)->Unit(benchmark::kMillisecond);

// The engine's gate on the same bytes: the PNG's pixels are read, the JPEG
// refused.
void Gate(benchmark::State& state, bool jpeg)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    device->getLogger()->setLogLevel(ELL_NONE);
    const Graphics::CImageGate gate(device->getVideoDriver(), 8192);
    const std::string& bytes = jpeg ? HostileJpeg() : HostilePng();
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<char*>(bytes.data()), static_cast<s32>(bytes.size()), jpeg ? "x.jpg" : "x.png", false);
    std::string error;
    for (auto _ : state)
    {
        video::IImage* image = gate.Decode(file, error);
        if (image != nullptr)
            image->drop();
        else if (!jpeg)
            state.SkipWithError(error.c_str());
    }
    file->drop();
    device->drop();
}
BENCHMARK_CAPTURE(Gate, png_text, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gate, jpeg_repeated_scan, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithMedians(argc, argv);
}
