// Fills and glyph images blended into 32-bit pixels, a band of rows at a time.
#include "platform/RasterDrawing.h"

#include "platform/GlyphImages.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
#if defined(__clang__)
// The C library's header spells its return type the C way, which clang++ does not take.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif

namespace cf {
namespace {

bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// colour * a + pixel * (255 - a), each channel divided by 255 with rounding, two channels at a
// time (exact at a = 0 and a = 255).
std::uint32_t Blend(std::uint32_t colour, std::uint32_t pixel, unsigned a) {
    const unsigned b = 255 - a;
    std::uint32_t low = (colour & 0xFF00FFu) * a + (pixel & 0xFF00FFu) * b;
    low = ((low + ((low >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    std::uint32_t high = ((colour >> 8) & 0xFF00FFu) * a + ((pixel >> 8) & 0xFF00FFu) * b;
    high = (high + ((high >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return high | low;
}

// A grey of full opacity blended as Blend blends each channel, on a pixel that is such a grey:
// one channel blended and copied to the others.
std::uint32_t BlendGrey(unsigned grey, std::uint32_t pixel, unsigned a) {
    unsigned x = grey * a + (pixel & 0xFFu) * (255 - a);
    x = (x + (x >> 8) + 0x80u) >> 8;
    return 0xFF000000u | x * 0x010101u;
}

// Whether a colour word is a grey: red, green and blue the same.
bool Grey(std::uint32_t word) {
    return ((word >> 16) & 0xFF) == (word & 0xFF) && ((word >> 8) & 0xFF) == (word & 0xFF);
}

// Whether a colour word is a grey of full opacity.
bool OpaqueGrey(std::uint32_t word) {
    return word >> 24 == 0xFF && Grey(word);
}

// Blends `count` pixels with the colour at their coverage (greys: an opaque grey on such greys).
// Without branches, so that the loop runs on vector registers: coverage 0 keeps the pixel and 255
// gives the colour exactly.
template <bool Greys>
void BlendPixels(std::uint32_t* pixels, const std::uint8_t* coverage, int count,
                 std::uint32_t colour) {
    for (int i = 0; i < count; ++i)
        pixels[i] = Greys ? BlendGrey(colour & 0xFFu, pixels[i], coverage[i])
                          : Blend(colour, pixels[i], coverage[i]);
}

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
template <bool Greys>
__attribute__((target("avx2"))) void BlendPixelsAvx2(std::uint32_t* pixels,
                                                     const std::uint8_t* coverage, int count,
                                                     std::uint32_t colour) {
    for (int i = 0; i < count; ++i)
        pixels[i] = Greys ? BlendGrey(colour & 0xFFu, pixels[i], coverage[i])
                          : Blend(colour, pixels[i], coverage[i]);
}

// The widest registers the processor has, as the C library found them when it started: asking
// the processor again costs every process a trip through the hypervisor on a virtual machine.
void BlendRow(std::uint32_t* pixels, const std::uint8_t* coverage, int count, std::uint32_t colour,
              bool greys) {
    static const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
    if (avx2)
        (greys ? BlendPixelsAvx2<true> : BlendPixelsAvx2<false>)(pixels, coverage, count, colour);
    else
        (greys ? BlendPixels<true> : BlendPixels<false>)(pixels, coverage, count, colour);
}
#else
void BlendRow(std::uint32_t* pixels, const std::uint8_t* coverage, int count, std::uint32_t colour,
              bool greys) {
    (greys ? BlendPixels<true> : BlendPixels<false>)(pixels, coverage, count, colour);
}
#endif

} // namespace

TRect RasterDrawing::Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

void RasterDrawing::Fill(const TRect& rect, const TRect& clip, std::uint32_t word) {
    const TRect area = Intersect(rect, clip);
    if (IsEmpty(area)) return;
    m_parts.push_back({area, word, nullptr, 0, 0});
    m_bandStart.clear();
}

void RasterDrawing::Glyph(const GlyphImage& image, int left, int top, const TRect& clip,
                          std::uint32_t colour) {
    if (image.Width == 0 || image.Rows == 0) return;
    const TRect area = Intersect({left, top, left + image.Width, top + image.Rows}, clip);
    if (IsEmpty(area)) return;
    m_parts.push_back({area, colour, &image, left, top});
    m_bandStart.clear();
}

void RasterDrawing::Append(RasterDrawing&& later) {
    if (m_parts.empty()) {
        m_parts = std::move(later.m_parts);
    } else {
        m_parts.insert(m_parts.end(), later.m_parts.begin(), later.m_parts.end());
    }
    later.Clear();
    m_bandStart.clear();
}

void RasterDrawing::Clear() {
    m_parts.clear();
    m_bandStart.clear();
    m_bandParts.clear();
}

void RasterDrawing::Draw(const Part& part, int from, int to, std::uint8_t* pixels, int first,
                         std::ptrdiff_t bytesPerLine, bool greys) {
    from = std::max(from, part.Area.Top);
    to = std::min(to, part.Area.Bottom);
    for (int y = from; y < to; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + (y - first) * bytesPerLine);
        if (!part.Image) {
            std::fill(row + part.Area.Left, row + part.Area.Right, part.Word);
            continue;
        }
        const GlyphImage& image = *part.Image;
        const int r = y - part.Top;
        const int x0 = std::max(part.Left + image.Inked[2 * r], part.Area.Left);
        const int x1 = std::min(part.Left + image.Inked[2 * r + 1], part.Area.Right);
        if (x0 < x1)
            BlendRow(row + x0,
                     image.Coverage.get() + std::ptrdiff_t(r) * image.Width + (x0 - part.Left),
                     x1 - x0, part.Word, greys);
    }
}

void RasterDrawing::IndexBands() const {
    int bands = 0;
    for (const Part& part : m_parts)
        bands = std::max(bands, (part.Area.Bottom - 1) / kBandRows + 1);
    m_bandStart.assign(std::size_t(bands) + 1, 0);
    for (const Part& part : m_parts)
        for (int b = std::max(0, part.Area.Top) / kBandRows;
             b <= (part.Area.Bottom - 1) / kBandRows; ++b)
            ++m_bandStart[std::size_t(b) + 1];
    for (std::size_t b = 1; b < m_bandStart.size(); ++b)
        m_bandStart[b] += m_bandStart[b - 1];
    m_bandParts.resize(m_bandStart.back());
    std::vector<std::size_t> next(m_bandStart.begin(), m_bandStart.end() - 1);
    for (std::uint32_t i = 0; i < m_parts.size(); ++i) {
        const Part& part = m_parts[i];
        for (int b = std::max(0, part.Area.Top) / kBandRows;
             b <= (part.Area.Bottom - 1) / kBandRows; ++b)
            m_bandParts[next[std::size_t(b)]++] = i;
    }
}

std::span<const std::uint32_t> RasterDrawing::BandParts(int band) const {
    if (m_parts.empty()) return {};
    if (m_bandStart.empty()) IndexBands();
    if (band < 0 || std::size_t(band) + 1 >= m_bandStart.size()) return {};
    return std::span<const std::uint32_t>(m_bandParts)
        .subspan(m_bandStart[std::size_t(band)],
                 m_bandStart[std::size_t(band) + 1] - m_bandStart[std::size_t(band)]);
}

void RasterDrawing::RenderBand(int band, int height, std::uint8_t* pixels,
                               std::ptrdiff_t bytesPerLine, int previous) const {
    const int top = band * kBandRows, bottom = std::min(top + kBandRows, height);
    if (bottom <= top) return;
    // White is 0xFFFFFFFF whatever the byte order.
    if (previous < 0) {
        std::memset(pixels, 0xFF, std::size_t(bytesPerLine) * std::size_t(bottom - top));
    } else {
        // The rows the previous band had are white but where it was drawn; a shorter (last)
        // band leaves the rows below it as they were.
        const int before = previous * kBandRows;
        const int had = std::clamp(height - before, 0, kBandRows);
        if (had < bottom - top)
            std::memset(pixels + had * bytesPerLine, 0xFF,
                        std::size_t(bytesPerLine) * std::size_t(bottom - top - had));
        for (const std::uint32_t part : BandParts(previous)) {
            const TRect& area = m_parts[part].Area;
            for (int y = std::max(area.Top, before); y < std::min(area.Bottom, before + kBandRows);
                 ++y)
                std::memset(pixels + (y - before) * bytesPerLine + std::ptrdiff_t(area.Left) * 4,
                            0xFF, std::size_t(area.Right - area.Left) * 4);
        }
    }
    // A band where only opaque greys are drawn holds such greys only: they blend a channel.
    const std::span<const std::uint32_t> parts = BandParts(band);
    const bool greys = std::all_of(parts.begin(), parts.end(), [this](std::uint32_t part) {
        return OpaqueGrey(m_parts[part].Word);
    });
    for (const std::uint32_t part : parts)
        Draw(m_parts[part], top, bottom, pixels, top, bytesPerLine, greys);
}

void RasterDrawing::MarkCells(int band, int cell, int cells, CellKind* kinds) const {
    for (const std::uint32_t part : BandParts(band)) {
        const TRect& area = m_parts[part].Area;
        const CellKind kind = Grey(m_parts[part].Word) ? CellKind::Grey : CellKind::Any;
        const int first = std::max(area.Left, 0) / cell;
        const int last = std::min((area.Right - 1) / cell, cells - 1);
        for (int c = first; c <= last; ++c) kinds[c] = std::min(kinds[c], kind);
    }
}

void RasterDrawing::RenderAll(int height, std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) const {
    for (const Part& part : m_parts)
        Draw(part, 0, height, pixels, 0, bytesPerLine, false);
}

} // namespace cf
