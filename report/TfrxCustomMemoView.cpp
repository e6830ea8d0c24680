// Memo text handling and print-time steps; drawing and measuring live beside it.
#include "report/TfrxCustomMemoView.h"

#include "report/TfrxReport.h"

#include <string>
#include <string_view>

namespace cf {

TfrxCustomMemoView::TfrxCustomMemoView() {
    // Removes csDefaultDiff from whatever style the base constructors set, so memos never carry
    // that flag from construction.
    ComponentStyle.Exclude(csDefaultDiff);
}

std::u16string TfrxCustomMemoView::Text() const {
    std::u16string out;
    size_t size = 0;
    // The first pass sums the final length, each line plus two for CR LF, so one reserve covers
    // the whole join; an empty Memo gives an empty string.
    for (const auto& line : Memo)
        size += line.size() + 2;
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
        // A CR directly followed by LF counts as one break: "a\r\nb\n" yields {"a","b"}, while
        // "a\n\nb" yields {"a","","b"}.
        if (c == u'\r' || c == u'\n' || c == u'\u2028') {
            Memo.emplace_back(text.substr(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text without a final break keeps its last line; a trailing break adds no empty line, and an
    // empty text leaves Memo empty.
    if (start < text.size()) Memo.emplace_back(text.substr(start));
}

void TfrxCustomMemoView::BeforePrint() {
    // The text is saved here and put back in AfterPrint, so changes made to Memo while printing do
    // not carry into the next print; memos bound to a data field skip both steps.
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
    // Substitution runs only for a memo that sits in a report, has AllowExpressions on and is not
    // bound to a data field.
    if (!report || !AllowExpressions || IsDataField()) return;
    report->SubstituteMemo(*this);
}

namespace {

constexpr std::u16string_view kTotalPagesMacro = u"[TotalPages#]";
constexpr std::u16string_view kCopyNameMacro = u"[CopyName#]";

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
    // The next search starts after the inserted text, so text that was just inserted is never
    // searched again; with an empty replacement the search resumes at the same position.
    for (size_t pos = text.find(what); pos != std::u16string::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

} // namespace

bool TfrxCustomMemoView::HasPageMacros() const {
    for (const std::u16string& line : Memo)
        if (line.find(kTotalPagesMacro) != std::u16string::npos ||
            line.find(kCopyNameMacro) != std::u16string::npos)
            return true;
    return false;
}

namespace {

void ExpandMacros(std::vector<std::u16string>& lines, int totalPages) {
    const std::string digits = std::to_string(totalPages);
    // The decimal digits are ASCII, so widening each char gives the UTF-16 form: 12 becomes u"12".
    const std::u16string total(digits.begin(), digits.end());
    for (std::u16string& line : lines) {
        ReplaceAll(line, kTotalPagesMacro, total);
        ReplaceAll(line, kCopyNameMacro, {}); // no copy names are set in this system
    }
}

} // namespace

void TfrxCustomMemoView::ExpandPageMacros() {
    ExpandMacros(Memo, TotalPages);
}

std::vector<std::u16string> TfrxCustomMemoView::DrawnMemo(const TfrxDrawOptions& options) const {
    std::vector<std::u16string> lines = Memo;
    // Only the copy is expanded, so Memo keeps its macros and can be drawn again with another
    // count; a negative count in the options falls back to the memo's own TotalPages.
    if (HasPageMacros())
        ExpandMacros(lines, options.TotalPages >= 0 ? options.TotalPages : TotalPages);
    return lines;
}

} // namespace cf
