#include "editors/dmcalc.h"

#include "editors/dmflags.h"
#include "platform/convert.h"
#include "settings/serversettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDMCalc::TfrmDMCalc(ServerSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmDMCalc"));
    setWindowTitle(tr("DMFlags Calculator"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto makeGroup = [this](bool flags2, QList<QCheckBox*>& boxes) {
        auto* group = new QGroupBox(flags2 ? tr("DMFLAGS 2") : tr("DMFLAGS"), this);
        group->setObjectName(flags2 ? QStringLiteral("gbDMFLAGS2") : QStringLiteral("gbDMFLAGS"));
        auto* column = new QVBoxLayout(group);
        column->setSpacing(2);
        for (const DMFlag& flag : dmflags::group(flags2)) {
            auto* box = new QCheckBox(tr(flag.caption), group);
            box->setObjectName(QLatin1String(flag.control));
            box->setToolTip(QLatin1String(flag.hint));
            // clicked() comes from the user only, so setting the boxes adds nothing up.
            connect(box, &QCheckBox::clicked, this,
                    [this, bit = flag.value](bool ticked) { cbnohealthClick(bit, ticked); });
            column->addWidget(box);
            boxes << box;
        }
        return group;
    };
    gbDMFLAGS = makeGroup(false, m_boxes);
    gbDMFLAGS2 = makeGroup(true, m_boxes2);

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
    layout->addWidget(gbDMFLAGS);
    layout->addWidget(gbDMFLAGS2);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmDMCalc::editDMFlags() {
    edit(false);
}

void TfrmDMCalc::editDMFlags2() {
    edit(true);
}

void TfrmDMCalc::edit(bool flags2) {
    EditingDMFlags2 = flags2;
    if (flags2)
        DMFlags2Value = convert::strToInt(m_settings.edtDMFlags2);
    else
        DMFlagsValue = convert::strToInt(m_settings.edtDMFlags);
    exec();
}

void TfrmDMCalc::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TfrmDMCalc::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmDMCalc::FormActivate() {
    gbDMFLAGS->setVisible(!EditingDMFlags2);
    gbDMFLAGS2->setVisible(EditingDMFlags2);
    if (EditingDMFlags2)
        UpdateFlags2();
    else
        UpdateFlags();
}

void TfrmDMCalc::UpdateFlags() {
    setBoxes(false, DMFlagsValue);
}

void TfrmDMCalc::UpdateFlags2() {
    setBoxes(true, DMFlags2Value);
}

void TfrmDMCalc::setBoxes(bool flags2, qint64 value) {
    const QList<QCheckBox*>& boxes = flags2 ? m_boxes2 : m_boxes;
    const QList<bool> ticked = dmflags::ticks(dmflags::group(flags2), value);
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(ticked[i]);
    showValue(value);
}

void TfrmDMCalc::cbnohealthClick(int bitValue, bool ticked) {
    showValue(dmflags::click(m_shown, bitValue, ticked));
}

void TfrmDMCalc::showValue(qint64 value) {
    m_shown = value;
    stValue->setText(QString::number(value));
}

void TfrmDMCalc::FormClose() {
    if (EditingDMFlags2) {
        m_settings.edtDMFlags2 = stValue->text();
        DMFlags2Value = m_shown;
    } else {
        m_settings.edtDMFlags = stValue->text();
        DMFlagsValue = m_shown;
    }
}
