// The executables as a careless or hostile caller meets them: failed exports keep the old file,
// exit codes tell the truth, records from a Windows caller read right, and the terminal only
// gets printable paths.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

// Ends in CRLF like a PDF, and each test compares the whole content against it, so any rewrite,
// truncation or partial export of an existing target shows up as a mismatch.
const std::string kOldBytes = "%PDF-1.5\r\nthe form exported yesterday\r\n%%EOF\r\n";

// Each test gets a fresh temporary folder that the executables use as the drive, named by
// CONSENTFORM_DRIVE_C. The record is read from FIR/N under it, and forms land in Vantory by
// default.
class SafeRun : public ::testing::Test {
protected:
    // Runs the export executable with the caller's variables followed by the drive and a UTF-8 C
    // locale. env is taken by value, so the pushes never touch the caller's vector.
    test::RunResult Run(const std::vector<std::string>& args = {},
                        std::vector<std::string> env = {}) {
        env.push_back("CONSENTFORM_DRIVE_C=" + m_drive.Path().string());
        env.push_back("LC_ALL=C.UTF-8");
        return test::Run(CF_EXPORT_EXE, args, env);
    }
    // The batch front end under a shell that limits the size of every file it writes.
    test::RunResult RunWithFileLimit(int blocks) {
        // The word after the -c script becomes $0, so exec "$0" "$@" replaces the shell with the
        // export executable. trap '' XFSZ ignores the signal, so a write past the limit fails with
        // an error instead of killing the process. ulimit -f counts 512-byte blocks, so 16 blocks
        // is 8 KB.
        return test::Run(
            "/bin/sh",
            {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"",
             CF_EXPORT_EXE},
            {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(), "LC_ALL=C.UTF-8"});
    }
    // Writes the drive's own record file, the one read when no record files are given on the
    // command line.
    void WriteRecord(const std::string& bytes) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", bytes);
    }
    fs::path Vantory() const { return m_drive.Path() / "Vantory"; }
    // Lists only the names directly inside folder, without recursing. directory_iterator throws if
    // the folder does not exist, so a call also checks that the folder was made. A set compares
    // equal regardless of listing order.
    std::set<std::string> Names(const fs::path& folder) const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }

    test::TempDir m_drive;
};

// Each selection names no page of the one-page form, so each run must exit 4, quote the selection,
// print no path and leave the old bytes. The same old file is reused, so a rewrite in any
// iteration also fails the later ones.
TEST_F(SafeRun, ASelectionOfNoPageFailsAndKeepsTheOldFile) {
    WriteRecord("Alpha;Beta;01.02.2018\r\n");
    test::WriteFile(Vantory() / "Halvor_Beta.pdf", kOldBytes);
    for (const std::string selection : {"2", "0", "0-0", "3,7"}) {
        const test::RunResult r = Run({"--pages", selection});
        EXPECT_EQ(r.ExitCode, 4) << selection;
        EXPECT_NE(r.Stderr.find("\"" + selection + "\" names no page of the 1-page form"),
                  std::string::npos)
            << r.Stderr;
        EXPECT_EQ(r.Stdout, "") << selection;
        EXPECT_EQ(test::ReadFile(Vantory() / "Halvor_Beta.pdf"), kOldBytes) << selection;
    }
    // A selection that names the page still writes it.
    const test::RunResult r = Run({"--pages", "0-1"});
    // A range that reaches page 1 succeeds even though it starts at 0.
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(test::ReadFile(Vantory() / "Halvor_Beta.pdf").substr(0, 8), "%PDF-1.5");
}

// The record exports to the default name Halvor_Beta.pdf, which already holds the old bytes. With
// writes capped, the export must fail with exit 4 and report the stream error. The folder listing
// then checks that no temporary file was left beside the untouched target.
TEST_F(SafeRun, AnExportThatRunsOutOfSpaceKeepsTheOldFileAndExitsFour) {
    WriteRecord("Alpha;Beta;01.02.2018\r\n");
    test::WriteFile(Vantory() / "Halvor_Beta.pdf", kOldBytes);
    const test::RunResult r = RunWithFileLimit(16); // 8 KB; the form takes far more
    EXPECT_EQ(r.ExitCode, 4) << r.Stderr;
    EXPECT_NE(r.Stderr.find("Stream write error"), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stdout, "");
    EXPECT_EQ(test::ReadFile(Vantory() / "Halvor_Beta.pdf"), kOldBytes);
    EXPECT_EQ(Names(Vantory()), std::set<std::string>{"Halvor_Beta.pdf"});
}

// A FIFO given as a record file is rejected by its type. Exit 1 covers that failed record, while
// the good record after it is still exported into out. Opening a FIFO for reading blocks until a
// writer appears, so the run returning at all is part of what is checked.
TEST_F(SafeRun, ARecordFileThatIsAPipeFailsAloneWithoutBlocking) {
    const fs::path pipe = m_drive.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path good = m_drive.Path() / "good";
    test::WriteFile(good, "Alpha;Beta;01.02.2018\r\n");
    const fs::path out = m_drive.Path() / "out";
    const test::RunResult bulk = Run({"-o", out.string(), pipe.string(), good.string()});
    EXPECT_EQ(bulk.ExitCode, 1) << bulk.Stderr;
    EXPECT_NE(bulk.Stderr.find(pipe.string() + ": the record file is not a regular file"),
              std::string::npos)
        << bulk.Stderr;
    EXPECT_TRUE(fs::is_regular_file(out / "Halvor_Beta.pdf"));

    // The program's own record file as a pipe: no record, exit 1.
    fs::create_directories(m_drive.Path() / "FIR");
    // The default record path itself as a FIFO. FIR must be created first because mkfifo makes no
    // parent folders.
    ASSERT_EQ(::mkfifo((m_drive.Path() / "FIR" / "N").c_str(), 0600), 0);
    EXPECT_EQ(Run().ExitCode, 1);
}

// A fake xdg-open, alone on its own PATH, records the argument it received in OPENED_LOG, so the
// test sees exactly what the program handed over.
TEST_F(SafeRun, OpenHandsTheFileToXdgOpenOrSaysWhyNot) {
    WriteRecord("Alpha;Beta;01.02.2018\r\n");
    const fs::path bin = m_drive.Path() / "bin";
    const fs::path log = m_drive.Path() / "opened.txt";
    test::WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$OPENED_LOG\"\n");
    // owner_all adds the execute bit the script needs to be run by name.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const fs::path pdf = Vantory() / "Halvor_Beta.pdf";

    const test::RunResult opened =
        Run({"--open"}, {"PATH=" + bin.string(), "DISPLAY=:7", "OPENED_LOG=" + log.string()});
    EXPECT_EQ(opened.ExitCode, 0) << opened.Stderr;
    // The program passes the full path of the written form as the only argument.
    EXPECT_EQ(test::ReadFile(log), pdf.string() + "\n");
    EXPECT_EQ(opened.Stderr, "");

    struct Case {
        std::vector<std::string> Env;
        std::string Why;
    };
    // Two ways opening cannot happen: the display variables are empty, or PATH is the FIR folder,
    // which holds no xdg-open. In both the form is still written and the exit stays 0, and only
    // stderr says why.
    for (const Case& c :
         {Case{{"PATH=" + bin.string(), "DISPLAY=", "WAYLAND_DISPLAY="}, "there is no display"},
          Case{{"PATH=" + (m_drive.Path() / "FIR").string(), "DISPLAY=:7"},
               "xdg-open was not found"}}) {
        const test::RunResult r = Run({"--open"}, c.Env);
        EXPECT_EQ(r.ExitCode, 0) << r.Stderr; // the file itself was written
        EXPECT_NE(r.Stderr.find("cannot open " + pdf.string() + ": " + c.Why), std::string::npos)
            << r.Stderr;
        EXPECT_TRUE(fs::is_regular_file(pdf));
    }
}

// The GUI executable, with every display variable emptied, must refuse at start both without and
// with a record. The first iteration runs before the record exists.
TEST_F(SafeRun, TheProgramWithoutADisplaySaysSoAndExitsOne) {
    for (bool record : {false, true}) {
        if (record) WriteRecord("Alpha;Beta;01.02.2018\r\n");
        const test::RunResult r = test::Run(
            CF_GUI_EXE, {},
            {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
             "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "CONSENTFORM_CLOSE_PREVIEW=1"});
        EXPECT_EQ(r.ExitCode, 1) << record;
        EXPECT_NE(r.Stderr.find("no display"), std::string::npos) << r.Stderr;
        // An absent Vantory means no form was exported before the refusal.
        EXPECT_FALSE(fs::exists(Vantory())) << "the run went on without a display";
    }
}

// One parameter row: a case name usable as a gtest name, the raw bytes of the record, and the file
// name the export must produce.
struct RecordBytesCase {
    const char* Name;
    std::string Bytes;
    std::string FileName; // UTF-8
};

// Combines the SafeRun fixture with a parameter, so each row gets a fresh drive.
class WindowsRecord : public SafeRun, public ::testing::WithParamInterface<RecordBytesCase> {};

// Each row's record bytes must yield a file with the expected UTF-8 name, reported on stdout as
// its full path.
TEST_P(WindowsRecord, NamesTheFileInTheFileSystemsEncoding) {
    WriteRecord(GetParam().Bytes);
    const test::RunResult r = Run();
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const fs::path pdf = Vantory() / GetParam().FileName;
    EXPECT_EQ(r.Stdout, pdf.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(pdf)) << r.Stdout;
}

// Encodes text as UTF-16 with a byte order mark, one code unit at a time. For U+015E, lo is 0x5E
// and hi is 0x01, written 5E 01 in little-endian and 01 5E in big-endian. Surrogate pairs are
// written as their two code units unchanged.
std::string Utf16(const std::u16string& text, bool little) {
    // FF FE marks little-endian and FE FF marks big-endian.
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// The lambda uses each row's Name as the test name, so Name must stay letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WindowsRecord,
    ::testing::Values(RecordBytesCase{"cp1250",
                                      "F;Ionescu \xAA"
                                      "erban \xFE\xE3r\xE2n;01.02.2018\r\n",
                                      "Halvor_Ionescu \xC5\x9E"
                                      "erban \xC5\xA3\xC4\x83r\xC3\xA2n.pdf"},
                      RecordBytesCase{"cp1250_t_cedilla",
                                      "F;Ionescu \xDE"
                                      "erban;01.02.2018\r\n",
                                      "Halvor_Ionescu \xC5\xA2"
                                      "erban.pdf"},
                      RecordBytesCase{"utf8_stays",
                                      "F;Ionescu \xC5\x9E"
                                      "erban;01.02.2018\r\n",
                                      "Halvor_Ionescu \xC5\x9E"
                                      "erban.pdf"},
                      RecordBytesCase{"utf16le",
                                      Utf16(u"F;Ionescu \u015Eerban \u021A;01.02.2018\r\n", true),
                                      "Halvor_Ionescu \xC5\x9E"
                                      "erban \xC8\x9A.pdf"},
                      RecordBytesCase{"utf16be",
                                      Utf16(u"F;Ionescu \u015Eerban;01.02.2018\r\n", false),
                                      "Halvor_Ionescu \xC5\x9E"
                                      "erban.pdf"}),
    [](const ::testing::TestParamInfo<RecordBytesCase>& info) { return info.param.Name; });

// Control characters in a record field become underscores in the file name. ESC, the two-byte
// U+009B and the tab each turn into one "_", giving Halvor_Beta_[2J_31m_.pdf.
TEST_F(SafeRun, ControlCharactersBecomeUnderscoresInTheNameAndEscapesInMessages) {
    // The literal is split after \x9B because a hex escape takes every following hex digit, so
    // "\x9B31" would be read as one escape.
    WriteRecord("F;Beta\x1B[2J\xC2\x9B"
                "31m\t;01.02.2018\r\n");
    const test::RunResult r = Run();
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const fs::path pdf = Vantory() / "Halvor_Beta_[2J_31m_.pdf";
    EXPECT_EQ(r.Stdout, pdf.string() + "\n");
    // Only that one file exists, so no unsanitised variant was written as well.
    EXPECT_EQ(Names(Vantory()), std::set<std::string>{pdf.filename().string()});

    // A path given by the caller keeps its characters; messages show them escaped.
    const std::string folder = (m_drive.Path() / "no\x1B[2Jfolder").string();
    // How messages must show the path: the raw ESC byte replaced by the text \x1B.
    const std::string shown = (m_drive.Path() / "no\\x1B[2Jfolder").string();
    // The folder does not exist yet, so creating the file fails with exit 4. The message must hold
    // the escaped path and no raw ESC.
    const test::RunResult missing = Run({"-o", folder + "/x.pdf"});
    EXPECT_EQ(missing.ExitCode, 4);
    EXPECT_NE(missing.Stderr.find("Cannot create file " + shown + "/x.pdf"), std::string::npos)
        << missing.Stderr;
    EXPECT_EQ(missing.Stderr.find('\x1B'), std::string::npos) << missing.Stderr;

    // Now the folder exists with the raw ESC in its name, and the file name adds the two-byte
    // U+009B. With no display the file is written, but opening it fails.
    fs::create_directories(folder);
    const test::RunResult opened =
        Run({"--open", "-o", folder + "/x\xC2\x9B.pdf"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(opened.ExitCode, 0) << opened.Stderr;
    EXPECT_NE(opened.Stderr.find("cannot open " + shown + "/x\\u009B.pdf: there is no display"),
              std::string::npos)
        << opened.Stderr;
    EXPECT_EQ(opened.Stderr.find('\x1B'), std::string::npos) << opened.Stderr;
    EXPECT_EQ(opened.Stdout, shown + "/x\\u009B.pdf\n");
    EXPECT_TRUE(fs::is_regular_file(folder + "/x\xC2\x9B.pdf"));
}

// A name that would pass the file system's limit of 255 bytes is shortened before ".pdf" at the
// start of a letter; one that fits keeps every letter.
TEST_F(SafeRun, LongNamesAreWrittenAndShortenedAtALetter) {
    struct Case {
        std::string Name;
        std::string FileName;
    };
    std::string letters; // "ș" is two bytes: 124 of them with "Halvor_" make 255 bytes
    for (int i = 0; i < 124; ++i)
        letters += "\xC8\x99";
    // 220 a's give 7+220+4 = 231 bytes. 244 b's give exactly 255 and must not be cut. "x" plus 124
    // letters would need 8+248+4 = 260 bytes, so 121 letters (242 bytes) remain for 254 in all,
    // since 122 letters would reach 256.
    for (const Case& c : {Case{std::string(220, 'a'), "Halvor_" + std::string(220, 'a') + ".pdf"},
                          Case{std::string(244, 'b'), "Halvor_" + std::string(244, 'b') + ".pdf"},
                          Case{"x" + letters, "Halvor_x" + letters.substr(0, 242) + ".pdf"}}) {
        WriteRecord("F;" + c.Name + ";01.02.2018\r\n");
        const test::RunResult r = Run();
        EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
        // Keeps the expected name itself within the limit.
        EXPECT_LE(c.FileName.size(), 255u);
        EXPECT_EQ(r.Stdout, (Vantory() / c.FileName).string() + "\n");
        EXPECT_TRUE(fs::is_regular_file(Vantory() / c.FileName)) << c.FileName.size();
        // Each file is removed, so the next case and the final listing start from an empty
        // Vantory.
        fs::remove(Vantory() / c.FileName);
    }
    EXPECT_EQ(Names(Vantory()), std::set<std::string>{});
}

// A target that is not a file (or a link to one that is not) fails its record with the reason
// and is left as it was; the other records are written.
TEST_F(SafeRun, ATargetThatIsNotAFileFailsAloneWithTheReason) {
    // out holds a FIFO under Beta's name and a folder under Delta's name, while Gamma's target is
    // free.
    const fs::path out = m_drive.Path() / "out";
    fs::create_directories(out);
    ASSERT_EQ(::mkfifo((out / "Halvor_Beta.pdf").c_str(), 0600), 0);
    // A reader waits, so that an export that opened the pipe would write into it, not block.
    const int reader = ::open((out / "Halvor_Beta.pdf").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_directory(out / "Halvor_Delta.pdf");
    // args[3], args[4] and args[5] become the Beta, Gamma and Delta record paths, and the expected
    // messages below use them.
    std::vector<std::string> args = {"--vector-text", "-o", out.string()};
    for (const char* name : {"Beta", "Gamma", "Delta"}) {
        test::WriteFile(m_drive.Path() / name, std::string("F;") + name + ";01.02.2018\r\n");
        args.push_back((m_drive.Path() / name).string());
    }
    const test::RunResult bulk = Run(args);
    // One failed record gives the whole run exit 4. Each failure is reported prefixed by its
    // record path.
    EXPECT_EQ(bulk.ExitCode, 4) << bulk.Stderr;
    for (const std::string& reason :
         {args[3] + ": Cannot create file " + (out / "Halvor_Beta.pdf").string() +
              ": it is a pipe (FIFO)\n",
          args[5] + ": Cannot create file " + (out / "Halvor_Delta.pdf").string() +
              ": it is a folder\n"})
        EXPECT_NE(bulk.Stderr.find(reason), std::string::npos) << reason << bulk.Stderr;
    // Only Gamma's form is written, and only its path is printed.
    EXPECT_EQ(bulk.Stdout, (out / "Halvor_Gamma.pdf").string() + "\n");
    EXPECT_TRUE(fs::is_fifo(out / "Halvor_Beta.pdf"));
    char byte = 0;
    // With no writer, the non-blocking read returns 0 or -1. A byte would mean the export wrote
    // into the pipe.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe was written";
    ::close(reader);

    // A single run: the pipe, and a link into the process's open files such as /dev/stdout.
    WriteRecord("F;Beta;01.02.2018\r\n");
    // out/stdout links to the exporting process's own standard output.
    fs::create_symlink("/proc/self/fd/1", out / "stdout");
    struct Case {
        fs::path Target;
        const char* Reason;
    };
    for (const Case& c : {Case{out / "Halvor_Beta.pdf", "it is a pipe (FIFO)"},
                          Case{out / "stdout", "it is a link to a process's open file"}}) {
        // symlink_status does not follow the link, so comparing the type before and after shows
        // the FIFO and the link were left as they were.
        const auto before = fs::symlink_status(c.Target).type();
        const test::RunResult r = Run({"--vector-text", "-o", c.Target.string()});
        EXPECT_EQ(r.ExitCode, 4) << r.Stderr;
        EXPECT_NE(r.Stderr.find("Cannot create file " + c.Target.string() + ": " + c.Reason),
                  std::string::npos)
            << r.Stderr;
        EXPECT_EQ(r.Stdout, "");
        EXPECT_EQ(fs::symlink_status(c.Target).type(), before);
    }
}

// "-o -" sends the form bytes to stdout and prints no path. The bytes are saved and then checked
// with qpdf and pdftotext.
TEST_F(SafeRun, DashWritesThePdfToStandardOutputAndNoPath) {
    WriteRecord("F;Beta;01.02.2018\r\n");
    const test::RunResult r = Run({"--vector-text", "-o", "-"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(r.Stderr, "");
    const fs::path pdf = m_drive.Path() / "stdout.pdf";
    test::WriteFile(pdf, r.Stdout);
    // rfind from position 0 can only match at the start, so this checks that the output begins
    // with the header.
    EXPECT_EQ(r.Stdout.rfind("%PDF-1.5\r\n", 0), 0u);
    const test::RunResult check = test::Run("/usr/bin/qpdf", {"--check", pdf.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
    EXPECT_NE(test::Run("/usr/bin/pdftotext", {pdf.string(), "-"}).Stdout.find("Beta"),
              std::string::npos);
    // Neither the default target nor a file literally named "-" may be created.
    EXPECT_FALSE(fs::exists(Vantory() / "Halvor_Beta.pdf"));
    EXPECT_FALSE(fs::exists(m_drive.Path() / "-"));

    // With record files, -o names a folder: "-" is refused.
    const test::RunResult bulk = Run({"-o", "-", (m_drive.Path() / "FIR" / "N").string()});
    // Exit 2 marks a usage error: with record files, -o names a folder.
    EXPECT_EQ(bulk.ExitCode, 2);
    EXPECT_NE(bulk.Stderr.find("-o - writes one form"), std::string::npos) << bulk.Stderr;
}

// A file-size limit fails the write that passes it: that record exits 4 with the reason, and
// the run goes on (no SIGXFSZ ends it).
TEST_F(SafeRun, AFileSizeLimitFailsTheRecordNotTheRun) {
    // The two records go into out in the bulk run; the single run uses the drive's own record.
    const fs::path out = m_drive.Path() / "out";
    std::vector<std::string> args = {"-o", out.string()};
    for (const char* name : {"Beta", "Gamma"}) {
        test::WriteFile(m_drive.Path() / name, std::string("F;") + name + ";01.02.2018\r\n");
        args.push_back((m_drive.Path() / name).string());
    }
    test::WriteFile(m_drive.Path() / "FIR" / "N", "F;Beta;01.02.2018\r\n");
    for (bool bulk : {false, true}) {
        // The single run passes no arguments, so it reads FIR/N and writes the default target.
        const std::vector<std::string> run = bulk ? args : std::vector<std::string>{};
        // Unlike RunWithFileLimit, there is no trap here, so SIGXFSZ keeps its default action of
        // ending the process. Exit 4 is only possible if the program itself keeps the signal from
        // ending the run.
        std::vector<std::string> shell = {"-c", "ulimit -f 16 && exec \"$0\" \"$@\"",
                                          CF_EXPORT_EXE}; // 8 KB
        shell.insert(shell.end(), run.begin(), run.end());
        const test::RunResult r = test::Run(
            "/bin/sh", shell, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(), "LC_ALL=C.UTF-8"});
        EXPECT_EQ(r.ExitCode, 4) << bulk << r.Stderr;
        EXPECT_EQ(r.Stdout, "") << bulk;
        EXPECT_NE(r.Stderr.find("Stream write error"), std::string::npos) << r.Stderr;
        if (bulk) {
            // Both records failed alone, each with its own line.
            for (std::size_t i = 2; i < args.size(); ++i)
                EXPECT_NE(r.Stderr.find(args[i] + ": Stream write error"), std::string::npos)
                    << r.Stderr;
            // Listing out requires that folder to exist, and no partial form may remain in it.
            EXPECT_EQ(Names(out), std::set<std::string>{});
        }
    }
}

} // namespace
} // namespace cf
