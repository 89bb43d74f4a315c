// tervane-pty: runs a server on a pseudo-terminal of its own, so that the server writes
// line by line as it does on a terminal, and relays between that terminal and plain files.
//
//   tervane-pty [-l LOG] [-r BYTES] [-e FD] [-i FIFO] [-s FD] [-c FD] [-g MS] PROGRAM [ARG...]
//
// Standard input is copied to the server; what the server writes (standard output and
// error in the order written) goes to standard output, or with -l to the log file LOG
// that standard output is open on, started again at BYTES, at most kConsoleLogLimit
// (common/stoplimits.h).
// The server runs in a session of its own with the terminal as its controlling terminal;
// SIGTERM, SIGINT and SIGHUP are passed to its whole process group. The relay ends when the
// server has ended and its output is drained, with the server's exit code or by its signal.
//   -e FD  the output is copied to FD as well (a terminal, a journal), its control
//          characters shown as marks; a failing FD is dropped, the log kept.
//   -i FIFO  lines written into FIFO by anyone go to the server too; the relay holds it open.
//   -s FD  "P<pid>\n" is written to FD once the server runs, or "E<errno>\n" when it could
//          not be started; FD is closed then.
//   -c FD  the owner's end: "d" lets the server run on alone; end of file without it
//          stops the server (SIGTERM to its group, SIGKILL after -g MS, kStopGrace by default).
#include "logwriter.h"
#include "relay.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int usage() {
    std::fputs("usage: tervane-pty [-l LOG] [-r BYTES] [-e FD] [-i FIFO] [-s FD] [-c FD] [-g MS] "
               "PROGRAM [ARG...]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    RelayOptions options;
    std::string log;
    long long limit = LogWriter::kDefaultLimit;
    int echo = -1;
    for (int opt; (opt = getopt(argc, argv, "+l:r:e:i:s:c:g:")) != -1;) {
        switch (opt) {
        case 'l':
            log = optarg;
            break;
        case 'r':
            limit = std::atoll(optarg);
            break;
        case 'e':
            echo = std::atoi(optarg);
            break;
        case 'i':
            options.inputFifo = optarg;
            break;
        case 's':
            options.statusFd = std::atoi(optarg);
            break;
        case 'c':
            options.controlFd = std::atoi(optarg);
            break;
        case 'g':
            options.graceMs = std::atoi(optarg);
            break;
        default:
            return usage();
        }
    }
    if (optind >= argc || limit <= 0)
        return usage();
    LogWriter writer(log, limit, echo);
    return runRelay(argv + optind, options, writer);
}
