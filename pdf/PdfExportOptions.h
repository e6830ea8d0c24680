// The PDF export's options as one table, read by the stored properties, the dialog run, the
// options form and the command line.
#pragma once

#include "pdf/TfrxPDFExportDialog.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace cf {

class ClassInfo;
class TfrxPDFExport;

enum class PdfOptionKind { Bool, Text, Password, File, Secret, Choice, Permissions, Permission };

// One named value of a choice: its stored name, its command-line value, its caption's key.
struct PdfOptionChoice {
    const char* Stored;
    const char* Flag;
    const char* Caption;
};

// An option's value: bool (Bool, Permission), wide text (Text, File), 8-bit text in the system ANSI
// code page (Password) or UTF-8 (Secret), the ordinal of a named value (Choice).
using PdfOptionValue = std::variant<bool, std::u16string, std::string, int>;

// One option as the lines of PdfExportOptions.def describe it.
struct PdfExportOption {
    PdfOptionKind Kind;
    const char* Member;  // the filter's member; for all but Permission also the stored name
    const char* Control; // the dialog's control, or nullptr
    const char* Group;   // object name of the group or tab page that holds the control
    const char* Caption; // resource key of the control's caption
    const char* Flag;    // command-line flag (for a Bool: the one that turns it on)
    const char* OffFlag; // Bool: the flag that turns it off, or nullptr
    const char* Help;    // the flag's help line
    std::span<const PdfOptionChoice> Choices;

    // The value on the filter and in the dialog's control states (not for Permissions).
    PdfOptionValue (*Get)(const TfrxPDFExport&);
    void (*Set)(TfrxPDFExport&, const PdfOptionValue&);
    PdfOptionValue (*GetControl)(const TfrxPDFExportDialog::ControlStates&);
    void (*SetControl)(TfrxPDFExportDialog::ControlStates&, const PdfOptionValue&);

    // Whether the flag takes a value on the command line.
    bool TakesValue() const {
        return Kind == PdfOptionKind::Text || Kind == PdfOptionKind::Password ||
               Kind == PdfOptionKind::File || Kind == PdfOptionKind::Secret ||
               Kind == PdfOptionKind::Choice;
    }
};

// Every option, in the order of PdfExportOptions.def.
std::span<const PdfExportOption> PdfExportOptions();

// Registers the stored property of each option of `options` on the export's class.
void RegisterPdfExportOptions(ClassInfo& info, std::span<const PdfExportOption> options);

// The control states from the filter's options, and back.
void FillOptionControls(std::span<const PdfExportOption> options, const TfrxPDFExport& e,
                        TfrxPDFExportDialog::ControlStates& c);
void CopyOptionControls(std::span<const PdfExportOption> options,
                        const TfrxPDFExportDialog::ControlStates& c, TfrxPDFExport& e);

// The command line. FindFlag gives the option a flag belongs to (nullptr: none of them).
// ApplyFlag sets it on the filter; `value` is the argument that follows a flag that takes one,
// UTF-8 (for a Secret the name of the environment variable that holds it). A value that is not
// one of a choice's, or a variable that is not set, raises cf::Exception.
const PdfExportOption* FindFlag(std::span<const PdfExportOption> options, std::string_view flag);
void ApplyFlag(const PdfExportOption& option, std::string_view flag, const std::string& value,
               TfrxPDFExport& e);
// Options that exclude each other: the message that says why, or empty when they agree. An
// archive file (PDFA) and a sealed file (SignFile) cannot be protected by a password, a
// separate key file (SignKeyFile) needs the certificate file beside it, and an RC4 password takes
// only letters of PDFDocEncoding (Rc4PasswordProblem), and an archive file's document
// information must fit its strings (ArchiveInfoProblem).
std::string PdfOptionConflict(const TfrxPDFExport& e);
// For an archive file (PDFA): the message naming a document information text that is longer
// than a PDF/A-1 string may be (65535 bytes, as the information dictionary writes it after the
// characters XML cannot carry are left out); empty when every text fits or PDFA is off.
std::string ArchiveInfoProblem(const TfrxPDFExport& e);

// The help lines of the flags, each "  --flag ARG" padded to 24 columns and the help text.
std::string FlagHelp(std::span<const PdfExportOption> options);

} // namespace cf
