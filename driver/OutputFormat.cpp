// The page selection of every output format, and the formats the run can write.
#include "driver/OutputFormat.h"

#include "driver/PdfOutputFormat.h"
#include "platform/Exception.h"

namespace cf {

void OutputFormat::SetPages(const std::string& pages) {
    const bool current = pages == "current";
    if (!current && pages != "all" && pages.find_first_not_of("0123456789,- ") != std::string::npos)
        throw Exception("--pages takes all, current or a list such as 1,3,5-12");
    m_currentPage = current;
    m_pageNumbers = (pages == "all" || current) ? std::string() : pages;
}

std::span<const OutputFormatEntry> OutputFormats() {
    static const OutputFormatEntry formats[] = {
        {"pdf", [] { return std::unique_ptr<OutputFormat>(std::make_unique<PdfOutputFormat>()); }},
    };
    return formats;
}

std::unique_ptr<OutputFormat> MakeOutputFormat(std::string_view name) {
    for (const OutputFormatEntry& format : OutputFormats())
        if (name == format.Name) return format.Make();
    return nullptr;
}

} // namespace cf
