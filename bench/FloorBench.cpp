// The floor of what the consent PDF can cost: the work the picture road cannot skip. libjpeg-turbo
// encodes the two memo bitmaps (quality 90, their 32-bit rows read as they lie, as the road hands
// them over) and the product's own deflate stage compresses the same JPEG bytes at the product's
// level, into memory; nothing else of ours is between.
#include "ConsentBench.h"
#include "pdf/PdfDeflateStage.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <jpeglib.h>

#include <string>
#include <string_view>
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

    // Baseline JPEG of an RGB32 image at quality 90; the bytes are appended to `out`.
    void Encode(const QImage& image, std::vector<unsigned char>& out) {
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(image.width());
        info.image_height = static_cast<JDIMENSION>(image.height());
        info.input_components = 4;
        info.in_color_space =
            std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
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
    const std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t size = 0;
    for (auto _ : state) {
        const std::string out = frxDeflateStream(source);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes.size());
    state.counters["deflated_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_FloorDeflate)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace cf::bench

BENCHMARK_MAIN();
