/*
 * Shows the model's servers in a table and carries out what the buttons, the context menu and the
 * login tick ask. Listings drive it: each one sets the buttons again and moves the waiting
 * restarts on, so restarting a server that is not this window's own is a stop now and a start from
 * a later listing. A stop goes through the supervisor this program has for the process, and
 * otherwise through the registry. The scheduler is asked on a thread of its own, one query at a
 * time. Rows belong to the model and listings replace them, so actions copy what they need first.
 */
#include "server/serverswindow.h"

#include "platform/errors.h"
#include "platform/userservice.h"
#include "server/backgroundstart.h"
#include "server/processgroup.h"
#include "server/serverconsolewindow.h"
#include "server/serversmodel.h"
#include "server/supervisor.h"
#include "settings/folderstore.h"
#include "widgets/guard.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <utility>

// A console for a server this window did not start. The window holds a reference to the
// supervisor, so it is declared last and thus destroyed first.
struct TfrmServers::FoundConsole {
    std::unique_ptr<Supervisor> supervisor;
    std::unique_ptr<TfrmServerConsole> window;
};

namespace {

// A restart waits this long for the old run's supervisor to let the port go.
constexpr qint64 kRestartWaitMs = 3000;

} // namespace

TfrmServers::TfrmServers(Prompter& prompter, ServersWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), m_prompter(prompter), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("frmServers"));
    setWindowTitle(tr("Servers"));
    // The application may quit while this window is open: it does not count as a last window to be
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_model = new ServersModel(this);
    gridServers = new QTableView(this);
    gridServers->setObjectName(QStringLiteral("gridServers"));
    gridServers->setModel(m_model);
    gridServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridServers->setSelectionMode(QAbstractItemView::SingleSelection);
    gridServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridServers->verticalHeader()->hide();
    gridServers->horizontalHeader()->setStretchLastSection(true);
    gridServers->setTextElideMode(Qt::ElideRight);
    gridServers->setWordWrap(false);
    gridServers->setContextMenuPolicy(Qt::CustomContextMenu);

    // The object name is set beside the caption because the caption is translated and the name is
    // not.
    const auto button = [this](const char* name, const QString& caption,
                               void (TfrmServers::*handler)()) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        connect(made, &QPushButton::clicked, this, handler);
        return made;
    };
    btnOpenSettings =
        button("btnOpenSettings", tr("Open &settings"), &TfrmServers::btnOpenSettingsClick);
    btnConsole = button("btnConsole", tr("&Console"), &TfrmServers::btnConsoleClick);
    btnStart = button("btnStart", tr("S&tart"), &TfrmServers::btnStartClick);
    btnStop = button("btnStop", tr("St&op"), &TfrmServers::btnStopClick);
    btnRestart = button("btnRestart", tr("&Restart"), &TfrmServers::btnRestartClick);
    btnForget = button("btnForget", tr("&Forget"), &TfrmServers::btnForgetClick);
    btnStopAll = button("btnStopAll", tr("Stop &all"), &TfrmServers::btnStopAllClick);
    btnStartAtLogin = button("btnStartAtLogin", tr("Start all marked at &login"),
                             &TfrmServers::btnStartAtLoginClick);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* each :
         {btnOpenSettings, btnConsole, btnStart, btnStop, btnRestart, btnForget})
        buttons->addWidget(each);
    buttons->addStretch(1);
    buttons->addWidget(btnStopAll);
    buttons->addWidget(btnStartAtLogin);
    auto* column = new QVBoxLayout(this);
    column->addWidget(gridServers, 1);
    column->addLayout(buttons);

    // The menu is built from the enabled buttons and clicks them, so it follows the rules of
    // showButtons() without repeating them. With nothing enabled no menu appears.
    connect(gridServers, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (QPushButton* each :
             {btnOpenSettings, btnConsole, btnStart, btnStop, btnRestart, btnForget})
            if (each->isEnabled())
                menu.addAction(each->text(), each, &QPushButton::click);
        if (!menu.isEmpty())
            menu.exec(gridServers->viewport()->mapToGlobal(at));
    });
    connect(gridServers, &QTableView::doubleClicked, this, &TfrmServers::btnConsoleClick);
    connect(m_model, &ServersModel::loginTickRequested, this, &TfrmServers::setLogin);
    connect(m_model, &ServersModel::listed, this, &TfrmServers::listed);
    // A row that came or went moves the others: the selection stays on its server.
    connect(m_model, &ServersModel::modelAboutToBeReset, this, [this] {
        // Taken before the reset, while the selected index still belongs to the old rows. Folder
        // and port are copied, as the row itself does not outlast the reset.
        const ServerRow* row = selected();
        m_selectedKey = row ? std::pair(row->folder, row->port) : std::pair(QString(), 0);
    });
    connect(m_model, &ServersModel::modelReset, this, [this] {
        const int index = m_model->find(m_selectedKey.first, m_selectedKey.second);
        if (index >= 0)
            gridServers->selectRow(index);
    });
    // setModel() above made the selection model; connecting before it would have reached another
    // one or none.
    connect(gridServers->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmServers::showButtons);
    if (m_setup.ownSupervisor)
        connect(m_setup.ownSupervisor, &Supervisor::stateChanged, m_model,
                &ServersModel::refreshSoon);

    // The scheduler is asked again now and then; a start it ran shows through the registry.
    auto* queueTimer = new QTimer(this);
    queueTimer->setInterval(60000);
    connect(queueTimer, &QTimer::timeout, this, &TfrmServers::fetchQueued);
    queueTimer->start();
    m_queueDue = new QTimer(this);
    m_queueDue->setSingleShot(true);
    connect(m_queueDue, &QTimer::timeout, this, &TfrmServers::fetchQueued);

    // Comes after the connections, so that listed() sets the buttons for this first listing, and
    // before the columns are measured, which needs rows.
    m_model->refresh();
    // A long name is cut short (its tooltip holds it whole); the last output changes, so its
    // column keeps one width.
    const int widest = fontMetrics().averageCharWidth() * 30;
    // Stops before Logs, the last column, which stretches over the room that is left. With
    // characters 8 pixels wide on average no column starts wider than 240.
    for (int column = 0; column < ServersModel::Logs; ++column) {
        gridServers->resizeColumnToContents(column);
        gridServers->setColumnWidth(column, std::min(gridServers->columnWidth(column), widest));
    }
    gridServers->setColumnWidth(ServersModel::LastLine, widest);
    const QSize room = screen()->availableGeometry().size();
    // With the same 8 pixels the window asks for 1280. A screen 1920 wide allows 1728, so 1280
    // stands; one 1024 wide cuts it to 921.
    resize(std::min(fontMetrics().averageCharWidth() * 160, room.width() * 9 / 10),
           std::min(fontMetrics().height() * 20, room.height() * 9 / 10));
}

TfrmServers::~TfrmServers() {
    // The thread has no parent that would wait for it, so a query still running is waited for
    // here; closing may take as long as the scheduler's answer.
    if (m_queueFetch)
        m_queueFetch->wait();
}

void TfrmServers::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model->refresh();
    fetchQueued();
}

void TfrmServers::fetchQueued() {
    if (!m_setup.queuedStarts)
        return;
    // One query runs at a time. A request that comes meanwhile is remembered, and however many
    // come, one more query follows.
    if (m_queueFetch) {
        m_fetchAgain = true;
        return;
    }
    // Thread and slot share the result, which keeps it alive for both. It needs no lock: the slot
    // reads it only after the thread has finished. When the query throws, the list stays empty.
    auto result = std::make_shared<QList<atqueue::QueuedStart>>();
    m_queueFetch = QThread::create([ask = m_setup.queuedStarts, result] {
        try {
            *result = ask();
        } catch (const std::exception&) {
            // No scheduler: nothing is shown as scheduled.
        }
    });
    connect(m_queueFetch, &QThread::finished, this, [this, result] {
        // Set to null before fetchQueued() may be called below, which would otherwise take this
        // finished query for a running one.
        m_queueFetch->deleteLater();
        m_queueFetch = nullptr;
        m_model->setQueued(*result);
        // A start leaves the queue when its time comes: asked again then, so that a start
        // that has run is not shown as scheduled. One past its time waits for the daemon.
        const QDateTime now = QDateTime::currentDateTime();
        std::optional<QDateTime> next;
        for (const atqueue::QueuedStart& start : *result)
            if (start.when > now && (!next || start.when < *next))
                next = start.when;
        // A start due in 30 seconds is asked about after 32, two seconds past its time; one due in
        // ten minutes is capped at 60 seconds and worked out again from the next answer.
        if (next)
            m_queueDue->start(std::min<qint64>(now.msecsTo(*next) + 2000, 60000));
        if (std::exchange(m_fetchAgain, false))
            fetchQueued();
    });
    m_queueFetch->start();
}

// Selects the first row of the folder; a folder can have several, one for each port it ran on.
bool TfrmServers::select(const QString& folder) {
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->row(i).folder == folder) {
            gridServers->selectRow(i);
            return true;
        }
    }
    return false;
}

// The pointer leads into the model's rows and holds only until the next listing. Callers that
// start, stop or list again copy the row or its fields first.
const ServerRow* TfrmServers::selected() const {
    const QModelIndexList rows = gridServers->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : &m_model->row(rows.first().row());
}

// The folder alone does not decide: another server may run in it on another port, or under another
// supervisor. The pid tells whether the record is of this program's own process.
bool TfrmServers::isOwn(const ServerRow& row) const {
    const Supervisor* own = m_setup.ownSupervisor;
    return own && row.folder == m_setup.ownFolder && own->isActive() && row.record &&
           own->processId() == row.record->pid;
}

void TfrmServers::guarded(const std::function<void()>& action) {
    runGuarded(m_prompter, action);
}

void TfrmServers::btnForgetClick() {
    const ServerRow* row = selected();
    if (!row || row->active() || !row->folderGone)
        return;
    // Copied out before refresh() replaces the rows. Without a record there is nothing in the
    // registry to remove, and only the saved folder is forgotten.
    const std::optional<int> port = row->record ? std::optional<int>(row->port) : std::nullopt;
    const QString folder = row->folder;
    guarded([this, port, folder] {
        if (port)
            registry::remove(*port);
        folderstore::forget(folder);
        m_model->refresh();
    });
}

void TfrmServers::showButtons() {
    const ServerRow* row = selected();
    const bool active = row && row->active();
    btnOpenSettings->setEnabled(row && !row->folderGone);
    btnConsole->setEnabled(active && row->record.has_value());
    // A row may have no port known (0 or less); there is then nothing to start it on.
    btnStart->setEnabled(row && !active && row->port > 0 && !row->folderGone);
    btnStop->setEnabled(active);
    btnRestart->setEnabled(active);
    btnForget->setEnabled(row && !active && row->folderGone);
    // Looks at the whole table, not the selection, which is why this runs after each listing too.
    bool anyActive = false;
    for (const ServerRow& each : m_model->rows())
        anyActive = anyActive || each.active();
    btnStopAll->setEnabled(anyActive);
}

// Follows each listing. A waiting restart is dropped when its row is gone, left alone while the
// server still runs, and carried out once the server is down and its supervisor has let go or had
// its time.
void TfrmServers::listed() {
    showButtons();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto pending = m_restarts.begin(); pending != m_restarts.end();) {
        const int index = m_model->find(pending.key().first, pending.key().second);
        if (index < 0) {
            pending = m_restarts.erase(pending);
            continue;
        }
        const ServerRow& row = m_model->row(index);
        if (row.active()) {
            ++pending;
            continue;
        }
        // A value of -1 means that the end has not been seen yet. The first listing that finds the
        // server down puts its time here, so a slow stop does not use up the waiting time.
        if (pending.value() < 0)
            pending.value() = now;
        const bool supervised = row.record && registry::supervisorAlive(*row.record);
        // If the server was seen down at 10000 ms and the supervisor stays alive, listings up to
        // 12999 wait and one from 13000 on starts the server. A supervisor that ends sooner
        // shortens the wait.
        if (supervised && now - pending.value() < kRestartWaitMs) {
            // The end of a supervisor is not watched, so another listing is asked for; without it
            // the restart could wait for some unrelated change.
            QTimer::singleShot(500, m_model, &ServersModel::refreshSoon);
            ++pending;
            continue;
        }
        // The entry goes before the start, so a start that fails is reported once and not tried
        // again at each listing.
        const ServerRow copy = row;
        pending = m_restarts.erase(pending);
        guarded([&] { start(copy); });
    }
}

void TfrmServers::btnOpenSettingsClick() {
    const ServerRow* row = selected();
    if (!row)
        return;
    if (row->folder == m_setup.ownFolder && m_setup.showOwnSettings) {
        m_setup.showOwnSettings();
        return;
    }
    // A window opens on the folder it starts in.
    const QString folder = row->folder;
    guarded([&] {
        if (!QProcess::startDetached(m_setup.program, {}, folder))
            throw TervaneError(
                tr("\"%1\" could not be started in \"%2\".").arg(m_setup.program, folder));
    });
}

void TfrmServers::btnConsoleClick() {
    const ServerRow* row = selected();
    if (!row || !row->record || !row->active())
        return;
    if (isOwn(*row) && m_setup.ownConsole) {
        m_setup.ownConsole->showConsole();
        return;
    }
    const ServerRecord record = *row->record;
    guarded([&] {
        // One console is kept per port, and reused only while its supervisor is active on this
        // very process. After a new run the pid differs and a fresh one is made.
        std::shared_ptr<FoundConsole>& found = m_consoles[record.port];
        if (found && found->supervisor->isActive() &&
            found->supervisor->processId() == record.pid) {
            found->window->showConsole();
            return;
        }
        auto made = std::make_shared<FoundConsole>();
        made->supervisor = std::make_unique<Supervisor>();
        made->supervisor->setGraceTime(m_setup.grace);
        made->supervisor->adopt(record);
        made->window = std::make_unique<TfrmServerConsole>(*made->supervisor, m_prompter, this);
        made->window->setWindowTitle(
            tr("Server Console: port %1 in %2").arg(record.port).arg(record.folder));
        made->window->showConsole();
        // Stored only when complete: if adopt() throws, the former console stays. Replacing it
        // releases the old window and supervisor.
        found = made;
    });
}

// The new server may not be recorded yet when this listing runs; its record then shows through the
// registry's watched folders.
void TfrmServers::start(const ServerRow& row) {
    startInBackground(m_setup.program, row.folder, row.port);
    m_model->refreshSoon();
}

void TfrmServers::stop(const ServerRow& row) {
    if (!row.record)
        return;
    if (isOwn(row)) {
        m_setup.ownSupervisor->stop();
        return;
    }
    // A console opened here has adopted the process, so its supervisor does the stopping. The pid
    // is compared because the entry may be left from an earlier run on the port.
    if (const auto found = m_consoles.find(row.port);
        found != m_consoles.end() && (*found)->supervisor->isActive() &&
        (*found)->supervisor->processId() == row.record->pid) {
        (*found)->supervisor->stop();
        return;
    }
    // Asked as a stop on purpose, so that its supervisor (a --run, another window) does not
    // start it again.
    const ServerRecord record = *row.record;
    // False means that the recorded process runs no more, so there is nothing to signal.
    if (!registry::requestStop(record))
        return;
    // Signals go through the registry, which asks isLive() each time: a pid that has since passed
    // to another process is not signalled.
    const auto stopper = std::make_shared<GroupStopper>(
        [record](int signal) { registry::signalServer(record, signal); }, m_setup.grace);
    stopper->stop(SIGTERM, true);
    // The timer's copy of the pointer keeps the stopper alive after this method returns, until the
    // grace time is over.
    QTimer::singleShot(m_setup.grace, this, [stopper] { stopper->kill(); });
}

void TfrmServers::btnStartClick() {
    const ServerRow* row = selected();
    if (!row || row->active())
        return;
    const ServerRow copy = *row;
    guarded([&] { start(copy); });
}

void TfrmServers::btnStopClick() {
    const ServerRow* row = selected();
    if (!row || !row->active())
        return;
    const ServerRow copy = *row;
    guarded([&] { stop(copy); });
}

void TfrmServers::btnRestartClick() {
    const ServerRow* row = selected();
    if (!row || !row->active())
        return;
    // The program's own supervisor restarts its server itself and needs no entry in m_restarts.
    if (isOwn(*row)) {
        guarded([this] { m_setup.ownSupervisor->restart(); });
        return;
    }
    const ServerRow copy = *row;
    // Noted before the stop, so that a listing made on the way finds it. stop() asks for a stop
    // for good, which keeps another supervisor from starting the server as well; listed() does
    // that later.
    m_restarts.insert({copy.folder, copy.port}, -1);
    guarded([&] { stop(copy); });
}

void TfrmServers::btnStopAllClick() {
    // A copy of the list, as a listing during the loop would replace the model's rows. Each stop
    // is guarded by itself, so one that fails does not keep the others running.
    const QList<ServerRow> rows = m_model->rows();
    for (const ServerRow& row : rows)
        if (row.active())
            guarded([&] { stop(row); });
}

void TfrmServers::btnStartAtLoginClick() {
    const QList<ServerRow> rows = m_model->rows();
    // Servers already running are passed over, so pressing the button twice does no harm to them.
    for (const ServerRow& row : rows)
        if (row.atLogin && !row.active() && row.port > 0)
            guarded([&] { start(row); });
}

void TfrmServers::setLogin(const QString& folder, bool enable) {
    guarded([&] {
        if (enable)
            userservice::enableFor(folder, m_setup.program);
        else
            userservice::disableFor(folder);
    });
    // Done after a failure too: the tick then shows what the unit really is, not what was asked
    // for.
    m_model->refresh();
}
