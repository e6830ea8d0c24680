// The PDF options dialog's controls: names, captions, tabs, the page list edit, passwords.
#include "PreviewFixture.h"
#include "preview/PDFExportOptionsForm.h"
#include "preview/QtPDFExportDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace cf {
namespace {

// One parameter row: the control's object name and the caption it must show.
struct Control {
    const char* Name;
    const char* Caption;
};

// Only buttons, labels and group boxes give a caption; any other kind gives an empty string, which
// would fail against a non-empty expected caption.
QString CaptionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

class OptionsControl : public ::testing::TestWithParam<Control> {};

// Each parameter builds a fresh form, and findChild searches all descendants, so controls on tabs
// that are not shown are found as well.
TEST_P(OptionsControl, HasItsNameAndCaption) {
    PDFExportOptionsForm form;
    auto* w = form.findChild<QWidget*>(GetParam().Name);
    ASSERT_TRUE(w) << GetParam().Name;
    EXPECT_EQ(CaptionOf(w).toStdString(), GetParam().Caption);
}

// The test names come from the object names, so every Name in this list must be unique and usable
// as a test name.
INSTANTIATE_TEST_SUITE_P(
    PDFExportDialog, OptionsControl,
    ::testing::Values(
        Control{"OkB", "OK"}, Control{"CancelB", "Anuleaza"},
        Control{"GroupPageRange", "Interval pagini"}, Control{"AllRB", "Toate"},
        Control{"CurPageRB", "Pagina curenta"}, Control{"PageNumbersRB", "Pagini:"},
        Control{"DescrL", "Introduceti numarul de pagini si/sau intervalul de pagini, separate "
                          "de virgula. De exemplu: 1,3,5-12"},
        Control{"GroupQuality", "Setari export"}, Control{"CompressedCB", "Compressed"},
        Control{"EmbeddedCB", "Embedded fonts"}, Control{"SubsetCB", "Subset embedded fonts"},
        Control{"VectorTextCB", "Text as text (selectable)"},
        Control{"PrintOptCB", "Print optimized"}, Control{"OutlineCB", "Outline"},
        Control{"BackgrCB", "Background"}, Control{"OpenCB", "Open after export"},
        Control{"DocInfoGB", "Document information"}, Control{"TitleL", "Title"},
        Control{"AuthorL", "Author"}, Control{"SubjectL", "Subject"},
        Control{"KeywordsL", "Keywords"}, Control{"CreatorL", "Creator"},
        Control{"ProducerL", "Producer"}, Control{"SecGB", "Authentification"},
        Control{"PermGB", "Permissions"}, Control{"OwnPassL", "Owner password"},
        Control{"UserPassL", "User password"}, Control{"PrintCB", "Print the document"},
        Control{"ModCB", "Modify the document"}, Control{"CopyCB", "Copy of text and graphics"},
        Control{"AnnotCB", "Add or modify text annotations"},
        Control{"ViewerGB", "Viewer preferences"}, Control{"HideToolbarCB", "Hide toolbar"},
        Control{"HideMenubarCB", "Hide menubar"},
        Control{"HideWindowUICB", "Hide window user interface"},
        Control{"FitWindowCB", "Fit window"}, Control{"CenterWindowCB", "Center window"},
        Control{"PrintScalingCB", "Print scaling"}, Control{"EncryptionL", "Encryption"},
        Control{"PDFACB", "PDF/A-1b (archive)"},
        Control{"PDFAReasonL", "No passwords: a PDF/A file cannot be protected."},
        Control{"SignGB", "Signature"},
        Control{"SignFileL", "Key file (PKCS#12, or PEM certificate)"},
        Control{"SignKeyL", "PEM private key file"}, Control{"SignPassL", "Key password"},
        Control{"SignReasonL", "Reason"}, Control{"SignLocationL", "Location"},
        Control{"SealReasonL", "No passwords: a sealed file cannot be protected."},
        Control{"AccessibleCB", "PDF/UA (accessible)"}, Control{"LanguageL", "Language"},
        Control{"AccessibleReasonL", "An accessible file writes its text as text."},
        Control{"AccessibleExtractL",
                "An accessible file always lets screen readers extract its text."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PDFExportOptionsForm, FourTabsInOrderOpeningOnExportWithAll) {
    PDFExportOptionsForm form;
    EXPECT_EQ(form.windowTitle(), "Export to PDF");
    // Moving to the third tab before Fill shows that Fill itself brings the form back to the first
    // tab.
    form.findChild<QTabWidget*>()->setCurrentIndex(2);
    form.Fill(TfrxPDFExportDialog::ControlStates{});
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 4);
    const char* names[] = {"ExportPage", "InfoPage", "SecurityPage", "ViewerPage"};
    const char* captions[] = {"Export", "Information", "Security", "Viewer"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), names[i]);
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(form.findChild<QRadioButton*>("AllRB")->isChecked());
    // The "default" property means Enter presses OK.
    EXPECT_TRUE(form.findChild<QAbstractButton*>("OkB")->property("default").toBool());
}

TEST(PDFExportOptionsForm, PageNumbersTakeOnlyDigitsCommaAndDashAndSelectTheirButton) {
    PDFExportOptionsForm form;
    form.Fill(TfrxPDFExportDialog::ControlStates{});
    form.show();
    auto* edit = form.findChild<QLineEdit*>("PageNumbersE");
    // Typed one key at a time, "1a,3 -x5;" keeps only 1 , 3 - 5, giving "1,3-5": letters, the
    // space and the semicolon are refused.
    QTest::keyClicks(edit, "1a,3 -x5;");
    EXPECT_EQ(edit->text(), "1,3-5");
    // Typing into the edit is enough to select its radio button, and Read then reports
    // PageNumbersRB on and AllRB off.
    EXPECT_TRUE(form.findChild<QRadioButton*>("PageNumbersRB")->isChecked());
    TfrxPDFExportDialog::ControlStates read;
    form.Read(read);
    EXPECT_TRUE(read.PageNumbersRB);
    EXPECT_FALSE(read.AllRB);
    EXPECT_EQ(read.PageNumbersE, "1,3-5");
}

TEST(PDFExportOptionsForm, PasswordsShowStars) {
    PDFExportOptionsForm form;
    TfrxPDFExportDialog::ControlStates states;
    states.OwnPassE = "owner";
    states.UserPassE = "user";
    form.Fill(states);
    for (const char* name : {"OwnPassE", "UserPassE"}) {
        auto* edit = form.findChild<QLineEdit*>(name);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // With echo mode Password and '*' as the style's password character, the displayed text is
        // one star per character: "owner" shows as five stars.
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit),
                  u'*');
        EXPECT_EQ(edit->displayText(), QString(edit->text().size(), u'*'));
    }
}

TEST(PDFExportOptionsForm, ControlStatesRoundTrip) {
    TfrxPDFExportDialog::ControlStates states;
    states.OpenCB = true;
    states.EmbeddedCB = true;
    states.VectorTextCB = true;
    states.BackgrCB = true;
    states.OutlineCB = true;
    // OutlineCBEnabled false must leave the check box disabled after Fill while its checked state
    // still reads back.
    states.OutlineCBEnabled = false;
    states.AllRB = false;
    states.CurPageRB = true;
    states.TitleE = u"Titlu \u0219";
    states.ProducerE = u"P";
    states.OwnPassE = "o";
    states.PrintCB = true;
    states.AnnotCB = true;
    states.FitWindowCB = true;
    states.PrintScalingCB = true;
    PDFExportOptionsForm form;
    form.Fill(states);
    EXPECT_FALSE(form.findChild<QCheckBox*>("OutlineCB")->isEnabled());
    TfrxPDFExportDialog::ControlStates read;
    form.Read(read);
    // Fields left at their defaults in states (compressed, subset, modify, hide toolbar, user
    // password) must read back false or empty.
    EXPECT_EQ(read.OpenCB, true);
    EXPECT_EQ(read.CompressedCB, false);
    EXPECT_EQ(read.EmbeddedCB, true);
    EXPECT_EQ(read.VectorTextCB, true);
    EXPECT_EQ(read.SubsetCB, false);
    EXPECT_EQ(read.BackgrCB, true);
    EXPECT_EQ(read.CurPageRB, true);
    EXPECT_EQ(read.AllRB, false);
    EXPECT_EQ(read.TitleE, u"Titlu \u0219");
    EXPECT_EQ(read.ProducerE, u"P");
    EXPECT_EQ(read.OwnPassE, "o");
    EXPECT_EQ(read.UserPassE, "");
    EXPECT_EQ(read.PrintCB, true);
    EXPECT_EQ(read.ModCB, false);
    EXPECT_EQ(read.AnnotCB, true);
    EXPECT_EQ(read.FitWindowCB, true);
    EXPECT_EQ(read.PrintScalingCB, true);
    EXPECT_EQ(read.HideToolbarCB, false);
}

TEST(PDFExportOptionsForm, EncryptionIsAChoiceOnTheSecurityTab) {
    PDFExportOptionsForm form;
    auto* combo = form.findChild<QComboBox*>("EncryptionCB");
    ASSERT_TRUE(combo);
    // Index 0 is RC4 and 1 is AES, and Read reports the index as an int, so the order of the items
    // is part of the stored value.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "RC4 128-bit");
    EXPECT_EQ(combo->itemText(1), "AES 256-bit");
    EXPECT_TRUE(form.findChild<QWidget*>("SecurityPage")->isAncestorOf(combo));
    // With the combo as the label's buddy, the label's mnemonic moves focus to the combo.
    EXPECT_EQ(form.findChild<QLabel*>("EncryptionL")->buddy(), combo);

    TfrxPDFExportDialog::ControlStates states;
    form.Fill(states);
    EXPECT_EQ(combo->currentIndex(), 0) << "RC4 unless chosen";
    combo->setCurrentIndex(1);
    TfrxPDFExportDialog::ControlStates read;
    form.Read(read);
    EXPECT_EQ(read.EncryptionCB, 1);
}

// An archive file cannot be protected: checking PDF/A disables both password edits and their
// labels and shows the reason on the Security tab; the passwords typed before are not given.
// RC4 hashes passwords in PDFDocEncoding: a letter it lacks shows the reason and turns OK off
// until the password changes or AES-256 is chosen.
TEST(PDFExportOptionsForm, AnRc4PasswordWithALetterPdfDocEncodingLacksSaysWhyAndHoldsOk) {
    // The steps run on one form, so each step sees the state left by the previous one.
    PDFExportOptionsForm form;
    form.Fill(TfrxPDFExportDialog::ControlStates{});
    form.show();
    auto* user = form.findChild<QLineEdit*>("UserPassE");
    auto* cipher = form.findChild<QComboBox*>("EncryptionCB");
    auto* ok = form.findChild<QWidget*>("OkB");
    auto* reason = form.findChild<QLabel*>("RC4ReasonL");
    ASSERT_TRUE(user && cipher && ok && reason);
    EXPECT_TRUE(form.findChild<QWidget*>("SecGB")->isAncestorOf(reason));
    struct Step {
        const char* Password;
        int Cipher;
        bool Refused;
    };
    // â exists in PDFDocEncoding and passes under RC4; ș and ă do not, so the same password is
    // refused under RC4 (index 0), accepted under AES (index 1), refused again once RC4 is back,
    // and an all-ASCII password clears the refusal.
    for (const Step& step : {Step{"p\u00E2ss", 0, false}, Step{"u\u0219\u0103", 0, true},
                             Step{"u\u0219\u0103", 1, false}, Step{"u\u0219\u0103", 0, true},
                             Step{"usa", 0, false}}) {
        SCOPED_TRACE(step.Password);
        // The cipher is set before the text, so each step checks the state after both have
        // changed.
        cipher->setCurrentIndex(step.Cipher);
        user->setText(QString::fromUtf8(step.Password));
        EXPECT_EQ(ok->isEnabled(), !step.Refused);
        EXPECT_EQ(!reason->isHidden(), step.Refused);
        if (step.Refused) {
            // The reason names the first letter RC4 cannot carry, with its code point: ș before ă.
            EXPECT_TRUE(reason->text().contains(QString::fromUtf8("\"\u0219\" (U+0219)")))
                << reason->text().toStdString();
        }
    }
}

TEST(PDFExportOptionsForm, PdfaDisablesThePasswordsAndSaysWhy) {
    PDFExportOptionsForm form;
    auto* pdfa = form.findChild<QCheckBox*>("PDFACB");
    ASSERT_TRUE(pdfa);
    EXPECT_TRUE(form.findChild<QWidget*>("ExportPage")->isAncestorOf(pdfa));
    auto* reason = form.findChild<QLabel*>("PDFAReasonL");
    ASSERT_TRUE(reason);
    EXPECT_TRUE(form.findChild<QWidget*>("SecGB")->isAncestorOf(reason));
    const char* passwordControls[] = {"OwnPassE", "UserPassE", "OwnPassL", "UserPassL"};
    // The reason label is hidden exactly when the four password controls are enabled.
    auto expectPasswords = [&](bool enabled) {
        for (const char* name : passwordControls) {
            auto* w = form.findChild<QWidget*>(name);
            ASSERT_TRUE(w) << name;
            EXPECT_EQ(w->isEnabled(), enabled) << name;
        }
        EXPECT_EQ(reason->isHidden(), enabled);
    };

    TfrxPDFExportDialog::ControlStates states;
    states.OwnPassE = "owner";
    states.UserPassE = "user";
    form.Fill(states);
    form.show();
    expectPasswords(true);

    // A real mouse click near the left edge lands on the box indicator; it needs the form shown,
    // which is why show() comes first.
    QTest::mouseClick(pdfa, Qt::LeftButton, {}, QPoint(4, pdfa->height() / 2));
    ASSERT_TRUE(pdfa->isChecked());
    expectPasswords(false);
    TfrxPDFExportDialog::ControlStates read;
    form.Read(read);
    EXPECT_TRUE(read.PDFACB);
    // Read gives empty passwords while PDF/A is on, but the edits keep their text, which is what
    // lets the passwords come back below.
    EXPECT_EQ(read.OwnPassE, "");
    EXPECT_EQ(read.UserPassE, "");

    // Unchecked again, the passwords come back as they were typed.
    pdfa->setChecked(false);
    expectPasswords(true);
    form.Read(read);
    EXPECT_FALSE(read.PDFACB);
    EXPECT_EQ(read.OwnPassE, "owner");
    EXPECT_EQ(read.UserPassE, "user");

    // Opened with PDF/A on, the passwords start disabled.
    states.PDFACB = true;
    // A second form shows that Fill alone, with no toggle signal, sets the disabled state.
    PDFExportOptionsForm second;
    second.Fill(states);
    for (const char* name : {"OwnPassE", "UserPassE"})
        EXPECT_FALSE(second.findChild<QWidget*>(name)->isEnabled()) << name;
    EXPECT_FALSE(second.findChild<QLabel*>("PDFAReasonL")->isHidden());
}

// The seal's fields sit on the Security tab; the key's password shows stars, comes back as it was
// typed (UTF-8) and is never stored. A key file disables the passwords, as PDF/A does.
TEST(PDFExportOptionsForm, SealFieldsOnTheSecurityTabDisableThePasswords) {
    PDFExportOptionsForm form;
    auto* security = form.findChild<QWidget*>("SecurityPage");
    for (const char* name :
         {"SignFileE", "SignKeyE", "SignPassE", "SignReasonE", "SignLocationE"}) {
        auto* edit = form.findChild<QLineEdit*>(name);
        ASSERT_TRUE(edit) << name;
        EXPECT_TRUE(security->isAncestorOf(edit)) << name;
    }
    auto* password = form.findChild<QLineEdit*>("SignPassE");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    TfrxPDFExportDialog::ControlStates states;
    states.OwnPassE = "owner";
    // The key password is given as UTF-8 bytes and must read back byte for byte.
    states.SignPassE = "parol\xc4\x83";
    states.SignReasonE = u"Acord \u0219i consim\u021b\u0103m\u00e2nt";
    form.Fill(states);
    form.show();
    auto* reason = form.findChild<QLabel*>("SealReasonL");
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->isHidden());
    EXPECT_TRUE(form.findChild<QWidget*>("OwnPassE")->isEnabled());

    // Typing a key file path is enough to show the seal reason and disable the passwords, in the
    // same way PDF/A does.
    QTest::keyClicks(form.findChild<QLineEdit*>("SignFileE"), "C:\\Chei\\fond.p12");
    EXPECT_FALSE(reason->isHidden());
    for (const char* name : {"OwnPassE", "UserPassE", "OwnPassL", "UserPassL"})
        EXPECT_FALSE(form.findChild<QWidget*>(name)->isEnabled()) << name;
    TfrxPDFExportDialog::ControlStates read;
    form.Read(read);
    EXPECT_EQ(read.SignFileE, u"C:\\Chei\\fond.p12");
    EXPECT_EQ(read.SignPassE, "parol\xc4\x83");
    EXPECT_EQ(read.SignReasonE, u"Acord \u0219i consim\u021b\u0103m\u00e2nt");
    // With a key file set, Read drops the owner password though the edit still holds it.
    EXPECT_EQ(read.OwnPassE, "");

    form.findChild<QLineEdit*>("SignFileE")->clear();
    // Clearing the key file hides the reason, and the owner password reads back as it was filled
    // in.
    EXPECT_TRUE(reason->isHidden());
    form.Read(read);
    EXPECT_EQ(read.OwnPassE, "owner");
}

// An accessible file writes its text as text: checking PDF/UA checks "Text as text" and greys it,
// with the reason on the Export tab and the extraction kept for screen readers on the Security
// tab; the user's own choice of "Text as text" is what is read back and what comes back.
TEST(PDFExportOptionsForm, AccessibleHoldsTextAsTextAndSaysWhy) {
    PDFExportOptionsForm form;
    auto* accessible = form.findChild<QCheckBox*>("AccessibleCB");
    auto* vector = form.findChild<QCheckBox*>("VectorTextCB");
    auto* reason = form.findChild<QLabel*>("AccessibleReasonL");
    auto* extract = form.findChild<QLabel*>("AccessibleExtractL");
    ASSERT_TRUE(accessible && vector && reason && extract);
    EXPECT_TRUE(form.findChild<QWidget*>("ExportPage")->isAncestorOf(accessible));
    EXPECT_TRUE(form.findChild<QWidget*>("ExportPage")->isAncestorOf(reason));
    EXPECT_TRUE(form.findChild<QWidget*>("SecurityPage")->isAncestorOf(extract));
    EXPECT_TRUE(form.findChild<QWidget*>("InfoPage")->isAncestorOf(
        form.findChild<QLineEdit*>("LanguageE")));

    TfrxPDFExportDialog::ControlStates states;
    states.LanguageE = u"ro-RO";
    form.Fill(states);
    form.show();
    EXPECT_FALSE(vector->isChecked());
    EXPECT_TRUE(vector->isEnabled());
    EXPECT_TRUE(reason->isHidden());
    EXPECT_TRUE(extract->isHidden());

    // Checking PDF/UA checks and greys "Text as text" and shows both reasons, one on each tab.
    QTest::mouseClick(accessible, Qt::LeftButton, {}, QPoint(4, accessible->height() / 2));
    ASSERT_TRUE(accessible->isChecked());
    EXPECT_TRUE(vector->isChecked());
    EXPECT_FALSE(vector->isEnabled());
    EXPECT_FALSE(reason->isHidden());
    EXPECT_FALSE(extract->isHidden());
    TfrxPDFExportDialog::ControlStates read;
    form.Read(read);
    EXPECT_TRUE(read.AccessibleCB);
    // Read reports the user's own unchecked choice, not the forced check shown on screen.
    EXPECT_FALSE(read.VectorTextCB) << "the user's own choice";
    EXPECT_EQ(read.LanguageE, u"ro-RO");

    accessible->setChecked(false);
    // Unchecking PDF/UA restores the user's choice, which here is unchecked.
    EXPECT_FALSE(vector->isChecked());
    EXPECT_TRUE(vector->isEnabled());
    EXPECT_TRUE(reason->isHidden());

    // Opened with both on, "Text as text" stays checked once PDF/UA is unchecked.
    states.AccessibleCB = true;
    states.VectorTextCB = true;
    // The same form is filled again, so Fill must reset state left over from the toggles above.
    form.Fill(states);
    EXPECT_FALSE(vector->isEnabled());
    accessible->setChecked(false);
    EXPECT_TRUE(vector->isChecked());
    EXPECT_TRUE(vector->isEnabled());
}

// Controls of kinds the table carries but none of today's options uses: a choice, on a group that
// lays out label and control in rows, and a text on a group that is a column of check boxes.
constexpr PdfOptionChoice kToolbarChoices[] = {{"tbShown", "shown", "8983"},
                                               {"tbHidden", "hidden", "8984"}};
// Two descriptions passed by position: the export accessors do nothing, and the control-state
// accessors map the choice's index to HideToolbarCB and the text to CreatorE, which lets the test
// check Fill and Read through fields that already exist.
const PdfExportOption kNewKinds[] = {
    PdfExportOption{PdfOptionKind::Choice, "Toolbar", "ToolbarCB", "SecGB", "8981", "--toolbar",
                    nullptr, "toolbar", kToolbarChoices,
                    [](const TfrxPDFExport&) -> PdfOptionValue { return 0; },
                    [](TfrxPDFExport&, const PdfOptionValue&) {},
                    [](const TfrxPDFExportDialog::ControlStates& c) -> PdfOptionValue {
                        // Index 1 stands for HideToolbarCB set, index 0 for it clear.
                        return c.HideToolbarCB ? 1 : 0;
                    },
                    [](TfrxPDFExportDialog::ControlStates& c, const PdfOptionValue& v) {
                        // std::get throws if the value is not an int, so this depends on the form
                        // passing an int for a Choice.
                        c.HideToolbarCB = std::get<int>(v) == 1;
                    }},
    PdfExportOption{
        PdfOptionKind::Text,
        "Note",
        "NoteE",
        "ViewerGB",
        "8977",
        "--note",
        nullptr,
        "note",
        {},
        [](const TfrxPDFExport&) -> PdfOptionValue { return std::u16string(); },
        [](TfrxPDFExport&, const PdfOptionValue&) {},
        [](const TfrxPDFExportDialog::ControlStates& c) -> PdfOptionValue { return c.CreatorE; },
        [](TfrxPDFExportDialog::ControlStates& c, const PdfOptionValue& v) {
            // As above, Read depends on the form passing a std::u16string for a Text control.
            c.CreatorE = std::get<std::u16string>(v);
        }}};

TEST(PDFExportOptionsForm, ChoiceAndTextControlsComeFromTheirDescription) {
    // The form is built from these two descriptions only; the test below checks that no control of
    // the standard options is made.
    PDFExportOptionsForm form(nullptr, kNewKinds);
    auto* combo = form.findChild<QComboBox*>("ToolbarCB");
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 2);
    // The item and label captions the test expects are not the English words written in the
    // descriptions.
    EXPECT_EQ(combo->itemText(0), "Hide toolbar");
    EXPECT_EQ(combo->itemText(1), "Hide menubar");
    // The choice is placed directly on the group named in its description, with a label named
    // after the option.
    EXPECT_EQ(combo->parentWidget()->objectName(), "SecGB");
    auto* comboLabel = form.findChild<QLabel*>("ToolbarL");
    ASSERT_TRUE(comboLabel);
    EXPECT_EQ(comboLabel->text(), "Viewer");
    EXPECT_EQ(comboLabel->buddy(), combo);
    auto* note = form.findChild<QLineEdit*>("NoteE");
    ASSERT_TRUE(note);
    ASSERT_TRUE(form.findChild<QLabel*>("NoteL"));
    EXPECT_EQ(form.findChild<QLabel*>("NoteL")->text(), "Creator");
    EXPECT_TRUE(form.findChild<QGroupBox*>("ViewerGB")->isAncestorOf(note));
    // Only the described options have controls.
    EXPECT_FALSE(form.findChild<QCheckBox*>("CompressedCB"));

    TfrxPDFExportDialog::ControlStates states;
    states.HideToolbarCB = true;
    states.CreatorE = u"nă";
    form.Fill(states);
    // Fill maps HideToolbarCB true to index 1 and copies CreatorE into the note edit.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(note->text(), QString::fromUtf8("n\xc4\x83"));
    combo->setCurrentIndex(0);
    note->setText("m");
    TfrxPDFExportDialog::ControlStates read;
    // The field is set to true beforehand, so the false after Read shows that Read wrote it from
    // the combo.
    read.HideToolbarCB = true;
    form.Read(read);
    EXPECT_FALSE(read.HideToolbarCB);
    EXPECT_EQ(read.CreatorE, u"m");
}

} // namespace
} // namespace cf
