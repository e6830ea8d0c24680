// The memo side of the layout: text rectangle, content height and width, splitting, and the
// consent page drawn at three times the report scale (also written as a PNG to look at).
#include "ConsentMemos.h"
#include "LayoutTestSupport.h"

#include "platform/qt/QtCanvas.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace cf {
namespace {

using test::MakeConsentMemos;
using test::RecordingCanvas;

TEST(MemoLayoutTest, TextRectangleOfTheBodyMemo) {
    auto memos = MakeConsentMemos();
    TfrxMemoView& body = *memos[1];
    ASSERT_NEAR(body.AbsLeft(), 45.35436, 1e-9);
    RecordingCanvas canvas;
    TfrxDrawText& engine = body.DrawTextEngine();
    body.SetDrawParams(canvas, 1, 1, 0, 0);
    const TRect layout = engine.LayoutRect();
    EXPECT_EQ(layout.Left, 47);   // Round(45.35436) + GapX
    EXPECT_EQ(layout.Right, 751); // Round(752.12647) - GapX + 1
    EXPECT_EQ(layout.Width(), 704);
    EXPECT_EQ(std::lround(layout.Width() * 6.25), 4400);
}

// The text rectangles every layout caller gets from the memo: the device one at the drawing's
// scale, the layout one at scale 1 (both on the box less the shadow), and the one the PDF text
// road lays out in (the memo's own box, shadow included).
struct TextRectCase {
    const char* Name;
    bool AllSides; // frame of width 3 on every side
    bool Shadow;
    TRect Device; // at scale 3
    TRect Layout;
    TRect OwnBox;
};

class TextRectTest : public ::testing::TestWithParam<TextRectCase> {};

TEST_P(TextRectTest, DrawingMeasuringAndTheTextRoadAgree) {
    const TextRectCase& c = GetParam();
    TfrxMemoView memo;
    memo.SetBounds(10.4, 20.6, 100, 50);
    memo.Memo = {u"Text"};
    if (c.AllSides) {
        memo.Frame.Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
        memo.Frame.SetWidth(3);
    }
    memo.Frame.DropShadow = c.Shadow;
    RecordingCanvas canvas;
    TfrxDrawText& engine = memo.DrawTextEngine();
    memo.SetDrawParams(canvas, 3, 3, 0, 0);
    const TRect device = engine.DeviceRect(), layout = engine.LayoutRect();
    auto text = [](const TRect& r) {
        return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
               std::to_string(r.Right) + "," + std::to_string(r.Bottom);
    };
    EXPECT_EQ(text(device), text(c.Device));
    EXPECT_EQ(text(layout), text(c.Layout));
    EXPECT_EQ(text(memo.TextRectIn(10, 21, 110, 71, 1, 1)), text(c.OwnBox));
    // Measuring lays out in the drawing's layout rectangle.
    memo.CalcHeight();
    EXPECT_EQ(text(engine.LayoutRect()), text(c.Layout));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TextRectTest,
    ::testing::Values(
        // Box 10.4, 20.6 to 110.4, 70.6; gaps 2 and 1; at scale 3 31, 62 to 331, 212.
        TextRectCase{
            "NoFrame", false, false, {37, 65, 326, 210}, {12, 22, 109, 71}, {12, 22, 109, 71}},
        TextRectCase{"FrameOnEverySide",
                     true,
                     false,
                     {41, 69, 322, 206},
                     {13, 23, 107, 69},
                     {13, 23, 107, 69}},
        TextRectCase{"ShadowShortensTheDrawnBox",
                     false,
                     true,
                     {37, 65, 314, 198},
                     {12, 22, 105, 67},
                     {12, 22, 109, 71}}),
    [](const ::testing::TestParamInfo<TextRectCase>& info) { return info.param.Name; });

// Every caller lays out in the active highlight's font.
TEST(MemoLayoutTest, ActiveHighlightFontIsTheLayoutFont) {
    auto memos = MakeConsentMemos();
    TfrxMemoView& title = *memos[0];
    const Extended plain = title.CalcHeight();
    title.Highlight.Font = title.Font();
    title.Highlight.Font.SetSize(title.Font().Size() * 2);
    title.Highlight.Color = clRed;
    title.Highlight.Active = true;
    EXPECT_GT(title.CalcHeight(), plain);
    RecordingCanvas canvas;
    TfrxDrawText& engine = title.DrawTextEngine();
    title.SetDrawParams(canvas, 1, 1, 0, 0);
    EXPECT_EQ(engine.FontSize(), title.Highlight.Font.Size());
    EXPECT_EQ(title.DrawnColor(), clRed); // the memo's own colour stays as stored
}

TEST(MemoLayoutTest, ConsentBodyStretchesToItsLinesAndWrapsGreedily) {
    auto memos = MakeConsentMemos();
    TfrxMemoView& body = *memos[1];
    const Extended height = body.CalcHeight();
    TfrxDrawText& engine = body.DrawTextEngine();
    const std::vector<std::u16string> lines = engine.WrappedLines();
    const std::vector<int> flags = engine.LineFlags();
    const size_t n = lines.size();
    EXPECT_EQ(height, std::nearbyint(n * 19.28 + 2));
    // The five short source lines at the end are paragraphs of one line each.
    ASSERT_GE(n, 8u);
    for (size_t i = n - 5; i < n; ++i)
        EXPECT_EQ(flags[i], frxFirstLine | frxLastLine);

    // Every line fits the 4400 layout units, and the next word would not have fitted.
    RecordingCanvas canvas;
    body.Draw(canvas, 1, 1, 0, 0);
    std::vector<std::u16string> text;
    std::vector<std::string> italic;
    int top = -1;
    for (const auto& run : canvas.Runs) {
        if (run.Y != top) text.emplace_back(), italic.emplace_back(), top = run.Y;
        text.back() += run.Text;
        italic.back() += std::string(run.Text.size(), (run.Font.Style & fsItalic) ? 'i' : '.');
    }
    ASSERT_EQ(text.size(), n);
    FontFace& upright = FontResolver::Instance().Face("Times New Roman", 0);
    FontFace& slanted = FontResolver::Instance().Face("Times New Roman", fsItalic);
    auto width = [&](size_t line, size_t count) {
        long w = 0;
        for (size_t c = 0; c < count; ++c)
            w += (italic[line][c] == 'i' ? slanted : upright).Advance(text[line][c], 108);
        return w;
    };
    for (size_t i = 0; i < n; ++i) {
        EXPECT_LE(width(i, text[i].size()), 4400) << "line " << i;
        if (flags[i] & frxLastLine) continue;
        const size_t word = text[i + 1].find(u' ');
        const long next = width(i + 1, word == std::u16string::npos ? text[i + 1].size() : word);
        EXPECT_GT(width(i, text[i].size()) + upright.Advance(u' ', 108) + next, 4400)
            << "line " << i;
    }
}

TEST(MemoLayoutTest, AdjustmentsAddGapsFrameAndShadow) {
    auto memos = MakeConsentMemos();
    TfrxMemoView& memo = *memos[0];
    EXPECT_DOUBLE_EQ(memo.AdjustCalcHeight(), 2);
    EXPECT_DOUBLE_EQ(memo.AdjustCalcWidth(), 4);
    memo.Frame.Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
    memo.Frame.SetWidth(3);
    memo.Frame.DropShadow = true;
    EXPECT_DOUBLE_EQ(memo.AdjustCalcHeight(), 2 + 1 + 1.5 + 4);
    EXPECT_DOUBLE_EQ(memo.AdjustCalcWidth(), 4 + 1 + 1.5 + 4);
}

TEST(MemoLayoutTest, CalcWidthAndWrapText) {
    auto memos = MakeConsentMemos();
    TfrxMemoView& sign = *memos[2];
    const long width = test::NaturalWidth("Times New Roman", 0, u"Nume si Prenume ", 100) +
                       test::NaturalWidth("Times New Roman", fsItalic, u"Popescu Ștefan", 100);
    // The widest of the three lines is the signature line; the first must not be wider.
    EXPECT_GT(sign.CalcWidth(), std::lround(width / 6.25 + 4) - 1);
    EXPECT_EQ(sign.WrapText(false), u"Nume si Prenume Popescu Ștefan\r\n\r\n" +
                                        sign.Memo[2].substr(0, sign.Memo[2].find(u'<')) +
                                        u"01.02.2018\r\n");
    const std::u16string wrapped = sign.WrapText(true);
    EXPECT_EQ(wrapped.substr(0, 35), u"Nume si Prenume Popescu Ștefan\r\n \r\n");
}

// Per drawn character of a memo drawn on the recording canvas: the text and its styles.
struct DrawnText {
    std::u16string Text;
    std::string Italic; // 'i' or '.' per character
};

DrawnText DrawAndCollect(TfrxMemoView& memo) {
    RecordingCanvas canvas;
    memo.Draw(canvas, 3, 3, 0, 0);
    DrawnText out;
    for (const auto& run : canvas.Runs) {
        out.Text += run.Text;
        out.Italic += std::string(run.Text.size(), (run.Font.Style & fsItalic) ? 'i' : '.');
    }
    return out;
}

std::string StylesOf(const DrawnText& drawn, std::u16string_view word) {
    std::string styles;
    for (size_t p = drawn.Text.find(word); p != std::u16string::npos;
         p = drawn.Text.find(word, p + 1))
        styles += drawn.Italic.substr(p, word.size()) == std::string(word.size(), 'i') ? 'I' : 'U';
    return styles;
}

TEST(MemoLayoutTest, ConsentInsertionsAreItalicExceptTheThirdLinesLender) {
    auto memos = MakeConsentMemos();
    const DrawnText body = DrawAndCollect(*memos[1]);
    // The lender: upright after "girant la", italic after "acordul ca", italic opening the
    // second paragraph, upright in the third paragraph (its tag is a closing one).
    EXPECT_EQ(StylesOf(body, u"ALFA"), "UIIU");
    EXPECT_EQ(StylesOf(body, u"Popescu"), "II");
    EXPECT_EQ(StylesOf(body, u"Subsemnatul"), "UU");
    const DrawnText sign = DrawAndCollect(*memos[2]);
    EXPECT_EQ(StylesOf(sign, u"01.02.2018"), "I");
    EXPECT_EQ(StylesOf(sign, u"Nume"), "U");
    EXPECT_EQ(StylesOf(sign, u"Popescu"), "I");
}

TEST(MemoLayoutTest, DrawingIsRepeatable) {
    auto memos = MakeConsentMemos();
    const DrawnText first = DrawAndCollect(*memos[1]);
    const DrawnText second = DrawAndCollect(*memos[1]);
    EXPECT_EQ(first.Text, second.Text);
    EXPECT_EQ(first.Italic, second.Italic);
}

TEST(MemoLayoutTest, SplittingKeepsTheLinesThatFitAndHandsOnTheRest) {
    auto memos = MakeConsentMemos();
    TfrxMemoView& body = *memos[1];
    body.SetHeight(70); // room for three lines of 19.28
    body.InitPart();
    const std::u16string original = body.Text();
    const Extended unused = body.DrawPart();
    // Text rectangle height 70 - 2 + 1 = 69 pixels; three lines leave 70 - 3 * 19.28.
    EXPECT_NEAR(unused, 70 - 3 * 19.28, 1e-9);
    EXPECT_TRUE(body.LastParaBreak);
    const std::u16string kept = body.Text();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(original.substr(0, kept.size() - 2), kept.substr(0, kept.size() - 2));
    // The rest starts with the tags that restore its first character, here upright black.
    body.SetHeight(1000);
    const Extended rest = body.DrawPart();
    EXPECT_GT(rest, 0);
    EXPECT_TRUE(body.FirstParaBreak);
    const std::u16string restText = body.Text();
    EXPECT_EQ(restText.rfind(u"<font color=\"#000000\">", 0), 0u);
}

TEST(MemoLayoutTest, ConsentPageRendersAtScaleThree) {
    test::EnsureGuiApplication();
    auto memos = MakeConsentMemos();
    QImage image(794 * 3, 1123 * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, false, 288, 288);
        for (auto& memo : memos)
            memo->Draw(canvas, 3, 3, 0, 0);
    }
    const std::string path = std::string(CF_BINARY_DIR) + "/layout_consent_page.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));

    // Ink lies only inside the memos' boxes (text is clipped to them), and every box has ink.
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    std::vector<QRect> boxes;
    for (auto& memo : memos)
        boxes.emplace_back(int(memo->AbsLeft() * 3), int(memo->AbsTop() * 3),
                           int(memo->Width() * 3) + 2, int(memo->Height() * 3) + 2);
    std::vector<int> inkPerBox(boxes.size(), 0);
    int outside = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            if (!inked(x, y)) continue;
            bool in = false;
            for (size_t b = 0; b < boxes.size(); ++b)
                if (boxes[b].contains(x, y)) ++inkPerBox[b], in = true;
            if (!in) ++outside;
        }
    EXPECT_EQ(outside, 0);
    for (size_t b = 0; b < boxes.size(); ++b)
        EXPECT_GT(inkPerBox[b], 1000) << "memo " << b;

    // The justified body's full lines reach its right text edge: ink near the right edge on
    // the first line, none beyond the text rectangle.
    const QRect& bodyBox = boxes[1];
    const int textRight = 3 * 751; // device text rectangle right edge at scale 3 (approx.)
    bool inkNearRight = false;
    for (int y = bodyBox.top(); y < bodyBox.top() + 60; ++y)
        for (int x = textRight - 30; x < textRight; ++x)
            inkNearRight |= inked(x, y);
    EXPECT_TRUE(inkNearRight);
}

TEST(MemoLayoutTest, DrawingPutsThePageCountInPlaceOfItsMacroAndKeepsTheText) {
    TfrxMemoView memo;
    memo.SetBounds(0, 0, 300, 40);
    memo.Memo = {u"Page of [TotalPages#][CopyName#]"};
    memo.TotalPages = 3;
    RecordingCanvas canvas;
    memo.Draw(canvas, 1, 1, 0, 0);
    std::u16string drawn;
    for (const auto& run : canvas.Runs)
        drawn += run.Text;
    EXPECT_EQ(drawn, u"Page of 3");
    // The macro stays in the text, so a later drawing prints the count it is given then.
    EXPECT_EQ(memo.Memo[0], u"Page of [TotalPages#][CopyName#]");
    memo.TotalPages = 12;
    RecordingCanvas again;
    memo.Draw(again, 1, 1, 0, 0);
    drawn.clear();
    for (const auto& run : again.Runs)
        drawn += run.Text;
    EXPECT_EQ(drawn, u"Page of 12");
}

} // namespace
} // namespace cf
