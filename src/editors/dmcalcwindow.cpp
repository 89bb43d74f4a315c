/*
 * Runs the modal calculator that turns a flags number into check boxes and back. edit() has m_calc
 * take the number, builds the pages for the dialect, picks the page and places the window before
 * exec(). Showing the window then fills the boxes from m_calc, each click goes to m_calc and
 * refreshes the number, and done() finishes the calculation. m_calc holds the numbers; the boxes
 * only display them. The pages stay between calls until another dialect is asked for.
 */
#include "editors/dmcalcwindow.h"

#include "serverfiles/serverdialect.h"
#include "widgets/windowplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Beyond this the captions would no longer fit across a screen either.
constexpr int kMaxColumns = 4;
// The tabs' words have some thirty bits: columns of this many rows keep them in view
// without a window taller than wide.
constexpr int kTabRows = 11;

} // namespace

TfrmDMCalc::TfrmDMCalc(ServerSettings& settings, const ServerDialect& dialect, QWidget* parent)
    : QDialog(parent), m_calc(settings) {
    setObjectName(QStringLiteral("frmDMCalc"));
    setWindowTitle(tr("DMFlags Calculator"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    stValue = new QLabel(QStringLiteral("0"), this);
    stValue->setObjectName(QStringLiteral("stValue"));
    QFont big = stValue->font();
    big.setPixelSize(24);
    stValue->setFont(big);

    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(stValue, 1);
    bottom->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bottom);
    // The window follows the size hint of its contents and can't be resized by hand, so place()
    // controls its size through the number of columns alone.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    build(dialect);
}

void TfrmDMCalc::build(const ServerDialect& dialect) {
    // Compared by address: the same dialect object keeps its pages, and a different one rebuilds
    // them.
    if (m_built == &dialect)
        return;
    m_built = &dialect;
    // Takes the boxes with it as child widgets, and m_tabs too where that is the same object. The
    // groups and the tab pointer are reset next because they would point to deleted widgets.
    delete m_pages;
    m_groups.clear();
    m_tabs = nullptr;

    const QList<dmflags::Page> pages = dmflags::pages(dialect);
    // The first page decides for the whole list, which must not be empty.
    const bool alone = pages.constFirst().alone;
    if (alone) {
        m_pages = new QWidget(this);
        auto* column = new QVBoxLayout(m_pages);
        column->setContentsMargins(0, 0, 0, 0);
        for (const dmflags::Page& page : pages) {
            auto* box = new QGroupBox(page.title, m_pages);
            column->addWidget(box);
            m_groups << makeGroup(page, box);
        }
    } else {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("pcDMFlags"));
        m_pages = m_tabs;
        for (const dmflags::Page& page : pages) {
            auto* sheet = new QWidget;
            m_tabs->addTab(sheet, page.title);
            m_groups << makeGroup(page, sheet);
        }
        // Connected only after the tabs are in: adding the first one already emits
        // currentChanged(0), when m_groups would still be empty.
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
            m_calc.show(m_groups[index].word);
            showValue();
        });
    }
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pages);
    // makeGroup() leaves the boxes outside the grid; this gives them their first cells.
    arrange(1);
}

// The boxes are created in the order of page.boxes, which FormActivate relies on when it matches
// ticks to boxes by index.
TfrmDMCalc::Group TfrmDMCalc::makeGroup(const dmflags::Page& page, QWidget* box) {
    Group group{page.word, box, new QGridLayout(box), {}};
    box->setObjectName(page.control);
    group.grid->setVerticalSpacing(2);
    for (const dmflags::Box& flag : page.boxes) {
        auto* check = new QCheckBox(flag.caption, box);
        check->setObjectName(flag.control);
        check->setToolTip(flag.hint);
        // clicked() comes from the user only, so setting the boxes adds nothing up.
        connect(check, &QCheckBox::clicked, this,
                [this, bit = flag.value](bool ticked) { cbnohealthClick(bit, ticked); });
        group.boxes << check;
    }
    // The boxes start at the top of a page taller than their own.
    group.grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return group;
}

void TfrmDMCalc::edit(int word, const ServerDialect& dialect) {
    // Done before anything else, so that if it throws, the pages and the window are still as they
    // were.
    m_calc.begin(word, dialect);
    build(dialect);
    // The window's size and place follow from what it shows, so that is chosen before the
    // window is placed.
    for (const Group& group : m_groups) {
        if (!m_tabs)
            group.box->setVisible(group.word == word);
        else if (group.word == word)
            m_tabs->setCurrentWidget(group.box);
    }
    place();
    exec();
}

// Tries growing numbers of columns and stops at the first that fits the height of the screen. If
// even the last is too tall, that one stays.
void TfrmDMCalc::place() {
    const QWidget* over = parentWidget() && parentWidget()->isVisible() ? parentWidget() : nullptr;
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Rounds up: 26 boxes give (26 + 10) / 11 = 3 columns, 22 give 2. The longest page counts,
    // since the tabs share one window size.
    const int fewest = m_tabs ? int((mostBoxes() + kTabRows - 1) / kTabRows) : 1;
    for (int columns = fewest; columns <= kMaxColumns; ++columns) {
        arrange(columns);
        // The layouts keep the sizes they last computed until told otherwise.
        for (const Group& group : m_groups)
            group.box->updateGeometry();
        m_pages->updateGeometry();
        layout()->invalidate();
        if (sizeHint().height() + titleBar <= room)
            break;
    }
    // The final size has to be known before the window can be centred. Keeping it on the screen
    // comes last, as centring over a parent near an edge may push it out.
    adjustSize();
    if (over)
        windowplace::centreOver(*this, *over);
    else
        windowplace::centreOnScreen(*this);
    windowplace::keepOnScreen(*this);
}

qsizetype TfrmDMCalc::mostBoxes() const {
    qsizetype most = 0;
    for (const Group& group : m_groups)
        most = std::max(most, group.boxes.size());
    return most;
}

void TfrmDMCalc::arrange(int columns) {
    // The tabs share one number of rows, so that a short page starts like the others.
    const qsizetype most = mostBoxes();
    for (Group& group : m_groups) {
        const qsizetype count = group.boxes.size();
        // Rounded up as well: 26 boxes in 3 columns make 9 rows, so box 9 starts the second column
        // and box 25 lands in row 7 of the third. A group without boxes skips the loop and never
        // divides by zero rows.
        const qsizetype rows = ((m_tabs ? most : count) + columns - 1) / columns;
        // Column by column, so the boxes still read in bit order from the top down.
        for (qsizetype i = 0; i < count; ++i) {
            group.grid->removeWidget(group.boxes[i]);
            group.grid->addWidget(group.boxes[i], int(i % rows), int(i / rows));
        }
    }
}

void TfrmDMCalc::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

// Close, Escape and the title bar all end here through reject(). The calculation is finished
// before QDialog::done() hides the window, so the work is complete when edit() returns.
void TfrmDMCalc::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmDMCalc::FormClose() {
    m_calc.finish();
}

// Also undoes what an earlier showing left behind, since tabs survive from one edit to the next: a
// word that is available again gets its tab enabled and its tooltip cleared. Boxes of a word not
// taken keep their old ticks, behind a disabled tab or in a hidden group.
void TfrmDMCalc::FormActivate() {
    for (int i = 0; i < m_groups.size(); ++i) {
        const Group& group = m_groups[i];
        if (!m_calc.taken(group.word)) {
            if (m_tabs) {
                m_tabs->setTabEnabled(i, false);
                m_tabs->setTabToolTip(i, m_calc.unavailable(group.word));
            }
            continue;
        }
        if (m_tabs) {
            m_tabs->setTabEnabled(i, true);
            m_tabs->setTabToolTip(i, QString());
        }
        const QList<bool> ticked = m_calc.ticks(group.word);
        for (qsizetype b = 0; b < group.boxes.size(); ++b)
            group.boxes[b]->setChecked(ticked[b]);
    }
    showValue();
}

// Passes on the one bit that changed; the number is not added up again from the boxes.
void TfrmDMCalc::cbnohealthClick(int bitValue, bool ticked) {
    m_calc.click(bitValue, ticked);
    showValue();
}

void TfrmDMCalc::showValue() {
    stValue->setText(QString::number(m_calc.shown()));
}
