// Finding bracketed expressions in text and replacing them by their values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cf {

struct ExpressionSpan {
    size_t Begin = 0;      // position of the opening delimiter (0-based)
    size_t End = 0;        // position just after the closing delimiter (or the text's end)
    std::u16string Text;   // the expression between the delimiters
};

// Finds the bracketed expression that begins at `start`, counting nested delimiters outside
// quotes. False when no opening delimiter stands at `start`.
bool FindExpression(std::u16string_view text, size_t start, std::u16string_view open,
                    std::u16string_view close, ExpressionSpan& span);

// Splits "open,close" at the first comma; the closing part is cut to 255 characters.
void SplitDelimiters(std::u16string_view delimiters, std::u16string& open, std::u16string& close);

// Replaces every bracketed expression by `evaluate(expression)`; inserted text is not scanned
// again. A text without the opening delimiter is returned unchanged.
std::u16string ExpandExpressions(std::u16string_view text, std::u16string_view open,
                                 std::u16string_view close,
                                 const std::function<std::u16string(const std::u16string&)>& evaluate);

} // namespace cf
