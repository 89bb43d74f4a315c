/*
 * Runs a modal window in which check boxes switch single bits of one number. Both box groups are
 * built once in the constructor; edit() then has m_calc take the number, shows the matching group,
 * fits the window to the screen and enters the event loop. Showing the window sets the ticks, a
 * click changes the number in m_calc and the label, and done() writes the number back. The field
 * must be chosen in m_calc before the window is shown, since placing and ticking both ask it which
 * group is edited.
 */
#include "editors/dmcalc.h"

#include "editors/windowplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Beyond this the captions would no longer fit across a screen either.
constexpr int kMaxColumns = 4;

} // namespace

TfrmDMCalc::TfrmDMCalc(ServerSettings& settings, QWidget* parent)
    : QDialog(parent), m_calc(settings) {
    setObjectName(QStringLiteral("frmDMCalc"));
    setWindowTitle(tr("DMFlags Calculator"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    gbDMFLAGS = makeGroup(false);
    gbDMFLAGS2 = makeGroup(true);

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
    layout->addWidget(gbDMFLAGS.box);
    layout->addWidget(gbDMFLAGS2.box);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Boxes are created in the order of dmflags::group(), so box i stands for flag i; FormActivate
// relies on this when it applies the ticks by index.
TfrmDMCalc::Group TfrmDMCalc::makeGroup(bool flags2) {
    Group group;
    group.box = new QGroupBox(flags2 ? tr("DMFLAGS 2") : tr("DMFLAGS"), this);
    group.box->setObjectName(flags2 ? QStringLiteral("gbDMFLAGS2") : QStringLiteral("gbDMFLAGS"));
    group.grid = new QGridLayout(group.box);
    group.grid->setVerticalSpacing(2);
    for (const DMFlag& flag : dmflags::group(flags2)) {
        auto* box = new QCheckBox(tr(flag.caption), group.box);
        box->setObjectName(QLatin1String(flag.control));
        box->setToolTip(QLatin1String(flag.hint));
        // clicked() comes from the user only, so setting the boxes adds nothing up.
        connect(box, &QCheckBox::clicked, this,
                [this, bit = flag.value](bool ticked) { cbnohealthClick(bit, ticked); });
        group.boxes << box;
    }
    arrange(group, 1);
    return group;
}

void TfrmDMCalc::editDMFlags() {
    edit(false);
}

void TfrmDMCalc::editDMFlags2() {
    edit(true);
}

void TfrmDMCalc::edit(bool flags2) {
    m_calc.begin(flags2);
    // The window's size and place follow from the group it shows, so that group is chosen
    // before the window is placed.
    gbDMFLAGS.box->setVisible(!flags2);
    gbDMFLAGS2.box->setVisible(flags2);
    place();
    exec();
}

void TfrmDMCalc::place() {
    // A missing or hidden parent gives nothing to centre over, so the primary screen is used
    // instead.
    const QWidget* over = parentWidget() && parentWidget()->isVisible() ? parentWidget() : nullptr;
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
    // sizeHint() leaves out the window frame, so the title bar's height is added before comparing
    // with the screen.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    Group& group = m_calc.editingFlags2() ? gbDMFLAGS2 : gbDMFLAGS;
    // Stops at the first column count that fits; if none does, the boxes stay in four columns. The
    // 26 boxes of DMFLAGS2 take 26, 13, 9 and 7 rows in turn.
    for (int columns = 1; columns <= kMaxColumns; ++columns) {
        arrange(group, columns);
        // The layouts keep the sizes they last computed until told otherwise.
        group.box->updateGeometry();
        layout()->invalidate();
        if (sizeHint().height() + titleBar <= room)
            break;
    }
    adjustSize();
    if (over)
        windowplace::centreOver(*this, *over);
    else
        windowplace::centreOnScreen(*this);
    windowplace::keepOnScreen(*this);
}

void TfrmDMCalc::arrange(Group& group, int columns) {
    const int count = int(group.boxes.size());
    // Rounds up: 26 boxes in 4 columns give (26 + 3) / 4 = 7 rows, so box 7 starts the second
    // column at row 0 and the last column holds 5.
    const int rows = (count + columns - 1) / columns;
    // Column by column, so the boxes still read in bit order from the top down.
    for (int i = 0; i < count; ++i) {
        group.grid->removeWidget(group.boxes[i]);
        group.grid->addWidget(group.boxes[i], i % rows, i / rows);
    }
}

void TfrmDMCalc::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

// QDialog's accept(), reject() and the title bar's close button all end in done(), so writing back
// here covers each of them.
void TfrmDMCalc::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmDMCalc::FormClose() {
    m_calc.finish();
}

void TfrmDMCalc::FormActivate() {
    const bool flags2 = m_calc.editingFlags2();
    gbDMFLAGS.box->setVisible(!flags2);
    gbDMFLAGS2.box->setVisible(flags2);
    const QList<QCheckBox*>& boxes = (flags2 ? gbDMFLAGS2 : gbDMFLAGS).boxes;
    // The ticks follow from the number begin() took, while the label shows the number itself: -1
    // ticks no box but still reads -1.
    const QList<bool> ticked = m_calc.ticks();
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(ticked[i]);
    showValue();
}

void TfrmDMCalc::cbnohealthClick(int bitValue, bool ticked) {
    m_calc.click(bitValue, ticked);
    showValue();
}

void TfrmDMCalc::showValue() {
    stValue->setText(QString::number(m_calc.shown()));
}
