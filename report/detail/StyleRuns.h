// The one walk over the style runs of a wrapped line's attribute records.
#pragma once

#include "report/TfrxHTMLTags.h"

#include <algorithm>

namespace cf::detail {

// Walks the first n characters of a line in runs [start, end): a run goes on while the next
// character's record is marked the same as the one before and `continues(record, head)` holds
// for it and the run's first record; records past the last repeat the last. With `consume`, the
// record that begins the next run is marked the same as the one before it, as measuring the
// width and drawing leave the lists (a second walk then only splits where `continues` does).
// Calls visit(head, start, end) once per run, in order.
template <class Continues, class Visit>
void ForEachStyleRun(TfrxHTMLTags& tags, int n, bool consume, Continues continues, Visit visit) {
    const int records = tags.Count();
    if (n <= 0 || records == 0) return;
    auto record = [&](int c) -> TfrxHTMLTag& { return tags[std::min(c, records - 1)]; };
    int start = 0;
    while (start < n) {
        const TfrxHTMLTag head = record(start);
        int end = start + 1;
        while (end < n && record(end).SameAsPrevious && continues(record(end), head))
            ++end;
        if (consume && end < n) record(end).SameAsPrevious = true;
        visit(head, start, end);
        start = end;
    }
}

// Records that reach the canvas the same way: only the style is set per run.
inline bool SameStyle(const TfrxHTMLTag& record, const TfrxHTMLTag& head) {
    return record.FontStyle == head.FontStyle;
}

// Records drawn in one text run: style, colour, size and lowering.
inline bool SameLook(const TfrxHTMLTag& record, const TfrxHTMLTag& head) {
    return record.SameLook(head);
}

} // namespace cf::detail
