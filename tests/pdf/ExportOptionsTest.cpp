// The export options' table: its stored properties, the command-line flags and their help, the
// dialog's control states, and a choice among named values as the table carries it.
#include "driver/Tdm.h"
#include "pdf/PdfExportOptions.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Resources.h"
#include "report/ClassRegistry.h"
#include "report/DesignStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cf {
namespace {

// Walks every row of the options table once. Member names and control names must each be unique; a
// row with a control must also name a group and a caption whose frxGet lookup gives text other
// than the caption itself; every on-flag and off-flag must start with "--", clash with no other
// flag, and come with help text.
TEST(ExportOptionTable, NamesAreUniqueAndEachControlHasItsCaptionAndEachFlagItsHelp) {
    std::set<std::string> members, controls;
    // The set starts with the flags the front end handles outside the table, so a row that claims
    // one of them fails the insert below just as a duplicate would.
    std::set<std::string> flags = {"-o", "--jobs", "--pages", "-h", "--help"};
    for (const PdfExportOption& o : PdfExportOptions()) {
        EXPECT_TRUE(members.insert(o.Member).second) << o.Member;
        if (o.Control) {
            EXPECT_TRUE(controls.insert(o.Control).second) << o.Control;
            ASSERT_TRUE(o.Group && o.Caption) << o.Control;
            EXPECT_NE(frxGet(o.Caption), o.Caption) << o.Control << " has no caption text";
        }
        // A row may carry an on-flag, an off-flag, both or neither; null entries are skipped and
        // the two are checked alike.
        for (const char* flag : {o.Flag, o.OffFlag}) {
            if (!flag) continue;
            // rfind with position 0 only matches at the start, so this equals 0 exactly when the
            // flag begins with "--"; a one-dash flag such as "-x" fails.
            EXPECT_EQ(std::string(flag).rfind("--", 0), 0u) << flag;
            EXPECT_TRUE(flags.insert(flag).second) << flag << " is taken twice";
            EXPECT_TRUE(o.Help) << flag;
        }
    }
}

// The stored names are those of designs already written: they stay, in their order; options
// added later may come between them.
TEST(ExportOptionTable, StoredPropertiesKeepTheirNamesAndOrder) {
    // Called first so that the registry holds TfrxPDFExport and Get below can list its properties.
    RegisterDriverClasses();
    std::vector<std::string> names;
    for (const PropertyInfo* p : ClassRegistry::Instance().Get("TfrxPDFExport").Properties())
        names.push_back(p->Name);
    const std::vector<std::string> kept = {"ShowDialog",
                                           "FileName",
                                           "ExportNotPrintable",
                                           "UseFileCache",
                                           "DefaultPath",
                                           "ShowProgress",
                                           "OverwritePrompt",
                                           "DataOnly",
                                           "Compressed",
                                           "EmbeddedFonts",
                                           "EmbedFontsIfProtected",
                                           "OpenAfterExport",
                                           "PrintOptimized",
                                           "Outline",
                                           "Background",
                                           "HTMLTags",
                                           "Title",
                                           "Author",
                                           "Subject",
                                           "Keywords",
                                           "Creator",
                                           "Producer",
                                           "OwnerPassword",
                                           "UserPassword",
                                           "ProtectionFlags",
                                           "HideToolbar",
                                           "HideMenubar",
                                           "HideWindowUI",
                                           "FitWindow",
                                           "CenterWindow",
                                           "PrintScaling",
                                           "Left",
                                           "Top"};
    // The search for each kept name starts just past the previous hit, so the kept names must
    // appear in this order but others may sit between them. For example, ShowDialog, X, FileName
    // passes, while FileName, ShowDialog fails at FileName.
    auto next = names.begin();
    for (const std::string& name : kept) {
        next = std::find(next, names.end(), name);
        ASSERT_NE(next, names.end()) << name << " is missing or out of its order";
        ++next;
    }
    // A repeated name makes the set smaller than the list.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a stored name is taken twice";
}

// Sets many options, writes a design, checks that some of its lines appear as text, reads the text
// into a fresh export and compares every table row that has a getter.
TEST(ExportOptionTable, EveryStoredOptionSurvivesWritingAndReading) {
    RegisterDriverClasses();
    TfrxPDFExport changed;
    changed.Compressed = false;
    changed.EmbeddedFonts = true;
    changed.EmbedFontsIfProtected = false;
    changed.OpenAfterExport = true;
    changed.PrintOptimized = true;
    changed.Outline = true;
    changed.Background = true;
    changed.HTMLTags = false;
    changed.Title = u"Acord \u0219i consim\u021b\u0103m\u00e2nt";
    // A fresh export's author shows as "ReportPack" in the dialog (see
    // FillAndCopyBackEveryOption), so an empty author is a value that must survive too.
    changed.Author = u"";
    changed.Subject = u"S";
    changed.Keywords = u"k1 k2";
    changed.Creator = u"C";
    changed.Producer = u"P";
    changed.OwnerPassword = "owner";
    changed.UserPassword = "user";
    // The permissions go through SetProtectionFlags and are written as a set literal, "[eCopy,
    // eAnnot]".
    changed.SetProtectionFlags({eCopy, eAnnot});
    changed.HideToolbar = changed.HideMenubar = changed.HideWindowUI = true;
    changed.FitWindow = changed.CenterWindow = changed.PrintScaling = true;
    changed.VectorText = changed.SubsetFonts = true;
    changed.PDFA = true;
    changed.Encryption = TfrxPDFEncryption::AES256;
    changed.SignFile = u"C:\\Chei\\fond.p12";
    changed.SignKeyFile = u"C:\\Chei\\fond.key";
    changed.SignReason = u"Acord";
    changed.SignLocation = u"Bucure\u0219ti";
    changed.Accessible = true;
    changed.Language = u"en-GB";
    const std::string text = WriteDesign(changed);
    // The expected lines show the design's forms: booleans as True or False, strings in single
    // quotes with backslashes as they are, and the encryption as its identifier.
    for (const char* line :
         {"Compressed = False", "HTMLTags = False", "ProtectionFlags = [eCopy, eAnnot]",
          "PrintScaling = True", "OwnerPassword = 'owner'", "VectorText = True",
          "SubsetFonts = True", "Encryption = AES256", "PDFA = True",
          "SignFile = 'C:\\Chei\\fond.p12'", "SignReason = 'Acord'",
          "Accessible = True", "Language = 'en-GB'"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    TfrxPDFExport read;
    ReadDesignInto(text, read);
    // Rows without a getter are skipped; values are compared as PdfOptionValue.
    for (const PdfExportOption& o : PdfExportOptions()) {
        if (o.Get) {
            EXPECT_EQ(o.Get(read), o.Get(changed)) << o.Member;
        }
    }
    // The permission set is compared directly as well.
    EXPECT_EQ(read.ProtectionFlags(), changed.ProtectionFlags());
}

// The key's password lives only in memory: a design never holds it.
TEST(ExportOptionTable, TheKeyPasswordIsNeverStored) {
    RegisterDriverClasses();
    TfrxPDFExport e;
    e.SignPassword = "secret of the key";
    // Both the property's name and its value are searched for, so neither may appear anywhere in
    // the written text.
    const std::string text = WriteDesign(e);
    EXPECT_EQ(text.find("SignPassword"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret of the key"), std::string::npos) << text;
}

// --sign-password-env names the variable that holds the password; its value is read.
TEST(ExportOptionSecret, FlagReadsTheNamedVariable) {
    // FindFlag gives null for a flag the table does not know; TakesValue means the next argument
    // is the flag's value.
    const PdfExportOption* o = FindFlag(PdfExportOptions(), "--sign-password-env");
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->TakesValue());
    ::setenv("CF_TEST_KEY_PASSWORD", "parol\xc4\x83", 1);
    TfrxPDFExport e;
    // The argument is the variable's name; the member receives the variable's value, and its
    // non-ASCII bytes come through unchanged.
    ApplyFlag(*o, "--sign-password-env", "CF_TEST_KEY_PASSWORD", e);
    EXPECT_EQ(e.SignPassword, "parol\xc4\x83");
    ::unsetenv("CF_TEST_KEY_PASSWORD");
    // With the variable unset, ApplyFlag must throw an Exception whose text names both the flag
    // and the variable; reaching ADD_FAILURE means nothing was thrown.
    try {
        ApplyFlag(*o, "--sign-password-env", "CF_TEST_KEY_PASSWORD", e);
        ADD_FAILURE() << "an unset variable was taken";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "--sign-password-env: the environment variable "
                                   "CF_TEST_KEY_PASSWORD is not set");
    }
}

// PdfOptionConflict returns an empty string when the options agree, or else the message. Traced: a
// fresh export gives "", a certificate alone gives "", adding an owner password gives the seal
// message, and a key file without a certificate gives the key message.
TEST(ExportOptionConflict, ASealTakesNoPasswordAndAKeyFileNeedsItsCertificate) {
    TfrxPDFExport e;
    EXPECT_EQ(PdfOptionConflict(e), "");
    e.SignFile = u"fond.p12";
    EXPECT_EQ(PdfOptionConflict(e), "");
    e.OwnerPassword = "o";
    EXPECT_EQ(PdfOptionConflict(e), "a sealed file cannot be protected: --sign takes no password");
    TfrxPDFExport keyOnly;
    keyOnly.SignKeyFile = u"fond.key";
    EXPECT_EQ(PdfOptionConflict(keyOnly), "--sign-key needs --sign, the file of its certificate");
}

// Each flag of the batch front end sets the member it always set.
struct FlagCase {
    // The command-line words in order, each value-taking flag followed by its value.
    std::vector<std::string> Args;
    // Judges the export once every flag has been applied.
    std::function<bool(const TfrxPDFExport&)> Holds;
};

class ExportFlag : public ::testing::TestWithParam<FlagCase> {};

// Starts from a fresh export and applies the flags in order, so a later flag overrides an earlier
// one. For example, "--encryption aes256 --encryption rc4" ends with RC4.
TEST_P(ExportFlag, SetsItsMember) {
    TfrxPDFExport e;
    const std::vector<std::string>& args = GetParam().Args;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        const PdfExportOption* o = FindFlag(PdfExportOptions(), flag);
        ASSERT_TRUE(o) << flag;
        // args.at throws if a case ends on a flag that takes a value, and gtest reports that as a
        // failure.
        const std::string value = o->TakesValue() ? args.at(++i) : std::string();
        ApplyFlag(*o, flag, value, e);
    }
    EXPECT_TRUE(GetParam().Holds(e));
}

const TfrxPDFEncBits kAll = kAllPDFEncBits;
// The full permission set with one bit taken out; each single --no-* case is expected to equal
// this.
TfrxPDFEncBits AllBut(TfrxPDFEncBit bit) {
    TfrxPDFEncBits flags = kAll;
    flags.Exclude(bit);
    return flags;
}

// Values arrive as UTF-8 bytes and are compared with UTF-16 members. The owner password is
// compared after WideToAnsi, "--accessible" must leave VectorText off, and an empty "--producer"
// value gives an empty member.
INSTANTIATE_TEST_SUITE_P(
    BatchFrontEnd, ExportFlag,
    ::testing::Values(
        FlagCase{{"--uncompressed"}, [](auto& e) { return !e.Compressed; }},
        FlagCase{{"--uncompressed", "--compressed"}, [](auto& e) { return e.Compressed; }},
        FlagCase{{"--embed-fonts"}, [](auto& e) { return e.EmbeddedFonts; }},
        FlagCase{{"--subset-fonts"}, [](auto& e) { return e.SubsetFonts; }},
        FlagCase{{"--pdfa"}, [](auto& e) { return e.PDFA; }},
        FlagCase{{"--vector-text"}, [](auto& e) { return e.VectorText; }},
        FlagCase{{"--accessible"}, [](auto& e) { return e.Accessible && !e.VectorText; }},
        FlagCase{{"--language", "en-GB"}, [](auto& e) { return e.Language == u"en-GB"; }},
        FlagCase{{"--print-optimized"}, [](auto& e) { return e.PrintOptimized; }},
        FlagCase{{"--background"}, [](auto& e) { return e.Background; }},
        FlagCase{{"--outline"}, [](auto& e) { return e.Outline; }},
        FlagCase{{"--open"}, [](auto& e) { return e.OpenAfterExport; }},
        FlagCase{{"--hide-toolbar"}, [](auto& e) { return e.HideToolbar; }},
        FlagCase{{"--hide-menubar"}, [](auto& e) { return e.HideMenubar; }},
        FlagCase{{"--hide-window-ui"}, [](auto& e) { return e.HideWindowUI; }},
        FlagCase{{"--fit-window"}, [](auto& e) { return e.FitWindow; }},
        FlagCase{{"--center-window"}, [](auto& e) { return e.CenterWindow; }},
        FlagCase{{"--print-scaling"}, [](auto& e) { return e.PrintScaling; }},
        FlagCase{{"--title", "Acord \xc8\x99i"},
                 [](auto& e) { return e.Title == u"Acord \u0219i"; }},
        FlagCase{{"--author", "A"}, [](auto& e) { return e.Author == u"A"; }},
        FlagCase{{"--subject", "S"}, [](auto& e) { return e.Subject == u"S"; }},
        FlagCase{{"--keywords", "K"}, [](auto& e) { return e.Keywords == u"K"; }},
        FlagCase{{"--creator", "C"}, [](auto& e) { return e.Creator == u"C"; }},
        FlagCase{{"--producer", ""}, [](auto& e) { return e.Producer.empty(); }},
        FlagCase{{"--owner-password", "Own\xc8\x99"},
                 [](auto& e) { return e.OwnerPassword == WideToAnsi(u"Own\u0219"); }},
        FlagCase{{"--user-password", "u"}, [](auto& e) { return e.UserPassword == "u"; }},
        FlagCase{{"--no-print"}, [](auto& e) { return e.ProtectionFlags() == AllBut(ePrint); }},
        FlagCase{{"--no-modify"}, [](auto& e) { return e.ProtectionFlags() == AllBut(eModify); }},
        FlagCase{{"--no-copy"}, [](auto& e) { return e.ProtectionFlags() == AllBut(eCopy); }},
        FlagCase{{"--no-annot", "--no-print"},
                 [](auto& e) {
                     // Each --no-* flag removes one bit from the full set. Here Annot and Print
                     // are removed, and Modify and Copy remain, so the full set holds exactly
                     // these four bits.
                     return e.ProtectionFlags() == TfrxPDFEncBits{eModify, eCopy};
                 }},
        FlagCase{{"--encryption", "aes256"},
                 [](auto& e) { return e.Encryption == TfrxPDFEncryption::AES256; }},
        FlagCase{{"--encryption", "aes256", "--encryption", "rc4"},
                 [](auto& e) { return e.Encryption == TfrxPDFEncryption::RC4; }},
        FlagCase{{"--sign", "C:\\Chei\\fond \xc8\x99.p12"},
                 [](auto& e) { return e.SignFile == u"C:\\Chei\\fond \u0219.p12"; }},
        FlagCase{{"--sign-key", "fond.key"}, [](auto& e) { return e.SignKeyFile == u"fond.key"; }},
        FlagCase{{"--sign-reason", "Acord \xc8\x99i"},
                 [](auto& e) { return e.SignReason == u"Acord \u0219i"; }},
        FlagCase{{"--sign-location", "Ia\xc8\x99i"},
                 [](auto& e) { return e.SignLocation == u"Ia\u0219i"; }}));

// Each help line is two spaces, then the flag and its value name padded to 21 columns, then one
// space, then the help. "--title T" is 9 characters, so 13 spaces follow it. "--sign-password-env
// VAR" is 23 characters and is longer than the column, so only one space follows it.
TEST(ExportFlagHelp, OneLinePerFlagNamingItsValue) {
    const std::string help = FlagHelp(PdfExportOptions());
    for (const char* line :
         {"  --uncompressed        do not compress streams (--compressed is the default)\n",
          "  --embed-fonts         embed the font programs\n",
          "  --vector-text         memos with tags as selectable text (embedded fonts subset)\n",
          "  --subset-fonts        embed only the glyphs the document uses\n",
          "  --title T             document title\n", "  --owner-password P    owner password",
          "  --no-copy             withhold copying text and graphics\n",
          "  --sign FILE           seal the file with the key",
          "  --sign-key FILE       the PEM private key of the certificate that --sign names\n",
          "  --sign-password-env VAR the environment variable that holds the password of the key\n",
          "  --sign-reason T       the reason of the seal\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
    // The default's own flag gets no line, since --uncompressed's help names it. An option without
    // a flag, such as HTMLTags, does not appear at all.
    EXPECT_EQ(help.find("  --compressed "), std::string::npos)
        << "the default's own flag is not listed";
    EXPECT_EQ(help.find("HTMLTags"), std::string::npos);
}

// FillOptionControls copies an export into the dialog's control states, and CopyOptionControls
// copies the states back into an export; the rows' control getters and setters do the mapping.
TEST(ExportOptionControls, FillAndCopyBackEveryOption) {
    TfrxPDFExport e;
    e.Compressed = false;
    e.Keywords = u"k";
    e.UserPassword = "u";
    e.SetProtectionFlags({eModify});
    e.FitWindow = true;
    TfrxPDFExportDialog::ControlStates c;
    FillOptionControls(PdfExportOptions(), e, c);
    EXPECT_FALSE(c.CompressedCB);
    EXPECT_EQ(c.KeywordsE, u"k");
    // Author was not set, so this is the value a fresh export holds.
    EXPECT_EQ(c.AuthorE, u"ReportPack");
    EXPECT_EQ(c.UserPassE, "u");
    EXPECT_TRUE(c.ModCB);
    // The four permission bits map to four check boxes; only Modify was set.
    EXPECT_FALSE(c.PrintCB || c.CopyCB || c.AnnotCB);
    EXPECT_TRUE(c.FitWindowCB);

    c.CompressedCB = true;
    c.PrintCB = true;
    c.ModCB = false;
    c.TitleE = u"T";
    TfrxPDFExport back;
    CopyOptionControls(PdfExportOptions(), c, back);
    EXPECT_TRUE(back.Compressed);
    EXPECT_EQ(back.Title, u"T");
    EXPECT_EQ(back.Keywords, u"k");
    EXPECT_EQ(back.UserPassword, "u");
    // back began as a fresh export, yet only Print remains, so the boxes replace the whole set
    // rather than adding to it.
    EXPECT_EQ(back.ProtectionFlags(), TfrxPDFEncBits{ePrint});
    EXPECT_TRUE(back.FitWindow);
    // Options without a control keep what the filter had.
    back.HTMLTags = false;
    CopyOptionControls(PdfExportOptions(), c, back);
    EXPECT_FALSE(back.HTMLTags);
}

// A choice as a line of the table would describe one, here carried by HideToolbar so that no
// option of the real table is needed for it.
constexpr PdfOptionChoice kToolbarChoices[] = {{"tbShown", "shown", "8983"},
                                               {"tbHidden", "hidden", "8984"}};
// The fields in order: a Choice kind, the stored name, the control, its group, the caption, the
// flag, no off-flag, the help, the named values, then a getter and setter on the export and a
// getter and setter on the controls. The value is an index into kToolbarChoices: 0 is tbShown or
// "shown", and 1 is tbHidden or "hidden".
const PdfExportOption kToolbarChoice[] = {PdfExportOption{
    PdfOptionKind::Choice, "Toolbar", "ToolbarCB", "ViewerGB", "8983", "--toolbar", nullptr,
    "show or hide the viewer's toolbar", kToolbarChoices,
    [](const TfrxPDFExport& e) -> PdfOptionValue { return e.HideToolbar ? 1 : 0; },
    [](TfrxPDFExport& e, const PdfOptionValue& v) { e.HideToolbar = std::get<int>(v) == 1; },
    [](const TfrxPDFExportDialog::ControlStates& c) -> PdfOptionValue {
        // A choice row maps its index onto a check box here, so 1 ticks HideToolbarCB.
        return c.HideToolbarCB ? 1 : 0;
    },
    [](TfrxPDFExportDialog::ControlStates& c, const PdfOptionValue& v) {
        c.HideToolbarCB = std::get<int>(v) == 1;
    }}};

// A choice flag takes a value, which must match one of the second names exactly. "HIDDEN" is
// rejected with a message listing the names joined by "|". Its help line gives that list as the
// value name; "--toolbar shown|hidden" is 22 characters, so a single space follows.
TEST(ExportOptionChoice, FlagTakesOneOfItsNamedValues) {
    const PdfExportOption* o = FindFlag(kToolbarChoice, "--toolbar");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->TakesValue());
    TfrxPDFExport e;
    ApplyFlag(*o, "--toolbar", "hidden", e);
    EXPECT_TRUE(e.HideToolbar);
    ApplyFlag(*o, "--toolbar", "shown", e);
    EXPECT_FALSE(e.HideToolbar);
    try {
        ApplyFlag(*o, "--toolbar", "HIDDEN", e);
        ADD_FAILURE() << "an unknown value was taken";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "--toolbar takes shown|hidden");
    }
    EXPECT_EQ(FlagHelp(kToolbarChoice),
              "  --toolbar shown|hidden show or hide the viewer's toolbar\n");
}

// RegisterPdfExportOptions turns the row into a property of a bare ClassInfo, with no registry
// needed.
TEST(ExportOptionChoice, StoredByTheValuesName) {
    ClassInfo info("TfrxPDFExport", nullptr, [] { return std::make_unique<TfrxPDFExport>(); });
    RegisterPdfExportOptions(info, kToolbarChoice);
    const PropertyInfo* p = info.FindProperty("Toolbar");
    ASSERT_TRUE(p);
    TfrxPDFExport e;
    e.HideToolbar = true;
    // The design stores a choice by the first name of its entry: HideToolbar true gives index 1,
    // which gives "tbHidden".
    EXPECT_EQ(p->Get(e).AsIdent(), "tbHidden");
    p->Set(e, DesignValue::Identifier("tbShown"));
    EXPECT_FALSE(e.HideToolbar);
    // An identifier that is in no entry throws instead of leaving the member unchanged.
    EXPECT_THROW(p->Set(e, DesignValue::Identifier("tbSideways")), Exception);

    // The same row also drives the dialog: the filled box follows the value set through the
    // property just above, and ticking the box sets HideToolbar again.
    TfrxPDFExportDialog::ControlStates c;
    FillOptionControls(kToolbarChoice, e, c);
    EXPECT_FALSE(c.HideToolbarCB);
    c.HideToolbarCB = true;
    CopyOptionControls(kToolbarChoice, c, e);
    EXPECT_TRUE(e.HideToolbar);
}

} // namespace
} // namespace cf
