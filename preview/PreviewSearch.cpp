// Finding text in the memos of the prepared pages.
#include "preview/PreviewSearch.h"

#include "preview/QtText.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxDrawText.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"

namespace cf {
namespace {

// Characters before `end` that are not white space: positions that survive line wrapping.
qsizetype InkBefore(const QString& text, qsizetype end) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < end && i < text.size(); ++i)
        if (!text[i].isSpace()) ++count;
    return count;
}

// The wrapped line that holds the ink character `ink` (counted as InkBefore counts).
int LineOfInk(const std::vector<std::u16string>& lines, qsizetype ink) {
    qsizetype seen = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        seen += InkBefore(WideToQString(lines[i]), static_cast<qsizetype>(lines[i].size()));
        if (ink < seen) return static_cast<int>(i);
    }
    return lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
}

// The lines of a memo that show the hit at [at, at + length) of its shown text, on paper: the
// memo is laid out as it is drawn at 100 %, under the layout lock that drawing takes.
PaperRect HitLines(TfrxCustomMemoView& memo, const TfrxReportPage& page, int pageIndex,
                   const QString& shown, qsizetype at, qsizetype length) {
    const PaperRect box = ViewRectOnPaper(page, pageIndex, memo);
    if (memo.Rotation != 0) return box;
    TfrxDrawText& engine = memo.DrawTextEngine();
    struct Lock {
        TfrxDrawText& Engine;
        explicit Lock(TfrxDrawText& e) : Engine(e) { Engine.Lock(); }
        ~Lock() { Engine.Unlock(); }
    } lock(engine);
    const TColor color = memo.Color;
    memo.SetDrawParams(engine.MeasuringCanvas(), 1, 1, 0, 0);
    memo.Color = color;
    const std::vector<std::u16string>& lines = engine.WrappedLines();
    if (lines.empty()) return box;
    const int first = LineOfInk(lines, InkBefore(shown, at));
    const int last = std::max(first, LineOfInk(lines, InkBefore(shown, at + length) - 1));
    const double lineHeight = engine.LineHeight();
    const double textHeight = engine.CalcHeight();
    double top = box.Top + memo.GapY;
    if (memo.VAlign == vaCenter)
        top += (box.Height - 2 * memo.GapY - textHeight) / 2;
    else if (memo.VAlign == vaBottom)
        top = box.Top + box.Height - memo.GapY - textHeight;
    return PaperRect{box.Left, top + first * lineHeight, box.Width,
                     (last - first + 1) * lineHeight};
}

void CollectHits(TfrxComponent& object, const TfrxReportPage& page, int pageIndex,
                 const QString& text, Qt::CaseSensitivity cs, std::vector<FindHit>& hits) {
    if (!object.Visible()) return;
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(&object)) {
        const QString shown = ShownText(memo->Memo, memo->AllowHTMLTags);
        for (qsizetype at = shown.indexOf(text, 0, cs); at >= 0;
             at = shown.indexOf(text, at + text.size(), cs)) {
            const qsizetype from = std::max<qsizetype>(0, at - 30);
            hits.push_back(FindHit{pageIndex,
                                   HitLines(*memo, page, pageIndex, shown, at, text.size()),
                                   shown.mid(from, text.size() + 60).simplified()});
        }
    }
    for (TfrxComponent* child : object.Objects())
        CollectHits(*child, page, pageIndex, text, cs, hits);
}

} // namespace

QString ShownText(const std::vector<std::u16string>& lines, bool allowTags) {
    QString joined;
    for (const std::u16string& line : lines) {
        if (!joined.isEmpty()) joined += u' ';
        joined += WideToQString(line);
    }
    if (!allowTags) return joined;
    QString out;
    out.reserve(joined.size());
    for (qsizetype i = 0; i < joined.size(); ++i) {
        if (joined[i] == u'<' && i + 1 < joined.size() &&
            (joined[i + 1].isLetter() || joined[i + 1] == u'/')) {
            const qsizetype close = joined.indexOf(u'>', i);
            if (close > i) {
                i = close;
                continue;
            }
        }
        out += joined[i];
    }
    return out;
}

std::vector<FindHit> FindInPages(TfrxPreviewPages& pages, const QString& text,
                                 Qt::CaseSensitivity cs) {
    std::vector<FindHit> hits;
    if (text.isEmpty()) return hits;
    for (int i = 0; i < pages.Count(); ++i) {
        TfrxReportPage* page = pages.GetPage(i);
        if (!page) continue;
        for (TfrxComponent* object : page->Objects())
            CollectHits(*object, *page, i, text, cs, hits);
    }
    return hits;
}

} // namespace cf
