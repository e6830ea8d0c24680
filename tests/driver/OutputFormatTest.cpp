// The output formats: the PDF format's flags from the option table, the page selection of every
// format, and the data module's export that the format gives, its stored options kept.
#include "driver/BulkExport.h"
#include "driver/ConsentRun.h"
#include "driver/OutputFormat.h"
#include "driver/PdfOutputFormat.h"
#include "driver/Tdm.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/Exception.h"
#include "report/TfrxComponent.h"
#include "report/TfrxCustomExportFilter.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace cf {
namespace {

// Every listed format can be made by its own name and reports that name. "pdf" can be made, and an
// unknown name gives null.
TEST(OutputFormatTest, FormatsAreFoundByName) {
    ASSERT_FALSE(OutputFormats().empty());
    for (const OutputFormatEntry& entry : OutputFormats()) {
        const std::unique_ptr<OutputFormat> format = MakeOutputFormat(entry.Name);
        ASSERT_TRUE(format) << entry.Name;
        EXPECT_STREQ(format->Name(), entry.Name);
    }
    EXPECT_TRUE(MakeOutputFormat("pdf"));
    EXPECT_FALSE(MakeOutputFormat("odt"));
}

// The PDF format answers only for its own flags. General options such as -o, --jobs and --pages
// are not among them. --vector-text is a switch and --author takes a value.
TEST(OutputFormatTest, PdfFlagsComeFromTheOptionTable) {
    PdfOutputFormat pdf;
    EXPECT_TRUE(pdf.HasFlag("--vector-text"));
    EXPECT_FALSE(pdf.FlagTakesValue("--vector-text"));
    EXPECT_TRUE(pdf.HasFlag("--author"));
    EXPECT_TRUE(pdf.FlagTakesValue("--author"));
    for (const char* other : {"-o", "--jobs", "--pages", "--frobnicate"}) {
        EXPECT_FALSE(pdf.HasFlag(other)) << other;
        EXPECT_FALSE(pdf.FlagTakesValue(other)) << other;
    }
    EXPECT_NE(pdf.FlagHelp().find("  --encryption"), std::string::npos) << pdf.FlagHelp();
    // --encryption is listed in the help, yet "des" is rejected with an Exception as a value it
    // does not accept.
    EXPECT_THROW(pdf.SetFlag("--encryption", "des"), Exception);
}

// Conflict returns an empty string when there is no conflict. --pdfa on its own is fine, but
// adding a user password makes the text non-empty.
TEST(OutputFormatTest, OptionsThatExcludeEachOtherAreAConflict) {
    PdfOutputFormat pdf;
    pdf.SetFlag("--pdfa", "");
    EXPECT_EQ(pdf.Conflict(), "");
    pdf.SetFlag("--user-password", "secret");
    EXPECT_NE(pdf.Conflict(), "");
}

// A page list is stored as given. "current" sets CurrentPage and clears the list, and "all" clears
// both. A list separated by semicolons, or a word other than those two, throws.
TEST(OutputFormatTest, PageSelection) {
    PdfOutputFormat pdf;
    EXPECT_FALSE(pdf.CurrentPage());
    EXPECT_EQ(pdf.PageNumbers(), "");
    pdf.SetPages("1,3,5-12");
    EXPECT_EQ(pdf.PageNumbers(), "1,3,5-12");
    pdf.SetPages("current");
    EXPECT_TRUE(pdf.CurrentPage());
    EXPECT_EQ(pdf.PageNumbers(), "");
    pdf.SetPages("all");
    EXPECT_FALSE(pdf.CurrentPage());
    EXPECT_EQ(pdf.PageNumbers(), "");
    EXPECT_THROW(pdf.SetPages("1;2"), Exception);
    EXPECT_THROW(pdf.SetPages("odd"), Exception);
}

// Filter hands back the data module's own PDF export, the same object by address, after applying
// the flags and the Set callback. A property that none of them touches, such as Subject, keeps the
// value set before.
TEST(OutputFormatTest, TheFilterIsTheDataModulesExportWithTheOptionsSetOnIt) {
    std::unique_ptr<Tdm> dm = Tdm::Create();
    dm->PdfExport().Subject = u"as stored";
    PdfOutputFormat pdf;
    pdf.SetFlag("--outline", "");
    pdf.SetFlag("--title", "Acord");
    pdf.Set([](TfrxPDFExport& e) { e.Keywords = u"set in code"; });
    TfrxCustomExportFilter& filter = pdf.Filter(*dm);
    EXPECT_EQ(&filter, &dm->PdfExport());
    EXPECT_TRUE(dm->PdfExport().Outline);
    EXPECT_EQ(dm->PdfExport().Title, u"Acord");
    EXPECT_EQ(dm->PdfExport().Keywords, u"set in code");
    // What the options leave alone stays as the data module holds it.
    EXPECT_EQ(dm->PdfExport().Subject, u"as stored");
}

// A format of the test's own, all in its class: the names of the objects the export hands it.
class ObjectNamesFilter : public TfrxCustomExportFilter {
public:
    // Each object the export passes in is recorded by name, in the order it arrives.
    ObjectNamesFilter() : TfrxCustomExportFilter(NoRegister{}) {}
    const char* ClassName() const override { return "ObjectNamesFilter"; }
    void ExportObject(TfrxComponent& object) override { Names.push_back(object.Name); }
    std::vector<std::string> Names;
};

// The format has no flags, no conflicts and no help. Its filter is a member, so every export
// through it lands in Names.
class ObjectNamesFormat : public OutputFormat {
public:
    const char* Name() const override { return "names"; }
    const char* Extension() const override { return ".txt"; }
    bool HasFlag(std::string_view) const override { return false; }
    bool FlagTakesValue(std::string_view) const override { return false; }
    void SetFlag(std::string_view, const std::string&) override {}
    std::string Conflict() const override { return {}; }
    std::string FlagHelp() const override { return {}; }
    // The data module is ignored and a reference to the member is returned, so the format must
    // outlive any export through it.
    TfrxCustomExportFilter& Filter(Tdm&) override { return Names; }

    ObjectNamesFilter Names;
};

TEST(OutputFormatTest, AnotherFormatExportsThePreparedPageThroughItsOwnFilter) {
    std::unique_ptr<Tdm> dm = Tdm::Create();
    // PrepareRecord yields nothing on success, so ASSERT_FALSE passes only when preparation
    // succeeded.
    ASSERT_FALSE(PrepareRecord(*dm, ConsentRecord::FromLine("Alpha;Beta;01.02.2018")));
    ObjectNamesFormat names;
    std::string path;
    const std::optional<RunError> error = ExportPreparedPage(*dm, names, {}, path);
    // ConsoleText is evaluated only when the assertion fails, which is exactly when error holds a
    // value.
    ASSERT_FALSE(error) << error->ConsoleText();
    // The preset name with the format's extension; the PDF export keeps its own.
    EXPECT_EQ(names.Names.FileName, "C:\\Vantory\\Halvor_Beta.txt");
    EXPECT_EQ(dm->PdfExport().FileName, "C:\\Vantory\\Halvor_Beta.pdf");
    // All three memos of the prepared page must reach the filter, in any order.
    for (const char* memo : {"Memo2", "Memo3", "Memo8"})
        EXPECT_NE(std::find(names.Names.Names.begin(), names.Names.Names.end(), memo),
                  names.Names.Names.end())
            << memo;
}

} // namespace
} // namespace cf
