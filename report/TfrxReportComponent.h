// A report object that prints: saved rectangle, growth and the print-time virtual steps.
#pragma once

#include "report/TfrxComponent.h"
#include "report/TfrxDrawOptions.h"

namespace cf {

class Canvas;

class TfrxReportComponent : public TfrxComponent {
public:
    const char* ClassName() const override { return "TfrxReportComponent"; }

    std::string Description;
    // How much the object grew while being prepared.
    Extended ShiftAmount = 0;
    std::vector<TfrxReportComponent*> ShiftChildren;

    // Draws the object on a canvas at the given scales, offsets in device pixels. Drawing reads
    // the object and never changes what it stores.
    virtual void Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                      Extended offsetY, const TfrxDrawOptions& options = {}) = 0;
    virtual void BeforePrint();
    virtual void GetData() {}
    virtual void AfterPrint();
    virtual std::u16string GetComponentText() { return {}; }
    // The area the object covers when drawn, frame and shadow included.
    struct Bounds {
        Extended Left, Top, Right, Bottom;
    };
    virtual Bounds GetRealBounds();

protected:
    Extended m_savedLeft = 0, m_savedTop = 0, m_savedWidth = 0, m_savedHeight = 0;
};

} // namespace cf
