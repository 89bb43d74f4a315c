#pragma once

#include <QDialog>
#include <QSet>
#include <QTimer>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTreeView;
class ServerDialect;
class ServerVariablesFilter;
class ServerVariablesModel;
struct ServerSettings;

// Every setting of the server version, in its groups, beside the main window: a search by
// name and meaning, a value editor of each setting's kind, the server's default and a mark
// where the value differs from it. It edits the settings the main window shows, so a value
// set here is the one its pages show. It stays open while the pages are edited: it reads the
// values again after each key or click in another window, and the main window calls
// showSettings() after every change made by code.
class TfrmServerVariables : public QDialog {
    Q_OBJECT
  public:
    TfrmServerVariables(ServerSettings& settings, const ServerDialect& dialect,
                        QWidget* parent = nullptr);

    // The settings changed elsewhere, or the server version did.
    void showSettings(const ServerDialect& dialect);
    // Says `text` below the list: what a step did, why a value was refused.
    void say(const QString& text);

    // The current row back to the server's default.
    void btnResetClick();

  signals:
    // A value was set here.
    void edited(const QString& name);
    // A Reset of a row replaced `before`: a step that can be undone; `said` tells of it.
    void reset(const ServerSettings& before, const QString& said);
    // Ctrl+Z where no text field has an undo of its own.
    void undoRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applySearch(const QString& text);
    // Expands and spans the group rows after the rows shown changed.
    void showGroups();
    void goToFirstMatch();
    void showCurrent();
    QModelIndex currentSetting() const;

    ServerSettings& m_settings;
    ServerVariablesModel* m_model;
    ServerVariablesFilter* m_filter;
    QSet<QString> m_collapsed; // groups the user closed, kept while nothing is searched
    bool m_showingGroups = false;
    QTimer m_readSoon; // after an edit in another window, once it has been handled

    QLineEdit* edtSearch;
    QLabel* lblCount;
    QTreeView* tvVariables;
    QLabel* lblDetails;
    QLabel* lblSaid;
    QPushButton* btnReset;
    QPushButton* btnClose;
};
