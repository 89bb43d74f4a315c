// Typing into the PWAD box over many offered WADs, one key at a time: each key's cost until
// its completions show, and the longest stall of the event loop while typing (a key's own
// handling, and the layout of a long list of completions that follows it).
#include "figures.h"
#include "measure.h"

#include "app/dialogprompter.h"
#include "loopstall.h"
#include "settings/serversettings.h"
#include "wads/pwaditems.h"
#include "wads/pwadpanel.h"
#include "wads/waddirs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace figures {
namespace {

// Five folders, as a big collection is spread over a few search directories.
PwadItems offered(int wads) {
    PwadItems items;
    for (int d = 0; d < 5; ++d) {
        QStringList names;
        for (int i = d * wads / 5; i < (d + 1) * wads / 5; ++i)
            names.append(QStringLiteral("map%1.wad").arg(i, 7, 10, QLatin1Char('0')));
        items.append(QStringLiteral("/srv/wads/dir%1").arg(d + 1), WadNames(names));
    }
    return items;
}

struct Typing {
    double worstKeyMs = 0; // from a key to the completions shown for it
    double stallMs = 0;    // the longest the event loop was busy, a key's handling included
};

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Types `text` into a fresh panel, ten keys a second as a quick typist does, once the panel
// has been shown for half a second (a user's first key comes no sooner).
Typing type(const PwadItems& items, const QString& text) {
    ServerSettings settings;
    WadDirs dirs;
    DialogPrompter prompter;
    PwadPanel panel(settings, dirs, prompter);
    panel.showOffered(items);
    auto* combo = panel.findChild<QComboBox*>(QStringLiteral("cbPWADS"));
    panel.show();
    runFor(500);
    QLineEdit* edit = combo->lineEdit();
    Typing typing;
    LoopStall stall;
    stall.start();
    for (const QChar c : text) {
        const double keyMs = timeMs([&] {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QApplication::processEvents();
        });
        if (qEnvironmentVariableIsSet("TERVANE_FIGURES_KEYS"))
            std::fprintf(stderr, "key %c: %.1f ms\n", char(c.unicode()), keyMs);
        typing.worstKeyMs = std::max(typing.worstKeyMs, keyMs);
        runFor(100);
        if (qEnvironmentVariableIsSet("TERVANE_FIGURES_KEYS"))
            std::fprintf(stderr, "  stall so far %.1f ms\n", stall.longestStallMs());
    }
    typing.stallMs = stall.longestStallMs();
    if (edit->text() != text)
        throw std::runtime_error("the keys did not reach the box: " + edit->text().toStdString());
    if (!combo->completer()->popup()->isVisible())
        throw std::runtime_error("the completions are not shown");
    return typing;
}

} // namespace

void typingFigures(const Options& options) {
    for (const int wads : {100000, 1000000}) {
        const PwadItems items = offered(wads);
        Spread worst;
        Spread stall;
        // "/" matches every WAD, then the rows narrow down to one folder and to a tenth of it.
        const QString typed =
            wads == 100000 ? QStringLiteral("/dir3/map005") : QStringLiteral("/dir3/map05");
        for (int i = 0; i < options.pairs; ++i) {
            const Typing typing = type(items, typed);
            worst.add(typing.worstKeyMs);
            stall.add(typing.stallMs);
        }
        const std::string scale = Tree{wads, {}, {}}.label();
        single("worst key in the PWAD box, " + scale + " WADs", worst, " ms");
        single("longest stall typing in the PWAD box, " + scale + " WADs", stall, " ms");
    }
}

} // namespace figures
