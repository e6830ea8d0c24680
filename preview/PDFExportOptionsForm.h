// The PDF options dialog's window: four tabs of named controls, OK and Cancel.
#pragma once

#include "pdf/PdfExportOptions.h"
#include "pdf/TfrxPDFExportDialog.h"

#include <QDialog>

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace cf {

class PDFExportOptionsForm : public QDialog {
    Q_OBJECT
public:
    // The options' controls come from `options`, each in the group or tab page it names.
    explicit PDFExportOptionsForm(QWidget* parent = nullptr,
                                  std::span<const PdfExportOption> options = PdfExportOptions());

    // Puts the control states into the widgets and opens on ExportPage.
    void Fill(const TfrxPDFExportDialog::ControlStates& c);
    // Reads the widgets back into the control states.
    void Read(TfrxPDFExportDialog::ControlStates& c) const;

private:
    // A tab page (its layout a column), a titled group at the page's bottom, a column of widgets.
    QWidget* TabPage(const char* name, int textKey);
    QGroupBox* Group(QWidget* page, const char* name, int textKey);
    static void Column(QWidget* group, std::initializer_list<QWidget*> widgets);
    // The control of one option, added to its group's layout; a text or a choice gets a label.
    QWidget* OptionControl(const PdfExportOption& option);
    // Neither an archive file nor a sealed one can be protected: while PDF/A is checked or a key
    // file is named, the password edits and their labels are disabled and the reason shows on
    // the Security tab.
    void ProtectionChanged();
    bool ArchiveOn() const;
    // An accessible file writes its text as text and lets screen readers extract it: while
    // PDF/UA is checked, "Text as text" is checked and disabled (the user's own choice is kept
    // for when it is unchecked) and both reasons show, on the Export and the Security tab.
    void AccessibleChanged();

    bool SealOn() const;
    bool PasswordsOff() const;
    // RC4 hashes passwords in PDFDocEncoding: while a password has a letter that encoding
    // lacks and RC4 is chosen, the reason shows on the Security tab and OK is disabled.
    void PasswordsChanged();

    QTabWidget* m_tabs;
    QCheckBox *m_openCB = nullptr, *m_outlineCB = nullptr, *m_pdfaCB = nullptr;
    QLabel *m_pdfaReason = nullptr, *m_signReason = nullptr;
    QLabel* m_rc4Reason = nullptr;
    QPushButton* m_ok = nullptr;
    QLineEdit* m_signFileE = nullptr;
    QCheckBox *m_accessibleCB = nullptr, *m_vectorTextCB = nullptr;
    QLabel *m_accessibleReason = nullptr, *m_accessibleExtract = nullptr;
    bool m_vectorTextOwn = false; // "Text as text" as the user left it
    bool m_vectorTextHeld = false;
    QRadioButton *m_allRB, *m_curPageRB, *m_pageNumbersRB;
    QLineEdit* m_pageNumbersE;
    std::vector<std::pair<const PdfExportOption*, QWidget*>> m_optionControls;
};

} // namespace cf
