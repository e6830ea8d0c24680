// The test's own cupsd: configuration files, start, queue, and the stop that removes it all.
#include "CupsSpooler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include <fstream>
#include <random>

// Declared by hand so that posix_spawn can hand cupsd the test's own environment.
extern char** environ;

namespace cf::test {
namespace {

namespace fs = std::filesystem;

// Every path from here to kPpd is checked for existence at the start of Start(), before any folder
// or file is written.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kLpstat = "/usr/bin/lpstat";
constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// The longest wait, in milliseconds, for the daemon to answer on its socket; it is not used to
// wait for a daemon that has exited.
constexpr int kStartWaitMs = 20000;

// The stream's state after the flush is false when the file could not be opened or written; trunc
// replaces a file left by an earlier run.
bool WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

// When Start() fails the server is left as it was, and the test reads NeedsRoot() or Error() to
// decide how to skip or fail.
CupsSpooler::CupsSpooler() {
    if (!Start()) return;
    // From here on this thread's CUPS calls go to the test's daemon.
    cupsSetServer(m_socket.c_str());
}

// The order is cheap checks first (root, tools, the lp group), then folders and configuration,
// then the queue settings under /etc/cups, then the daemon and its queue. Each failure sets
// m_error and returns false, and the destructor still removes the settings file and stops the
// daemon when they were made.
bool CupsSpooler::Start() {
    if (geteuid() != 0) {
        m_needsRoot = true;
        m_error = "the print spooler test needs root (cupsd runs its backends as root)";
        return false;
    }
    for (const char* tool : {kCupsd, kLpadmin, kLpstat, kBackend, kPpd})
        if (!fs::exists(tool)) {
            m_error =
                std::string("missing ") + tool + " (packages cups, printer-driver-cups-pdf)";
            return false;
        }
    const group* lp = getgrnam("lp");
    if (!lp) {
        m_error = "there is no group \"lp\" for cupsd's filters";
        return false;
    }

    const fs::path root = m_dir.Path();
    m_out = root / "out";
    m_socket = root / "cups.sock";
    // Filters run as lp: they walk through the folder and write to the spool folders.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // "out" keeps root as its owner because the cups-pdf backend writes there as root; the other
    // folders go to root:lp so the filters can reach them.
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "out"}) {
        fs::create_directories(root / sub);
        if (std::string(sub) != "out" && chown((root / sub).c_str(), 0, lp->gr_gid) != 0) {
            m_error = "cannot give the spooler's folders to the group lp";
            return false;
        }
    }
    // Only these four folders get group write, since filters running as lp write job and temporary
    // files there; conf and log keep the mode they were created with.
    for (const char* sub : {"spool", "cache", "state", "tmp"})
        fs::permissions(root / sub, fs::perms::owner_all | fs::perms::group_all);
    const std::string r = root.string();
    // Every folder cupsd uses points into the temporary folder, so this daemon shares no spool,
    // cache or state with a system cupsd.
    WriteText(root / "conf" / "cups-files.conf",
              "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nCacheDir " + r +
                  "/cache\nStateDir " + r + "/state\nTempDir " + r +
                  "/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nAccessLog " + r +
                  "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                  "/log/page_log\nUser lp\nGroup lp\nFileDevice No\n");
    // Listening only on the socket file keeps the daemon off every network port, and "Allow all"
    // lets the test's unprivileged CUPS calls through that socket.
    WriteText(root / "conf" / "cupsd.conf",
              "Listen " + m_socket.string() +
                  "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");

    // A queue name of this run only; cups-pdf takes the settings of the name in its device
    // address (cups-pdf:/<name>) from /etc/cups/cups-pdf-<name>.conf.
    m_queue = "cf-test-" + std::to_string(std::random_device{}() % 1000000);
    m_queueConfig = fs::path("/etc/cups") / ("cups-pdf-" + m_queue + ".conf");
    if (!WriteText(m_queueConfig,
                   "Out " + m_out.string() + "\nLog " + r + "/log\nLogType 3\nLabel 1\n")) {
        m_error = "cannot write the queue's settings " + m_queueConfig.string();
        return false;
    }

    const std::string conf = (root / "conf" / "cupsd.conf").string();
    const std::string files = (root / "conf" / "cups-files.conf").string();
    const std::string log = (root / "log" / "cupsd.out").string();
    // stdout goes to cupsd.out and stderr is copied onto it, so anything the daemon prints before
    // its own logs open ends up in the start error.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // -f keeps cupsd in the foreground, so the pid posix_spawn returns is the daemon itself and
    // waitpid and kill work on it.
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    const int spawned =
        posix_spawn(&m_daemon, kCupsd, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting a pid; m_daemon goes back to -1 so
    // the destructor does not signal anything.
    if (spawned != 0) {
        m_daemon = -1;
        m_error = "cupsd could not be started";
        return false;
    }
    // The wait ends early either when the daemon has exited (it is reaped and m_daemon becomes -1)
    // or when lpstat over the socket reports the scheduler running; qWaitFor keeps processing
    // events between tries.
    const bool up = QTest::qWaitFor(
        [&] {
            int status = 0;
            if (waitpid(m_daemon, &status, WNOHANG) == m_daemon) {
                m_daemon = -1;
                return true;
            }
            return fs::exists(m_socket) &&
                   Run(kLpstat, {"-h", m_socket.string(), "-r"}).Stdout.find("is running") !=
                       std::string::npos;
        },
        kStartWaitMs);
    // A timeout and an early exit are both failures, and the message carries the daemon's output
    // together with its error log.
    if (!up || m_daemon < 0) {
        m_error = "cupsd did not start: " + ReadFile(root / "log" / "cupsd.out") + Log();
        return false;
    }
    // The queue turns the job's PDF into PostScript with pdftocairo, which keeps the fonts as
    // fonts with their character maps, so the printed file's text reads back; the default
    // Ghostscript road leaves glyph shapes without characters.
    const RunResult added =
        Run(kLpadmin, {"-h", m_socket.string(), "-p", m_queue, "-E", "-v", "cups-pdf:/" + m_queue,
                       "-P", kPpd, "-o", "pdftops-renderer-default=pdftocairo"});
    // Making the queue the default destination sends prints that name no printer to it.
    const RunResult chosen = Run(kLpadmin, {"-h", m_socket.string(), "-d", m_queue});
    if (added.ExitCode != 0 || chosen.ExitCode != 0) {
        m_error = "the cups-pdf queue could not be added: " + added.Stderr + chosen.Stderr;
        return false;
    }
    return true;
}

// The default server comes back first; SIGTERM is followed by a blocking waitpid, so the daemon
// has stopped before m_dir, destroyed after this body, removes its folders.
CupsSpooler::~CupsSpooler() {
    cupsSetServer(nullptr);
    if (m_daemon > 0) {
        kill(m_daemon, SIGTERM);
        int status = 0;
        waitpid(m_daemon, &status, 0);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!m_queueConfig.empty()) {
        std::error_code ignored;
        fs::remove(m_queueConfig, ignored);
    }
}

// cupsGetJobs asks the server set in the constructor; a negative count is clamped to 0 before
// freeing, so cupsFreeJobs never sees -1.
int CupsSpooler::ActiveJobs() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, m_queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count > 0 ? count : 0, jobs);
    return count;
}

std::string CupsSpooler::Log() const {
    return ReadFile(m_dir.Path() / "log" / "error_log");
}

} // namespace cf::test
