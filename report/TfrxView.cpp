// Print-time steps of visible objects: saving and expanding TagStr and URL.
#include "report/TfrxView.h"

#include "report/TfrxReport.h"

namespace cf {

TfrxView::TfrxView() { ComponentStyle.Include(csDefaultDiff); }

// TagStr and URL are saved so that AfterPrint can undo what GetData expands. This view becomes the
// report's current view.
void TfrxView::BeforePrint() {
    TfrxReportComponent::BeforePrint();
    m_savedTagStr = TagStr;
    m_savedURL = URL;
    if (TfrxReport* report = Report()) report->SetCurrentView(this);
}

// Only a TagStr or URL containing '[' is expanded. A view with no report keeps both as they are.
void TfrxView::GetData() {
    TfrxReport* report = Report();
    if (!report) return;
    if (TagStr.find('[') != std::string::npos)
        TagStr = report->ExpandExpressionsAnsi(TagStr, this);
    if (URL.find('[') != std::string::npos) URL = report->ExpandExpressionsAnsi(URL, this);
}

void TfrxView::AfterPrint() {
    TfrxReportComponent::AfterPrint();
    TagStr = m_savedTagStr;
    URL = m_savedURL;
}

} // namespace cf
