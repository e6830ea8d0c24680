// Batch front end: the consent form's run, exporting the prepared page straight to PDF.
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

namespace {

constexpr int kExitRecordMissing = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPreparationFailed = 3;
constexpr int kExitExportFailed = 4;

const char* kUsage =
    "usage: consentform-export [options]\n"
    "Reads the record file C:\\FIR\\N (C: is $CONSENTFORM_DRIVE_C), prepares the consent form\n"
    "and writes it as PDF to the preset name C:\\Vantory\\Halvor_<name>.pdf.\n"
    "  -o FILE               write to FILE instead\n"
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

int Usage(const std::string& message) {
    std::fprintf(stderr, "consentform-export: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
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
        {"-o", [&](TfrxPDFExport&, const std::string& v) { outputFile = v; }},
        {"--title", wide(&TfrxPDFExport::Title)},
        {"--author", wide(&TfrxPDFExport::Author)},
        {"--subject", wide(&TfrxPDFExport::Subject)},
        {"--keywords", wide(&TfrxPDFExport::Keywords)},
        {"--creator", wide(&TfrxPDFExport::Creator)},
        {"--producer", wide(&TfrxPDFExport::Producer)},
        {"--owner-password",
         [](TfrxPDFExport& e, const std::string& v) { e.OwnerPassword = cf::WideToAnsi(cf::Utf8ToWide(v)); }},
        {"--user-password",
         [](TfrxPDFExport& e, const std::string& v) { e.UserPassword = cf::WideToAnsi(cf::Utf8ToWide(v)); }},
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
    std::vector<std::function<void(TfrxPDFExport&)>> apply;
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
        } else {
            return Usage("unknown option " + arg);
        }
    }

    // The PDF writer draws memos with tags through Qt's raster painter, which needs an
    // application object; no window is ever shown, so no display is needed either.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);

    int result = 0;
    try {
        int exitCode = cf::RunConsentForm([&](cf::Tdm& dm) {
            dm.rp->ShowReport(true);
            if (!dm.rp->Errors().Empty()) {
                result = kExitPreparationFailed;
                return;
            }
            TfrxPDFExport& pdf = *dm.frxPDFExport1;
            pdf.ShowDialog = false;
            for (auto& step : apply) step(pdf);
            if (!outputFile.empty()) pdf.FileName = outputFile;
            if (!dm.rp->PreviewPages().Export(&pdf) || !dm.rp->Errors().Empty()) {
                result = kExitExportFailed;
                return;
            }
            std::printf("%s\n", cf::MapDrivePath(pdf.FileName).c_str());
        });
        if (exitCode != 0) return exitCode == 1 ? kExitRecordMissing : exitCode;
    } catch (const cf::Exception& e) {
        std::fprintf(stderr, "consentform-export: %s\n", e.what());
        return kExitExportFailed;
    }
    return result;
}
