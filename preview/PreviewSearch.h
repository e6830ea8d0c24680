// Text search over the prepared pages: which memos hold a text, and where it stands on paper.
#pragma once

#include "preview/PagePainter.h"

#include <QString>

#include <vector>

namespace cf {

class TfrxPreviewPages;

struct FindHit {
    int Page = 0;    // 0-based page index
    PaperRect Rect;  // the text found, on paper in report pixels (the memo's box when rotated)
    QString Context; // the memo's text around the hit, for the status line
};

// Every place, page by page in object order, where a memo's shown text (lines joined by
// spaces, markup tags left out when the memo allows them) holds `text`, compared as viewers
// compare: letters without their diacritics ("Taranu" finds "Țăranu") and, with
// Qt::CaseInsensitive, without regard to case.
std::vector<FindHit> FindInPages(TfrxPreviewPages& pages, const QString& text,
                                 Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The text as the search compares it: each letter without its combining marks (case-folded
// with Qt::CaseInsensitive). `origin`, when given, receives for each character of the result
// the index of the character of `text` it comes from.
QString SearchForm(const QString& text, Qt::CaseSensitivity cs,
                   std::vector<qsizetype>* origin = nullptr);

// The text a memo shows, without its markup tags.
QString ShownText(const std::vector<std::u16string>& lines, bool allowTags);

} // namespace cf
