// Link annotations of views: anchors and page numbers of the prepared report resolved to pages.
#include "pdf/TfrxPDFExport.h"

#include <charconv>

#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfPageContext.h"
#include "platform/Exception.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

namespace cf {
namespace {

// A whole number as the framework's StrToInt reads it; anything else raises its error.
int PageNumberOf(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        throw Exception("'" + text + "' is not a valid integer value");
    return value;
}

} // namespace

void TfrxPDFExport::AddLink(const std::string& url, const std::string& rect) {
    if (url.empty()) return;
    PdfDocumentWriter& writer = Writer();
    if (url[0] != '#' && url[0] != '@') return writer.AddUriLink(url, rect);
    int page = 0;
    Extended top = 0;
    if (url[0] == '#') {
        const TfrxPreviewPages::AnchorItem* anchor =
            Report ? Report->PreviewPages().FindAnchor(url.substr(1)) : nullptr;
        if (!anchor) return;
        page = anchor->Page;
        top = anchor->Top;
    } else {
        page = PageNumberOf(url.substr(1)) - 1;
    }
    writer.AddPageLink(page, Page().Y(top), rect);
}

} // namespace cf
