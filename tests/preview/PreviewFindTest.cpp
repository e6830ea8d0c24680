// Finding a word: compared without diacritics, counted ("n din m"), and marked where it stands.
#include "PreviewFixture.h"
#include "driver/Tdm.h"
#include "preview/PageView.h"
#include "preview/PreviewSearch.h"
#include "preview/TfrxPreviewForm.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

struct FormCase {
    const char* Text;
    Qt::CaseSensitivity Cs;
    const char* Expected;
};

TEST(SearchForm, LettersLoseTheirMarksAndCaseWhenAsked) {
    const FormCase cases[] = {
        {"Țăranu", Qt::CaseInsensitive, "taranu"},
        {"ȘTEFĂNESCU Ionuț", Qt::CaseInsensitive, "stefanescu ionut"},
        {"Ş ş Ţ ţ â Î", Qt::CaseInsensitive, "s s t t a i"}, // cedilla forms too
        {"Crăciun Éva Müller", Qt::CaseInsensitive, "craciun eva muller"},
        {"Țăranu", Qt::CaseSensitive, "Taranu"},
        {"a\u0306b", Qt::CaseSensitive, "ab"}, // a mark written on its own
        {"CAR Unirea; 01.02.2018", Qt::CaseSensitive, "CAR Unirea; 01.02.2018"},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(SearchForm(QString::fromUtf8(c.Text), c.Cs).toStdString(), c.Expected) << c.Text;
}

TEST(SearchForm, EachCharacterKnowsWhereItCameFrom) {
    std::vector<qsizetype> origin;
    EXPECT_EQ(SearchForm(QString::fromUtf8("Ța\u0306r"), Qt::CaseInsensitive, &origin), "tar");
    EXPECT_EQ(origin, (std::vector<qsizetype>{0, 1, 3}));
}

class PreviewFind : public test::PreviewTest {};

TEST_F(PreviewFind, AWordWithoutItsDiacriticsIsFoundCountedAndMarked) {
    WriteRecord("CAR Unirea;Maria Țăranu;01.02.2018\r\n");
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // The name stands twice in the body and once under it.
        for (const char* typed : {"Taranu", "TARANU", "Țăranu", "ţăranu"}) {
            ASSERT_TRUE(form.Find(QString::fromUtf8(typed))) << typed;
            EXPECT_EQ(form.FindCountText(), "1 din 3") << typed;
        }
        const QRect first = form.View().HighlightRect();
        ASSERT_TRUE(form.FindNext());
        EXPECT_EQ(form.FindCountText(), "2 din 3");
        ASSERT_TRUE(form.FindNext());
        EXPECT_EQ(form.FindCountText(), "3 din 3");
        ASSERT_TRUE(form.FindNext());
        EXPECT_EQ(form.FindCountText(), "1 din 3");
        EXPECT_EQ(form.View().HighlightRect(), first);
        ASSERT_TRUE(form.FindPrior());
        EXPECT_EQ(form.FindCountText(), "3 din 3");
        ASSERT_TRUE(form.FindPrior());

        // The word is marked, not its line: "Subsemnatul/(a) Maria Țăranu," in the body's first
        // line, a word's width right of the line's start, and its ink inside the mark.
        ASSERT_TRUE(form.Find("taranu"));
        const QRect word = form.View().HighlightRect();
        const int b = PageView::kBorder;
        EXPECT_NEAR(word.top(), b + 423, 3);
        EXPECT_GT(word.width(), 30);
        EXPECT_LT(word.width(), 90);
        EXPECT_GT(word.left(), b + 45 + 120);
        const QImage page = form.View().grab().toImage();
        test::SaveArtifact(page, "preview-find-word.png");
        EXPECT_GT(test::DarkPixels(page, word.adjusted(2, 2, -2, -2)), 100);
        // Right of the mark come the comma and the next words: the mark stops before them.
        EXPECT_GT(test::DarkPixels(page, QRect(word.right() + 3, word.top(), 120, word.height())),
                  100);

        EXPECT_FALSE(form.Find("Taranul"));
        EXPECT_EQ(form.FindCountText(), "");
    });
}

} // namespace
} // namespace cf
