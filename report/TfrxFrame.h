// The frame of a view: which sides are drawn, with style, width, colour and shadow.
#pragma once

#include "platform/Color.h"
#include "report/frxEnums.h"
#include "report/frxUnits.h"

namespace cf {

class TfrxFrameLine {
public:
    TColor Color = clBlack;
    TfrxFrameStyle Style = fsSolid;
    Extended Width = 1;
    bool operator==(const TfrxFrameLine&) const = default;
};

class TfrxFrame {
public:
    TfrxFrameTypes Typ;
    bool DropShadow = false;
    TColor ShadowColor = clBlack;
    Extended ShadowWidth = 4;
    TfrxFrameLine LeftLine, TopLine, RightLine, BottomLine;

    TColor Color() const { return m_color; }
    TfrxFrameStyle Style() const { return m_style; }
    Extended Width() const { return m_width; }
    // Each setter also sets the same value in the four side lines.
    void SetColor(TColor v);
    void SetStyle(TfrxFrameStyle v);
    void SetWidth(Extended v);

    bool operator==(const TfrxFrame&) const = default;

private:
    TColor m_color = clBlack;
    TfrxFrameStyle m_style = fsSolid;
    Extended m_width = 1;
};

inline void TfrxFrame::SetColor(TColor v) {
    m_color = v;
    LeftLine.Color = TopLine.Color = RightLine.Color = BottomLine.Color = v;
}

inline void TfrxFrame::SetStyle(TfrxFrameStyle v) {
    m_style = v;
    LeftLine.Style = TopLine.Style = RightLine.Style = BottomLine.Style = v;
}

inline void TfrxFrame::SetWidth(Extended v) {
    m_width = v;
    LeftLine.Width = TopLine.Width = RightLine.Width = BottomLine.Width = v;
}

} // namespace cf
