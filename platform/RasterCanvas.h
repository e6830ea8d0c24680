// The program's own pixel canvas: solid fills, clipping and unrotated antialiased text, with no
// window system behind it, kept as a drawing that is made into pixels later.
#pragma once

#include "platform/Canvas.h"
#include "platform/RasterDrawing.h"

#include <vector>

namespace cf {

// Draws on a bitmap of width x height pixels at 96 pixels per inch, into a RasterDrawing. What it
// cannot draw as another canvas would (visible lines and outlines, hatched fills, turned,
// underlined or large text, text without antialiasing) it leaves out and remembers: NeedsMore()
// then says the drawing must be made on a full canvas instead.
class RasterCanvas : public Canvas {
public:
    RasterCanvas(int width, int height);

    int PixelsPerInchX() const override { return 96; }
    int PixelsPerInchY() const override { return 96; }

    bool NeedsMore() const { return m_needsMore; }
    RasterDrawing& Drawing() { return m_drawing; }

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

    RasterDrawing m_drawing;
    TRect m_clip;
    std::vector<TRect> m_savedClips;
    bool m_needsMore = false;
};

} // namespace cf
