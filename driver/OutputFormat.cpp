// The page selection of every output format, and the formats the run can write.
#include "driver/OutputFormat.h"

#include "driver/PdfOutputFormat.h"
#include "platform/Exception.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace cf {

namespace {

// Why a page list such as "1,3,5-12" cannot be read; empty when it can. Each item is a page
// number or a range of them, ascending; the last range may leave its end open ("5-").
std::string PageListError(std::string_view list) {
    // Trims spaces only; an all-space text gives an empty view.
    auto trim = [](std::string_view t) {
        const std::size_t first = t.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::string_view();
        return t.substr(first, t.find_last_not_of(' ') - first + 1);
    };
    // The whole text must parse as one number. A value out of int's range makes from_chars fail,
    // and so does empty text.
    auto number = [](std::string_view t, int& value) {
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        return !t.empty() && ec == std::errc() && end == t.data() + t.size();
    };
    // Walks the comma-separated items. For "1,3,5-", the last item "5-" is accepted as open-ended;
    // "5-,7" fails because the open range is not last.
    for (std::size_t start = 0;;) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const bool last = comma == list.size();
        const std::string_view item = trim(list.substr(start, comma - start));
        const std::string shown = "\"" + std::string(item) + "\"";
        if (item.empty()) return "an item is empty";
        const std::size_t dash = item.find('-');
        int first = 0, end = 0;
        // With no dash the whole item is the first page. A dash at position 0 leaves nothing
        // before it, which is the "no first page" case.
        if (!number(trim(item.substr(0, dash)), first))
            return dash == 0 ? "the range " + shown + " has no first page"
                             : shown + " is not a page number";
        if (dash != std::string_view::npos) {
            const std::string_view rest = trim(item.substr(dash + 1));
            if (rest.empty()) {
                if (!last) return "only the last range may leave its end open, not " + shown;
            } else if (!number(rest, end)) {
                return shown + " is not a range of page numbers";
            } else if (end < first) {
                return "the range " + shown + " runs backwards";
            }
        }
        // The last item is the one that ends at the list's end, so an empty list fails on its only
        // item, "an item is empty".
        if (last) return {};
        start = comma + 1;
    }
}

} // namespace

// Characters are checked first, then the list's structure. Both throw before any member changes,
// so a rejected value keeps the earlier selection. "all" and "current" both store an empty number
// list.
void OutputFormat::SetPages(const std::string& pages) {
    const bool current = pages == "current";
    if (!current && pages != "all" && pages.find_first_not_of("0123456789,- ") != std::string::npos)
        throw Exception("--pages takes all, current or a list such as 1,3,5-12");
    if (!current && pages != "all")
        if (std::string why = PageListError(pages); !why.empty())
            throw Exception("--pages " + pages + ": " + why);
    m_currentPage = current;
    m_pageNumbers = (pages == "all" || current) ? std::string() : pages;
}

std::span<const OutputFormatEntry> OutputFormats() {
    // The table is built once; each entry's factory makes a new format object on every call.
    static const OutputFormatEntry formats[] = {
        {"pdf", [] { return std::unique_ptr<OutputFormat>(std::make_unique<PdfOutputFormat>()); }},
    };
    return formats;
}

// Names match exactly; an unknown name gives nullptr.
std::unique_ptr<OutputFormat> MakeOutputFormat(std::string_view name) {
    for (const OutputFormatEntry& format : OutputFormats())
        if (name == format.Name) return format.Make();
    return nullptr;
}

} // namespace cf
