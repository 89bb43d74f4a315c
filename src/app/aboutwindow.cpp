/*
 * Builds the modal About box: product name, version and purpose stacked above an OK button.
 */
#include "app/aboutwindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));
    setModal(true);

    auto* product = new QLabel(tr("Tervane"));
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont big = product->font();
    // Relative to the label's own font, so the name follows the user's font size: 10 points become
    // 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(tr("Version %1").arg(QStringLiteral(TERVANE_VERSION)));
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setAlignment(Qt::AlignCenter);

    auto* purpose =
        new QLabel(tr("Launcher and configuration editor for the zserv dedicated server"));
    purpose->setAlignment(Qt::AlignCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The labels and the button box were made without a parent; adding them to the dialog's layout
    // makes the dialog their owner, which deletes them with itself.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(purpose);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // The dialog keeps to its size hint, so it fits longer translations and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
