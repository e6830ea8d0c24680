// Finding text in the memos of the prepared pages.
#include "preview/PreviewSearch.h"

#include "preview/QtText.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"

namespace cf {
namespace {

void CollectHits(TfrxComponent& object, const TfrxReportPage& page, int pageIndex,
                 const QString& text, Qt::CaseSensitivity cs, std::vector<FindHit>& hits) {
    if (!object.Visible()) return;
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(&object)) {
        const QString shown = ShownText(memo->Memo, memo->AllowHTMLTags);
        const qsizetype at = shown.indexOf(text, 0, cs);
        if (at >= 0) {
            const qsizetype from = std::max<qsizetype>(0, at - 30);
            hits.push_back(FindHit{pageIndex, ViewRectOnPaper(page, pageIndex, *memo),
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
