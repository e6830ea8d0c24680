// Finding text in the memos of the prepared pages, and the cells of the characters found.
#include "preview/PreviewSearch.h"

#include "preview/QtText.h"
#include "preview/TextRunRecorder.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxHTMLTagsList.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"

#include <algorithm>

namespace cf {
namespace {

// Characters before `end` that are not white space: positions that survive line wrapping.
qsizetype InkBefore(const QString& text, qsizetype end) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < end && i < text.size(); ++i)
        if (!text[i].isSpace()) ++count;
    return count;
}

// The memo's characters as it draws them at 100 % on the paper, white space left out, so that
// the n-th entry is the n-th ink character of its shown text.
std::vector<TextRunRecorder::CharBox> InkCells(TfrxCustomMemoView& memo, TfrxReportPage& page,
                                               int pageIndex) {
    TextRunRecorder recorder;
    DrawViewOnPaper(page, pageIndex, memo, recorder);
    std::vector<TextRunRecorder::CharBox> ink;
    ink.reserve(recorder.Boxes().size());
    for (const TextRunRecorder::CharBox& box : recorder.Boxes())
        if (!QChar(box.Char).isSpace()) ink.push_back(box);
    return ink;
}

// The cells of the ink characters [first, last] as one box; the memo's box when they are not
// all drawn (a rotated memo, text clipped away).
PaperRect HitBox(const std::vector<TextRunRecorder::CharBox>& ink, qsizetype first, qsizetype last,
                 const PaperRect& memoBox) {
    if (first < 0 || last < first || last >= static_cast<qsizetype>(ink.size())) return memoBox;
    int left = ink[first].Left, top = ink[first].Top;
    int right = left + ink[first].Width, bottom = top + ink[first].Height;
    for (qsizetype i = first + 1; i <= last; ++i) {
        const TextRunRecorder::CharBox& box = ink[static_cast<size_t>(i)];
        left = std::min(left, box.Left);
        top = std::min(top, box.Top);
        right = std::max(right, box.Left + box.Width);
        bottom = std::max(bottom, box.Top + box.Height);
    }
    return PaperRect{static_cast<double>(left), static_cast<double>(top),
                     static_cast<double>(right - left), static_cast<double>(bottom - top)};
}

void CollectHits(TfrxComponent& object, TfrxReportPage& page, int pageIndex, const QString& needle,
                 Qt::CaseSensitivity cs, std::vector<FindHit>& hits) {
    if (!object.Visible()) return;
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(&object)) {
        const QString shown = ShownText(memo->Memo, memo->AllowHTMLTags);
        std::vector<qsizetype> origin;
        const QString haystack = SearchForm(shown, cs, &origin);
        std::vector<TextRunRecorder::CharBox> ink;
        for (qsizetype at = haystack.indexOf(needle); at >= 0;
             at = haystack.indexOf(needle, at + needle.size())) {
            if (ink.empty()) ink = InkCells(*memo, page, pageIndex);
            const qsizetype from = origin[static_cast<size_t>(at)];
            const qsizetype to = origin[static_cast<size_t>(at + needle.size() - 1)] + 1;
            const PaperRect box =
                memo->Rotation != 0 ? ViewRectOnPaper(page, pageIndex, *memo)
                                    : HitBox(ink, InkBefore(shown, from), InkBefore(shown, to) - 1,
                                             ViewRectOnPaper(page, pageIndex, *memo));
            const qsizetype contextFrom = std::max<qsizetype>(0, from - 30);
            hits.push_back(
                FindHit{pageIndex, box, shown.mid(contextFrom, to - from + 60).simplified()});
        }
    }
    for (TfrxComponent* child : object.Objects())
        CollectHits(*child, page, pageIndex, needle, cs, hits);
}

} // namespace

QString SearchForm(const QString& text, Qt::CaseSensitivity cs, std::vector<qsizetype>* origin) {
    QString out;
    out.reserve(text.size());
    if (origin) {
        origin->clear();
        origin->reserve(static_cast<size_t>(text.size()));
    }
    auto append = [&](QChar c, qsizetype from) {
        out += cs == Qt::CaseInsensitive ? c.toCaseFolded() : c;
        if (origin) origin->push_back(from);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            append(c, i);
            continue;
        }
        if (c.category() == QChar::Mark_NonSpacing) continue; // a mark written on its own
        // Letters with marks (ă, â, î, ș, ş, ț, ţ, é, ...) decompose canonically into the letter
        // and its marks; only the letters are kept.
        if (c.decompositionTag() != QChar::Canonical) {
            append(c, i);
            continue;
        }
        for (QChar part : c.decomposition())
            if (part.category() != QChar::Mark_NonSpacing) append(part, i);
    }
    return out;
}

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
        // A '<' that came from data prints as itself.
        out += joined[i] == kLiteralLessThan ? QChar(u'<') : joined[i];
    }
    return out;
}

std::vector<FindHit> FindInPages(TfrxPreviewPages& pages, const QString& text,
                                 Qt::CaseSensitivity cs) {
    std::vector<FindHit> hits;
    const QString needle = SearchForm(text, cs);
    if (needle.isEmpty()) return hits;
    for (int i = 0; i < pages.Count(); ++i) {
        TfrxReportPage* page = pages.GetPage(i);
        if (!page) continue;
        for (TfrxComponent* object : page->Objects())
            CollectHits(*object, *page, i, needle, cs, hits);
    }
    return hits;
}

} // namespace cf
