// Batch front end: the consent form's run, exporting the prepared page straight to PDF.
#include "driver/ConsentRun.h"
#include "driver/RecordLine.h"
#include "driver/Tdm.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "platform/TextModeFile.h"
#include "report/TfrxPreviewPages.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kExitRecordMissing = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPreparationFailed = 3;
constexpr int kExitExportFailed = 4;

const char* kUsage =
    "usage: consentform-export [options] [RECORD-FILE...]\n"
    "Reads the record file C:\\FIR\\N (C: is $CONSENTFORM_DRIVE_C), prepares the consent form\n"
    "and writes it as PDF to the preset name C:\\Vantory\\Halvor_<name>.pdf.\n"
    "With record files named, each one gives its own PDF (the template and fonts are loaded\n"
    "once); a record that fails is reported on standard error and the others are written.\n"
    "The exit code is then that of the first record that failed (0 when all were written).\n"
    "  -o FILE               write to FILE instead (with record files: -o DIR, the folder\n"
    "                        that receives every Halvor_<name>.pdf)\n"
    "  --uncompressed        do not compress streams (--compressed is the default)\n"
    "  --embed-fonts         embed the font programs\n"
    "  --print-optimized     print-optimized pictures\n"
    "  --background          export the page background\n"
    "  --outline             write the outline\n"
    "  --open                open the file after export\n"
    "  --pages all|current|LIST   page selection, LIST such as 1,3,5-12\n"
    "  --title T --author T --subject T --keywords T --creator T --producer T\n"
    "  --owner-password P --user-password P\n"
    "  --no-print --no-modify --no-copy --no-annot   withhold a permission\n"
    "  --hide-toolbar --hide-menubar --hide-window-ui --fit-window --center-window\n"
    "  --print-scaling       viewer preferences\n";

// Qt's own notes (such as a missing runtime folder) would mix with the program's messages on
// standard error; only its critical and fatal messages pass.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "consentform-export: %s\n", message.toLocal8Bit().constData());
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "consentform-export: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

using ExportStep = std::function<void(cf::TfrxPDFExport&)>;

// Exports the page the data module has prepared with the options; the exit code.
int ExportPrepared(cf::Tdm& dm, const std::vector<ExportStep>& apply, const std::string& fileName) {
    if (!dm.rp->Errors().Empty()) return kExitPreparationFailed;
    cf::TfrxPDFExport& pdf = *dm.frxPDFExport1;
    pdf.ShowDialog = false;
    for (const ExportStep& step : apply)
        step(pdf);
    if (!fileName.empty()) pdf.FileName = fileName;
    if (!dm.rp->PreviewPages().Export(&pdf) || !dm.rp->Errors().Empty()) return kExitExportFailed;
    std::printf("%s\n", cf::MapDrivePath(pdf.FileName).c_str());
    return 0;
}

// One record file of a bulk run, on the data module every record shares; the exit code.
int ExportRecordFile(cf::Tdm& dm, const std::string& recordFile,
                     const std::vector<ExportStep>& apply, const std::string& outputDir,
                     std::map<std::string, std::string>& written) {
    std::unique_ptr<cf::TextModeFile> file = cf::TextModeFile::Open(recordFile);
    if (!file) {
        std::fprintf(stderr, "consentform-export: %s: the record file cannot be opened\n",
                     recordFile.c_str());
        return kExitRecordMissing;
    }
    const std::string line = cf::ReadRecordLine(*file);
    file.reset();
    try {
        cf::PrepareRecordLine(dm, line);
    } catch (const cf::Exception& e) {
        std::fprintf(stderr, "consentform-export: %s: %s\n", recordFile.c_str(), e.what());
        return kExitPreparationFailed;
    }
    std::string fileName = dm.frxPDFExport1->FileName;
    if (!outputDir.empty()) {
        fileName = outputDir + "/" + fileName.substr(fileName.rfind('\\') + 1);
    } else if (!cf::DirectoryExists(cf::kOutputDir)) {
        cf::CreateDir(cf::kOutputDir);
    }
    // Two records of the same guarantor would land in one file: the later one would silently
    // replace a form already reported as written.
    const std::string target = cf::MapDrivePath(fileName);
    if (auto it = written.find(target); it != written.end()) {
        std::fprintf(stderr, "consentform-export: %s: %s was already written for %s\n",
                     recordFile.c_str(), target.c_str(), it->second.c_str());
        return kExitExportFailed;
    }
    int code = kExitExportFailed;
    try {
        code = ExportPrepared(dm, apply, fileName);
    } catch (const cf::Exception& e) {
        std::fprintf(stderr, "consentform-export: %s: %s\n", recordFile.c_str(), e.what());
        return kExitExportFailed;
    }
    if (code == 0)
        written.emplace(target, recordFile);
    else
        std::fprintf(stderr, "consentform-export: %s: %s failed\n", recordFile.c_str(),
                     code == kExitPreparationFailed ? "preparation" : "export");
    return code;
}

int ExportRecordFiles(const std::vector<std::string>& recordFiles,
                      const std::vector<ExportStep>& apply, const std::string& outputDir) {
    if (!outputDir.empty()) {
        std::error_code ignored; // a folder that cannot be made fails each record's export
        std::filesystem::create_directories(outputDir, ignored);
    }
    std::unique_ptr<cf::Tdm> dm = cf::Tdm::Create();
    std::map<std::string, std::string> written;
    int result = 0;
    for (const std::string& recordFile : recordFiles) {
        const int code = ExportRecordFile(*dm, recordFile, apply, outputDir, written);
        if (result == 0) result = code;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    using cf::TfrxPDFExport;
    std::map<std::string, std::function<void(TfrxPDFExport&)>> switches = {
        {"--compressed", [](TfrxPDFExport& e) { e.Compressed = true; }},
        {"--uncompressed", [](TfrxPDFExport& e) { e.Compressed = false; }},
        {"--embed-fonts", [](TfrxPDFExport& e) { e.EmbeddedFonts = true; }},
        {"--print-optimized", [](TfrxPDFExport& e) { e.PrintOptimized = true; }},
        {"--background", [](TfrxPDFExport& e) { e.Background = true; }},
        {"--outline", [](TfrxPDFExport& e) { e.Outline = true; }},
        {"--open", [](TfrxPDFExport& e) { e.OpenAfterExport = true; }},
        {"--hide-toolbar", [](TfrxPDFExport& e) { e.HideToolbar = true; }},
        {"--hide-menubar", [](TfrxPDFExport& e) { e.HideMenubar = true; }},
        {"--hide-window-ui", [](TfrxPDFExport& e) { e.HideWindowUI = true; }},
        {"--fit-window", [](TfrxPDFExport& e) { e.FitWindow = true; }},
        {"--center-window", [](TfrxPDFExport& e) { e.CenterWindow = true; }},
        {"--print-scaling", [](TfrxPDFExport& e) { e.PrintScaling = true; }},
    };
    auto withhold = [](cf::TfrxPDFEncBit bit) {
        return [bit](TfrxPDFExport& e) {
            cf::TfrxPDFEncBits flags = e.ProtectionFlags();
            flags.Exclude(bit);
            e.SetProtectionFlags(flags);
        };
    };
    switches["--no-print"] = withhold(cf::ePrint);
    switches["--no-modify"] = withhold(cf::eModify);
    switches["--no-copy"] = withhold(cf::eCopy);
    switches["--no-annot"] = withhold(cf::eAnnot);

    using TextSetter = std::function<void(TfrxPDFExport&, const std::string&)>;
    auto wide = [](std::u16string TfrxPDFExport::*field) -> TextSetter {
        return [field](TfrxPDFExport& e, const std::string& v) { e.*field = cf::Utf8ToWide(v); };
    };
    std::string outputFile;
    std::map<std::string, TextSetter> valued = {
        {"-o", [](TfrxPDFExport&, const std::string&) {}},
        {"--title", wide(&TfrxPDFExport::Title)},
        {"--author", wide(&TfrxPDFExport::Author)},
        {"--subject", wide(&TfrxPDFExport::Subject)},
        {"--keywords", wide(&TfrxPDFExport::Keywords)},
        {"--creator", wide(&TfrxPDFExport::Creator)},
        {"--producer", wide(&TfrxPDFExport::Producer)},
        {"--owner-password",
         [](TfrxPDFExport& e, const std::string& v) {
             e.OwnerPassword = cf::WideToAnsi(cf::Utf8ToWide(v));
         }},
        {"--user-password",
         [](TfrxPDFExport& e, const std::string& v) {
             e.UserPassword = cf::WideToAnsi(cf::Utf8ToWide(v));
         }},
        {"--pages",
         [](TfrxPDFExport& e, const std::string& v) {
             e.CurPage = v == "current";
             e.PageNumbers = (v == "all" || v == "current") ? std::string() : v;
             if (!e.CurPage && v != "all" &&
                 v.find_first_not_of("0123456789,- ") != std::string::npos)
                 throw cf::Exception("--pages takes all, current or a list such as 1,3,5-12");
         }},
    };

    // Options are checked before anything runs, so a bad one writes nothing.
    std::vector<ExportStep> apply;
    std::vector<std::string> recordFiles;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (auto it = switches.find(arg); it != switches.end()) {
            apply.push_back(it->second);
        } else if (auto vit = valued.find(arg); vit != valued.end()) {
            if (i + 1 >= argc) return Usage("option " + arg + " needs a value");
            std::string value = argv[++i];
            if (arg == "-o") { // needed before the first record is read
                outputFile = value;
                continue;
            }
            TextSetter setter = vit->second;
            if (arg == "--pages") {
                TfrxPDFExport probe;
                try {
                    setter(probe, value);
                } catch (const cf::Exception& e) {
                    return Usage(e.what());
                }
            }
            apply.push_back([setter, value](TfrxPDFExport& e) { setter(e, value); });
        } else if (!arg.empty() && arg[0] != '-') {
            recordFiles.push_back(arg);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    // The PDF writer draws memos with tags through Qt's raster painter, which needs an
    // application object; no window is ever shown, so no display is needed either.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QtMessages);
    QGuiApplication application(argc, argv);

    int result = 0;
    try {
        if (!recordFiles.empty()) return ExportRecordFiles(recordFiles, apply, outputFile);
        int exitCode = cf::RunConsentForm([&](cf::Tdm& dm) {
            dm.rp->ShowReport(true);
            result = ExportPrepared(dm, apply, outputFile);
        });
        if (exitCode != 0) return exitCode == 1 ? kExitRecordMissing : exitCode;
    } catch (const cf::Exception& e) {
        std::fprintf(stderr, "consentform-export: %s\n", e.what());
        return kExitExportFailed;
    }
    return result;
}
