// The floor of what the consent PDF can cost: libjpeg-turbo encoding the two memo bitmaps of the
// picture road (quality 90) and zlib deflating the same JPEG bytes, with nothing of ours between.
#include "ConsentBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <vector>

namespace cf::bench {
namespace {

struct JpegEncoder {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    JpegEncoder() {
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
    }
    ~JpegEncoder() { jpeg_destroy_compress(&info); }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // Baseline JPEG of a 24-bit image at quality 90; the bytes are appended to `out`.
    void Encode(const QImage& image, std::vector<unsigned char>& out) {
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(image.width());
        info.image_height = static_cast<JDIMENSION>(image.height());
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row =
                const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        out.insert(out.end(), buffer, buffer + size);
        std::free(buffer);
    }
};

const std::vector<QImage>& Bitmaps() {
    static const std::vector<QImage> images = {MemoBitmap(PreparedMemo("Memo8")),
                                               MemoBitmap(PreparedMemo("Memo2"))};
    return images;
}

std::vector<unsigned char> EncodedBitmaps() {
    JpegEncoder encoder;
    std::vector<unsigned char> bytes;
    for (const QImage& image : Bitmaps())
        encoder.Encode(image, bytes);
    return bytes;
}

size_t Deflate(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& out) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(size);
    compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
              Z_DEFAULT_COMPRESSION);
    return size;
}

void BM_FloorJpeg(benchmark::State& state) {
    const std::vector<QImage>& images = Bitmaps();
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        bytes.clear();
        JpegEncoder encoder;
        for (const QImage& image : images)
            encoder.Encode(image, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes.size());
    state.counters["width"] = images[0].width();
}
BENCHMARK(BM_FloorJpeg)->Unit(benchmark::kMillisecond);

void BM_FloorDeflate(benchmark::State& state) {
    const std::vector<unsigned char> bytes = EncodedBitmaps();
    std::vector<unsigned char> out;
    size_t size = 0;
    for (auto _ : state) {
        size = Deflate(bytes, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["deflated_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_FloorDeflate)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cf::bench

BENCHMARK_MAIN();
