/*
 * Builds a dialog with one grid row for each remote console slot, holding a password and the
 * commands allowed with it. Text typed into a field goes into m_settings at once, so closing the
 * dialog copies nothing. In the other direction showSettings() fills the fields from m_settings,
 * when the dialog is built and after Clear. OK and Cancel close it through accept and reject.
 */
#include "editors/advrconwindow.h"

#include "widgets/passwordedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Two command fields have always been named in lower case; other code finds them so.
QString commandsName(int slot) {
    // Slots count from 1 here, so the names are "edtCmds1", "edtcmds2", "edtCmds3" and so on; a
    // lookup by object name is case-sensitive.
    if (slot == 2 || slot == 9)
        return QStringLiteral("edtcmds%1").arg(slot);
    return QStringLiteral("edtCmds%1").arg(slot);
}

} // namespace

TfrmAdvRcon::TfrmAdvRcon(ServerSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmAdvRcon"));
    setWindowTitle(tr("Additional Remote Console Access"));
    // CustomizeWindowHint drops the default window decorations, leaving just the title and the
    // close button asked for here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* grid = new QGridLayout;
    lbPass = new QLabel(tr("Password"), this);
    lbPass->setObjectName(QStringLiteral("lbPass"));
    lbCMDS = new QLabel(tr("Allowed commands"), this);
    lbCMDS->setObjectName(QStringLiteral("lbCMDS"));
    for (QLabel* title : {lbPass, lbCMDS}) {
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }
    grid->addWidget(lbPass, 0, 1);
    grid->addWidget(lbCMDS, 0, 2);

    for (int i = 0; i < ServerSettings::kRconSlots; ++i) {
        // Labels, object names and grid rows count from 1, the arrays from 0: RCON 1 is index 0
        // and sits in grid row 1, below the headings in row 0.
        const int slot = i + 1;
        const auto index = static_cast<std::size_t>(i);
        lbRcon[index] = new QLabel(tr("RCON %1:").arg(slot), this);
        lbRcon[index]->setObjectName(QStringLiteral("lbRcon%1").arg(slot));
        edtRcon[index] = new QLineEdit(this);
        edtRcon[index]->setObjectName(QStringLiteral("edtRcon%1").arg(slot));
        hidePasswordText(*edtRcon[index]);
        edtRcon[index]->setMinimumWidth(140);
        edtCmds[index] = new QLineEdit(this);
        edtCmds[index]->setObjectName(commandsName(slot));
        edtCmds[index]->setMinimumWidth(280);
        // textEdited comes only from the user's edits, unlike textChanged, so the setText() calls
        // of showSettings() do not write back into the settings. The index is captured by value,
        // as it is gone when the slot runs.
        connect(edtRcon[index], &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_settings.rconPasswords[index] = text; });
        connect(edtCmds[index], &QLineEdit::textEdited, this,
                [this, index](const QString& text) { m_settings.rconCommands[index] = text; });
        grid->addWidget(lbRcon[index], slot, 0);
        grid->addWidget(edtRcon[index], slot, 1);
        grid->addWidget(edtCmds[index], slot, 2);
    }

    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnClear = new QPushButton(tr("Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    // Buttons in a dialog are auto-default and would take the Enter key while focused; without it
    // Enter stays with OK.
    btnClear->setAutoDefault(false);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClear, &QPushButton::clicked, this, &TfrmAdvRcon::btnClearClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last, as it needs the fields of every slot to exist.
    showSettings();
}

// Counts by edtRcon alone, so the commands and both settings arrays must have at least as many
// entries.
void TfrmAdvRcon::showSettings() {
    for (std::size_t i = 0; i < edtRcon.size(); ++i) {
        edtRcon[i]->setText(m_settings.rconPasswords[i]);
        edtCmds[i]->setText(m_settings.rconCommands[i]);
    }
}

void TfrmAdvRcon::btnClearClick() {
    // The settings are emptied first and the fields follow from them; clearing only the fields by
    // code would leave the stored values in place.
    m_settings.rconPasswords = {};
    m_settings.rconCommands = {};
    showSettings();
}
