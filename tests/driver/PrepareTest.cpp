// Preparing the consent report: substitution, errors, stretching, and restoring the template.
#include "driver/RecordLine.h"
#include "driver/Tdm.h"
#include "report/DesignStream.h"
#include "report/TfrxBand.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxExpressionCache.h"
#include "report/TfrxPreviewPages.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Each test gets a new data module and a recording message box. A message box raised during
// preparation is therefore kept in m_box, and the tests check its caption, icon and text.
class ConsentPreparation : public ::testing::Test {
protected:
    // The variables are replaced, not appended, with param1 to paramN in field order. Each value
    // goes through QuoteField, so the expression is a literal of the field.
    void SetFields(const std::vector<std::string>& fields) {
        m_dm->rp->Variables.Clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            TfrxVariable& v = m_dm->rp->Variables.Add();
            v.Name = "param" + std::to_string(i + 1);
            v.Value = Variant(QuoteField(fields[i]));
        }
    }

    TfrxReport& Report() { return *m_dm->rp; }

    // The prepared page's memo of that name; null when the page does not hold it.
    TfrxCustomMemoView* PreparedMemo(const std::string& name, int page = 0) {
        // Null comes back for a page index the preview lacks, for a missing object, or for an
        // object that is not a memo. Callers assert on it before use.
        TfrxReportPage* p = Report().PreviewPages().GetPage(page);
        if (!p) return nullptr;
        return dynamic_cast<TfrxCustomMemoView*>(p->FindObject(name));
    }

    test::RecordingMessageBox m_box;
    std::unique_ptr<Tdm> m_dm = Tdm::Create();
};

// [paramN] placeholders become the values, while the <i> tags remain as text. The title has no
// placeholders and comes out as designed. A successful run raises no message box.
TEST_F(ConsentPreparation, BodyGetsTheValuesAndKeepsItsTags) {
    SetFields({"ALFA", "BETA", "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    EXPECT_TRUE(m_box.Messages().empty());
    TfrxCustomMemoView* body = PreparedMemo("Memo8");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Memo[0].substr(0, 69),
              u"   Subsemnatul/(a) <i>BETA</i>,  in calitate de girant la ALFA, imi e");
    EXPECT_NE(body->Memo[2].find(u"acordul ca </i>ALFA</i> sa"), std::u16string::npos);
    TfrxCustomMemoView* sign = PreparedMemo("Memo2");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->Memo[0], u"Nume si Prenume <i>BETA</i>");
    EXPECT_NE(sign->Memo[2].find(u"Data: <i>01.02.2018</i>"), std::u16string::npos);
    TfrxCustomMemoView* title = PreparedMemo("Memo3");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Memo, (std::vector<std::u16string>{u"CONSIMTAMANT DE PRELUCRARE A DATELOR CU "
                                                        u"CARACTER PERSONAL CF. Regulamentului (UE) 679/2016"}));
}

// Field is the guarantor's raw text, and Printed is what must appear between <i> and </i> in the
// signature's first line.
struct PrintCase {
    const char* Name;
    std::string Field;
    std::u16string Printed;
};

class PrintedValues : public ConsentPreparation, public ::testing::WithParamInterface<PrintCase> {};

// The field is set as param2, the guarantor, which the signature prints on its first line.
TEST_P(PrintedValues, FieldPrintsAsTheRecordRulesSay) {
    SetFields({"Fund", GetParam().Field, "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    TfrxCustomMemoView* sign = PreparedMemo("Memo2");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->Memo[0], u"Nume si Prenume <i>" + GetParam().Printed + u"</i>");
}

// A double quote prints as two apostrophes, a tab as a space and an empty field as one space.
// Bracketed text stays literal rather than being substituted again, and UTF-8 input comes out as
// UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedValues,
    ::testing::Values(PrintCase{"backslash", "A\\B", u"A\\B"},
                      PrintCase{"double_quote", "say \"hi\"", u"say ''hi''"},
                      PrintCase{"apostrophes", "O''Neil", u"O''Neil"},
                      PrintCase{"empty", "", u" "}, PrintCase{"zero", "0", u"0"},
                      PrintCase{"tab", "a\tb", u"a b"},
                      PrintCase{"brackets_stay", "[param1]", u"[param1]"},
                      // The tag's text stays, as data: its '<' is one that starts no tag.
                      PrintCase{"tag_stays", "<b>X", u"\uFDD0b>X"},
                      PrintCase{"romanian", "\xC8\x98tefan", u"\u0218tefan"}),
    [](const auto& info) { return std::string(info.param.Name); });

// With param3 undefined there is exactly one error, on Memo2, naming the variable. The box shows
// "Eroare" with the error icon and the line framed by CRLFs. One preview page remains but holds no
// objects, and the design writes out unchanged.
TEST_F(ConsentPreparation, MissingThirdFieldReportsOneErrorAndLeavesThePageEmpty) {
    SetFields({"Alpha", "Beta"});
    const std::string before = WriteDesign(Report());
    EXPECT_FALSE(Report().PrepareReport(true));
    ASSERT_EQ(Report().Errors().Count(), 1u);
    const std::string line = Report().Errors().Lines()[0];
    EXPECT_EQ(line.rfind("Memo2: ", 0), 0u) << line;
    EXPECT_NE(line.find("param3"), std::string::npos) << line;
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_EQ(m_box.Messages()[0].Caption, "Eroare");
    EXPECT_EQ(m_box.Messages()[0].Icon, MessageIcon::Error);
    EXPECT_EQ(m_box.Messages()[0].Text, "A aparut urmatoarea eroare:\r\n" + line + "\r\n");
    ASSERT_EQ(Report().PreviewPages().Count(), 1);
    EXPECT_TRUE(Report().PreviewPages().GetPage(0)->Objects().empty());
    EXPECT_EQ(WriteDesign(Report()), before);
}

// A letter that no installed font has is an error of each memo that would print it, naming the
// letter, shown in the error box as every preparation error is; letters other fonts have are
// none.
TEST_F(ConsentPreparation, ALetterNoInstalledFontHasIsAnErrorNamingIt) {
    // A letter in the guarantor gives an error on both Memo2 and Memo8, since both print that
    // field. Letters in the date give errors only on Memo2, one per letter, in text order.
    const struct {
        const char* Label;
        std::vector<std::string> Fields;
        std::vector<std::string> Errors;
    } cases[] = {
        {"private_use_name",
         {"Alpha", "Ion \xEE\x80\x80", "01.02.2018"},
         {"Memo2: No installed font has the letter U+E000",
          "Memo8: No installed font has the letter U+E000"}},
        {"unassigned_and_astral_in_the_date",
         {"Alpha", "Ion", "\xCD\xB8 \xF4\x8F\xBF\xBD"},
         {"Memo2: No installed font has the letter U+0378",
          "Memo2: No installed font has the letter U+10FFFD"}},
        {"letters_other_fonts_have",
         {"\xE7\x8E\x8B IFN", "\xD9\x85\xD8\xAD \xF0\x9F\x80\x84", "01.02.2018"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // The fixture is shared by all three cases, so the count of boxes already shown lets each
        // case check only its own new box.
        const std::size_t shown = m_box.Messages().size();
        SetFields(c.Fields);
        // PrepareReport returns true exactly when this case expects no errors.
        EXPECT_EQ(Report().PrepareReport(true), c.Errors.empty());
        EXPECT_EQ(Report().Errors().Lines(), c.Errors);
        if (c.Errors.empty()) {
            EXPECT_EQ(m_box.Messages().size(), shown);
            continue;
        }
        ASSERT_EQ(m_box.Messages().size(), shown + 1);
        EXPECT_EQ(m_box.Messages().back().Caption, "Eroare");
        // The box text is the fixed prefix followed by all error lines as Errors().Text() gives
        // them.
        EXPECT_EQ(m_box.Messages().back().Text,
                  "A aparut urmatoarea eroare:\r\n" + Report().Errors().Text());
    }
}

// With only one field, param1 exists though empty, so the first missing variable is param2. A
// single error is reported, and it is on the body.
TEST_F(ConsentPreparation, OneFieldFailsInTheBodyOnParam2) {
    SetFields({""});
    EXPECT_FALSE(Report().PrepareReport(true));
    ASSERT_EQ(Report().Errors().Count(), 1u);
    const std::string line = Report().Errors().Lines()[0];
    EXPECT_EQ(line.rfind("Memo8: ", 0), 0u) << line;
    EXPECT_NE(line.find("param2"), std::string::npos) << line;
}

TEST_F(ConsentPreparation, UnterminatedLiteralIsTheSameKindOfError) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    // The raw value overrides the quoting, so an unpaired double quote leaves the literal
    // unterminated. The error names the memo and quotes the expression.
    Report().Variables.Items(0).Value = Variant("\"Alpha");
    EXPECT_FALSE(Report().PrepareReport(true));
    ASSERT_EQ(Report().Errors().Count(), 1u);
    EXPECT_EQ(Report().Errors().Lines()[0].rfind("Memo8: Eroare in expresie '\"Alpha'", 0), 0u)
        << Report().Errors().Lines()[0];
    EXPECT_TRUE(Report().PreviewPages().GetPage(0)->Objects().empty());
}

// The design gives the body smMaxHeight. Its height becomes 431.48856, so it ends at 384.88992 +
// 431.48856 = 816.37848, the same place as the signature's 725.66976 + 90.70872.
TEST_F(ConsentPreparation, BodyStretchesToTheBottomOfTheSignatureBlock) {
    SetFields({"Alpha", "Beta Gamma", "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    TfrxReportPage* page = Report().PreviewPages().GetPage(0);
    ASSERT_EQ(page->Objects().size(), 1u);
    auto* band = dynamic_cast<TfrxNullBand*>(page->Objects()[0]);
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->Left(), 0, 1e-9);
    EXPECT_NEAR(band->Top(), 0, 1e-9);
    EXPECT_NEAR(band->Width(), 718.1107, 1e-6);
    EXPECT_NEAR(band->Height(), 1046.92981, 1e-6);
    EXPECT_NEAR(PreparedMemo("Memo8")->Height(), 431.48856, 1e-6);
    EXPECT_NEAR(PreparedMemo("Memo2")->Height(), 90.70872, 1e-6);
    EXPECT_NEAR(PreparedMemo("Memo3")->Height(), 45.35436, 1e-6);
}

// Preparation changes nothing in the template, and two preparations of the same values write
// identical prepared pages.
TEST_F(ConsentPreparation, TwoPreparationsGiveTheSamePageAndLeaveTheTemplateAlone) {
    SetFields({"Alpha", "Beta Gamma", "01.02.2018"});
    const std::string before = WriteDesign(Report());
    ASSERT_TRUE(Report().PrepareReport(true));
    const std::string first = WriteDesign(*Report().PreviewPages().GetPage(0));
    EXPECT_EQ(WriteDesign(Report()), before);
    ASSERT_TRUE(Report().PrepareReport(true));
    EXPECT_EQ(WriteDesign(*Report().PreviewPages().GetPage(0)), first);
    EXPECT_EQ(WriteDesign(Report()), before);
    EXPECT_NE(first.find("Beta Gamma"), std::string::npos);
}

// The second preparation reports 2, not 3 + 2, so the count covers one preparation only: its two
// distinct values, "Same" and the date.
TEST_F(ConsentPreparation, EachDistinctExpressionIsCompiledOnce) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    // Seven insertions, three distinct literal values; variable names are looked up.
    EXPECT_EQ(Report().ExpressionCache().CompiledCount(), 3);
    SetFields({"Same", "Same", "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    EXPECT_EQ(Report().ExpressionCache().CompiledCount(), 2);
}

// Values differing only in case are compiled and inserted separately. Neither takes the other's
// place.
TEST_F(ConsentPreparation, ValuesDifferingOnlyInCaseStayDistinct) {
    SetFields({"ABC", "Abc", "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    EXPECT_EQ(PreparedMemo("Memo8")->Memo[0].substr(0, 53),
              u"   Subsemnatul/(a) <i>Abc</i>,  in calitate de girant");
    EXPECT_NE(PreparedMemo("Memo8")->Memo[0].find(u"girant la ABC,"), std::u16string::npos);
}

// Renaming the variable to PARAM2 still fills [param2], because variable names are matched without
// regard to case.
TEST_F(ConsentPreparation, VariableNamesAreFoundIgnoringCase) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    Report().Variables.Items(1).Name = "PARAM2";
    ASSERT_TRUE(Report().PrepareReport(true));
    EXPECT_EQ(PreparedMemo("Memo2")->Memo[0], u"Nume si Prenume <i>Beta</i>");
}

// param1 names param2 and param2 names param1. The loop ends with a "refers to itself" error
// rather than endless evaluation.
TEST_F(ConsentPreparation, VariablesNamingEachOtherEndInAnErrorNotARecursion) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    Report().Variables.Items(0).Value = Variant("param2");
    Report().Variables.Items(1).Value = Variant("param1");
    EXPECT_FALSE(Report().PrepareReport(true));
    ASSERT_GE(Report().Errors().Count(), 1u);
    EXPECT_NE(Report().Errors().Text().find("refers to itself"), std::string::npos)
        << Report().Errors().Text();
}

// A band added to the design page makes preparation fail with the band's name. Unlike a missing
// variable, this leaves no preview page at all.
TEST_F(ConsentPreparation, ABandInTheDesignIsAPreparationError) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    auto* page = dynamic_cast<TfrxReportPage*>(Report().Pages()[1]);
    page->CreateChild<TfrxBand>()->Name = "MasterData1";
    EXPECT_FALSE(Report().PrepareReport(true));
    EXPECT_NE(Report().Errors().Text().find("MasterData1"), std::string::npos);
    EXPECT_EQ(Report().PreviewPages().Count(), 0);
}

TEST_F(ConsentPreparation, ScriptThatDoesNotCompileIsReportedWithItsPosition) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    Report().ScriptText = {"{", "  x = ;", "}"};
    EXPECT_FALSE(Report().PrepareReport(true));
    ASSERT_EQ(Report().Errors().Count(), 1u);
    EXPECT_EQ(Report().Errors().Lines()[0].rfind("Eroare in script la 2:", 0), 0u)
        << Report().Errors().Lines()[0];
    EXPECT_EQ(Report().PreviewPages().Count(), 0);
}

// The prepared page holds one band whose three memos get the aliases m1 to m3 in order. Page 0 has
// the design's 794 by 1123 size, while index 1, past the only page, gives 0 by 0.
TEST_F(ConsentPreparation, SourceCopiesGetAliasesByTheHalvingRule) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    ASSERT_TRUE(Report().PrepareReport(true));
    TfrxReportPage* page = Report().PreviewPages().GetPage(0);
    const auto& memos = page->Objects()[0]->Objects();
    ASSERT_EQ(memos.size(), 3u);
    EXPECT_EQ(memos[0]->Alias, "m1");
    EXPECT_EQ(memos[1]->Alias, "m2");
    EXPECT_EQ(memos[2]->Alias, "m3");
    EXPECT_EQ(Report().PreviewPages().GetPageSize(0), (std::pair<int, int>{794, 1123}));
    EXPECT_EQ(Report().PreviewPages().GetPageSize(1), (std::pair<int, int>{0, 0}));
}

// Macros ending in # are not evaluated during preparation. TotalPages# in any case is normalized
// to that spelling, CopyName# stays as written, and the memo's TotalPages is set to 1.
TEST_F(ConsentPreparation, PageMacrosWaitForTheDrawingWithThePageCountAtHand) {
    SetFields({"Alpha", "Beta", "01.02.2018"});
    auto* title = dynamic_cast<TfrxCustomMemoView*>(Report().FindObject("Memo3"));
    ASSERT_TRUE(title);
    title->Memo = {u"[TotalPages#] / [totalpages#] [CopyName#]"};
    ASSERT_TRUE(Report().PrepareReport(true));
    TfrxCustomMemoView* prepared = PreparedMemo("Memo3");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->Memo[0], u"[TotalPages#] / [TotalPages#] [CopyName#]");
    EXPECT_EQ(prepared->TotalPages, 1);
}

} // namespace
} // namespace cf
