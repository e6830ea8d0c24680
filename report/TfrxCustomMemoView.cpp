// Memo text handling and print-time steps; drawing and measuring live beside it.
#include "report/TfrxCustomMemoView.h"

#include "report/TfrxReport.h"

namespace cf {

TfrxCustomMemoView::TfrxCustomMemoView() { ComponentStyle.Exclude(csDefaultDiff); }

std::u16string TfrxCustomMemoView::Text() const {
    std::u16string out;
    size_t size = 0;
    for (const auto& line : Memo) size += line.size() + 2;
    out.reserve(size);
    for (const auto& line : Memo) {
        out += line;
        out += u"\r\n";
    }
    return out;
}

void TfrxCustomMemoView::SetText(std::u16string_view text) {
    Memo.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\u2028') {
            Memo.emplace_back(text.substr(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) Memo.emplace_back(text.substr(start));
}

void TfrxCustomMemoView::BeforePrint() {
    if (!IsDataField()) m_savedMemo = Memo;
    TfrxStretcheable::BeforePrint();
}

void TfrxCustomMemoView::AfterPrint() {
    if (!IsDataField()) Memo = m_savedMemo;
    TfrxStretcheable::AfterPrint();
}

void TfrxCustomMemoView::GetData() {
    TfrxStretcheable::GetData();
    TfrxReport* report = Report();
    if (!report || !AllowExpressions || IsDataField()) return;
    report->SubstituteMemo(*this);
}

} // namespace cf
