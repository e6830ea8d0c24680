// A record is data: whatever its fields hold, the form keeps its own look and its whole text, and
// a record written in a Windows code page reads as the caller meant it.
#include "driver/ConsentRun.h"
#include "driver/RecordLine.h"
#include "driver/RecordText.h"
#include "driver/Tdm.h"
#include "layout/LayoutTestSupport.h"
#include "platform/CodePage.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace cf {
namespace {

// The text a memo draws, all runs in drawing order with their spaces removed (justified lines
// are drawn word by word).
std::u16string InkOf(const std::vector<test::RecordedRun>& runs) {
    std::u16string out;
    for (const auto& run : runs)
        for (char16_t c : run.Text)
            if (c != u' ') out += c;
    return out;
}

std::u16string WithoutSpaces(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        if (c != u' ') out += c;
    return out;
}

class RecordAsData : public ::testing::Test {
protected:
    void Prepare(const std::vector<std::string>& fields) {
        TfrxReport& report = *m_dm->rp;
        report.Variables.Clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            TfrxVariable& v = report.Variables.Add();
            v.Name = "param" + std::to_string(i + 1);
            v.Value = Variant(QuoteField(fields[i]));
        }
        ASSERT_TRUE(report.PrepareReport(true));
    }
    TfrxCustomMemoView* Memo(const std::string& name) {
        TfrxReportPage* page = m_dm->rp->PreviewPages().GetPage(0);
        return page ? dynamic_cast<TfrxCustomMemoView*>(page->FindObject(name)) : nullptr;
    }
    std::vector<test::RecordedRun> Draw(TfrxCustomMemoView& memo) {
        test::RecordingCanvas canvas;
        memo.Draw(canvas, 1, 1, 0, 0);
        return canvas.Runs;
    }

    test::RecordingMessageBox m_box;
    std::unique_ptr<Tdm> m_dm = Tdm::Create();
};

struct TagCase {
    const char* Name;
    std::string Tag;
};

void PrintTo(const TagCase& c, std::ostream* os) {
    *os << c.Name;
}

class TagInField : public RecordAsData, public ::testing::WithParamInterface<TagCase> {};

// Each tag the layout knows, at the start of each field: it prints as typed, and every drawn run
// of both memos keeps the template's colour, size and styles (italic where the template says so)
// inside the memo's width.
TEST_P(TagInField, PrintsLiterallyAndRestylesNothing) {
    const std::string& tag = GetParam().Tag;
    std::string printed; // a double quote prints as two apostrophes
    for (char c : tag)
        printed += c == '"' ? std::string("''") : std::string(1, c);
    const std::vector<std::string> plain = {"ALFA IFN", "Popescu Ion", "01.02.2018"};
    for (size_t field = 0; field < plain.size(); ++field) {
        std::vector<std::string> fields = plain;
        fields[field] = tag + fields[field];
        Prepare(fields);
        SCOPED_TRACE("field " + std::to_string(field + 1));
        for (const char* name : {"Memo8", "Memo2"}) {
            TfrxCustomMemoView* memo = Memo(name);
            ASSERT_TRUE(memo) << name;
            const std::vector<test::RecordedRun> runs = Draw(*memo);
            ASSERT_FALSE(runs.empty()) << name;
            const int right = static_cast<int>(std::lround(memo->Left() + memo->Width()));
            for (const test::RecordedRun& run : runs) {
                EXPECT_EQ(run.Font.Color, clBlack) << name;
                EXPECT_EQ(run.Font.Style & ~fsItalic, 0) << name;
                EXPECT_EQ(run.Font.Height, memo->Font().Height()) << name;
                EXPECT_LE(run.End(), right) << name << ": a line runs past the memo";
            }
            const std::u16string ink = InkOf(runs);
            if (std::string(name) == "Memo8") {
                for (const char16_t* line :
                     {u"Declar ca mi-au fost comunicate drepturile",
                      u"Declar pe propria raspundere ca toate datele furnizate sunt reale, "
                      u"exacte si complete."})
                    EXPECT_NE(ink.find(WithoutSpaces(line)), std::u16string::npos) << name;
            } else {
                EXPECT_NE(ink.find(u"Semnatura:"), std::u16string::npos);
            }
            // The body holds the lender and the guarantor, the signature block the guarantor
            // and the date.
            const bool holdsField = std::string(name) == "Memo8" ? field != 2 : field != 0;
            if (holdsField) {
                EXPECT_NE(ink.find(WithoutSpaces(Utf8ToWide(printed))), std::u16string::npos)
                    << name << " does not print the tag's text";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, TagInField,
                         ::testing::Values(TagCase{"font_white", "<font color=white>"},
                                           TagCase{"font_hex", "<font color=\"#FFFFFF\">"},
                                           TagCase{"bold", "<b>"}, TagCase{"bold_upper", "<B>"},
                                           TagCase{"underline", "<u>"}, TagCase{"sub", "<sub>"},
                                           TagCase{"sup", "<sup>"}, TagCase{"strike", "<strike>"},
                                           TagCase{"nowrap", "<nowrap>"},
                                           TagCase{"close_italic", "</i>"}),
                         [](const ::testing::TestParamInfo<TagCase>& info) {
                             return info.param.Name;
                         });

TEST_F(RecordAsData, TheTemplatesOwnTagsStillWork) {
    Prepare({"<b>ALFA", "<i>Popescu", "01.02.2018"});
    TfrxCustomMemoView* memo = Memo("Memo2");
    ASSERT_TRUE(memo);
    bool italicName = false, uprightCaption = false;
    for (const test::RecordedRun& run : Draw(*memo)) {
        if (run.Text.find(u"Popescu") != std::u16string::npos)
            italicName = (run.Font.Style & fsItalic) != 0;
        if (run.Text.find(u"Nume") != std::u16string::npos)
            uprightCaption = (run.Font.Style & fsItalic) == 0;
    }
    EXPECT_TRUE(italicName);
    EXPECT_TRUE(uprightCaption);
}

TEST_F(RecordAsData, ARecordInCodePage1250ReadsAsRomanian) {
    ASSERT_EQ(AnsiCodePage(), "UTF-8") << "the tests run under a UTF-8 or the C locale";
    test::TempDir dir;
    const auto file = dir.Path() / "N";
    test::WriteFile(file, "F;Ionescu \xAA"
                          "erban \xDE\xE3ran;01.02.2018\r\n");
    ASSERT_TRUE(LoadRecordFile(*m_dm, file.string()));
    TfrxCustomMemoView* memo = Memo("Memo2");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Memo[0], u"Nume si Prenume <i>Ionescu \u015Eerban \u0162\u0103ran</i>");
    EXPECT_EQ(m_dm->frxPDFExport1->FileName, "C:\\Vantory\\Halvor_Ionescu \xC5\x9E"
                                             "erban \xC5\xA2\xC4\x83ran.pdf");
}

TEST(RecordLineDecoding, OnlyALineThatIsNotUtf8IsReadAsCodePage1250) {
    ASSERT_EQ(AnsiCodePage(), "UTF-8");
    struct Case {
        std::string In, Out;
    };
    for (const Case& c :
         {Case{"plain ASCII;x", "plain ASCII;x"}, Case{"\xC8\x98tefan", "\xC8\x98tefan"},
          Case{"\xAA\xBA\xDE\xFE\xC3\xE3\xCE\xEE\xC2\xE2",
               "\xC5\x9E\xC5\x9F\xC5\xA2\xC5\xA3\xC4\x82\xC4\x83\xC3\x8E\xC3\xAE"
               "\xC3\x82\xC3\xA2"},
          // Overlong and surrogate forms are not UTF-8.
          Case{"\xC0\xAF", "\xC5\x94\xC5\xBB"},
          Case{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}})
        EXPECT_EQ(DecodeRecordLine(c.In), c.Out) << c.In;
}

TEST(RecordLineDecoding, DecomposedLettersComeOutComposed) {
    ASSERT_EQ(AnsiCodePage(), "UTF-8");
    struct Case {
        std::string In, Out;
    };
    for (const Case& c : {
             // T + comma below, a + breve: Ț and ă.
             Case{"T\xCC\xA6" "a\xCC\x86ranu", "\xC8\x9A\xC4\x83ranu"},
             // s + comma below, a + circumflex, marks in the other canonical order.
             Case{"s\xCC\xA6" "a\xCC\x82", "\xC8\x99\xC3\xA2"},
             // Already composed, and a mark that has no precomposed letter with its base.
             Case{"\xC8\x98tefan", "\xC8\x98tefan"},
             Case{"x\xCC\xA6", "x\xCC\xA6"},
         })
        EXPECT_EQ(DecodeRecordLine(c.In), c.Out) << c.In;
}

TEST(RecordLineDecoding, ALineCutInsideALetterDropsThatLetterAndKeepsUtf8) {
    ASSERT_EQ(AnsiCodePage(), "UTF-8");
    struct Case {
        std::string In;
        bool Cut;
        std::string Out;
    };
    const std::string a = "Ion \xC4\x83"; // "Ion ă"
    for (const Case& c : {
             Case{a + "\xC4", true, a},                 // ă cut after its first byte
             Case{a + "\xE2\x82", true, a},            // € cut after two of three
             Case{a + "\xF0\x9F\x98", true, a},       // an emoji cut after three of four
             Case{a + "\xC4\x83", true, a + "\xC4\x83"}, // cut after a whole letter
             // Not cut: a line that is not UTF-8 is code page 1250.
             Case{"Ion \xC4", false, "Ion \xC3\x84"},
             // Cut, but invalid before the cut too: code page 1250 for the whole line.
             Case{"\xDE\xE3ran \xC4", true, "\xC5\xA2\xC4\x83ran \xC3\x84"},
         })
        EXPECT_EQ(DecodeRecordLine(c.In, c.Cut), c.Out) << c.In;
}

} // namespace
} // namespace cf
