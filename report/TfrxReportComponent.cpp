// Saving and restoring a report object's rectangle around printing.
#include "report/TfrxReportComponent.h"

namespace cf {

void TfrxReportComponent::BeforePrint() {
    m_savedLeft = Left();
    m_savedTop = Top();
    m_savedWidth = Width();
    m_savedHeight = Height();
}

void TfrxReportComponent::AfterPrint() {
    SetLeft(m_savedLeft);
    SetTop(m_savedTop);
    SetWidth(m_savedWidth);
    SetHeight(m_savedHeight);
}

TfrxReportComponent::Bounds TfrxReportComponent::GetRealBounds() {
    return {AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height()};
}

} // namespace cf
