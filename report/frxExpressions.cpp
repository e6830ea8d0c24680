// Scanning text for bracketed expressions, with nesting and quote states.
#include "report/frxExpressions.h"

namespace cf {

// "[,]" gives open "[" and close "]"; without a comma the whole text is the opening delimiter and
// the closing one is empty.
void SplitDelimiters(std::u16string_view delimiters, std::u16string& open, std::u16string& close) {
    size_t comma = delimiters.find(u',');
    if (comma == std::u16string_view::npos) {
        open = std::u16string(delimiters);
        close.clear();
        return;
    }
    open = std::u16string(delimiters.substr(0, comma));
    close = std::u16string(delimiters.substr(comma + 1, 255));
}

bool FindExpression(std::u16string_view text, size_t start, std::u16string_view open,
                    std::u16string_view close, ExpressionSpan& span) {
    if (open.empty() || start >= text.size() || text.substr(start, open.size()) != open)
        return false;
    // The delimiter at `start` raises the depth to 1 on the first pass, and delimiters count only
    // outside quotes; for "[a[b]c]" with "[" and "]" the depth runs 1, 2, 1, 0, giving Text
    // "a[b]c" and End 7.
    int depth = 0;
    bool outsideDouble = true, outsideSingle = true;
    for (size_t p = start; p < text.size(); ++p) {
        // A quote of one kind inside the other kind's quotes is plain text; with an empty closing
        // delimiter the depth never falls, so the scan always ends in the unclosed case below.
        if (outsideDouble && outsideSingle) {
            if (text.substr(p, open.size()) == open) ++depth;
            else if (!close.empty() && text.substr(p, close.size()) == close) --depth;
        }
        if (text[p] == u'"' && outsideSingle) outsideDouble = !outsideDouble;
        else if (text[p] == u'\'' && outsideDouble) outsideSingle = !outsideSingle;
        if (depth == 0) {
            size_t exprBegin = start + open.size();
            span.Begin = start;
            span.Text = p > exprBegin ? std::u16string(text.substr(exprBegin, p - exprBegin))
                                      : std::u16string();
            span.End = p + close.size();
            return true;
        }
    }
    // Unclosed: the expression runs to the end, less the text's last character.
    size_t exprBegin = start + open.size();
    span.Begin = start;
    span.End = text.size();
    span.Text = text.size() > exprBegin + 1
                    ? std::u16string(text.substr(exprBegin, text.size() - 1 - exprBegin))
                    : std::u16string();
    return true;
}

std::u16string ExpandExpressions(
    std::u16string_view text, std::u16string_view open, std::u16string_view close,
    const std::function<std::u16string(const std::u16string&)>& evaluate) {
    std::u16string result(text);
    // With no opening delimiter there is nothing to expand, and evaluate is never called.
    if (open.empty() || result.find(open) == std::u16string::npos) return result;
    size_t i = 0;
    for (;;) {
        // Mirrors a 1-based scan that stops one short of the end: an opening delimiter as the
        // very last character is not expanded.
        while (i + 1 < result.size() && result.compare(i, open.size(), open) != 0) ++i;
        ExpressionSpan span;
        if (i + 1 >= result.size() || !FindExpression(result, i, open, close, span)) break;
        std::u16string value = evaluate(span.Text);
        result.replace(span.Begin, span.End - span.Begin, value);
        // Scanning resumes just after the inserted value; an empty value puts it back at the
        // expression's own position.
        i = span.Begin + value.size();
    }
    return result;
}

} // namespace cf
