// The font cache file: what one run resolved and measured serves the next one exactly as long as
// the files it was found from are unchanged, and a file that is not the cache's own is ignored.
#include "platform/FontCache.h"
#include "platform/FontFace.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

// Each fixture copies this installed font into its temporary directory, so tests can replace the
// copy without touching the system file.
constexpr const char* kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
// Labels a cache is opened with: the lapse cases show that another environment label drops
// resolutions and another engine label drops advances.
constexpr const char* kEnvironment = "fontconfig test";
constexpr const char* kEngine = "freetype test";

// Each test gets its own directory holding the copied font, a witness rule file and a path that
// starts out missing. m_resolved is the resolution that is saved and later compared.
class FontCacheFile : public ::testing::Test {
public:
    FontCacheFile() {
        fs::copy_file(kSerif, m_font);
        test::WriteFile(m_witness, "<fontconfig/>\n");
        m_resolved.FilePath = m_font.string();
        m_resolved.Family = "Liberation Serif";
        m_resolved.Style = fsBold;
        m_resolved.Antialias = false;
        m_resolved.HintStyle = 1;
    }

    // A cache as a run leaves it: one resolution depending on the witness file and the font,
    // and the advances of two code points at an em of 17 pixels.
    void SaveOne() {
        // Both witnesses are recorded, the missing one too, so that creating it later counts as a
        // change. The advances are keyed by file, face 0 and em 17, together with the font's
        // current stamp; after Save, Changed must be false again.
        FontCache cache(m_path.string(), kEnvironment, kEngine);
        cache.SetWitnesses({m_witness.string(), m_missing.string()});
        cache.AddResolution("Times New Roman", fsBold, m_resolved);
        cache.SetAdvances(m_font.string(), 0, 17, FileStamp::Of(m_font.string()),
                          {{U'A', 12}, {U'\U0001F600', 20}});
        ASSERT_TRUE(cache.Save());
        ASSERT_FALSE(cache.Changed());
    }

    test::TempDir m_dir;
    fs::path m_path = m_dir.Path() / "cache" / "fonts";
    fs::path m_font = m_dir.Path() / "serif.ttf";
    fs::path m_witness = m_dir.Path() / "rules.conf";
    fs::path m_missing = m_dir.Path() / "user.conf";
    ResolvedFont m_resolved;
};

// The next cache must load exactly what SaveOne stored. Resolutions match on family and style
// together, and advances on file and face index, so any other style, family or face finds nothing.
TEST_F(FontCacheFile, KeepsResolutionsAndAdvancesForTheNextRun) {
    SaveOne();
    FontCache cache(m_path.string(), kEnvironment, kEngine);
    ASSERT_TRUE(cache.Load());
    EXPECT_FALSE(cache.Changed());
    const std::optional<ResolvedFont> found = cache.Resolution("Times New Roman", fsBold);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, m_resolved);
    EXPECT_FALSE(cache.Resolution("Times New Roman", 0)) << "another style";
    EXPECT_FALSE(cache.Resolution("Arial", fsBold)) << "another family";
    // Each entry pairs an em size with its advance list; only em 17 was saved, so there is one
    // entry.
    const auto advances = cache.Advances(m_font.string(), 0, FileStamp::Of(m_font.string()));
    ASSERT_EQ(advances.size(), 1u);
    EXPECT_EQ(advances[0].first, 17);
    EXPECT_EQ(*advances[0].second, (AdvanceList{{U'A', 12}, {U'\U0001F600', 20}}));
    EXPECT_TRUE(cache.Advances(m_font.string(), 1, FileStamp::Of(m_font.string())).empty())
        << "another face of the file";
}

// Each change to what an entry was found from makes that entry lapse, and only that one.
TEST_F(FontCacheFile, EntriesLapseWhenWhatTheyWereFoundFromChanges) {
    // The two flags say whether the resolution and the advances survive the change when the cache
    // is opened with these labels.
    struct Case {
        const char* What;
        std::function<void(FontCacheFile&)> Change;
        std::string Environment = kEnvironment;
        std::string Engine = kEngine;
        bool ResolutionHolds;
        bool AdvancesHold;
    };
    // Rule files and the environment label lapse only resolutions, and the engine label only
    // advances. Replacing the font lapses both, since the resolution was found from that file and
    // the advances are keyed by its stamp.
    const Case cases[] = {
        {"nothing changed", [](FontCacheFile&) {}, kEnvironment, kEngine, true, true},
        {"a rule file rewritten",
         [](FontCacheFile& t) { test::WriteFile(t.m_witness, "<fontconfig><dir>x</dir>\n"); },
         kEnvironment, kEngine, false, true},
        {"a rule file removed", [](FontCacheFile& t) { fs::remove(t.m_witness); }, kEnvironment,
         kEngine, false, true},
        {"a file that was missing made",
         [](FontCacheFile& t) { test::WriteFile(t.m_missing, "<fontconfig/>\n"); }, kEnvironment,
         kEngine, false, true},
        {"the font file replaced",
         [](FontCacheFile& t) {
             // Removed first because copy_file without options fails when the target already
             // exists.
             fs::remove(t.m_font);
             fs::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
                           t.m_font);
         },
         kEnvironment, kEngine, false, false},
        {"another environment", [](FontCacheFile&) {}, "fontconfig other", kEngine, false, true},
        {"another measuring engine", [](FontCacheFile&) {}, kEnvironment, "freetype other", true,
         false},
    };
    // Every case restores the same files and saves afresh, so one case's change cannot carry into
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove(m_missing);
        test::WriteFile(m_witness, "<fontconfig/>\n");
        fs::remove(m_font);
        fs::copy_file(kSerif, m_font);
        SaveOne();
        c.Change(*this);
        FontCache cache(m_path.string(), c.Environment, c.Engine);
        // Load still succeeds when entries lapse: the file is the cache's own, and only the stale
        // entries are dropped.
        EXPECT_TRUE(cache.Load());
        EXPECT_EQ(cache.Resolution("Times New Roman", fsBold).has_value(), c.ResolutionHolds);
        EXPECT_EQ(cache.Advances(m_font.string(), 0, FileStamp::Of(m_font.string())).size(),
                  c.AdvancesHold ? 1u : 0u);
    }
}

// A file cut short, from another program or with values no run writes counts as empty, and
// the next save replaces it with a good one.
TEST_F(FontCacheFile, AFileNotWrittenByTheCacheCountsAsEmpty) {
    SaveOne();
    const std::string good = test::ReadFile(m_path);
    // The font's current stamp in the layout the bad lines below use, so each added line differs
    // from a good one only in the value under test.
    const std::string stamp = [&] {
        const FileStamp s = FileStamp::Of(m_font.string());
        return "1 " + std::to_string(s.Modified) + " " + std::to_string(s.Changed) + " " +
               std::to_string(s.Size) + " " + std::to_string(s.Inode) + " " +
               std::to_string(s.Device);
    }();
    // Open prefixes of an advances record and a resolution record; each case supplies the trailing
    // fields that make it bad.
    const std::string advances = "a\t" + stamp + "\t" + m_font.string() + "\t0\t17\t";
    const std::string resolution = "r\t1\tTimes\t" + stamp + "\t" + m_font.string() + "\t0\tX\t";
    // 1114112 is 0x110000, one past the last Unicode code point, U+10FFFF.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 3)},
        {"another header", "consentform font cache 2\n" + good.substr(good.find('\n') + 1)},
        {"an unknown line", good + "x\t1\n"},
        {"a code point beyond Unicode", good + advances + "1114112 5\n"},
        {"a negative advance", good + advances + "65 -5\n"},
        {"an advance without its code point's pair", good + advances + "65 5 66\n"},
        {"a size of 0", good + "a\t" + stamp + "\t" + m_font.string() + "\t0\t0\t65 5\n"},
        {"a style beyond bold and italic", good + resolution + "9\t1\t1\n"},
        {"a hint style beyond full", good + resolution + "1\t1\t7\n"},
        {"a bad stamp", good + "w\t1 2 3\t/etc\n"},
        {"binary", std::string("\0\1\2\3\n", 5)},
    };
    // Each bad file must make Load fail and leave both lookups empty. A save made afterwards must
    // produce a file that the next cache loads.
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        test::WriteFile(m_path, text);
        FontCache cache(m_path.string(), kEnvironment, kEngine);
        EXPECT_FALSE(cache.Load());
        EXPECT_FALSE(cache.Resolution("Times New Roman", fsBold));
        EXPECT_TRUE(cache.Advances(m_font.string(), 0, FileStamp::Of(m_font.string())).empty());
        cache.SetWitnesses({m_witness.string()});
        cache.AddResolution("Arial", 0, m_resolved);
        ASSERT_TRUE(cache.Save());
        FontCache again(m_path.string(), kEnvironment, kEngine);
        EXPECT_TRUE(again.Load());
        EXPECT_TRUE(again.Resolution("Arial", 0));
    }
}

// A tab or a newline in a family name is not kept, so neither name is found after reloading, while
// the save itself still succeeds.
TEST_F(FontCacheFile, NamesAFileCannotHoldAreNotKept) {
    FontCache cache(m_path.string(), kEnvironment, kEngine);
    cache.SetWitnesses({m_witness.string()});
    cache.AddResolution("Times\tNew Roman", 0, m_resolved);
    cache.AddResolution("Times\nNew Roman", 0, m_resolved);
    ASSERT_TRUE(cache.Save());
    FontCache again(m_path.string(), kEnvironment, kEngine);
    EXPECT_TRUE(again.Load());
    EXPECT_FALSE(again.Resolution("Times\tNew Roman", 0));
    EXPECT_FALSE(again.Resolution("Times\nNew Roman", 0));
}

// A face made with the cache's advances measures what a face without them measures, and
// measures nothing again that the cache held.
TEST(FontFaceCache, AdvancesFromTheCacheAreThoseTheFaceMeasures) {
    // Uses the real resolver and font, so the cached advances are compared with real measurements
    // at two em sizes.
    test::TempDir dir;
    FontResolver& resolver = FontResolver::Instance();
    const ResolvedFont font = resolver.Resolve("Times New Roman", 0);
    const FileStamp stamp = FileStamp::Of(font.FilePath);
    const std::u16string text = u"Subsemnatul Țăranu-Popescu, 01.02.2018: ȘȚ ăîâ \U0001D400 fi";
    const std::u16string more = u"Quick brown fox {}[]";
    FontCache cache((dir.Path() / "fonts").string(), kEnvironment, kEngine);

    // With no cache, this face measures every advance at em 17 and at em 108. It then hands what
    // it measured to the cache, which must hold one entry per em.
    FontFace measuring(resolver.OpenFace(font), font, nullptr, stamp);
    std::vector<int> expected[2];
    for (int i = 0; i < 2; ++i) {
        expected[i].resize(text.size());
        measuring.PartialExtents(text, i == 0 ? 17 : 108, expected[i].data());
    }
    measuring.KeepMeasuredAdvances(cache);
    ASSERT_TRUE(cache.Changed());
    ASSERT_EQ(cache.Advances(font.FilePath, font.FaceIndex, stamp).size(), 2u);

    // A face reading the cache must give the same extents. Handing its measurements to a second,
    // empty cache changes nothing, since every advance came from the cache.
    FontFace cached(resolver.OpenFace(font), font, &cache, stamp);
    for (int i = 0; i < 2; ++i) {
        std::vector<int> extents(text.size());
        cached.PartialExtents(text, i == 0 ? 17 : 108, extents.data());
        EXPECT_EQ(extents, expected[i]) << "em " << (i == 0 ? 17 : 108);
    }
    FontCache unchanged((dir.Path() / "other").string(), kEnvironment, kEngine);
    cached.KeepMeasuredAdvances(unchanged);
    EXPECT_FALSE(unchanged.Changed()) << "an advance the cache held was measured again";

    // What the cache did not hold is measured as before.
    std::vector<int> fresh(more.size()), fromCached(more.size());
    // Letters the cache lacks are measured as usual and match the uncached face; only now does
    // handing them over mark the second cache changed.
    measuring.PartialExtents(more, 17, fresh.data());
    cached.PartialExtents(more, 17, fromCached.data());
    EXPECT_EQ(fromCached, fresh);
    cached.KeepMeasuredAdvances(unchanged);
    EXPECT_TRUE(unchanged.Changed());
}

} // namespace
} // namespace cf
