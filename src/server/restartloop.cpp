/*
 * Wraps a server's command line in a fixed shell loop that restarts it after a crash.
 */
#include "server/restartloop.h"

QString restartLoopScript() {
    // The statuses 129, 130 and 143 are 128 plus SIGHUP (1), SIGINT (2) and SIGTERM (15).
    return QStringLiteral(R"(delay=2
count=0
while :; do
    started=$(date +%s)
    "$@"
    status=$?
    case $status in
    0 | 129 | 130 | 143) exit "$status" ;;
    esac
    if [ $(($(date +%s) - started)) -ge 60 ]; then delay=2; fi
    count=$((count + 1))
    echo "Server ended with status $status. Restart $count in $delay s." >&2
    sleep "$delay"
    delay=$((delay * 2))
    if [ "$delay" -gt 60 ]; then delay=60; fi
done
)");
}

ProcessStart restartLoopStart(const ProcessStart& process) {
    ProcessStart loop = process;
    loop.program = QStringLiteral("/bin/sh");
    // sh takes the word after the script as $0, so "$@" begins with the program.
    loop.arguments = QStringList{QStringLiteral("-c"), restartLoopScript(),
                                 QStringLiteral("tervane-restart-loop"), process.program} +
                     process.arguments;
    return loop;
}
