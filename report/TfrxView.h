// A visible report object: fill, frame, link, hint and data binding.
#pragma once

#include "platform/Color.h"
#include "report/TfrxFrame.h"
#include "report/TfrxReportComponent.h"

namespace cf {

class TfrxView : public TfrxReportComponent {
public:
    TfrxView();
    const char* ClassName() const override { return "TfrxView"; }

    TfrxAlign Align = baNone;
    bool Printable = true;
    TfrxShiftMode ShiftMode = smAlways;
    TColor Color = clTransparent;
    TBrushStyle BrushStyle = bsSolid;
    TfrxFrame Frame;
    int Cursor = 0;
    std::string TagStr;
    std::string URL;
    std::string Hint;
    bool ShowHint = false;
    int GroupIndex = 0;
    std::string DataSetName;
    std::string DataField;
    std::string OnAfterData, OnAfterPrint, OnBeforePrint, OnPreviewClick, OnPreviewDblClick;

    // True when the object takes its value from a data field.
    bool IsDataField() const { return !DataSetName.empty() && !DataField.empty(); }

    void BeforePrint() override;
    void GetData() override;
    void AfterPrint() override;
    void Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX, Extended offsetY,
              const TfrxDrawOptions& options = {}) override;

    // Computes the device box of the object for drawing at the given scales and offsets.
    virtual void BeginDraw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                           Extended offsetY, const TfrxDrawOptions& options = {});
    virtual void DrawBackground(Canvas& canvas);
    // The drop shadow, and the frame's sides unless the options leave the frame out.
    virtual void DrawFrame(Canvas& canvas, const TfrxDrawOptions& options = {});
    // The fill colour a drawing shows.
    virtual TColor DrawnColor() const { return Color; }
    // The width the frame's lines have in a drawing with the options: none when left out.
    Extended DrawnFrameWidth(const TfrxDrawOptions& options) const {
        return options.FrameOff ? 0 : Frame.Width();
    }

protected:
    // Device box computed by BeginDraw: left, top, right, bottom, width and height in device
    // pixels, and the scales used.
    int m_x = 0, m_y = 0, m_x1 = 0, m_y1 = 0, m_dx = 0, m_dy = 0;
    Extended m_scaleX = 1, m_scaleY = 1, m_offsetX = 0, m_offsetY = 0;

private:
    std::string m_savedTagStr, m_savedURL;
};

} // namespace cf
