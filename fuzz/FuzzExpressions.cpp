// Fuzz target: finding bracketed expressions and replacing them. The input is
// "open,close" NUL text, as UTF-16 units; the replacement marks every expression it is given.
#include "FuzzInput.h"

#include "report/frxExpressions.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cf::fuzz::Check;
    const std::string_view input = cf::fuzz::AsText(data, size);
    const size_t nul = input.find('\0');
    const std::u16string delimiters = cf::fuzz::Utf16Units(
        nul == std::string_view::npos ? std::string_view("[,]") : input.substr(0, nul));
    const std::u16string text =
        cf::fuzz::Utf16Units(nul == std::string_view::npos ? input : input.substr(nul + 1));

    std::u16string open, close;
    cf::SplitDelimiters(delimiters, open, close);
    Check(close.size() <= 255, "closing delimiter cut to 255 characters");

    // Every position: a found span lies inside the text and starts with the delimiter.
    if (!open.empty()) {
        for (size_t start = 0; start < text.size(); ++start) {
            cf::ExpressionSpan span;
            if (!cf::FindExpression(text, start, open, close, span)) continue;
            Check(span.Begin == start, "span begins at the start");
            Check(span.End <= text.size() && span.End > span.Begin, "span inside the text");
            Check(text.compare(span.Begin, open.size(), open) == 0,
                  "span opens with the delimiter");
            Check(span.Text.size() <= span.End - span.Begin, "expression inside its span");
        }
    }

    int calls = 0;
    const std::u16string expanded =
        cf::ExpandExpressions(text, open, close, [&](const std::u16string& e) {
            ++calls;
            Check(e.size() <= text.size(), "expression shorter than the text");
            return u"<" + e + u">";
        });
    if (open.empty() || text.find(open) == std::u16string::npos)
        Check(expanded == text, "text without the delimiter unchanged");
    Check(expanded.size() <= text.size() + 2 * static_cast<size_t>(calls), "no text invented");
    return 0;
}
