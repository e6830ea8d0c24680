// A CUPS daemon of the test's own, in a temporary configuration, with one cups-pdf queue.
#pragma once

#include "support/TestSupport.h"

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace cf::test {

// Starts cupsd on a socket in a temporary folder with a cups-pdf queue that writes its PDF
// files into Out(), and makes it the spooler of this thread's CUPS calls (Qt's printing among
// them) until it goes. Needs root: cupsd runs its backends as root and its filters as "lp",
// and cups-pdf reads its queue's settings from /etc/cups/cups-pdf-<queue>.conf, which the
// spooler writes and removes. Without root, NeedsRoot() is true; when the daemon cannot start
// for another reason, Error() says why.
class CupsSpooler {
public:
    CupsSpooler();
    ~CupsSpooler();
    CupsSpooler(const CupsSpooler&) = delete;
    CupsSpooler& operator=(const CupsSpooler&) = delete;

    bool NeedsRoot() const { return m_needsRoot; }
    const std::string& Error() const { return m_error; }
    const std::string& Queue() const { return m_queue; }
    const std::filesystem::path& Out() const { return m_out; }
    // Jobs of the queue not finished yet (-1 when the spooler cannot be asked).
    int ActiveJobs() const;
    // The daemon's error log, for failure messages.
    std::string Log() const;

private:
    bool Start();

    TempDir m_dir;
    std::filesystem::path m_out, m_socket, m_queueConfig;
    std::string m_queue, m_error;
    bool m_needsRoot = false;
    pid_t m_daemon = -1;
};

} // namespace cf::test
