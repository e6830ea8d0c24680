// A canvas that paints nothing and notes where each character of the text it is given stands.
#pragma once

#include "platform/Canvas.h"

#include <vector>

namespace cf {

class TextRunRecorder : public Canvas {
public:
    // One written character: its cell in device pixels (the pen advance wide, the font's cell
    // high, its top where the run was placed).
    struct CharBox {
        char16_t Char = 0;
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };

    explicit TextRunRecorder(int pixelsPerInch = 96) : m_ppi(pixelsPerInch) {}

    int PixelsPerInchX() const override { return m_ppi; }
    int PixelsPerInchY() const override { return m_ppi; }
    void FillRect(const TRect&) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Polyline(const TPoint*, int) override {}
    void Rectangle(const TRect&) override {}
    void Ellipse(const TRect&) override {}
    void TextOut(int x, int y, unsigned options, const TRect* clip, std::u16string_view text,
                 const int* advances) override;
    void SaveClip() override {}
    void RestoreClip() override {}
    void IntersectClip(const TRect&) override {}

    // Every character written so far, in the order of writing.
    const std::vector<CharBox>& Boxes() const { return m_boxes; }

private:
    int m_ppi;
    std::vector<CharBox> m_boxes;
    std::vector<int> m_extents;
};

} // namespace cf
