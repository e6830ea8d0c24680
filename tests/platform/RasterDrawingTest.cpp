// The raster drawing: a band where only opaque greys are drawn blends one channel, and its
// pixels are those that blending every channel gives.
#include "platform/GlyphImages.h"
#include "platform/RasterDrawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace cf {
namespace {

std::uint32_t Grey(unsigned v) {
    return 0xFF000000u | v * 0x010101u;
}

TEST(RasterDrawing, GreysBlendAsEveryChannelDoes) {
    constexpr int kWidth = 300;
    // A glyph of every coverage, 0 to 255, on one row.
    GlyphImage glyph;
    glyph.Width = 256;
    glyph.Rows = 1;
    glyph.Coverage = std::make_unique<std::uint8_t[]>(256);
    glyph.Inked = std::make_unique<std::uint16_t[]>(2);
    for (int a = 0; a < 256; ++a) glyph.Coverage[std::size_t(a)] = std::uint8_t(a);
    glyph.Inked[0] = 0;
    glyph.Inked[1] = 256;
    const TRect all{0, 0, kWidth, RasterDrawing::kBandRows};
    std::vector<std::uint8_t> greys(std::size_t(kWidth) * 4 * RasterDrawing::kBandRows);
    std::vector<std::uint8_t> colours(greys.size());
    for (unsigned ground = 0; ground < 256; ground += 17)
        for (unsigned ink = 0; ink < 256; ink += 15) {
            RasterDrawing grey, coloured;
            for (RasterDrawing* d : {&grey, &coloured}) {
                d->Fill({0, 0, kWidth, 1}, all, Grey(ground));
                d->Glyph(glyph, 0, 0, all, Grey(ink));
            }
            // A red dot elsewhere in the band: every channel is blended there.
            coloured.Fill({kWidth - 1, 5, kWidth, 6}, all, 0xFFFF0000u);
            grey.RenderBand(0, RasterDrawing::kBandRows, greys.data(), kWidth * 4);
            coloured.RenderBand(0, RasterDrawing::kBandRows, colours.data(), kWidth * 4);
            ASSERT_EQ(std::memcmp(greys.data(), colours.data(), 256 * 4), 0)
                << "ground " << ground << " ink " << ink;
        }
}

} // namespace
} // namespace cf
