// Paper size and orientation of a report page, and its pixel size.
#include "report/TfrxPage.h"

#include "report/frxPaperSizes.h"

#include <cmath>
#include <utility>

namespace cf {

TfrxReportPage::TfrxReportPage() { UpdateSize(); }

void TfrxReportPage::SetPaperSize(int code) {
    m_paperSize = code;
    if (code < 256) {
        if (auto size = frxPaperSize(code)) {
            m_paperWidth = size->Width / 10.0;
            m_paperHeight = size->Height / 10.0;
            if (m_orientation == poLandscape) std::swap(m_paperWidth, m_paperHeight);
        }
    }
    UpdateSize();
}

void TfrxReportPage::SetPaperWidth(Extended mm) {
    m_paperWidth = mm;
    UpdateSize();
}

void TfrxReportPage::SetPaperHeight(Extended mm) {
    m_paperHeight = mm;
    UpdateSize();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation v) {
    if (v == m_orientation) return;
    m_orientation = v;
    std::swap(m_paperWidth, m_paperHeight);
    UpdateSize();
}

void TfrxReportPage::SetDefaults() {
    LeftMargin = RightMargin = TopMargin = BottomMargin = 10;
    SetPaperSize(9);
}

void TfrxReportPage::UpdateSize() {
    // nearbyint rounds half to even under the default rounding mode
    SetWidth(std::nearbyint(m_paperWidth * fr01cm));
    SetHeight(std::nearbyint(m_paperHeight * fr01cm));
}

} // namespace cf
