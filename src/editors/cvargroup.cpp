/*
 * Keeps the widgets for composing per-map variable lines in step with the server settings, which
 * hold the real data. Typing goes straight into the settings through textChanged; the buttons hand
 * the settings to the functions of cvarlist, and showSettings then copies the outcome back into
 * the widgets. Nothing here watches the settings, so code that changes them elsewhere has to call
 * showSettings afterwards. The settings, the prompter and the dialect are only referred to, not
 * owned, and must outlive the group.
 */
#include "editors/cvargroup.h"

#include "editors/cvarlist.h"
#include "platform/prompter.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "widgets/listitems.h"

#include <QCompleter>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

// Until setDialect is called, values are quoted as the newest server expects, so m_dialect is
// never null.
CvarGroup::CvarGroup(ServerSettings& settings, Prompter& prompter, QWidget* parent)
    : QGroupBox(parent), m_settings(settings), m_prompter(prompter),
      m_dialect(&ServerDialect::newest()) {
    setObjectName(QStringLiteral("gbCvars"));
    setTitle(tr("CVAR Overrides"));

    auto* grid = new QGridLayout(this);
    // Each field at least `shown` pixels of text wide, not the default width of an edit; a
    // longer text scrolls.
    auto field = [this, grid](const QString& caption, const char* name,
                              QString ServerSettings::*value, int column, int length, int shown) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(length);
        // Ignored drops the edit's own width hint, which leaves the column minimum set below to
        // decide how narrow the field may get. With 8 characters of 7 pixels, `shown` is 56 and
        // the column at least 70.
        edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The column, not the edit: the grid sizes its columns by their own minimum only.
        grid->setColumnMinimumWidth(column, shown + 2 * edit->fontMetrics().averageCharWidth());
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        // Also a name the completer puts in.
        connect(edit, &QLineEdit::textChanged, this,
                [this, value](const QString& text) { m_settings.*value = text; });
        grid->addWidget(label, 0, column);
        grid->addWidget(edit, 1, column);
        return edit;
    };
    // The column is as wide as the widest offered name, while the length limit comes from
    // variableLength(), which counts the internal names too. An internal name can therefore still
    // be typed in full, though it isn't offered.
    const QStringList offered = cvarlist::offeredNames();
    int widestName = 0;
    for (const QString& name : offered)
        widestName = std::max(widestName, fontMetrics().horizontalAdvance(name));
    const int lumpName = fontMetrics().averageCharWidth() * cvarlist::kMapLength;
    leCvarMap = field(tr("Map:"), "leCvarMap", &ServerSettings::leCvarMap, 0, cvarlist::kMapLength,
                      lumpName);
    leCvarCvar = field(tr("Variable:"), "leCvarCvar", &ServerSettings::leCvarCvar, 1,
                       cvarlist::variableLength(), widestName);
    // The value takes the room left.
    leCvarValue = field(tr("New Value:"), "leCvarValue", &ServerSettings::leCvarValue, 2,
                        cvarlist::kValueLength, lumpName);
    grid->setColumnStretch(2, 1);

    // Any part of a name finds it: most begin with "sv_".
    auto* names = new QCompleter(offered, leCvarCvar);
    names->setCaseSensitivity(Qt::CaseInsensitive);
    names->setFilterMode(Qt::MatchContains);
    leCvarCvar->setCompleter(names);

    lbCvars = new QListWidget(this);
    lbCvars->setObjectName(QStringLiteral("lbCvars"));
    lbCvars->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list takes the room the page gives it, not its default size.
    lbCvars->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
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

    // The list spans the three field columns; the buttons get a fourth column of their own beside
    // it.
    grid->addWidget(lbCvars, 2, 0, 1, 3);
    grid->addLayout(buttons, 2, 3);

    // Comes last because it reads the three edits and the list, which must exist by then.
    showSettings();
}

// Safe to call at any time after construction, also when nothing changed.
void CvarGroup::showSettings() {
    for (auto [edit, value] : {std::pair{leCvarMap, &m_settings.leCvarMap},
                               std::pair{leCvarCvar, &m_settings.leCvarCvar},
                               std::pair{leCvarValue, &m_settings.leCvarValue}}) {
        // An unchanged text is left alone, since setText() would move the cursor to the end and
        // drop the selection and the undo history.
        if (edit->text() != *value) {
            // Keeps textChanged from running the lambda that writes to the settings. Showing a
            // text thus can't alter the setting, not even when the edit cuts it to its maximum
            // length.
            const QSignalBlocker block(edit);
            edit->setText(*value);
        }
    }
    showItems(*lbCvars, m_settings.lbCvars);
}

// An empty field also gives an empty problem, so that click adds nothing and shows no message. The
// fields keep their text either way, ready for a similar line or a correction.
void CvarGroup::btnAddCvarClick() {
    const QString problem = cvarlist::add(m_settings, *m_dialect);
    showSettings();
    if (!problem.isEmpty())
        m_prompter.message(Prompter::Kind::Warning, problem, title());
}

// Works by row and not by text, so one of two equal lines can be removed alone. The rows fit
// settings.lbCvars only while the list mirrors it, which is why each button handler ends its
// change with showSettings. They come in the order of the selection, not necessarily ascending.
void CvarGroup::btnRemCvarClick() {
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
