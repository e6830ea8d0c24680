// The PDF options dialog as the export sees it: control states, the save dialog, and a factory.
#pragma once

#include "report/TfrxCustomExportFilter.h"

#include <functional>
#include <memory>
#include <string>

namespace cf {

// The options dialog with its four tabs and its save-file dialog. The export fills Controls,
// shows the dialog, reads Controls back and then runs the save dialog; a GUI implements the
// two Execute operations. Control names follow the dialog's controls.
class TfrxPDFExportDialog {
public:
    struct ControlStates {
        // The options' controls, one per line of PdfExportOptions.def that names a control
        // (passwords are 8-bit texts in the system ANSI code page, secrets UTF-8).
#define CF_PDF_BOOL(Member, Default, Control, ...) bool Control = false;
#define CF_PDF_TEXT(Member, Default, Control, ...) std::u16string Control;
#define CF_PDF_PASSWORD(Member, Control, ...) std::string Control;
#define CF_PDF_FILE(Member, Control, ...) std::u16string Control;
#define CF_PDF_SECRET(Member, Control, ...) std::string Control;
#define CF_PDF_CHOICE(Member, Type, Default, Control, ...) int Control = 0;
#define CF_PDF_PERMISSION(Bit, Control, ...) bool Control = false;
#include "pdf/PdfExportOptions.def"
        // ExportPage
        bool OpenCBVisible = true;
        bool OutlineCBEnabled = false;
        // Page range: exactly one of the three is selected.
        bool AllRB = true;
        bool CurPageRB = false;
        bool PageNumbersRB = false;
        std::string PageNumbersE;
    };

    // The save dialog's settings. Paths are host paths (drive paths already mapped).
    struct SaveDialogSettings {
        std::string FileName;
        std::string InitialDir;
        std::string Filter;     // "Description|pattern" pairs
        std::string DefaultExt; // with its dot
        bool OverwritePrompt = false;
    };

    virtual ~TfrxPDFExportDialog() = default;

    // Shows the options dialog modally on ExportPage; reads and updates Controls.
    virtual TModalResult ExecuteOptions() = 0;
    // Shows the save dialog; on confirmation SaveDialog1.FileName holds the chosen file.
    virtual bool ExecuteSave() = 0;

    ControlStates Controls;
    SaveDialogSettings SaveDialog1;

    // Whether PageNumbersE lets a typed character in: digits, ",", "-" and backspace.
    static bool AcceptsPageNumberChar(char16_t c);

    // The GUI installs the dialog it shows; without one the export behaves as if the dialogs
    // were confirmed with the options untouched.
    static void SetFactory(std::function<std::unique_ptr<TfrxPDFExportDialog>()> factory);
    static std::unique_ptr<TfrxPDFExportDialog> Create();
};

} // namespace cf
