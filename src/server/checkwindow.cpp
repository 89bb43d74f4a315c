/*
 * Shows a list of settings problems in one modal dialog that serves two purposes. confirmRun() and
 * showProblems() each fill the list, set the introduction and choose the buttons before exec(),
 * because the other may have left the window in its own state. Row heights are worked out by
 * fitRows(), after each filling and again whenever the list's visible area changes size.
 */
#include "server/checkwindow.h"

#include "platform/prompter.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TfrmCheck::TfrmCheck(Prompter& prompter, QWidget* parent) : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(tr("Tervane - Check Settings"));

    lbIntro = new QLabel(this);
    lbIntro->setObjectName(QStringLiteral("lbIntro"));
    lbIntro->setWordWrap(true);

    lvProblems = new QTreeWidget(this);
    lvProblems->setObjectName(QStringLiteral("lvProblems"));
    lvProblems->setHeaderLabels({tr("Setting"), tr("Problem")});
    lvProblems->setRootIsDecorated(false);
    // The advice is the end of a problem's text: it wraps instead of being cut short, each
    // row as high as its text at the column's width.
    lvProblems->setWordWrap(true);
    lvProblems->setTextElideMode(Qt::ElideNone);
    lvProblems->setUniformRowHeights(false);
    // The viewport is watched rather than the tree, since its width is what the text wraps in: it
    // also changes when a scroll bar comes or goes.
    lvProblems->viewport()->installEventFilter(this);
    // The first column takes the width of its contents and the last one stretches over the rest,
    // which is the width fitRows() computes.
    lvProblems->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvProblems->setMinimumSize(640, 220);

    auto* buttons = new QDialogButtonBox(this);
    // Both this button and OK lead to accept(); the two are never shown together, so the result of
    // exec() stays unambiguous.
    btnRunAnyway = buttons->addButton(tr("Run anyway"), QDialogButtonBox::AcceptRole);
    btnRunAnyway->setObjectName(QStringLiteral("btnRunAnyway"));
    btnCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbIntro);
    layout->addWidget(lvProblems, 1);
    layout->addWidget(buttons);
}

void TfrmCheck::fill(const QList<validation::Problem>& problems) {
    lvProblems->clear();
    for (const validation::Problem& problem : problems) {
        auto* item = new QTreeWidgetItem({problem.field, problem.message});
        item->setToolTip(1, problem.message);
        lvProblems->addTopLevelItem(item);
    }
    fitRows();
}

// With a viewport 640 wide, a first column of 150 and a focus margin of 2, the margins are 2 * (2
// + 1) = 6 and the text wraps at 484. A text 32 high then gets a row of 36.
void TfrmCheck::fitRows() {
    // The style's text margins on either side of a cell.
    const int margins = 2 * (lvProblems->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    // A first column wider than the viewport would make the width negative; at least 1 is kept.
    const int width = std::max(1, lvProblems->viewport()->width() -
                                      lvProblems->header()->sectionSize(0) - margins);
    const QFontMetrics metrics(lvProblems->font());
    for (int i = 0; i < lvProblems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvProblems->topLevelItem(i);
        // The rectangle is practically unlimited in height, so the result depends on the wrapping
        // width alone.
        const QRect text = metrics.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX),
                                                Qt::TextWordWrap, item->text(1));
        item->setSizeHint(1, QSize(width, text.height() + 4));
    }
    // The new size hints take effect once the rows are laid out again.
    lvProblems->doItemsLayout();
}

bool TfrmCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvProblems->viewport() && event->type() == QEvent::Resize)
        fitRows();
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

bool TfrmCheck::confirmRun(const QList<validation::Problem>& problems) {
    if (problems.isEmpty())
        return true;
    fill(problems);
    lbIntro->setText(tr("The server may not start with these settings:"));
    btnRunAnyway->show();
    btnCancel->show();
    btnOk->hide();
    // Enter must not start a doubtful server by accident, so Cancel is both the default button and
    // the focused one.
    btnCancel->setDefault(true);
    btnCancel->setFocus(Qt::OtherFocusReason);
    return exec() == QDialog::Accepted;
}

void TfrmCheck::showProblems(const QList<validation::Problem>& problems) {
    if (problems.isEmpty()) {
        m_prompter.message(Prompter::Kind::Information, tr("No problems found."));
        return;
    }
    fill(problems);
    lbIntro->setText(tr("These settings may keep the server from starting:"));
    btnRunAnyway->hide();
    btnCancel->hide();
    btnOk->show();
    btnOk->setDefault(true);
    exec();
}
