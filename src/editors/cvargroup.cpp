/*
 * Shows the CVAR overrides of the server settings as three entry fields above a list with its
 * buttons. Typing goes straight into m_settings, and the buttons let cvarlist change m_settings;
 * showSettings then copies the result back to the controls. The settings are thus the only source,
 * and code that changes them elsewhere must call showSettings to make it visible.
 */
#include "editors/cvargroup.h"

#include "app/listitems.h"

#include "editors/cvarlist.h"
#include "settings/serversettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Limits what can be typed and also sets the minimum width of the fields.
constexpr int kFieldLength = 8;
} // namespace

CvarGroup::CvarGroup(ServerSettings& settings, QWidget* parent)
    : QGroupBox(parent), m_settings(settings) {
    setObjectName(QStringLiteral("gbCvars"));
    setTitle(tr("CVAR Overrides"));

    auto* grid = new QGridLayout(this);
    // Builds one captioned field. The member pointer says which setting it edits, so one lambda
    // serves all three columns.
    auto field = [this, grid](const QString& caption, const char* name,
                              QString ServerSettings::*value, int column) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(kFieldLength);
        // Wide enough for the longest value, not the default width of an edit.
        edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) *
                              (kFieldLength + 1));
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        // textEdited reports typing only, not setText, so showSettings does not write back to the
        // settings. A stored value longer than eight characters is shown cut but stays whole until
        // the user edits it.
        connect(edit, &QLineEdit::textEdited, this,
                [this, value](const QString& text) { m_settings.*value = text; });
        grid->addWidget(label, 0, column);
        grid->addWidget(edit, 1, column);
        return edit;
    };
    leCvarMap = field(tr("Map:"), "leCvarMap", &ServerSettings::leCvarMap, 0);
    leCvarCvar = field(tr("Variable:"), "leCvarCvar", &ServerSettings::leCvarCvar, 1);
    leCvarValue = field(tr("New Value:"), "leCvarValue", &ServerSettings::leCvarValue, 2);

    lbCvars = new QListWidget(this);
    lbCvars->setObjectName(QStringLiteral("lbCvars"));
    lbCvars->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list takes the room the page gives it, not its default size.
    lbCvars->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The Ignored policy drops the list's own size hint, so this keeps it from being squeezed to
    // nothing.
    lbCvars->setMinimumHeight(100);

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Enter in a field adds nothing.
        b->setAutoDefault(false);
        return b;
    };
    btnAddCvar = button(tr("Add"), "btnAddCvar");
    btnRemCvar = button(tr("Remove"), "btnRemCvar");
    btnClearCvars = button(tr("Clear"), "btnClearCvars");
    connect(btnAddCvar, &QPushButton::clicked, this, &CvarGroup::btnAddCvarClick);
    connect(btnRemCvar, &QPushButton::clicked, this, &CvarGroup::btnRemCvarClick);
    connect(btnClearCvars, &QPushButton::clicked, this, &CvarGroup::btnClearCvarsClick);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAddCvar);
    buttons->addWidget(btnRemCvar);
    buttons->addWidget(btnClearCvars);
    buttons->addStretch();

    // Spans the three field columns; the buttons get a fourth column of their own.
    grid->addWidget(lbCvars, 2, 0, 1, 3);
    grid->addLayout(buttons, 2, 3);

    // Comes last, since it needs the fields and the list to exist.
    showSettings();
}

void CvarGroup::showSettings() {
    for (auto [edit, value] : {std::pair{leCvarMap, &m_settings.leCvarMap},
                               std::pair{leCvarCvar, &m_settings.leCvarCvar},
                               std::pair{leCvarValue, &m_settings.leCvarValue}}) {
        // Setting the same text again would move the cursor to the end and clear the undo history.
        if (edit->text() != *value)
            edit->setText(*value);
    }
    showItems(*lbCvars, m_settings.lbCvars);
}

void CvarGroup::btnAddCvarClick() {
    cvarlist::add(m_settings);
    showSettings();
}

void CvarGroup::btnRemCvarClick() {
    // Several rows can be selected, and selectedIndexes returns them in no particular order. The
    // row numbers are collected before the settings change and the list is shown anew.
    QList<int> rows;
    for (const QModelIndex& index : lbCvars->selectionModel()->selectedIndexes())
        rows << index.row();
    cvarlist::removeSelected(m_settings, rows);
    showSettings();
}

void CvarGroup::btnClearCvarsClick() {
    cvarlist::clear(m_settings);
    showSettings();
}
