// Fuzz target: the whole road from a record line to a PDF in memory. The first byte picks the
// export options; the rest is the record line as the record file gives it. The data module is
// made once and reused, as the bulk export does.
#include "FuzzInput.h"

#include "driver/ConsentRun.h"
#include "driver/RecordLine.h"
#include "driver/Tdm.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "report/TfrxPreviewPages.h"
#include "support/GuiApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

class QuietMessageBox : public cf::IMessageBox {
public:
    cf::MessageResult Show(const std::string&, const std::string&, cf::MessageIcon,
                           cf::MessageButtons, cf::MessageResult defaultButton) override {
        return defaultButton;
    }
};

cf::Tdm& DataModule() {
    static std::unique_ptr<cf::Tdm> dm = [] {
        // The picture road draws text through Qt, which needs an application object.
        cf::test::EnsureGuiApplication();
        cf::TApplication::Instance().SetMessageBox(std::make_unique<QuietMessageBox>());
        return cf::Tdm::Create();
    }();
    return *dm;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cf::fuzz::Check;
    if (size < 1 || size > cf::kRecordBufferSize) return 0;
    const uint8_t options = data[0];
    // The line as ReadRecordLine leaves it: no CR, LF or NUL, control bytes and spaces trimmed.
    std::string line(cf::fuzz::AsText(data + 1, size - 1));
    for (char& c : line)
        if (c == '\0' || c == '\r' || c == '\n') c = ' ';
    auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!line.empty() && trimmed(line.back()))
        line.pop_back();
    line.erase(0, std::find_if_not(line.begin(), line.end(), trimmed) - line.begin());

    cf::Tdm& dm = DataModule();
    cf::PrepareRecordLine(dm, line);
    if (!dm.rp->Errors().Empty()) return 0;

    cf::TfrxPDFExport& pdf = *dm.frxPDFExport1;
    pdf.ShowDialog = false;
    pdf.Compressed = (options & 0x01) != 0;
    pdf.EmbeddedFonts = (options & 0x02) != 0;
    pdf.Outline = (options & 0x04) != 0;
    pdf.Background = (options & 0x08) != 0;
    pdf.PrintOptimized = (options & 0x10) != 0;
    pdf.UserPassword = (options & 0x20) ? "user" : "";
    pdf.OwnerPassword = (options & 0x40) ? "owner" : "";
    std::ostringstream out;
    pdf.Stream = &out;
    const bool written = dm.rp->PreviewPages().Export(&pdf);
    pdf.Stream = nullptr;
    if (!written || !dm.rp->Errors().Empty())
        std::fprintf(stderr, "export failed: %s\n", dm.rp->Errors().Text().c_str());
    Check(written && dm.rp->Errors().Empty(), "a prepared page exports");
    const std::string bytes = out.str();
    Check(bytes.rfind("%PDF-", 0) == 0, "output starts with the PDF header");
    Check(bytes.size() > 6 && bytes.find("%%EOF", bytes.size() - 7) != std::string::npos,
          "output ends with the end-of-file marker");
    return 0;
}
