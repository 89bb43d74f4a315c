#pragma once

#include <QGroupBox>
#include <QHash>
#include <QList>

#include <functional>

class Prompter;
class QLabel;
class ServerDialect;
class SettingsBinder;
struct ServerSettings;

namespace serverfiles {
struct ForcedValue;
}

// A group of the main window's pages, where the controls of its settings are made. The
// simple fields are bound through the window's SettingsBinder, which writes each user edit
// at once and shows the fields again; the group writes the edits of the controls it binds
// itself straight into the settings as well, and shows those controls in fill().
class PageGroup : public QGroupBox {
    Q_OBJECT
  public:
    // Shows the controls the binder does not: their values and enabled states.
    virtual void fill(const ServerSettings& settings);
    // Enables and offers what the server version has.
    virtual void setUpFor(const ServerDialect& dialect);
    // The values the server forces, beside the controls they are for.
    void showForced(const QList<serverfiles::ForcedValue>& forced);

    // The tip of a control whose setting `dialect` does not have.
    static QString lackingTip(const ServerDialect& dialect);

  signals:
    // A step of the group changed more than its control's own field: the window shows all.
    void changedMany();

  protected:
    PageGroup(const QString& title, const char* name, SettingsBinder& fields,
              ServerSettings& settings, Prompter& prompter);

    SettingsBinder& fields() const { return m_fields; }
    ServerSettings& settings() const { return m_settings; }
    // Runs a step of a user action as the window runs its handlers: a failure is shown.
    void guarded(const std::function<void()>& step);
    // The label beside `control` that says when the server forces its value.
    QLabel* forcedNote(const char* control);

  private:
    SettingsBinder& m_fields;
    ServerSettings& m_settings;
    Prompter& m_prompter;
    QHash<QString, QLabel*> m_forcedNotes; // by control
};
