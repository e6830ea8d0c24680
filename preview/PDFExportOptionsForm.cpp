// Builds the options dialog's controls with their names and captions from the resource table.
#include "preview/PDFExportOptionsForm.h"

#include "pdf/PdfProtection.h"
#include "platform/Exception.h"
#include "platform/Resources.h"
#include "preview/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

// Looks up a resource text by key and converts it from the ANSI code page into a QString; the two
// overloads differ only in the key's type.
QString Text(int key) {
    return AnsiToQString(frxGet(key));
}
QString Text(const char* key) {
    return AnsiToQString(frxGet(key));
}

// A label is named after its control, the control's kind letters at the end ("E", "CB")
// replaced by "L": "TitleE" is labelled by "TitleL".
QString LabelName(const char* control) {
    // Example: "PageNumbersE" loses its trailing "E" and becomes "PageNumbersL". "SignFileE" stops
    // at the lower-case "e" and gives "SignFileL". A name made only of upper-case letters, such as
    // "PDFACB", shrinks to "L".
    QString name = QString::fromLatin1(control);
    while (!name.isEmpty() && name.back().isUpper())
        name.chop(1);
    return name + u'L';
}

// Lets only the characters of a page list in: digits, "," and "-".
class PageNumbersValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Checks every character of the whole text and answers Invalid at the first one outside the
    // page-list set, so Qt refuses that edit. An empty text is Acceptable; the cursor position is
    // not used.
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
        // Only the password-character hint is changed; every other hint goes to the wrapped style,
        // so these edits otherwise look like the rest.
        if (hint == SH_LineEdit_PasswordCharacter) return u'*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

// The page gets a column layout at once, because Group adds its boxes through page->layout(). The
// tab caption comes from the resource text.
QWidget* PDFExportOptionsForm::TabPage(const char* name, int textKey) {
    auto* page = new QWidget;
    page->setObjectName(name);
    new QVBoxLayout(page);
    m_tabs->addTab(page, Text(textKey));
    return page;
}

// Groups stack down the page in the order they are made. The group has no layout yet: the caller
// must give it one (Column or a QFormLayout) before OptionControl adds controls through
// group->layout().
QGroupBox* PDFExportOptionsForm::Group(QWidget* page, const char* name, int textKey) {
    auto* group = new QGroupBox(Text(textKey), page);
    group->setObjectName(name);
    page->layout()->addWidget(group);
    return group;
}

// Called with an empty list only to install the column layout that option controls are added to
// later.
void PDFExportOptionsForm::Column(QWidget* group, std::initializer_list<QWidget*> widgets) {
    auto* layout = new QVBoxLayout(group);
    for (QWidget* w : widgets)
        layout->addWidget(w);
}

QWidget* PDFExportOptionsForm::OptionControl(const PdfExportOption& option) {
    // The group is found by object name among all descendants of the dialog, so an option's Group
    // must name one of the groups made in the constructor. Otherwise the option and group names go
    // into the exception.
    auto* group = findChild<QWidget*>(option.Group);
    if (!group) throw Exception(std::string("no group ") + option.Group + " for " + option.Control);
    QWidget* control = nullptr;
    switch (option.Kind) {
    case PdfOptionKind::Bool:
    case PdfOptionKind::Permission:
        control = new QCheckBox(Text(option.Caption), group);
        break;
    case PdfOptionKind::Text:
    case PdfOptionKind::Password:
    case PdfOptionKind::File:
    case PdfOptionKind::Secret:
        control = new QLineEdit(group);
        break;
    case PdfOptionKind::Choice: {
        auto* box = new QComboBox(group);
        for (const PdfOptionChoice& choice : option.Choices)
            box->addItem(Text(choice.Caption));
        control = box;
        break;
    }
    // A Permissions option gets no widget of its own.
    case PdfOptionKind::Permissions:
        return nullptr;
    }
    // The name is set first because LabelName derives the label's name from it, and the
    // constructor later finds controls such as "OpenCB" by this name.
    control->setObjectName(option.Control);
    // A check box carries its own caption, so it gets no label; in a form layout it takes a whole
    // row.
    if (qobject_cast<QCheckBox*>(control)) {
        if (auto* form = qobject_cast<QFormLayout*>(group->layout()))
            form->addRow(control);
        else
            group->layout()->addWidget(control);
        return control;
    }
    // Other controls get a buddy label named through LabelName, which is how ProtectionChanged
    // finds a password edit's label again.
    auto* label = new QLabel(Text(option.Caption), group);
    label->setObjectName(LabelName(option.Control));
    label->setBuddy(control);
    if (auto* form = qobject_cast<QFormLayout*>(group->layout())) {
        form->addRow(label, control);
    } else {
        // Outside a form layout, the label and control share a borderless row; the control's
        // stretch of 1 gives it the width the label leaves.
        auto* row = new QWidget(group);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(label);
        rowLayout->addWidget(control, 1);
        label->setParent(row);
        control->setParent(row);
        group->layout()->addWidget(row);
    }
    return control;
}

PDFExportOptionsForm::PDFExportOptionsForm(QWidget* parent,
                                           std::span<const PdfExportOption> options)
    : QDialog(parent) {
    // The dialog and its widgets carry fixed object names, so code holding only the dialog can
    // find each control by name.
    setObjectName("TfrxPDFExportDialog");
    setWindowTitle(Text(8700));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("PageControl1");

    // The tab pages and their groups; the options' controls are put in them below.
    // ExportPage: page range and export settings.
    QWidget* exportPage = TabPage("ExportPage", 107);
    // The page-range group is built by hand, not from the options: Fill and Read set and read its
    // radio buttons and edit directly.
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
    // Typing a page list selects "page numbers". textEdited fires only on user edits, not on the
    // setText in Fill, so Fill's radio state is not overridden.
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
    // QButtonGroup is exclusive by default. Qt's automatic exclusivity only joins buttons that
    // share a parent, and the page-numbers button moves into numbersRow.
    for (QRadioButton* b : {m_allRB, m_curPageRB, m_pageNumbersRB})
        rangeChoice->addButton(b);
    // Gets an empty column so that options naming GroupQuality can be added to it later.
    Column(Group(exportPage, "GroupQuality", 8), {});

    // InfoPage: document information.
    new QFormLayout(Group(TabPage("InfoPage", 8972), "DocInfoGB", 8971));

    // SecurityPage: passwords, permissions and the seal.
    QWidget* securityPage = TabPage("SecurityPage", 8962);
    // SecGB must keep a form layout: the reason labels below are added by casting its layout to
    // QFormLayout.
    new QFormLayout(Group(securityPage, "SecGB", 8979));
    Column(Group(securityPage, "PermGB", 8980), {});
    new QFormLayout(Group(securityPage, "SignGB", 8993));

    // ViewerPage: viewer preferences.
    Column(Group(TabPage("ViewerPage", 8981), "ViewerGB", 8982), {});

    // The proxy wraps a fresh copy of the dialog's current style. Parenting it to the dialog
    // deletes it with the dialog, and QProxyStyle owns the wrapped style.
    auto* starStyle = new StarPasswordStyle(QStyleFactory::create(style()->name()));
    starStyle->setParent(this);
    // Options without a control name are skipped. The order of the span decides the order of
    // controls within each group.
    for (const PdfExportOption& option : options) {
        if (!option.Control) continue;
        QWidget* control = OptionControl(option);
        // Only a pointer to the option is kept, so the span's elements must outlive the form; Fill
        // and Read call GetControl and SetControl through it.
        m_optionControls.emplace_back(&option, control);
        if (option.Kind == PdfOptionKind::Password || option.Kind == PdfOptionKind::Secret) {
            // OptionControl always makes a QLineEdit for the Password and Secret kinds.
            auto* edit = static_cast<QLineEdit*>(control);
            edit->setEchoMode(QLineEdit::Password);
            edit->setStyle(starStyle);
        }
    }
    // Each lookup gives null when no option created a control of that name, and every later use
    // checks for that.
    m_openCB = findChild<QCheckBox*>("OpenCB");
    m_outlineCB = findChild<QCheckBox*>("OutlineCB");
    m_pdfaCB = findChild<QCheckBox*>("PDFACB");
    m_signFileE = findChild<QLineEdit*>("SignFileE");
    auto* security = findChild<QGroupBox*>("SecGB");
    // Makes a hidden label spanning a full row at the bottom of SecGB; it is shown only while its
    // condition holds.
    auto reason = [security](int textKey, const char* name) {
        auto* label = new QLabel(Text(textKey), security);
        label->setObjectName(name);
        label->hide();
        static_cast<QFormLayout*>(security->layout())->addRow(label);
        return label;
    };
    // Both widgets are needed: the check box drives the reason, and the reason goes into SecGB.
    if (m_pdfaCB && security) {
        m_pdfaReason = reason(8712, "PDFAReasonL");
        connect(m_pdfaCB, &QCheckBox::toggled, this, [this] { ProtectionChanged(); });
    }
    if (m_signFileE && security) {
        m_signReason = reason(8999, "SealReasonL");
        connect(m_signFileE, &QLineEdit::textChanged, this, [this] { ProtectionChanged(); });
    }
    // The RC4 label starts empty; PasswordsChanged writes its text, naming the offending letter,
    // before showing it.
    if (security) {
        m_rc4Reason = new QLabel(security);
        m_rc4Reason->setObjectName("RC4ReasonL");
        m_rc4Reason->setWordWrap(true);
        m_rc4Reason->hide();
        static_cast<QFormLayout*>(security->layout())->addRow(m_rc4Reason);
    }
    // Any choice box reruns the check, not only the cipher, because PasswordsChanged finds
    // "EncryptionCB" by name each time.
    for (const auto& [option, control] : m_optionControls) {
        if (option->Kind == PdfOptionKind::Password)
            connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this,
                    [this] { PasswordsChanged(); });
        else if (option->Kind == PdfOptionKind::Choice)
            connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this,
                    [this] { PasswordsChanged(); });
    }

    m_accessibleCB = findChild<QCheckBox*>("AccessibleCB");
    m_vectorTextCB = findChild<QCheckBox*>("VectorTextCB");
    auto* quality = findChild<QGroupBox*>("GroupQuality");
    auto* permissions = findChild<QGroupBox*>("PermGB");
    // The two reasons exist only if all four widgets do, so AccessibleChanged can test
    // m_accessibleReason alone before touching the others.
    if (m_accessibleCB && m_vectorTextCB && quality && permissions) {
        m_accessibleReason = new QLabel(Text(8732), quality);
        m_accessibleReason->setObjectName("AccessibleReasonL");
        m_accessibleReason->setWordWrap(true);
        m_accessibleReason->hide();
        quality->layout()->addWidget(m_accessibleReason);
        m_accessibleExtract = new QLabel(Text(8733), permissions);
        m_accessibleExtract->setObjectName("AccessibleExtractL");
        m_accessibleExtract->setWordWrap(true);
        m_accessibleExtract->hide();
        permissions->layout()->addWidget(m_accessibleExtract);
        connect(m_accessibleCB, &QCheckBox::toggled, this, [this] { AccessibleChanged(); });
    }

    // Each tab's groups sit at its top.
    for (int i = 0; i < m_tabs->count(); ++i)
        static_cast<QVBoxLayout*>(m_tabs->widget(i)->layout())->addStretch();

    // The OK button is kept so PasswordsChanged can disable it while a password does not fit RC4.
    auto* ok = m_ok = new QPushButton(Text(1), this);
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
    // The tabs fill the dialog and the OK/Cancel row stays below them, pushed right by the
    // stretch.
    layout->addLayout(buttons);
}

// With no PDF/A check box among the options, archiving counts as off.
bool PDFExportOptionsForm::ArchiveOn() const {
    return m_pdfaCB && m_pdfaCB->isChecked();
}

bool PDFExportOptionsForm::SealOn() const {
    // Any non-empty text counts as a named key file, even only spaces.
    return m_signFileE && !m_signFileE->text().isEmpty();
}

bool PDFExportOptionsForm::PasswordsOff() const {
    return ArchiveOn() || SealOn();
}

void PDFExportOptionsForm::ProtectionChanged() {
    // Only password edits and their labels change; the labels are found by the name LabelName
    // gives them.
    const bool off = PasswordsOff();
    for (const auto& [option, control] : m_optionControls) {
        if (option->Kind != PdfOptionKind::Password) continue;
        control->setEnabled(!off);
        if (auto* label = findChild<QLabel*>(LabelName(option->Control))) label->setEnabled(!off);
    }
    if (m_pdfaReason) m_pdfaReason->setVisible(ArchiveOn());
    // While PDF/A is on, only its reason shows, even if a key file is also named.
    if (m_signReason) m_signReason->setVisible(SealOn() && !ArchiveOn());
    // Disabling the passwords can remove an RC4 problem, so the RC4 check runs again.
    PasswordsChanged();
}

void PDFExportOptionsForm::PasswordsChanged() {
    std::string letter;
    auto* cipher = findChild<QComboBox*>("EncryptionCB");
    // With no cipher box, RC4 is assumed. The comparison relies on the combo's items being in the
    // order of TfrxPDFEncryption.
    const bool rc4 = !cipher || cipher->currentIndex() == static_cast<int>(TfrxPDFEncryption::RC4);
    // Only the first password giving a non-empty letter is reported. With PDF/A or a seal on, the
    // passwords are ignored and the letter stays empty.
    if (rc4 && !PasswordsOff())
        for (const auto& [option, control] : m_optionControls)
            if (option->Kind == PdfOptionKind::Password && letter.empty())
                letter = Rc4PasswordLetter(QStringToAnsi(static_cast<QLineEdit*>(control)->text()));
    if (m_rc4Reason) {
        if (!letter.empty())
            m_rc4Reason->setText(AnsiToQString(FormatText(frxGet("8713"), {letter})));
        m_rc4Reason->setVisible(!letter.empty());
    }
    // OK is enabled exactly when no letter was found.
    if (m_ok) m_ok->setEnabled(letter.empty());
}

void PDFExportOptionsForm::AccessibleChanged() {
    // Returns at once unless all four PDF/UA widgets were made in the constructor.
    if (!m_accessibleReason) return;
    const bool on = m_accessibleCB->isChecked();
    // m_vectorTextHeld keeps repeated calls while PDF/UA stays on, as from Fill, from overwriting
    // the saved choice with the forced check.
    if (on && !m_vectorTextHeld) {
        m_vectorTextOwn = m_vectorTextCB->isChecked();
        m_vectorTextHeld = true;
        m_vectorTextCB->setChecked(true);
        m_vectorTextCB->setEnabled(false);
    } else if (!on && m_vectorTextHeld) {
        m_vectorTextHeld = false;
        m_vectorTextCB->setEnabled(true);
        m_vectorTextCB->setChecked(m_vectorTextOwn);
    }
    m_accessibleReason->setVisible(on);
    m_accessibleExtract->setVisible(on);
}

void PDFExportOptionsForm::Fill(const TfrxPDFExportDialog::ControlStates& c) {
    // The states given hold the user's own choices: nothing is held for PDF/UA meanwhile.
    if (m_vectorTextHeld) {
        m_vectorTextHeld = false;
        m_vectorTextCB->setEnabled(true);
    }
    for (const auto& [option, control] : m_optionControls) {
        // The variant's alternative must match the widget: bool for boxes, int for choices, UTF-16
        // for Text and File, UTF-8 for Secret, ANSI for passwords. A mismatch makes std::get throw
        // std::bad_variant_access.
        const PdfOptionValue value = option->GetControl(c);
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(std::get<bool>(value));
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentIndex(std::get<int>(value));
        else if (option->Kind == PdfOptionKind::Text || option->Kind == PdfOptionKind::File)
            static_cast<QLineEdit*>(control)->setText(
                WideToQString(std::get<std::u16string>(value)));
        else if (option->Kind == PdfOptionKind::Secret)
            static_cast<QLineEdit*>(control)->setText(
                QString::fromUtf8(std::get<std::string>(value)));
        else
            static_cast<QLineEdit*>(control)->setText(AnsiToQString(std::get<std::string>(value)));
    }
    // Only some states have OpenCB visible or OutlineCB enabled; absent boxes are skipped.
    if (m_openCB) m_openCB->setVisible(c.OpenCBVisible);
    if (m_outlineCB) m_outlineCB->setEnabled(c.OutlineCBEnabled);
    m_allRB->setChecked(c.AllRB);
    m_curPageRB->setChecked(c.CurPageRB);
    m_pageNumbersRB->setChecked(c.PageNumbersRB);
    m_pageNumbersE->setText(AnsiToQString(c.PageNumbersE));
    // The dialog always opens on ExportPage, whatever tab was last shown.
    m_tabs->setCurrentIndex(0);
    ProtectionChanged();
    AccessibleChanged();
}

void PDFExportOptionsForm::Read(TfrxPDFExportDialog::ControlStates& c) const {
    for (const auto& [option, control] : m_optionControls) {
        // While PDF/UA holds it, the box shows a forced check, so the saved choice is reported
        // instead.
        if (control == m_vectorTextCB && m_vectorTextHeld) // the user's own choice
            option->SetControl(c, m_vectorTextOwn);
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            option->SetControl(c, box->isChecked());
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            option->SetControl(c, combo->currentIndex());
        else if (option->Kind == PdfOptionKind::Text || option->Kind == PdfOptionKind::File)
            option->SetControl(c, QStringToWide(static_cast<QLineEdit*>(control)->text()));
        else if (option->Kind == PdfOptionKind::Secret)
            option->SetControl(c, static_cast<QLineEdit*>(control)->text().toStdString());
        else if (PasswordsOff()) // the disabled password edits give no password
            option->SetControl(c, std::string());
        else
            option->SetControl(c, QStringToAnsi(static_cast<QLineEdit*>(control)->text()));
    }
    // The range is written back as three separate flags; the button group keeps at most one of
    // them checked.
    c.AllRB = m_allRB->isChecked();
    c.CurPageRB = m_curPageRB->isChecked();
    c.PageNumbersRB = m_pageNumbersRB->isChecked();
    c.PageNumbersE = QStringToAnsi(m_pageNumbersE->text());
}

} // namespace cf
