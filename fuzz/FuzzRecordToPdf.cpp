// Fuzz target: the whole road from the bytes of a record file to a closed PDF file. The first
// four bytes choose the export options, one bit per option of the option table (the vector or
// picture road, PDF/A, AES-256 or RC4, passwords, subsetting, document information, the tagged
// accessible file and its language...); the rest is the record file as the calling application writes it (code page, UTF-16 mark, CR, Ctrl-Z
// and all). It is read, decoded and prepared as a run does, and the form is written under its
// preset name into a drive folder on a tmpfs; its first and last bytes are read back and it is
// removed. The data module is
// made once and reused, as the bulk export does.
#include "FuzzInput.h"

#include "driver/BulkExport.h"
#include "driver/ConsentRun.h"
#include "driver/PdfOutputFormat.h"
#include "driver/RecordLine.h"
#include "driver/RunError.h"
#include "driver/Tdm.h"
#include "pdf/PdfExportOptions.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "support/GuiApplication.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOptionBytes = 4;

class QuietMessageBox : public cf::IMessageBox {
public:
    cf::MessageResult Show(const std::string&, const std::string&, cf::MessageIcon,
                           cf::MessageButtons, cf::MessageResult defaultButton) override {
        return defaultButton;
    }
};

// The drive of the runs: a folder of its own on a tmpfs (a disk folder when there is none),
// named C: for the program.
const fs::path& Drive() {
    static const fs::path drive = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path dir = base / ("cf-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir / "FIR");
        ::setenv("CONSENTFORM_DRIVE_C", dir.c_str(), 1);
        return dir;
    }();
    return drive;
}

cf::Tdm& DataModule() {
    static std::unique_ptr<cf::Tdm> dm = [] {
        Drive();
        // The picture road may draw text through Qt, which needs an application object.
        cf::test::EnsureGuiApplication();
        cf::TApplication::Instance().SetMessageBox(std::make_unique<QuietMessageBox>());
        return cf::Tdm::Create();
    }();
    return *dm;
}

// One bit of the option bytes, in turn.
class OptionBits {
public:
    explicit OptionBits(const uint8_t* bytes) : m_bytes(bytes) {}
    bool Next() {
        const bool bit = m_at < kOptionBytes * 8 && (m_bytes[m_at / 8] >> (m_at % 8) & 1) != 0;
        ++m_at;
        return bit;
    }
    std::size_t Used() const { return m_at; }

private:
    const uint8_t* m_bytes;
    std::size_t m_at = 0;
};

// Every option of the table from the bits, on the format: a switch on or off, a password set or
// empty, a text of the document information left at its default or taken from the record's
// bytes (control characters and all), the second cipher or the first. Opening the file after the
// export stays off. The seal's options take no bit: a signing key needs files of its own, and the
// seal's reason and place are written only with a seal. Options that exclude each other lose their
// passwords, as the batch front end refuses them.
void SetOptions(cf::PdfOutputFormat& format, const uint8_t* bytes, std::string_view record) {
    OptionBits bits(bytes);
    const std::u16string text = cf::Utf8ToWide(record.substr(0, 300));
    std::vector<const cf::PdfExportOption*> passwords;
    for (const cf::PdfExportOption& option : cf::PdfExportOptions()) {
        if (option.Kind == cf::PdfOptionKind::Permissions || !option.Set) continue;
        if (option.Group != nullptr && std::strcmp(option.Group, "SignGB") == 0) continue;
        const bool on = bits.Next();
        cf::PdfOptionValue value;
        switch (option.Kind) {
        case cf::PdfOptionKind::Bool:
        case cf::PdfOptionKind::Permission:
            value = on && std::strcmp(option.Member, "OpenAfterExport") != 0;
            break;
        case cf::PdfOptionKind::Text: {
            const cf::TfrxPDFExport defaults;
            value = on ? cf::PdfOptionValue(text) : option.Get(defaults);
            break;
        }
        case cf::PdfOptionKind::Password:
            value = on ? std::string(option.Member) : std::string();
            passwords.push_back(&option);
            break;
        case cf::PdfOptionKind::Choice:
            value = on ? 1 : 0;
            break;
        case cf::PdfOptionKind::File:
        case cf::PdfOptionKind::Secret:
        case cf::PdfOptionKind::Permissions:
            continue;
        }
        format.Set([&option, value](cf::TfrxPDFExport& e) { option.Set(e, value); });
    }
    cf::fuzz::Check(bits.Used() <= kOptionBytes * 8, "every option has a bit of the option bytes");
    format.Set([passwords](cf::TfrxPDFExport& e) {
        if (cf::PdfOptionConflict(e).empty()) return;
        for (const cf::PdfExportOption* password : passwords)
            password->Set(e, std::string());
    });
}

// The size of a file and its first and last `count` bytes (fewer when it is shorter), as read back
// from it.
struct Ends {
    std::streamoff Size = 0;
    std::string Head, Tail;
};

Ends ReadEnds(const fs::path& path, std::size_t count) {
    Ends ends;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (!in || size <= 0) return ends;
    ends.Size = size;
    const auto n = static_cast<std::streamsize>(std::min<std::streamoff>(size, std::streamoff(count)));
    ends.Head.resize(static_cast<std::size_t>(n));
    ends.Tail.resize(static_cast<std::size_t>(n));
    in.seekg(0);
    in.read(ends.Head.data(), n);
    in.seekg(size - n);
    in.read(ends.Tail.data(), n);
    if (!in) ends = {};
    return ends;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using cf::fuzz::Check;
    if (size < kOptionBytes || size > kOptionBytes + 4 * cf::kRecordBufferSize) return 0;
    cf::Tdm& dm = DataModule();
    const std::string_view record = cf::fuzz::AsText(data + kOptionBytes, size - kOptionBytes);
    {
        std::ofstream out(Drive() / "FIR" / "N", std::ios::binary | std::ios::trunc);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        Check(out.good(), "the record file is written");
    }
    if (const std::optional<cf::RunError> error = cf::PrepareRecordFile(dm, cf::kRecordFile)) {
        Check(error->Stage != cf::RunStage::Export, "reading and preparing do not fail as an export");
        Check(!error->Messages.empty(), "a record that fails says why");
        return 0;
    }
    cf::PdfOutputFormat format;
    SetOptions(format, data, record);

    // The preset name, unless it is longer than a file system takes.
    std::string fileName;
    const std::string& preset = dm.PdfExport().FileName;
    if (preset.size() - preset.find_last_of('\\') > 200) fileName = "C:\\Vantory\\long.pdf";
    std::string written;
    if (const std::optional<cf::RunError> error =
            cf::ExportPreparedPage(dm, format, fileName, written)) {
        std::fprintf(stderr, "export failed: %s\n", error->ConsoleText().c_str());
        Check(error->Stage != cf::RunStage::Export, "a prepared page exports");
        return 0;
    }
    const Ends ends = ReadEnds(written, 7);
    Check(ends.Head.rfind("%PDF-", 0) == 0, "the file starts with the PDF header");
    Check(ends.Size > 7 && ends.Tail.find("%%EOF") != std::string::npos,
          "the file ends with the end-of-file marker");
    std::error_code ignored;
    fs::remove(written, ignored);
    return 0;
}
