// The program's own pixel canvas: solid fills, clipping and unrotated antialiased text on 32-bit
// pixels, with no window system behind it.
#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cf {

// Draws on pixel words 0xFFRRGGBB (in the machine's byte order) that the caller owns, at 96
// pixels per inch. What it cannot draw as another canvas would (visible lines and outlines,
// hatched fills, turned or underlined text, text without antialiasing) it leaves out and
// remembers: NeedsMore() then says the drawing must be made on a full canvas instead.
class RasterCanvas : public Canvas {
public:
    RasterCanvas(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine);

    int PixelsPerInchX() const override { return 96; }
    int PixelsPerInchY() const override { return 96; }

    bool NeedsMore() const { return m_needsMore; }

    void FillRect(const TRect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const TPoint* points, int count) override;
    void Rectangle(const TRect& rect) override;
    void Ellipse(const TRect& rect) override;
    void TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                 const int* advances) override;
    void SaveClip() override;
    void RestoreClip() override;
    void IntersectClip(const TRect& rect) override;

private:
    bool PenDraws() const;
    bool BrushFills() const;
    // Fills the part of `rect` inside `clip` with a colour word.
    void Fill(const TRect& rect, const TRect& clip, std::uint32_t word);

    std::uint8_t* m_bits;
    int m_width, m_height;
    std::ptrdiff_t m_bytesPerLine;
    TRect m_clip;
    std::vector<TRect> m_savedClips;
    std::vector<int> m_ownAdvances;
    bool m_needsMore = false;
};

} // namespace cf
