// Test helpers for PDF files: running the PDF readers (qpdf, poppler) on a file.
#include "pdf/PdfTestTools.h"

#include "pdf/TfrxPDFExport.h"

#include <cstdlib>

namespace cf::test {

RunResult RunPdfTool(const std::string& tool, const std::vector<std::string>& args) {
    return Run("/usr/bin/" + tool, args);
}

bool QpdfCheck(const std::filesystem::path& file, std::string* details,
               const std::string* password) {
    std::vector<std::string> args{"--check"};
    // A null password adds no option, so qpdf opens the file without one; qpdf takes the password
    // as a single --password=... argument.
    if (password) args.push_back("--password=" + *password);
    args.push_back(file.string());
    RunResult r = RunPdfTool("qpdf", args);
    // details is filled on every run, not only on failure, so a caller can print it whichever way
    // the check goes.
    if (details) *details = r.Stdout + r.Stderr;
    // qpdf exits with 0 when clean, 3 on warnings and 2 on errors.
    return r.ExitCode == 0 &&
           r.Stdout.find("No syntax or stream encoding errors") != std::string::npos;
}

std::string QpdfShowObject(const std::filesystem::path& file, int n, const std::string& password) {
    std::vector<std::string> args{"--show-object=" + std::to_string(n)};
    // An empty password adds no option, the same call as for an unprotected file.
    if (!password.empty()) args.push_back("--password=" + password);
    args.push_back(file.string());
    return RunPdfTool("qpdf", args).Stdout;
}

std::string QpdfStreamData(const std::filesystem::path& file, int n, const std::string& password) {
    std::vector<std::string> args{"--show-object=" + std::to_string(n), "--filtered-stream-data"};
    if (!password.empty()) args.push_back("--password=" + password);
    args.push_back(file.string());
    return RunPdfTool("qpdf", args).Stdout;
}

TFont MakeFont(const std::string& name, TFontStyles style, int height) {
    TFont font;
    font.SetName(name);
    font.SetStyle(style);
    font.SetHeight(height);
    return font;
}

void FixDocumentIdentity(TfrxPDFExport& pdf) {
    pdf.FixedGuid = kFixedGuid;
    // Zero-initialising the tm leaves hour, minute and second at zero; tm_year counts from 1900
    // and tm_mon from zero, so 5 is the sixth month.
    std::tm t{};
    t.tm_year = 2018 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 27;
    pdf.FixedTime = t;
}

std::string Squeezed(const std::string& text) {
    std::string out;
    // A white-space byte becomes one space only when out is non-empty and does not already end in
    // a space, so leading runs vanish and "a \t\n b" becomes "a b".
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    // A trailing run still leaves one space, removed here; a text of only white space gives an
    // empty string.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace cf::test
