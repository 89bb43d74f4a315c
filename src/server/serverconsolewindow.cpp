#include "server/serverconsolewindow.h"

#include "common/visibletext.h"
#include "server/supervisor.h"
#include "widgets/guard.h"
#include "widgets/windowplace.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Output is shown at most this often. One slice appends a few lines at a time and stops
// after kSliceNs, so that a server printing faster than the window keeps up costs short
// slices between other events, whatever the machine's speed.
constexpr int kFlushMs = 40;
constexpr qint64 kSliceNs = 3'000'000;
constexpr qsizetype kStepLines = 40;

} // namespace

TfrmServerConsole::TfrmServerConsole(Supervisor& supervisor, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_supervisor(supervisor), m_prompter(prompter),
      m_flushTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("frmServerConsole"));
    setWindowTitle(tr("Server Console"));
    // The launcher ends with its main window, whether or not the console is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    mOutput = new QPlainTextEdit(this);
    mOutput->setObjectName(QStringLiteral("mOutput"));
    mOutput->setReadOnly(true);
    mOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view trims its oldest lines itself (appendOutput): the document's own block limit
    // lays out every line it removes. Without that limit undo would keep every line.
    mOutput->setUndoRedoEnabled(false);
    mOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edtCommand = new QLineEdit(this);
    edtCommand->setObjectName(QStringLiteral("edtCommand"));
    edtCommand->setPlaceholderText(tr("Server command, Enter sends it, Up and Down recall"));
    edtCommand->installEventFilter(this);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // It may hold the server's last words: never taken as markup.
    lbStatus->setTextFormat(Qt::PlainText);
    lbStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnStop = new QPushButton(tr("Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnRestart = new QPushButton(tr("Restart"), this);
    btnRestart->setObjectName(QStringLiteral("btnRestart"));
    for (QPushButton* button : {btnStop, btnRestart})
        button->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(btnStop);
    bottom->addWidget(btnRestart);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mOutput, 1);
    layout->addWidget(edtCommand);
    layout->addLayout(bottom);
    resize(760, 480);

    m_flushTimer->setSingleShot(true);
    connect(m_flushTimer, &QTimer::timeout, this, &TfrmServerConsole::flush);
    connect(edtCommand, &QLineEdit::returnPressed, this,
            [this] { runGuarded(m_prompter, [this] { edtCommandReturn(); }); });
    connect(btnStop, &QPushButton::clicked, this, &TfrmServerConsole::btnStopClick);
    connect(btnRestart, &QPushButton::clicked, this, &TfrmServerConsole::btnRestartClick);
    connect(&m_supervisor, &Supervisor::linesAdded, this, &TfrmServerConsole::linesAdded);
    connect(&m_supervisor, &Supervisor::stateChanged, this, &TfrmServerConsole::showState);
    connect(&m_supervisor, &Supervisor::runStarted, this, &TfrmServerConsole::showConsole);
    showState();
}

void TfrmServerConsole::showConsole() {
    // Every console, of this window's server or of one found running, opens at one size.
    windowplace::openBeside(*this, QStringLiteral("console"));
    edtCommand->setFocus();
}

void TfrmServerConsole::showEvent(QShowEvent* event) {
    // A hidden console keeps nothing: it shows what the supervisor kept.
    m_pending.clear();
    m_pendingChars = 0;
    m_flushTimer->stop();
    QStringList kept;
    for (const QString& line : m_supervisor.lines())
        kept.append(line);
    mOutput->setPlainText(visibleText(kept.join(QLatin1Char('\n'))));
    mOutput->moveCursor(QTextCursor::End);
    edtCommand->setFocus();
    QWidget::showEvent(event);
}

void TfrmServerConsole::linesAdded(const QStringList& lines) {
    if (!isVisible())
        return;
    m_pending += lines;
    for (const QString& line : lines)
        m_pendingChars += line.size();
    // No more than the supervisor keeps: the rest would be scrolled away at once.
    qsizetype drop = 0;
    while (m_pending.size() - drop > Supervisor::kKeptLines ||
           (m_pendingChars > Supervisor::kKeptChars && m_pending.size() - drop > 1))
        m_pendingChars -= m_pending.at(drop++).size();
    m_pending.remove(0, drop);
    if (!m_flushTimer->isActive())
        m_flushTimer->start(kFlushMs);
}

void TfrmServerConsole::flush() {
    QElapsedTimer slice;
    slice.start();
    qsizetype done = 0;
    while (done < m_pending.size() && slice.nsecsElapsed() < kSliceNs) {
        const qsizetype count = std::min(m_pending.size() - done, kStepLines);
        appendOutput(m_pending.sliced(done, count).join(QLatin1Char('\n')));
        for (qsizetype i = done; i < done + count; ++i)
            m_pendingChars -= m_pending.at(i).size();
        done += count;
    }
    m_pending.remove(0, done);
    if (!m_pending.isEmpty())
        m_flushTimer->start(0);
}

// Appends and drops the oldest lines past what the supervisor keeps. A reader scrolled
// back keeps the lines in view where they were. Control characters show as marks, as on a
// terminal.
void TfrmServerConsole::appendOutput(const QString& text) {
    mOutput->appendPlainText(visibleText(text));
    QTextDocument* document = mOutput->document();
    const int excess = document->blockCount() - Supervisor::kKeptLines;
    if (excess <= 0)
        return;
    QScrollBar* bar = mOutput->verticalScrollBar();
    const int top = bar->value();
    const bool atEnd = top == bar->maximum();
    // Within an edit block the cursor lays out no line on its way.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(document->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    bar->setValue(atEnd ? bar->maximum() : std::max(0, top - excess));
}

void TfrmServerConsole::showState() {
    lbStatus->setText(visibleText(m_supervisor.statusText()));
    btnStop->setEnabled(m_supervisor.isActive());
    btnRestart->setEnabled(m_supervisor.state() != Supervisor::State::Idle);
}

void TfrmServerConsole::edtCommandReturn() {
    const QString command = edtCommand->text();
    // The line stays in the field, to be sent once a server runs.
    if (!m_supervisor.acceptsLines()) {
        const QString why = m_supervisor.state() == Supervisor::State::WaitingToRestart
                                ? tr("the server is waiting to restart.")
                                : tr("no server is running; Run (F9) starts one.");
        appendOutput(command.isEmpty() ? tr("Nothing sent: %1").arg(why)
                                       : tr("\"%1\" was not sent: %2").arg(command, why));
        mOutput->moveCursor(QTextCursor::End);
        return;
    }
    m_supervisor.sendLine(command);
    m_history.add(command);
    edtCommand->clear();
}

bool TfrmServerConsole::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtCommand && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            edtCommand->setText(key->key() == Qt::Key_Up ? m_history.older(edtCommand->text())
                                                         : m_history.newer(edtCommand->text()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmServerConsole::btnStopClick() {
    m_supervisor.stop();
}

void TfrmServerConsole::btnRestartClick() {
    m_supervisor.restart();
}
