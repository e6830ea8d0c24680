// Batch front end: the consent form's run, exporting the prepared page straight to PDF.
#include "driver/BulkExport.h"
#include "driver/ConsentRun.h"
#include "driver/OutputFormat.h"
#include "driver/RecordText.h"
#include "driver/XdgShellOpener.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/Exception.h"
#include "platform/FontResolver.h"
#include "platform/GlyphImages.h"

#include "QtModule.h"

#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitExportFailed = static_cast<int>(cf::RunStage::Export);
static_assert(static_cast<int>(cf::RunStage::Record) == 1 &&
              static_cast<int>(cf::RunStage::Preparation) == 3 && kExitExportFailed == 4);

// The names of the output formats: "pdf".
std::string FormatNames() {
    std::string names;
    for (const cf::OutputFormatEntry& entry : cf::OutputFormats())
        names += (names.empty() ? "" : ", ") + std::string(entry.Name);
    return names;
}

// The output format that --format names (pdf without one), read before the format's own flags.
std::string FormatName(int argc, char** argv) {
    std::string name = "pdf";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break; // record files follow
        if (arg == "--format") name = argv[i + 1];
        if (arg == "--format" || arg == "-o" || arg == "--jobs" || arg == "--pages") ++i;
    }
    return name;
}

// The usage text: the program's own options, then one line per option of the output format.
std::string Usage(const cf::OutputFormat& format) {
    return "usage: consentform-export [options] [RECORD-FILE...]\n"
           "Reads the record file C:\\FIR\\N (C: is $CONSENTFORM_DRIVE_C), prepares the consent "
           "form\n"
           "and writes it as PDF to the preset name C:\\Vantory\\Halvor_<name>.pdf.\n"
           "With record files named, each one gives its own PDF (the template and fonts are "
           "loaded\n"
           "once); a record that fails is reported on standard error and the others are written.\n"
           "The exit code is then that of the first record that failed (0 when all were written).\n"
           "  -o FILE               write to FILE instead (with record files: -o DIR, the folder\n"
           "                        that receives every Halvor_<name>.pdf); -o - writes the PDF\n"
           "                        to standard output (and prints no path)\n"
           "  --jobs N              with record files: N worker processes (default 1); the "
           "written\n"
           "                        paths are then printed in the order they are done\n"
           "  --pages all|current|LIST   page selection, LIST such as 1,3,5-12\n"
           "  --format NAME         output format, one of: " +
           FormatNames() + " (default pdf); the options below are the " + format.Name() +
           " format's\n"
           "  --                    ends the options: every argument after it is a record file\n" +
           format.FlagHelp();
}

int Usage(const cf::OutputFormat& format, const std::string& message) {
    std::fprintf(stderr, "consentform-export: %s\n%s", cf::PrintableForTerminal(message).c_str(),
                 Usage(format).c_str());
    return kExitUsage;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "consentform-export: %s\n", cf::PrintableForTerminal(message).c_str());
}

int ExitCode(const std::vector<cf::RecordOutcome>& outcomes) {
    for (cf::RecordOutcome outcome : outcomes)
        if (outcome != cf::RecordOutcome::Written) return static_cast<int>(outcome);
    return 0;
}

} // namespace

static int RunExport(int argc, char** argv) {
    // Options are checked before anything runs, so a bad one writes nothing.
    const std::string formatName = FormatName(argc, argv);
    const std::shared_ptr<cf::OutputFormat> format = cf::MakeOutputFormat(formatName);
    if (!format)
        return Usage(*cf::MakeOutputFormat("pdf"),
                     "unknown output format " + formatName + " (" + FormatNames() + ")");
    std::string outputFile;
    int jobs = 1;
    std::vector<std::string> recordFiles;
    recordFiles.reserve(static_cast<std::size_t>(argc));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(Usage(*format).c_str(), stdout);
            return 0;
        }
        if (arg == "--") {
            recordFiles.insert(recordFiles.end(), argv + i + 1, argv + argc);
            break;
        }
        const bool formatFlag = format->HasFlag(arg);
        const bool takesValue =
            formatFlag ? format->FlagTakesValue(arg)
                       : (arg == "-o" || arg == "--jobs" || arg == "--pages" || arg == "--format");
        if (!formatFlag && !takesValue) {
            if (arg.empty() || arg[0] == '-') return Usage(*format, "unknown option " + arg);
            recordFiles.push_back(arg);
            continue;
        }
        std::string value;
        if (takesValue) {
            if (i + 1 >= argc) return Usage(*format, "option " + arg + " needs a value");
            value = argv[++i];
        }
        if (arg == "--format") continue; // read first
        if (arg == "-o") {               // needed before the first record is read
            if (value.empty())
                return Usage(*format, "-o needs a file name (or - for standard output)");
            outputFile = value;
            continue;
        }
        if (arg == "--jobs") {
            jobs = std::atoi(value.c_str());
            if (value.find_first_not_of("0123456789") != std::string::npos || jobs < 1 || jobs > 64)
                return Usage(*format, "--jobs takes a number from 1 to 64");
            continue;
        }
        try {
            if (formatFlag)
                format->SetFlag(arg, value);
            else // --pages
                format->SetPages(value);
        } catch (const cf::Exception& e) {
            return Usage(*format, e.what());
        }
    }
    if (outputFile == cf::kStandardOutput) {
        if (!recordFiles.empty())
            return Usage(*format, "-o - writes one form; with record files, -o names their folder");
        if (::isatty(STDOUT_FILENO))
            return Usage(*format, "standard output is a terminal, not a PDF file");
    }
    // Options that are fine one by one may still exclude each other.
    if (std::string conflict = format->Conflict(); !conflict.empty())
        return Usage(*format, conflict);
    // What the options name is read once, before any record (the sealing key).
    try {
        format->Prepare();
    } catch (const cf::Exception& e) {
        std::fprintf(stderr, "consentform-export: %s\n", e.what());
        return kExitUsage;
    }
    // The PDF writer draws memos with tags on the raster canvas, with Qt's raster painter behind
    // it, which this program loads with the first bitmap that needs it (the vector road never
    // does); its text needs an application object, started when text is first drawn into a bitmap
    // (in each bulk worker its own). No window is ever shown, so no display is needed either.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    cf::PrepareQtModule(argv[0]);
    cf::TfrxPDFExport::SetShellOpener(std::make_unique<cf::XdgShellOpener>("consentform-export"));

    try {
        if (!recordFiles.empty()) {
            cf::BulkExport bulk{format, outputFile, jobs, {}};
            return ExitCode(bulk.Run(recordFiles));
        }
        // The page prepared from the record is exported as it is: preparing it a second time,
        // as the preview does, would give the same page.
        return cf::ExportRecordFile(cf::kRecordFile, *format, outputFile);
    } catch (const cf::Exception& e) {
        PrintError(e.what());
    } catch (const std::bad_alloc&) {
        PrintError("out of memory");
    } catch (const std::exception& e) {
        PrintError(e.what());
    }
    return kExitExportFailed;
}

int main(int argc, char** argv) {
    // Each form allocates and frees buffers of some megabytes (page content, JPEG, deflate): kept
    // in the heap instead of mapped and unmapped each time, they are not faulted in anew per form.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // A file-size limit fails the write that passes it (and that record), not the whole run.
    std::signal(SIGXFSZ, SIG_IGN);
    // Errors that nothing below has caught end the run here, with their message.
    try {
        const int code = RunExport(argc, argv);
        // What the run resolved and measured of its fonts serves the next run.
        cf::FontResolver::SaveCache();
        cf::GlyphImages::SaveCache();
#ifndef __SANITIZE_ADDRESS__
        // Every file the run wrote is closed, on the disk and under its name before its path was
        // printed; what is left is freeing memory and unloading libraries, which ending the
        // process does at once. (Built with the address sanitizer, the run ends normally, so that
        // leaks are still found.)
        std::fflush(nullptr);
        std::_Exit(code);
#else
        return code;
#endif
    } catch (const std::exception& e) {
        PrintError(e.what());
    } catch (...) {
        std::fprintf(stderr, "consentform-export: unknown error\n");
    }
    return kExitExportFailed;
}
