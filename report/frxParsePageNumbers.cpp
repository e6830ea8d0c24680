// Parsing page selections with the framework's strict integer conversion.
#include "report/frxParsePageNumbers.h"

#include "platform/Exception.h"

#include <algorithm>
#include <charconv>

namespace cf {

// A leading "+" is skipped; empty text, a lone "+", trailing characters or a value outside int
// each raise the framework's exception.
int StrToInt(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto res = std::from_chars(begin, end, value);
    if (text.empty() || res.ec != std::errc() || res.ptr != end || begin == end)
        throw Exception("'" + text + "' is not a valid integer value");
    return value;
}

void frxParsePageNumbers(const std::string& text, std::vector<std::string>& list, int pageCount) {
    list.clear();
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    if (s.empty()) return;
    // An open range takes the page count as its end, so "5-" with 10 pages becomes "5-10"; the
    // added comma makes the last item end like the others.
    if (s.back() == '-') s += std::to_string(pageCount);
    s += ',';
    size_t start = 0;
    bool range = false;
    int first = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ',') {
            // An empty item, as in "1,,2", raises through StrToInt; single numbers are kept even
            // when they lie past the last page.
            int number = StrToInt(s.substr(start, i - start));
            if (!range) {
                list.push_back(std::to_string(number));
            } else {
                // Numbers past the last page select nothing, so a range stops there: a range
                // such as 1-2000000000 must not fill memory.
                const int last = std::min(number, std::max(pageCount, 0));
                // A range that starts past the last page keeps only its first number, so "12-15"
                // with 10 pages gives "12"; a reversed range such as "5-3" adds nothing.
                if (first <= number && first > last) list.push_back(std::to_string(first));
                for (int n = first; n <= last; ++n) list.push_back(std::to_string(n));
            }
            range = false;
            start = i + 1;
        } else if (s[i] == '-') {
            first = StrToInt(s.substr(start, i - start));
            range = true;
            start = i + 1;
        }
    }
}

} // namespace cf
