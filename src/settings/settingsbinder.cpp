/*
 * Creates controls and joins each to its ServerSettings member by two opposite paths. A signal
 * handler writes the member when the control changes, and a view closure, stored in m_views,
 * copies the member back when show() runs. The closures hold raw control pointers and reach the
 * settings by reference, so both must still exist at each show(). Controls are created without a
 * parent, so the caller has to place them.
 */
#include "settings/settingsbinder.h"

#include "settings/numberedit.h"
#include "settings/settingfields.h"
#include "widgets/passwordedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

using settingfields::Kind;

namespace {

// The kind must match, because the row's member pointers default to null and the caller uses the
// one for its kind. Q_ASSERT checks this in debug builds; a usual release build leaves the check
// out.
const settingfields::Field& fieldOf(const char* name, std::initializer_list<Kind> kinds) {
    const settingfields::Field& field = settingfields::named(name);
    Q_ASSERT(std::find(kinds.begin(), kinds.end(), field.kind) != kinds.end());
    return field;
}

} // namespace

SettingsBinder::SettingsBinder(ServerSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

// Const, yet able to alter the settings: a number's view clamps its field.
void SettingsBinder::show() const {
    for (const auto& view : m_views)
        view();
}

void SettingsBinder::addView(std::function<void()> view) {
    m_views.push_back(std::move(view));
}

QLineEdit* SettingsBinder::text(const char* name) {
    const settingfields::Field& row = fieldOf(name, {Kind::Text, Kind::QuotedText});
    const auto field = row.text;
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    const int limit = row.range.len > 0 ? row.range.len : edit->maxLength();
    edit->setMaxLength(limit);
    connect(edit, &QLineEdit::textChanged, this,
            [this, field](const QString& value) { m_settings.*field = value; });
    // The limit holds for typing only: a longer text from a file is shown whole, and the
    // limit returns once the user's edits make the text fit it.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field, limit](const QString& value) {
        // setMaxLength() cuts a longer text, hence the test. With a limit of 8 and 12 characters
        // from a file, the maximum stays 12 until an edit leaves 8 or fewer.
        if (value.size() <= limit)
            edit->setMaxLength(limit);
        // The edit comes before textChanged; whoever hears of it reads the field.
        m_settings.*field = value;
        emit edited(edit->objectName());
    });
    addView([this, edit, field, limit] {
        // Setting an equal text would drop the cursor position and the undo history.
        if (edit->text() != m_settings.*field) {
            const QSignalBlocker block(edit);
            // The maximum must rise before setText(), which would otherwise cut the text to it.
            edit->setMaxLength(std::max(limit, int((m_settings.*field).size())));
            edit->setText(m_settings.*field);
        }
    });
    return edit;
}

QLineEdit* SettingsBinder::password(const char* name) {
    QLineEdit* edit = text(name);
    hidePasswordText(*edit);
    return edit;
}

QComboBox* SettingsBinder::choice(const char* name, const QStringList& items) {
    const settingfields::Field& row = fieldOf(name, {Kind::Choice});
    Q_ASSERT(items.size() == row.range.max + 1);
    const auto field = row.number;
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    // activated comes from the user's choice, not from setCurrentIndex().
    connect(box, &QComboBox::activated, this,
            [this, field](int index) { m_settings.*field = index; });
    addView([this, box, field] {
        const QSignalBlocker block(box);
        box->setCurrentIndex(m_settings.*field);
    });
    return box;
}

NumberEdit* SettingsBinder::number(const char* name) {
    const settingfields::Field& row = fieldOf(name, {Kind::Number});
    const auto field = row.number;
    const NumberSpec range = row.range;
    auto* edit = new NumberEdit(range);
    edit->setObjectName(QLatin1String(name));
    connect(edit, &QSpinBox::valueChanged, this,
            [this, field](int value) { m_settings.*field = value; });
    // With a range of 0 to 10 and 40 stored, the field becomes 10 first and then the control does.
    addView([this, edit, field, range] {
        // Code may hold a value from a file; the field shows and keeps it within range.
        m_settings.*field = range.clamp(m_settings.*field);
        if (edit->value() != m_settings.*field) {
            const QSignalBlocker block(edit);
            edit->setValue(m_settings.*field);
        }
    });
    return edit;
}

QCheckBox* SettingsBinder::switchBox(const char* name, const QString& caption) {
    const auto field = fieldOf(name, {Kind::Switch}).on;
    return switchBox(name, caption, field, [this, field](bool on) { m_settings.*field = on; });
}

QCheckBox* SettingsBinder::switchBox(const char* name, const QString& caption,
                                     bool ServerSettings::*field,
                                     std::function<void(bool)> toggled) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    // The handler alone carries a toggle into the settings; if it leaves the field as it was, the
    // next show() sets the box back.
    connect(box, &QCheckBox::toggled, this, std::move(toggled));
    addView([this, box, field] {
        const QSignalBlocker block(box);
        box->setChecked(m_settings.*field);
    });
    return box;
}
