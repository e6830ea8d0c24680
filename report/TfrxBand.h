// Bands, and the invisible band that carries objects placed directly on a page.
#pragma once

#include "report/TfrxReportComponent.h"

namespace cf {

class TfrxBand : public TfrxReportComponent {
public:
    const char* ClassName() const override { return "TfrxBand"; }

    bool Vertical = false;
    bool Stretched = false;
    bool AllowSplit = false;
    bool StartNewPage = false;
    bool KeepChild = false;
    TfrxBand* Child = nullptr;
    // Objects held before preparation added any; -1 while no count has been taken.
    int OriginalObjectsCount = -1;

    // A band draws nothing itself; its objects draw.
    void Draw(Canvas&, Extended, Extended, Extended, Extended,
              const TfrxDrawOptions& = {}) override {}
};

class TfrxNullBand : public TfrxBand {
public:
    const char* ClassName() const override { return "TfrxNullBand"; }
};

} // namespace cf
