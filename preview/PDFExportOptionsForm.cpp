// Builds the options dialog's controls with their names and captions from the resource table.
#include "preview/PDFExportOptionsForm.h"

#include "platform/Resources.h"
#include "preview/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace cf {
namespace {

QString Text(int key) {
    return AnsiToQString(frxGet(key));
}

// Lets only the characters of a page list in: digits, "," and "-".
class PageNumbersValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!TfrxPDFExportDialog::AcceptsPageNumberChar(c.unicode())) return Invalid;
        return Acceptable;
    }
};

// Password edits mask every character with "*".
class StarPasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return u'*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

QCheckBox* PDFExportOptionsForm::CheckBox(QWidget* parent, const char* name, int textKey) {
    auto* box = new QCheckBox(Text(textKey), parent);
    box->setObjectName(name);
    return box;
}

QLineEdit* PDFExportOptionsForm::LabelledEdit(QFormLayout& form, const char* labelName,
                                              const char* editName, int textKey) {
    QWidget* parent = form.parentWidget();
    auto* label = new QLabel(Text(textKey), parent);
    label->setObjectName(labelName);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(editName);
    form.addRow(label, edit);
    return edit;
}

QWidget* PDFExportOptionsForm::TabPage(const char* name, int textKey) {
    auto* page = new QWidget;
    page->setObjectName(name);
    new QVBoxLayout(page);
    m_tabs->addTab(page, Text(textKey));
    return page;
}

QGroupBox* PDFExportOptionsForm::Group(QWidget* page, const char* name, int textKey) {
    auto* group = new QGroupBox(Text(textKey), page);
    group->setObjectName(name);
    page->layout()->addWidget(group);
    return group;
}

void PDFExportOptionsForm::Column(QWidget* group, std::initializer_list<QWidget*> widgets) {
    auto* layout = new QVBoxLayout(group);
    for (QWidget* w : widgets)
        layout->addWidget(w);
}

PDFExportOptionsForm::PDFExportOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TfrxPDFExportDialog");
    setWindowTitle(Text(8700));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("PageControl1");

    // ExportPage: page range and export settings.
    QWidget* exportPage = TabPage("ExportPage", 107);
    QGroupBox* range = Group(exportPage, "GroupPageRange", 7);
    m_allRB = new QRadioButton(Text(3), range);
    m_allRB->setObjectName("AllRB");
    m_curPageRB = new QRadioButton(Text(4), range);
    m_curPageRB->setObjectName("CurPageRB");
    m_pageNumbersRB = new QRadioButton(Text(5), range);
    m_pageNumbersRB->setObjectName("PageNumbersRB");
    m_pageNumbersE = new QLineEdit(range);
    m_pageNumbersE->setObjectName("PageNumbersE");
    m_pageNumbersE->setValidator(new PageNumbersValidator(m_pageNumbersE));
    connect(m_pageNumbersE, &QLineEdit::textEdited, m_pageNumbersRB,
            [this] { m_pageNumbersRB->setChecked(true); });
    auto* descr = new QLabel(Text(9), range);
    descr->setObjectName("DescrL");
    descr->setWordWrap(true);
    auto* numbersRow = new QWidget(range);
    auto* numbersLayout = new QHBoxLayout(numbersRow);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    numbersLayout->addWidget(m_pageNumbersRB);
    numbersLayout->addWidget(m_pageNumbersE, 1);
    Column(range, {m_allRB, m_curPageRB, numbersRow, descr});
    // The three choices exclude each other although one sits in a row of its own.
    auto* rangeChoice = new QButtonGroup(range);
    for (QRadioButton* b : {m_allRB, m_curPageRB, m_pageNumbersRB})
        rangeChoice->addButton(b);
    QGroupBox* quality = Group(exportPage, "GroupQuality", 8);
    m_compressedCB = CheckBox(quality, "CompressedCB", 8701);
    m_embeddedCB = CheckBox(quality, "EmbeddedCB", 8702);
    m_printOptCB = CheckBox(quality, "PrintOptCB", 8703);
    m_outlineCB = CheckBox(quality, "OutlineCB", 8704);
    m_backgrCB = CheckBox(quality, "BackgrCB", 8705);
    Column(quality, {m_compressedCB, m_embeddedCB, m_printOptCB, m_outlineCB, m_backgrCB});
    m_openCB = CheckBox(exportPage, "OpenCB", 8706);
    exportPage->layout()->addWidget(m_openCB);

    // InfoPage: document information.
    QGroupBox* docInfo = Group(TabPage("InfoPage", 8972), "DocInfoGB", 8971);
    auto* infoForm = new QFormLayout(docInfo);
    m_titleE = LabelledEdit(*infoForm, "TitleL", "TitleE", 8973);
    m_authorE = LabelledEdit(*infoForm, "AuthorL", "AuthorE", 8974);
    m_subjectE = LabelledEdit(*infoForm, "SubjectL", "SubjectE", 8975);
    m_keywordsE = LabelledEdit(*infoForm, "KeywordsL", "KeywordsE", 8976);
    m_creatorE = LabelledEdit(*infoForm, "CreatorL", "CreatorE", 8977);
    m_producerE = LabelledEdit(*infoForm, "ProducerL", "ProducerE", 8978);

    // SecurityPage: passwords and permissions.
    QWidget* securityPage = TabPage("SecurityPage", 8962);
    auto* secForm = new QFormLayout(Group(securityPage, "SecGB", 8979));
    auto* starStyle = new StarPasswordStyle(QStyleFactory::create(style()->name()));
    starStyle->setParent(this);
    m_ownPassE = LabelledEdit(*secForm, "OwnPassL", "OwnPassE", 8964);
    m_userPassE = LabelledEdit(*secForm, "UserPassL", "UserPassE", 8965);
    for (QLineEdit* edit : {m_ownPassE, m_userPassE}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyle(starStyle);
    }
    QGroupBox* perm = Group(securityPage, "PermGB", 8980);
    m_printCB = CheckBox(perm, "PrintCB", 8966);
    m_modCB = CheckBox(perm, "ModCB", 8967);
    m_copyCB = CheckBox(perm, "CopyCB", 8968);
    m_annotCB = CheckBox(perm, "AnnotCB", 8969);
    Column(perm, {m_printCB, m_modCB, m_copyCB, m_annotCB});

    // ViewerPage: viewer preferences.
    QGroupBox* viewer = Group(TabPage("ViewerPage", 8981), "ViewerGB", 8982);
    m_hideToolbarCB = CheckBox(viewer, "HideToolbarCB", 8983);
    m_hideMenubarCB = CheckBox(viewer, "HideMenubarCB", 8984);
    m_hideWindowUICB = CheckBox(viewer, "HideWindowUICB", 8985);
    m_fitWindowCB = CheckBox(viewer, "FitWindowCB", 8986);
    m_centerWindowCB = CheckBox(viewer, "CenterWindowCB", 8987);
    m_printScalingCB = CheckBox(viewer, "PrintScalingCB", 8988);
    Column(viewer, {m_hideToolbarCB, m_hideMenubarCB, m_hideWindowUICB, m_fitWindowCB,
                    m_centerWindowCB, m_printScalingCB});

    // Each tab's groups sit at its top.
    for (int i = 0; i < m_tabs->count(); ++i)
        static_cast<QVBoxLayout*>(m_tabs->widget(i)->layout())->addStretch();

    auto* ok = new QPushButton(Text(1), this);
    ok->setObjectName("OkB");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(Text(2), this);
    cancel->setObjectName("CancelB");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    setMinimumWidth(440);
    layout->addLayout(buttons);
}

void PDFExportOptionsForm::Fill(const TfrxPDFExportDialog::ControlStates& c) {
    m_openCB->setVisible(c.OpenCBVisible);
    m_openCB->setChecked(c.OpenCB);
    m_compressedCB->setChecked(c.CompressedCB);
    m_embeddedCB->setChecked(c.EmbeddedCB);
    m_printOptCB->setChecked(c.PrintOptCB);
    m_outlineCB->setChecked(c.OutlineCB);
    m_outlineCB->setEnabled(c.OutlineCBEnabled);
    m_backgrCB->setChecked(c.BackgrCB);
    m_allRB->setChecked(c.AllRB);
    m_curPageRB->setChecked(c.CurPageRB);
    m_pageNumbersRB->setChecked(c.PageNumbersRB);
    m_pageNumbersE->setText(AnsiToQString(c.PageNumbersE));
    m_titleE->setText(WideToQString(c.TitleE));
    m_authorE->setText(WideToQString(c.AuthorE));
    m_subjectE->setText(WideToQString(c.SubjectE));
    m_keywordsE->setText(WideToQString(c.KeywordsE));
    m_creatorE->setText(WideToQString(c.CreatorE));
    m_producerE->setText(WideToQString(c.ProducerE));
    m_ownPassE->setText(AnsiToQString(c.OwnPassE));
    m_userPassE->setText(AnsiToQString(c.UserPassE));
    m_printCB->setChecked(c.PrintCB);
    m_modCB->setChecked(c.ModCB);
    m_copyCB->setChecked(c.CopyCB);
    m_annotCB->setChecked(c.AnnotCB);
    m_hideToolbarCB->setChecked(c.HideToolbarCB);
    m_hideMenubarCB->setChecked(c.HideMenubarCB);
    m_hideWindowUICB->setChecked(c.HideWindowUICB);
    m_fitWindowCB->setChecked(c.FitWindowCB);
    m_centerWindowCB->setChecked(c.CenterWindowCB);
    m_printScalingCB->setChecked(c.PrintScalingCB);
    m_tabs->setCurrentIndex(0);
}

void PDFExportOptionsForm::Read(TfrxPDFExportDialog::ControlStates& c) const {
    c.OpenCB = m_openCB->isChecked();
    c.CompressedCB = m_compressedCB->isChecked();
    c.EmbeddedCB = m_embeddedCB->isChecked();
    c.PrintOptCB = m_printOptCB->isChecked();
    c.OutlineCB = m_outlineCB->isChecked();
    c.BackgrCB = m_backgrCB->isChecked();
    c.AllRB = m_allRB->isChecked();
    c.CurPageRB = m_curPageRB->isChecked();
    c.PageNumbersRB = m_pageNumbersRB->isChecked();
    c.PageNumbersE = QStringToAnsi(m_pageNumbersE->text());
    c.TitleE = QStringToWide(m_titleE->text());
    c.AuthorE = QStringToWide(m_authorE->text());
    c.SubjectE = QStringToWide(m_subjectE->text());
    c.KeywordsE = QStringToWide(m_keywordsE->text());
    c.CreatorE = QStringToWide(m_creatorE->text());
    c.ProducerE = QStringToWide(m_producerE->text());
    c.OwnPassE = QStringToAnsi(m_ownPassE->text());
    c.UserPassE = QStringToAnsi(m_userPassE->text());
    c.PrintCB = m_printCB->isChecked();
    c.ModCB = m_modCB->isChecked();
    c.CopyCB = m_copyCB->isChecked();
    c.AnnotCB = m_annotCB->isChecked();
    c.HideToolbarCB = m_hideToolbarCB->isChecked();
    c.HideMenubarCB = m_hideMenubarCB->isChecked();
    c.HideWindowUICB = m_hideWindowUICB->isChecked();
    c.FitWindowCB = m_fitWindowCB->isChecked();
    c.CenterWindowCB = m_centerWindowCB->isChecked();
    c.PrintScalingCB = m_printScalingCB->isChecked();
}

} // namespace cf
