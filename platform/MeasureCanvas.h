// A canvas that only measures: the memory canvas layout code measures on; drawing does nothing.
#pragma once

#include "platform/Canvas.h"

namespace cf {

class MeasureCanvas : public Canvas {
public:
    explicit MeasureCanvas(int pixelsPerInch = 96) : m_ppi(pixelsPerInch) {}

    int PixelsPerInchX() const override { return m_ppi; }
    int PixelsPerInchY() const override { return m_ppi; }

    void FillRect(const TRect&) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Polyline(const TPoint*, int) override {}
    void Rectangle(const TRect&) override {}
    void Ellipse(const TRect&) override {}
    void TextOut(int, int, unsigned, const TRect*, std::u16string_view, const int*) override {}
    void SaveClip() override {}
    void RestoreClip() override {}
    void IntersectClip(const TRect&) override {}

private:
    int m_ppi;
};

} // namespace cf
