// Batch front end: the consent form's run, exporting the prepared page straight to PDF.
#include "driver/BulkExport.h"
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "report/TfrxPreviewPages.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kExitRecordMissing = 1;
constexpr int kExitUsage = 2;
static_assert(static_cast<int>(cf::RecordOutcome::RecordMissing) == kExitRecordMissing &&
              static_cast<int>(cf::RecordOutcome::PreparationFailed) == 3 &&
              static_cast<int>(cf::RecordOutcome::ExportFailed) == 4);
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
    "  --jobs N              with record files: N worker processes (default 1); the written\n"
    "                        paths are then printed in the order they are done\n"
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

int ExitCode(const std::vector<cf::RecordOutcome>& outcomes) {
    for (cf::RecordOutcome outcome : outcomes)
        if (outcome != cf::RecordOutcome::Written) return static_cast<int>(outcome);
    return 0;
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
        {"--jobs", [](TfrxPDFExport&, const std::string&) {}},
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
    std::vector<cf::ExportStep> apply;
    int jobs = 1;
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
            if (arg == "--jobs") {
                jobs = std::atoi(value.c_str());
                if (value.find_first_not_of("0123456789") != std::string::npos || jobs < 1 ||
                    jobs > 64)
                    return Usage("--jobs takes a number from 1 to 64");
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
    // application object; no window is ever shown, so no display is needed either. Bulk workers
    // make their own after they have been started.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QtMessages);
    auto startApplication = [&argc, argv] { static QGuiApplication application(argc, argv); };

    int result = 0;
    try {
        if (!recordFiles.empty()) {
            cf::BulkExport bulk{apply, outputFile, jobs, startApplication};
            return ExitCode(bulk.Run(recordFiles));
        }
        startApplication();
        int exitCode = cf::RunConsentForm([&](cf::Tdm& dm) {
            dm.rp->ShowReport(true);
            result = static_cast<int>(cf::ExportPreparedPage(dm, apply, outputFile));
        });
        if (exitCode != 0) return exitCode == 1 ? kExitRecordMissing : exitCode;
    } catch (const cf::Exception& e) {
        std::fprintf(stderr, "consentform-export: %s\n", e.what());
        return kExitExportFailed;
    }
    return result;
}
