// The prepared-report file: a header line; the export file name and the record's fields, each
// as a tagged byte count and its bytes; then per page its byte count and its page tree in the
// stored-design text form, so that reading it back rebuilds the same objects. Files of the
// first version hold the pages only.
#include "preview/PreparedReportFile.h"

#include "platform/Exception.h"
#include "platform/Resources.h"
#include "report/DesignStream.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace cf {
namespace {

constexpr std::string_view kHeader = "ConsentForm prepared report 2\r\n";
constexpr std::string_view kFirstHeader = "ConsentForm prepared report 1\r\n";
constexpr std::string_view kExportTag = "export ";
constexpr std::string_view kFieldTag = "field ";
constexpr std::string_view kPageTag = "page ";
// Separates a field's name from its value (names are identifiers).
constexpr char kFieldSeparator = '=';

[[noreturn]] void NotAPreparedReport(const std::string& hostPath) {
    throw Exception("'" + hostPath + "' is not a prepared report");
}

void AppendItem(std::string& out, std::string_view tag, std::string_view bytes) {
    out += tag;
    out += std::to_string(bytes.size());
    out += "\r\n";
    out += bytes;
    out += "\r\n";
}

// Reads the item at `pos` when it carries `tag`: its bytes, with `pos` moved past it. Nothing
// when another tag stands there; a broken item is not a prepared report.
std::optional<std::string_view> ReadItem(std::string_view data, size_t& pos, std::string_view tag,
                                         const std::string& hostPath) {
    if (data.compare(pos, tag.size(), tag) != 0) return std::nullopt;
    size_t at = pos + tag.size();
    const size_t eol = data.find("\r\n", at);
    size_t length = 0;
    if (eol == std::string::npos ||
        std::from_chars(data.data() + at, data.data() + eol, length).ptr != data.data() + eol)
        NotAPreparedReport(hostPath);
    at = eol + 2;
    if (length > data.size() - at || data.compare(at + length, 2, "\r\n") != 0)
        NotAPreparedReport(hostPath);
    pos = at + length + 2;
    return data.substr(at, length);
}

} // namespace

void SavePreparedReport(TfrxPreviewPages& pages, const std::string& hostPath,
                        const PreparedReportRecord& record) {
    std::string out(kHeader);
    AppendItem(out, kExportTag, record.ExportFileName);
    for (const auto& [name, value] : record.Fields)
        AppendItem(out, kFieldTag, name + kFieldSeparator + value);
    for (int i = 0; i < pages.Count(); ++i)
        if (TfrxReportPage* page = pages.GetPage(i)) AppendItem(out, kPageTag, WriteDesign(*page));
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file || !file.flush()) throw Exception(FormatText("Cannot create file %s", {hostPath}));
}

PreparedReportRecord LoadPreparedReport(TfrxPreviewPages& pages, const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary);
    if (!file) throw Exception(FormatText("Cannot open file %s", {hostPath}));
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const std::string_view data(bytes);
    const bool withRecord = data.substr(0, kHeader.size()) == kHeader;
    if (!withRecord && data.substr(0, kFirstHeader.size()) != kFirstHeader)
        NotAPreparedReport(hostPath);

    // Everything is read and checked before the store changes.
    PreparedReportRecord record;
    static_assert(kHeader.size() == kFirstHeader.size());
    size_t pos = kHeader.size();
    if (withRecord) {
        const std::optional<std::string_view> name = ReadItem(data, pos, kExportTag, hostPath);
        if (!name) NotAPreparedReport(hostPath);
        record.ExportFileName = *name;
        while (const std::optional<std::string_view> field =
                   ReadItem(data, pos, kFieldTag, hostPath)) {
            const size_t separator = field->find(kFieldSeparator);
            if (separator == std::string_view::npos) NotAPreparedReport(hostPath);
            record.Fields.emplace_back(field->substr(0, separator), field->substr(separator + 1));
        }
    }
    std::vector<std::unique_ptr<TfrxReportPage>> read;
    while (pos < data.size()) {
        const std::optional<std::string_view> tree = ReadItem(data, pos, kPageTag, hostPath);
        if (!tree) NotAPreparedReport(hostPath);
        std::unique_ptr<TPersistentObject> object = ReadDesign(*tree);
        auto* page = dynamic_cast<TfrxReportPage*>(object.get());
        if (!page) NotAPreparedReport(hostPath);
        read.emplace_back(page);
        object.release(); // owned by `read` now
    }
    pages.Clear();
    for (const auto& page : read)
        pages.AddPreparedPage(*page);
    return record;
}

} // namespace cf
