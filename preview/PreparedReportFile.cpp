// The prepared-report file: a header line, then per page its byte count and its page tree in
// the stored-design text form, so that reading it back rebuilds the same objects.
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
#include <sstream>
#include <vector>

namespace cf {
namespace {

constexpr std::string_view kHeader = "ConsentForm prepared report 1\r\n";
constexpr std::string_view kPageTag = "page ";

[[noreturn]] void NotAPreparedReport(const std::string& hostPath) {
    throw Exception("'" + hostPath + "' is not a prepared report");
}

} // namespace

void SavePreparedReport(TfrxPreviewPages& pages, const std::string& hostPath) {
    std::string out(kHeader);
    for (int i = 0; i < pages.Count(); ++i) {
        TfrxReportPage* page = pages.GetPage(i);
        if (!page) continue;
        const std::string tree = WriteDesign(*page);
        out += kPageTag;
        out += std::to_string(tree.size());
        out += "\r\n";
        out += tree;
        out += "\r\n";
    }
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file || !file.flush()) throw Exception(FormatText("Cannot create file %s", {hostPath}));
}

void LoadPreparedReport(TfrxPreviewPages& pages, const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary);
    if (!file) throw Exception(FormatText("Cannot open file %s", {hostPath}));
    const std::string data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (data.compare(0, kHeader.size(), kHeader) != 0) NotAPreparedReport(hostPath);

    // Everything is read and checked before the store changes.
    std::vector<std::unique_ptr<TfrxReportPage>> read;
    size_t pos = kHeader.size();
    while (pos < data.size()) {
        if (data.compare(pos, kPageTag.size(), kPageTag) != 0) NotAPreparedReport(hostPath);
        pos += kPageTag.size();
        const size_t eol = data.find("\r\n", pos);
        size_t length = 0;
        if (eol == std::string::npos ||
            std::from_chars(data.data() + pos, data.data() + eol, length).ptr != data.data() + eol)
            NotAPreparedReport(hostPath);
        pos = eol + 2;
        if (length > data.size() - pos || data.compare(pos + length, 2, "\r\n") != 0)
            NotAPreparedReport(hostPath);
        std::unique_ptr<TPersistentObject> object =
            ReadDesign(std::string_view(data).substr(pos, length));
        auto* page = dynamic_cast<TfrxReportPage*>(object.get());
        if (!page) NotAPreparedReport(hostPath);
        object.release();
        read.emplace_back(page);
        pos += length + 2;
    }
    pages.Clear();
    for (const auto& page : read)
        pages.AddPreparedPage(*page);
}

} // namespace cf
