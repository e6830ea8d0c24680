// Names in letters the design's font lacks: drawn by the installed font that has them on every
// road, embedded and read back as text; a letter no installed font has fails the record.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

struct LettersCase {
    const char* Label;
    std::string Name;   // the guarantor, UTF-8
    std::string Family; // the installed font that draws the letters Times New Roman lacks
    std::vector<std::string> Letters; // what the text layer must give back
};

const LettersCase kCases[] = {
    {"cjk",
     "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E",
     "WenQuanYi Micro Hei",
     {"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E"}},
    // The text layer gives Arabic letters in the order they are drawn: each letter is checked.
    {"arabic",
     "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF \xD8\xB9\xD9\x84\xD9\x8A",
     "DejaVu Sans",
     {"\xD9\x85", "\xD8\xAD", "\xD8\xAF", "\xD8\xB9", "\xD9\x84", "\xD9\x8A"}},
    // U+1F004, which only Symbola has here.
    {"symbol", "Ion \xF0\x9F\x80\x84 Pop", "Symbola", {"Ion \xF0\x9F\x80\x84 Pop"}},
};

class FallbackLetters : public ::testing::Test {
protected:
    test::RunResult Export(const std::string& name, std::vector<std::string> args,
                           const fs::path& out) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", "CAR Sanatatea;" + name + ";01.02.2018\r\n");
        args.insert(args.end(), {"-o", out.string()});
        return test::Run(CF_EXPORT_EXE, args, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    }
    fs::path Path(const std::string& name) const { return m_out.Path() / name; }

    test::TempDir m_drive;
    test::TempDir m_out;
};

std::string Tool(const char* tool, const std::vector<std::string>& args) {
    const test::RunResult r = test::Run(std::string("/usr/bin/") + tool, args);
    EXPECT_EQ(r.ExitCode, 0) << tool << ": " << r.Stderr;
    return r.Stdout;
}

// The box (points from the top-left corner) of the first word pdftotext finds that holds `part`.
struct Box {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
std::optional<Box> WordBox(const fs::path& pdf, const std::string& part) {
    const std::string html = Tool("pdftotext", {"-bbox", "-enc", "UTF-8", pdf.string(), "-"});
    const std::string number = "\"([0-9.]+)\"";
    const std::regex word("<word xMin=" + number + " yMin=" + number + " xMax=" + number +
                          " yMax=" + number + ">([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[5].str().find(part) == std::string::npos) continue;
        return Box{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                   std::stod((*it)[4])};
    }
    return std::nullopt;
}

// The share of dark pixels in a box of the first page, rendered in grey at 72 pixels per inch
// (a pixel a point).
double InkIn(const fs::path& pdf, const Box& box, const fs::path& scratch) {
    Tool("pdftoppm", {"-gray", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf.string(),
                      scratch.string()});
    const std::string pgm = test::ReadFile(scratch.string() + ".pgm");
    // P5, width, height, maximum value, one whitespace, then the pixels.
    std::size_t at = 0;
    std::vector<int> header;
    while (header.size() < 4 && at < pgm.size()) {
        while (at < pgm.size() && std::isspace(static_cast<unsigned char>(pgm[at])))
            ++at;
        const std::size_t end = pgm.find_first_of(" \t\r\n", at);
        header.push_back(header.empty() ? 0 : std::atoi(pgm.substr(at, end - at).c_str()));
        at = end;
    }
    ++at;
    const int width = header.at(1), height = header.at(2);
    EXPECT_EQ(pgm.size() - at, static_cast<std::size_t>(width) * height);
    int dark = 0, all = 0;
    for (int y = static_cast<int>(box.Top); y < static_cast<int>(box.Bottom) && y < height; ++y)
        for (int x = static_cast<int>(box.Left); x < static_cast<int>(box.Right) && x < width;
             ++x) {
            ++all;
            if (static_cast<unsigned char>(pgm[at + std::size_t(y) * width + x]) < 128) ++dark;
        }
    return all ? static_cast<double>(dark) / all : 0;
}

// On the vector road the letters are text in the font that has them, embedded as a subset with
// its Unicode map; on the default road (a picture) the name's place is inked where the vector
// road puts its text.
TEST_F(FallbackLetters, AreDrawnEmbeddedAndReadBackOnBothRoads) {
    for (const LettersCase& c : kCases) {
        SCOPED_TRACE(c.Label);
        const fs::path vector = Path(std::string(c.Label) + "_vector.pdf");
        const fs::path picture = Path(std::string(c.Label) + "_picture.pdf");
        auto r = Export(c.Name, {"--vector-text", "--embed-fonts"}, vector);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        r = Export(c.Name, {}, picture);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;

        const std::string text = Tool("pdftotext", {"-enc", "UTF-8", vector.string(), "-"});
        for (const std::string& letters : c.Letters)
            EXPECT_NE(text.find(letters), std::string::npos) << letters << "\n" << text;
        const std::string fonts = Tool("pdffonts", {vector.string()});
        const std::regex embedded("\n[A-Z]{6}\\+" + c.Family +
                                  "[^\n]* CID TrueType +Identity-H +yes +yes +yes ");
        EXPECT_TRUE(std::regex_search(fonts, embedded)) << fonts;

        // The name's first word where the vector road writes it: the same place on the picture.
        const std::string& letters = c.Letters.front();
        const std::optional<Box> box = WordBox(vector, letters.substr(0, letters.find(' ')));
        ASSERT_TRUE(box) << text;
        const double ink = InkIn(picture, *box, Path(std::string(c.Label) + "_page"));
        EXPECT_GT(ink, 0.05) << "the name's box on the picture road is blank";
    }
}

// In an archive file the letters' fonts are embedded with widths that agree with their programs
// and Unicode maps: Preflight passes every file.
TEST_F(FallbackLetters, ArchiveFilesWithThemValidate) {
    std::vector<std::string> files;
    for (const LettersCase& c : kCases)
        for (const char* road : {"picture", "vector"}) {
            files.push_back(Path(std::string(c.Label) + "_" + road + ".pdf").string());
            std::vector<std::string> args{"--pdfa"};
            if (std::string(road) == "vector") args.push_back("--vector-text");
            const test::RunResult r = Export(c.Name, args, files.back());
            ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        }
    const test::RunResult check = test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", files);
    ASSERT_NE(check.ExitCode, 3) << check.Stderr;
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    for (const std::string& file : files)
        EXPECT_NE(check.Stdout.find("The file " + fs::path(file).filename().string() +
                                    " is a valid PDF/A-1b file"),
                  std::string::npos)
            << check.Stdout;
}

// Characters that draw no glyph of their own (a control character, the soft hyphen, joiners, a
// mark of direction) and one the form's font lacks but another has (U+FFFD): the archive files
// name no glyph that their fonts' programs, widths or maps contradict.
TEST_F(FallbackLetters, ArchiveFilesWithInvisibleCharactersValidate) {
    const struct {
        const char* Label;
        std::string Name;
    } names[] = {
        {"next_line", "Ion\xC2\x85Pop"},       {"soft_hyphen", "Ion\xC2\xADPop"},
        {"zero_width_joiner", "Ion\xE2\x80\x8DPop"}, {"right_to_left_mark", "Ion\xE2\x80\x8FPop"},
        {"replacement", "Ion\xEF\xBF\xBDPop"},
    };
    std::vector<std::string> files;
    for (const auto& n : names)
        for (const char* road : {"picture", "vector"}) {
            files.push_back(Path(std::string(n.Label) + "_" + road + ".pdf").string());
            std::vector<std::string> args{"--pdfa"};
            if (std::string(road) == "vector") args.push_back("--vector-text");
            const test::RunResult r = Export(n.Name, args, files.back());
            ASSERT_EQ(r.ExitCode, 0) << n.Label << ": " << r.Stderr;
        }
    const test::RunResult check = test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", files);
    ASSERT_NE(check.ExitCode, 3) << check.Stderr;
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    const std::string text =
        Tool("pdftotext", {"-enc", "UTF-8", Path("replacement_vector.pdf").string(), "-"});
    EXPECT_NE(text.find("Ion\xEF\xBF\xBDPop"), std::string::npos) << text;
}

// A letter that no installed font has (private use, unassigned) fails the record as a
// preparation error naming it, on every road, and nothing is written.
TEST_F(FallbackLetters, ALetterNoFontHasFailsTheRecordAndWritesNothing) {
    const struct {
        std::string Name;
        const char* Code;
    } missing[] = {
        {"Ion \xEE\x80\x80 Pop", "U+E000"},
        {"Ion \xCD\xB8", "U+0378"},
        {"\xF4\x8F\xBF\xBD Pop", "U+10FFFD"},
    };
    const std::vector<std::vector<std::string>> roads = {
        {}, {"--vector-text"}, {"--vector-text", "--pdfa"}, {"--embed-fonts"}};
    for (const auto& m : missing)
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(m.Code) + (road.empty() ? "" : " " + road[0]));
            const fs::path out = Path("missing.pdf");
            const test::RunResult r = Export(m.Name, road, out);
            EXPECT_EQ(r.ExitCode, 3) << r.Stderr;
            EXPECT_NE(r.Stderr.find(std::string("No installed font has the letter ") + m.Code),
                      std::string::npos)
                << r.Stderr;
            EXPECT_TRUE(r.Stdout.empty()) << r.Stdout;
            EXPECT_FALSE(fs::exists(out));
        }
    // Written with the preset name, nothing lands in the output folder either.
    const test::RunResult r =
        test::Run(CF_EXPORT_EXE, {}, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    EXPECT_EQ(r.ExitCode, 3) << r.Stderr;
    EXPECT_TRUE(!fs::exists(m_drive.Path() / "Vantory") ||
                fs::is_empty(m_drive.Path() / "Vantory"));
}

} // namespace
} // namespace cf
