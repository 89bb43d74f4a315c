#pragma once

#include "settings/serversettings.h"

#include <QObject>

#include <functional>
#include <vector>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;

// Binds controls to the fields of one ServerSettings: each control is named after its
// field, a user edit writes the field at once, and show() pushes every field back to its
// control with the control's signals blocked. The simple settings take their member, kind,
// range and length from the field table, so a control needs only its name.
class SettingsBinder : public QObject {
    Q_OBJECT
  public:
    SettingsBinder(ServerSettings& settings, QObject* parent);

    void show() const;
    // A view of a control bound by its owner, run by show() in order with the others.
    void addView(std::function<void()> view);

    QLineEdit* text(const char* name);
    // The same, its text masked.
    QLineEdit* password(const char* name);
    QComboBox* choice(const char* name, const QStringList& items);
    NumberEdit* number(const char* name);
    QCheckBox* switchBox(const char* name, const QString& caption);
    // A switch outside the table, whose handler runs on every change of its state (also
    // from code) and sets the field through the rules.
    QCheckBox* switchBox(const char* name, const QString& caption, bool ServerSettings::*field,
                         std::function<void(bool)> toggled);

  signals:
    // The user changed the control `control`.
    void edited(const QString& control);

  private:
    ServerSettings& m_settings;
    std::vector<std::function<void()>> m_views;
};
