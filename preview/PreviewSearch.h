// Text search over the prepared pages: which memos hold a text, and where they are on paper.
#pragma once

#include "preview/PagePainter.h"

#include <QString>

#include <vector>

namespace cf {

class TfrxPreviewPages;

struct FindHit {
    int Page = 0;    // 0-based page index
    PaperRect Rect;  // the memo holding the text, on paper in report pixels
    QString Context; // the memo's text around the hit, for the status line
};

// Every memo, page by page in object order, whose shown text (lines joined by spaces, markup
// tags left out when the memo allows them) contains `text`; the first place in each.
std::vector<FindHit> FindInPages(TfrxPreviewPages& pages, const QString& text,
                                 Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The text a memo shows, without its markup tags.
QString ShownText(const std::vector<std::u16string>& lines, bool allowTags);

} // namespace cf
