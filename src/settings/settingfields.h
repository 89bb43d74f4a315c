#pragma once

#include "settings/numberfield.h"
#include "settings/serversettings.h"

#include <span>
#include <string_view>

// The simple settings: each is one field of ServerSettings, shown by one control of the
// same name and, where the settings config holds it, written and read as one line of its
// kind. A row holds the field's start value, and whether a Save writes it. Settings whose
// line or control needs rules of its own are not in the table and keep their own code.
namespace settingfields {

enum class Kind {
    Text,       // the line holds the text as it is
    QuotedText, // the line holds the text in double quotes
    Number,     // a number field with its range
    Switch,     // "0" or "1"
    Choice,     // the index of the item chosen
    List,       // lines a window keeps; no config line
};

struct Field {
    const char* name;
    Kind kind;
    QString ServerSettings::*text = nullptr;
    int ServerSettings::*number = nullptr;
    bool ServerSettings::*on = nullptr;
    QStringList ServerSettings::*list = nullptr;
    // The settings config command with its trailing space; null when the file lacks it.
    // Which versions know it is the settings table's to say (servervariables).
    const char* command = nullptr;
    // Number: the field's range. Choice: 0 up to the last item. Text: `len` is the most
    // characters typed, 0 for the control's own limit.
    NumberSpec range{};
    // The value a new ServerSettings holds: `startText` for a text, `start` for a number or
    // a choice, 0 or 1 for a switch; a list starts empty.
    int start = 0;
    const char16_t* startText = u"";
    // Whether a Save writes the field, so that a change of it is a change to save.
    bool saved = true;
};

// In the settings config's order for the rows that have a command.
std::span<const Field> all();
// The row of the control `name`; the name must be in the table.
const Field& named(std::string_view name);
// A text field's start value.
QString startText(const Field& field);
// Sets the field of `settings` to the row's start value.
void setStart(ServerSettings& settings, const Field& field);
// Puts onto `onto` each typed field (text or number) that `edited` changed from `before`:
// what the user typed while `onto` was filled from elsewhere stays typed.
void carryTyped(const ServerSettings& before, const ServerSettings& edited, ServerSettings& onto);

} // namespace settingfields
