// The PDF options dialog's window: four tabs of named controls, OK and Cancel.
#pragma once

#include "pdf/TfrxPDFExportDialog.h"

#include <QDialog>

#include <initializer_list>

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace cf {

class PDFExportOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit PDFExportOptionsForm(QWidget* parent = nullptr);

    // Puts the control states into the widgets and opens on ExportPage.
    void Fill(const TfrxPDFExportDialog::ControlStates& c);
    // Reads the widgets back into the control states.
    void Read(TfrxPDFExportDialog::ControlStates& c) const;

private:
    QCheckBox* CheckBox(QWidget* parent, const char* name, int textKey);
    // A tab page (its layout a column), a titled group at the page's bottom, a column of widgets.
    QWidget* TabPage(const char* name, int textKey);
    QGroupBox* Group(QWidget* page, const char* name, int textKey);
    static void Column(QWidget* group, std::initializer_list<QWidget*> widgets);
    // A label and an edit as one row of `form`.
    QLineEdit* LabelledEdit(QFormLayout& form, const char* labelName, const char* editName,
                            int textKey);

    QTabWidget* m_tabs;
    QCheckBox *m_openCB, *m_compressedCB, *m_embeddedCB, *m_printOptCB, *m_outlineCB, *m_backgrCB;
    QRadioButton *m_allRB, *m_curPageRB, *m_pageNumbersRB;
    QLineEdit* m_pageNumbersE;
    QLineEdit *m_titleE, *m_authorE, *m_subjectE, *m_keywordsE, *m_creatorE, *m_producerE;
    QLineEdit *m_ownPassE, *m_userPassE;
    QCheckBox *m_printCB, *m_modCB, *m_copyCB, *m_annotCB;
    QCheckBox *m_hideToolbarCB, *m_hideMenubarCB, *m_hideWindowUICB, *m_fitWindowCB,
        *m_centerWindowCB, *m_printScalingCB;
};

} // namespace cf
