#pragma once

#include "loopstall.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// What the peers of Tervane's start-up share: they end as Tervane's window is measured, once
// what its first activation queued has run, and print the event loop's longest stall.
namespace peerwindow {

inline void quitAfterActivation(QObject* context) {
    QTimer::singleShot(0, context, [] {
        QTimer::singleShot(0, qApp, [] {
            QTimer::singleShot(1, Qt::PreciseTimer, qApp, &QCoreApplication::quit);
        });
    });
}

// Runs the event loop, printing its longest stall once it ends; the loop's status.
inline int execMeasuringStall(LoopStall& stall) {
    QTimer::singleShot(0, [&] { stall.start(); });
    const int status = QCoreApplication::exec();
    std::printf("stall_ms %.1f\nstall_cpu_ms %.1f\n", stall.longestStallMs(),
                stall.longestBusyMs());
    return status;
}

} // namespace peerwindow
