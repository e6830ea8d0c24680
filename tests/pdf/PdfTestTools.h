// Test helpers for PDF files: running the PDF readers (qpdf, poppler) on a file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "support/GuiApplication.h"
#include "support/TestSupport.h"

namespace cf {
class TfrxPDFExport;
}

namespace cf::test {

// Runs a reader from /usr/bin with the given arguments.
RunResult RunPdfTool(const std::string& tool, const std::vector<std::string>& args);

// "qpdf --check" (with --password=... when password is given); true when qpdf reports no
// errors and no warnings. On failure, details holds qpdf's output.
bool QpdfCheck(const std::filesystem::path& file, std::string* details = nullptr,
               const std::string* password = nullptr);

// The dictionary of object n as qpdf shows it (strings decrypted when password is right).
std::string QpdfShowObject(const std::filesystem::path& file, int n,
                           const std::string& password = "");

// The decoded data of stream object n as qpdf decrypts and inflates it.
std::string QpdfStreamData(const std::filesystem::path& file, int n,
                           const std::string& password = "");

// The text with each run of white space (space, tab, line and page breaks) as one space, and
// none at the ends: what a reader extracts, compared without its layout.
std::string Squeezed(const std::string& text);

// A memo font of the tests: family, style and pixel height.
TFont MakeFont(const std::string& name, TFontStyles style, int height = -20);

// The identifier text that tests give the export instead of a fresh GUID.
inline constexpr const char* kFixedGuid = "{6F9619FF-8B86-4011-B42D-00C04FC964FF}";

// Makes a run's output repeatable: the fixed identifier and the local date 2018-06-27 00:00.
void FixDocumentIdentity(TfrxPDFExport& pdf);

} // namespace cf::test
