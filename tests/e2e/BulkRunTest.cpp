// The batch front end given several record files: one PDF each, failures alone.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include <csignal>
#include <cstdio>
#include <set>

#include <fcntl.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

class BulkRun : public ::testing::Test {
protected:
    test::RunResult Run(const std::vector<std::string>& args) {
        return test::Run(CF_EXPORT_EXE, args, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    }
    std::string Record(const std::string& name, const std::string& bytes) {
        const fs::path path = m_drive.Path() / "records" / name;
        test::WriteFile(path, bytes);
        return path.string();
    }
    static std::string Text(const fs::path& pdf) {
        return test::Run("/usr/bin/pdftotext", {pdf.string(), "-"}).Stdout;
    }
    static void ExpectValidPdf(const fs::path& pdf) {
        ASSERT_TRUE(fs::is_regular_file(pdf)) << pdf;
        auto check = test::Run("/usr/bin/qpdf", {"--check", pdf.string()});
        EXPECT_EQ(check.ExitCode, 0) << pdf << "\n" << check.Stdout << check.Stderr;
    }
    fs::path Vantory() const { return m_drive.Path() / "Vantory"; }

    test::TempDir m_drive;
};

TEST_F(BulkRun, EveryRecordGetsItsPresetFile) {
    const std::string a = Record("a", "Alpha;Ana Pop;01.02.2018\r\n");
    const std::string b = Record("b", "Beta;Ion Ionescu;02.03.2019");
    auto r = Run({a, b});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(r.Stdout, (Vantory() / "Halvor_Ana Pop.pdf").string() + "\n" +
                            (Vantory() / "Halvor_Ion Ionescu.pdf").string() + "\n");
    ExpectValidPdf(Vantory() / "Halvor_Ana Pop.pdf");
    ExpectValidPdf(Vantory() / "Halvor_Ion Ionescu.pdf");
    EXPECT_TRUE(r.Stderr.empty()) << r.Stderr;
}

TEST_F(BulkRun, BadRecordsFailAloneAndTheFirstFailureGivesTheExitCode) {
    const fs::path out = m_drive.Path() / "out";
    const std::string good1 = Record("1", "Alpha;Ana Pop;01.02.2018");
    const std::string missingField = Record("2", "Alpha;Dan Dinu\r\n");
    const std::string absent = (m_drive.Path() / "records" / "absent").string();
    const std::string good2 = Record("4", "Beta;Ion Ionescu;02.03.2019");
    auto r = Run({"--outline", good1, missingField, absent, good2, "-o", out.string()});
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_EQ(r.Stdout, (out / "Halvor_Ana Pop.pdf").string() + "\n" +
                            (out / "Halvor_Ion Ionescu.pdf").string() + "\n");
    EXPECT_NE(r.Stderr.find("A aparut urmatoarea eroare:"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find(missingField + ": preparation failed"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find(absent + ": the record file cannot be opened"), std::string::npos)
        << r.Stderr;
    ExpectValidPdf(out / "Halvor_Ana Pop.pdf");
    ExpectValidPdf(out / "Halvor_Ion Ionescu.pdf");
    EXPECT_FALSE(fs::exists(out / "Halvor_Dan Dinu.pdf"));
    // With -o the preset folder is not made.
    EXPECT_FALSE(fs::exists(Vantory()));
}

TEST_F(BulkRun, ExitCodeIsThatOfTheFirstFailedRecord) {
    const std::string absent = (m_drive.Path() / "nothing").string();
    const std::string bad = Record("bad", "");
    EXPECT_EQ(Run({absent, bad}).ExitCode, 1);
    EXPECT_EQ(Run({bad, absent}).ExitCode, 3);
}

TEST_F(BulkRun, SecondRecordOfTheSameNameDoesNotReplaceTheFirst) {
    const std::string first = Record("first", "Alpha;Ana Pop;01.02.2018");
    const std::string second = Record("second", "Beta;Ana Pop;05.06.2020");
    auto r = Run({first, second});
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_EQ(r.Stdout, (Vantory() / "Halvor_Ana Pop.pdf").string() + "\n");
    EXPECT_NE(r.Stderr.find(second + ": "), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("is already the file of " + first), std::string::npos) << r.Stderr;
    ExpectValidPdf(Vantory() / "Halvor_Ana Pop.pdf");
}

// A record without a guarantor's name fails as a preparation (exit 3) and says so; a second one
// is not taken for the first one's file.
TEST_F(BulkRun, RecordsWithoutANameFailAndSaySo) {
    const std::string good = Record("good", "Alpha;Ana Pop;01.02.2018");
    const std::vector<std::string> nameless = {Record("empty", ""), Record("blank", "Alpha; ;1"),
                                               Record("none", "Alpha;;01.02.2018")};
    auto r = Run({good, nameless[0], nameless[1], nameless[2]});
    EXPECT_EQ(r.ExitCode, 3) << r.Stderr;
    for (const std::string& record : nameless)
        EXPECT_NE(r.Stderr.find(record + ": preparation failed\nA aparut urmatoarea eroare:\nthe "
                                         "guarantor's name is empty; nothing was written\n"),
                  std::string::npos)
            << r.Stderr;
    EXPECT_EQ(r.Stderr.find("already the file of"), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stdout, (Vantory() / "Halvor_Ana Pop.pdf").string() + "\n");
    EXPECT_FALSE(fs::exists(Vantory() / "Halvor_.pdf"));
}

TEST_F(BulkRun, OutputFolderThatCannotBeMadeFailsEveryRecord) {
    test::WriteFile(m_drive.Path() / "blocked", "a file where the folder should be");
    const std::string a = Record("a", "Alpha;Ana Pop;01.02.2018");
    auto r = Run({"-o", (m_drive.Path() / "blocked").string(), a});
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_TRUE(r.Stdout.empty());
    EXPECT_NE(r.Stderr.find(a + ": "), std::string::npos) << r.Stderr;
}

// The data module is reused from record to record: each PDF must read as if its record had been
// exported alone by a single run.
TEST_F(BulkRun, ReusedTemplateGivesTheSameDocumentAsASingleRun) {
    const std::string a = Record("a", "Alpha;Ana Pop;01.02.2018");
    const std::string b = Record("b", "Beta;Ion Ionescu;02.03.2019");
    const fs::path out = m_drive.Path() / "bulk";
    ASSERT_EQ(Run({"--embed-fonts", a, b, "-o", out.string()}).ExitCode, 0);

    test::WriteFile(m_drive.Path() / "FIR" / "N", "Beta;Ion Ionescu;02.03.2019");
    const fs::path single = m_drive.Path() / "single.pdf";
    auto r = Run({"--embed-fonts", "-o", single.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(Text(out / "Halvor_Ion Ionescu.pdf"), Text(single));
    EXPECT_EQ(test::ReadFile(out / "Halvor_Ion Ionescu.pdf").size(), test::ReadFile(single).size());
}

// Workers share the records out; every record is still written once, failures still count.
TEST_F(BulkRun, WorkersWriteEveryRecordOnce) {
    std::vector<std::string> args = {"--jobs", "3", "-o", (m_drive.Path() / "out").string()};
    for (int i = 0; i < 7; ++i)
        args.push_back(
            Record(std::to_string(i), "Alpha;Person " + std::to_string(i) + ";01.02.2018"));
    args.push_back(Record("bad", "Alpha;Person bad"));
    auto r = Run(args);
    EXPECT_EQ(r.ExitCode, 3) << r.Stderr;
    std::vector<std::string> lines;
    for (size_t p = 0, n; (n = r.Stdout.find('\n', p)) != std::string::npos; p = n + 1)
        lines.push_back(r.Stdout.substr(p, n - p));
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 7u) << r.Stdout;
    for (int i = 0; i < 7; ++i) {
        const fs::path pdf =
            m_drive.Path() / "out" / ("Halvor_Person " + std::to_string(i) + ".pdf");
        EXPECT_EQ(lines[static_cast<size_t>(i)], pdf.string());
        ExpectValidPdf(pdf);
    }
    EXPECT_NE(r.Stderr.find("bad: preparation failed"), std::string::npos) << r.Stderr;
    EXPECT_EQ(Run({"--jobs", "0", args.back()}).ExitCode, 2);
}

// Runs the batch front end with standard error on a terminal (a pseudo-terminal) and standard
// output into a file; gives what the terminal received and the exit code.
struct TerminalRun {
    std::string terminal;
    std::string stdoutText;
    int exitCode = -1;
};
TerminalRun RunOnTerminal(const std::vector<std::string>& args, const fs::path& drive) {
    TerminalRun run;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return run;
    }
    const fs::path stdoutFile = drive / "stdout.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(master);
        const int out = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::setenv("CONSENTFORM_DRIVE_C", drive.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(CF_EXPORT_EXE)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(CF_EXPORT_EXE, argv.data());
        ::_exit(127);
    }
    ::close(slave);
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) // EIO once the child is gone
        run.terminal.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.stdoutText = test::ReadFile(stdoutFile);
    return run;
}

// On a terminal a bulk run shows one line that it redraws in place: forms done of all, rate,
// time left and failures; failure messages take lines of their own. Off a terminal (every other
// test here) standard error holds nothing but failures.
TEST_F(BulkRun, ProgressLineOnATerminal) {
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::vector<std::string> args = {"--jobs", jobs, "-o", (m_drive.Path() / "out").string()};
        for (int i = 0; i < 4; ++i)
            args.push_back(Record(std::string(jobs) + std::to_string(i),
                                  "Alpha;Person " + std::to_string(i) + ";01.02.2018"));
        args.push_back(Record(std::string(jobs) + "bad", "Alpha;Person bad"));
        fs::remove_all(m_drive.Path() / "out");
        const TerminalRun r = RunOnTerminal(args, m_drive.Path());
        EXPECT_EQ(r.exitCode, 3) << r.terminal;
        EXPECT_EQ(std::count(r.stdoutText.begin(), r.stdoutText.end(), '\n'), 4) << r.stdoutText;
        // The terminal turns "\n" into "\r\n".
        EXPECT_EQ(r.terminal.rfind("\r0/5 forms, 0 failed\x1b[K", 0), 0u) << r.terminal;
        const std::regex last("\r5/5 forms, [0-9.]+/s, 0:00 left, 1 failed\x1b\\[K\r\n$");
        EXPECT_TRUE(std::regex_search(r.terminal, last)) << r.terminal;
        // The failure is on a line of its own: the progress line is erased before it and drawn
        // again after it; so is the preparation's error text, from a worker too.
        EXPECT_NE(r.terminal.find("\r\x1b[Kconsentform-export: " + args[8] +
                                  ": preparation failed\r\nA aparut urmatoarea eroare:\r\n"),
                  std::string::npos)
            << r.terminal;
        const std::regex redrawn("'param3'\r\n\r[0-9]/5 forms");
        EXPECT_TRUE(std::regex_search(r.terminal, redrawn)) << r.terminal;
        // Nothing else is written after a progress line's text on its line.
        const std::regex runOn("forms, [^\r\x1b]*failed\x1b\\[K[^\r]");
        EXPECT_FALSE(std::regex_search(r.terminal, runOn)) << r.terminal;
    }
}

// The process ids whose parent is the given process.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = test::ReadFile(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            out.push_back(std::stoi(name));
    }
    return out;
}

// A run of the batch front end started in the background, with its standard output (and
// standard error) coming through pipes.
struct BackgroundRun {
    pid_t Pid = -1;
    int Stdout = -1;
    int Stderr = -1;

    // The next line of standard output (empty at its end).
    std::string ReadLine() const {
        std::string line;
        char c = 0;
        while (::read(Stdout, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    static std::string ReadAll(int fd) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
};

BackgroundRun StartRun(std::vector<std::string> args, const fs::path& drive) {
    int output[2], errors[2];
    if (::pipe(output) != 0 || ::pipe(errors) != 0) return {};
    std::fflush(nullptr);
    const pid_t run = ::fork();
    if (run == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        for (int fd : {output[0], output[1], errors[0], errors[1]})
            ::close(fd);
        ::setenv("CONSENTFORM_DRIVE_C", drive.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(CF_EXPORT_EXE)};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(CF_EXPORT_EXE, argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);
    return {run, output[0], errors[0]};
}

// Killing the parent of a run with workers ends the workers too: no file is put in place after
// the parent is gone. The workers are held stopped while the parent is killed and let go after;
// this process adopts them (as a subreaper) to see them end.
TEST_F(BulkRun, WorkersEndWithTheirParent) {
    const fs::path out = m_drive.Path() / "out";
    std::vector<std::string> args = {"--vector-text", "--jobs", "2", "-o", out.string()};
    for (int i = 0; i < 600; ++i)
        args.push_back(
            Record(std::to_string(i), "Alpha;Person " + std::to_string(i) + ";01.02.2018"));
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const BackgroundRun run = StartRun(args, m_drive.Path());
    ASSERT_GT(run.Pid, 0);
    ::close(run.Stderr);
    // The first written path: the workers are at work.
    ASSERT_FALSE(run.ReadLine().empty());
    const std::vector<pid_t> workers = ChildrenOf(run.Pid);
    ASSERT_EQ(workers.size(), 2u);
    for (pid_t worker : workers)
        ::kill(worker, SIGSTOP);
    ::kill(run.Pid, SIGKILL);
    ::waitpid(run.Pid, nullptr, 0);
    ::close(run.Stdout);
    auto pdfs = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".pdf") names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> atDeath = pdfs();
    EXPECT_LT(atDeath.size(), 600u);
    for (pid_t worker : workers)
        ::kill(worker, SIGCONT);
    for (pid_t worker : workers) {
        int status = 0;
        EXPECT_EQ(::waitpid(worker, &status, 0), worker);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(pdfs().size(), atDeath.size()) << "files were put in place after the parent died";
}

// Workers take the next record as they finish one: a worker that dies fails the few records it
// held (its files not yet made durable, and those waiting in its pipe), and the other worker
// writes all the rest.
TEST_F(BulkRun, AWorkerThatDiesFailsOnlyTheRecordsItHeld) {
    constexpr int kRecords = 600;
    std::vector<std::string> args = {"--vector-text", "--jobs", "2", "-o",
                                     (m_drive.Path() / "out").string()};
    for (int i = 0; i < kRecords; ++i)
        args.push_back(
            Record(std::to_string(i), "Alpha;Person " + std::to_string(i) + ";01.02.2018"));
    const BackgroundRun run = StartRun(args, m_drive.Path());
    ASSERT_GT(run.Pid, 0);
    std::vector<std::string> written{run.ReadLine()};
    ASSERT_FALSE(written.front().empty());
    const std::vector<pid_t> workers = ChildrenOf(run.Pid);
    ASSERT_EQ(workers.size(), 2u);
    ::kill(workers.front(), SIGKILL);
    for (std::string line; !(line = run.ReadLine()).empty();)
        written.push_back(line);
    const std::string errors = BackgroundRun::ReadAll(run.Stderr);
    ::close(run.Stdout);
    ::close(run.Stderr);
    int status = 0;
    ASSERT_EQ(::waitpid(run.Pid, &status, 0), run.Pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4) << errors;

    std::size_t failed = 0;
    for (std::size_t at = 0;
         (at = errors.find("the worker ended without exporting it", at)) != std::string::npos;
         ++at)
        ++failed;
    EXPECT_EQ(written.size() + failed, static_cast<std::size_t>(kRecords)) << errors;
    // At most a batch of unsynced files and a pipe's worth of records were the dead worker's.
    EXPECT_GE(failed, 1u);
    EXPECT_LT(failed, 150u) << errors;
    const std::set<std::string> distinct(written.begin(), written.end());
    EXPECT_EQ(distinct.size(), written.size());
    for (const std::string& path : written)
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
}

TEST_F(BulkRun, HelpNamesTheRecordFiles) {
    auto r = Run({"--help"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Stdout.find("[RECORD-FILE...]"), std::string::npos);
    EXPECT_NE(r.Stdout.find("-o DIR"), std::string::npos);
}

} // namespace
} // namespace cf
