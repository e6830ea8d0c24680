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
        // ExportPage
        bool OpenCBVisible = true;
        bool OpenCB = false;
        bool CompressedCB = false;
        bool EmbeddedCB = false;
        bool PrintOptCB = false;
        bool OutlineCB = false;
        bool OutlineCBEnabled = false;
        bool BackgrCB = false;
        // Page range: exactly one of the three is selected.
        bool AllRB = true;
        bool CurPageRB = false;
        bool PageNumbersRB = false;
        std::string PageNumbersE;
        // InfoPage
        std::u16string TitleE, AuthorE, SubjectE, KeywordsE, CreatorE, ProducerE;
        // SecurityPage (8-bit texts in the system code page)
        std::string OwnPassE, UserPassE;
        bool PrintCB = false, ModCB = false, CopyCB = false, AnnotCB = false;
        // ViewerPage
        bool HideToolbarCB = false, HideMenubarCB = false, HideWindowUICB = false;
        bool FitWindowCB = false, CenterWindowCB = false, PrintScalingCB = false;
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
