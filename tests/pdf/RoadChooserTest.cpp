// The one rule that gives each view its road, by itself: memos by brush, tags and options, lines,
// shapes, the page background, and views with nothing to draw.
#include "pdf/PdfPageContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "pdf/PdfOptions.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxLineView.h"
#include "report/TfrxPictureView.h"
#include "report/TfrxShapeView.h"

namespace cf {
namespace {

// Every memo gets the same 100 by 20 bounds and one line of text, so only the text, the tags flag
// and the brush decide its road.
std::unique_ptr<TfrxView> Memo(const std::u16string& text, bool tags, TBrushStyle brush) {
    auto memo = std::make_unique<TfrxMemoView>();
    memo->SetBounds(10, 10, 100, 20);
    memo->Memo = {text};
    memo->AllowHTMLTags = tags;
    memo->BrushStyle = brush;
    return memo;
}

// Builds a T at 10,10 with the given size; a zero height gives the cases where a view has nothing
// to draw.
template <class T> std::unique_ptr<TfrxView> Sized(Extended width, Extended height) {
    auto view = std::make_unique<T>();
    view->SetBounds(10, 10, width, height);
    return view;
}

// A picture 50 high named as the page background; width 0 gives the empty background case, which
// gets no road even when backgrounds are asked for.
std::unique_ptr<TfrxView> Background(Extended width) {
    auto view = Sized<TfrxPictureView>(width, 50);
    view->Name = "_pagebackground";
    return view;
}

// View is a factory so each row builds a fresh view; Options changes default options in place; a
// null Road means the view is not written at all.
struct RoadCase {
    const char* Name;
    std::function<std::unique_ptr<TfrxView>()> View;
    std::function<void(PdfOptions&)> Options;
    PdfRoad Road;
};

// Tags decide the road only when one is used and the export keeps them: "<b>x</b>" with tags
// allowed goes to WritePicture by default, to WriteMemoText with HTMLTags off and to
// WriteMemoVector with vector text or accessibility on, while "a > b" stays on WriteMemoText.
TEST(RoadChooser, EachViewTakesItsRoad) {
    const auto none = [](PdfOptions&) {};
    const auto vector = [](PdfOptions& o) { o.VectorText = true; };
    const auto noTags = [](PdfOptions& o) { o.HTMLTags = false; };
    const auto background = [](PdfOptions& o) { o.Background = true; };
    const auto accessible = [](PdfOptions& o) { o.Accessible = true; };
    const RoadCase cases[] = {
        {"plain memo", [] { return Memo(u"text", false, bsSolid); }, none, &WriteMemoText},
        {"clear memo with tags allowed and none used", [] { return Memo(u"a > b", true, bsClear); },
         none, &WriteMemoText},
        {"memo with tags", [] { return Memo(u"<b>x</b>", true, bsSolid); }, none, &WritePicture},
        {"memo with tags, tags off in the export", [] { return Memo(u"<b>x</b>", true, bsSolid); },
         noTags, &WriteMemoText},
        {"memo with tags, vector text", [] { return Memo(u"<b>x</b>", true, bsClear); }, vector,
         &WriteMemoVector},
        {"memo with tags, accessible file", [] { return Memo(u"<b>x</b>", true, bsSolid); },
         accessible, &WriteMemoVector},
        {"hatched memo", [] { return Memo(u"text", false, bsCross); }, vector, &WritePicture},
        {"line", [] { return Sized<TfrxLineView>(100, 0); }, vector, &WriteLinePath},
        {"shape", [] { return Sized<TfrxShapeView>(100, 50); }, none, &WriteShapePath},
        {"picture", [] { return Sized<TfrxPictureView>(100, 50); }, none, &WritePicture},
        {"picture without height", [] { return Sized<TfrxPictureView>(100, 0); }, none, nullptr},
        {"page background", [] { return Background(100); }, none, nullptr},
        {"page background asked for", [] { return Background(100); }, background, &WritePicture},
        {"empty page background asked for", [] { return Background(0); }, background, nullptr},
    };
    // Options are default-constructed for each row, so a setting made by one row never reaches the
    // next.
    for (const RoadCase& c : cases) {
        PdfOptions options;
        c.Options(options);
        const std::unique_ptr<TfrxView> view = c.View();
        // The row name goes into the failure message to tell which case failed.
        EXPECT_EQ(ChooseRoad(*view, options), c.Road) << c.Name;
    }
}

} // namespace
} // namespace cf
