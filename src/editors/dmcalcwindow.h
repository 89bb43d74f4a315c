#pragma once

#include "editors/dmflagscalc.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class ServerDialect;
struct ServerSettings;

// Shows the flag fields as rule boxes, the older server's one field at a time, the newest
// server's three words on tabs, and writes the numbers back however the window closes.
class TfrmDMCalc : public QDialog {
    Q_OBJECT
  public:
    TfrmDMCalc(ServerSettings& settings, const ServerDialect& dialect, QWidget* parent = nullptr);

    // A flags field's "Edit..." button: takes the field's number (word 1 to 3) and shows the
    // window modally at its page, with the boxes of the server version. A field that is no
    // whole number throws ConvertError and shows nothing.
    void edit(int word, const ServerDialect& dialect);

    int editedWord() const { return m_calc.editedWord(); }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Group {
        int word;
        QWidget* box;
        QGridLayout* grid;
        QList<QCheckBox*> boxes;
    };
    // The boxes of the dialect's pages, in place of those of another dialect.
    void build(const ServerDialect& dialect);
    Group makeGroup(const dmflags::Page& page, QWidget* box);
    // Flows the shown boxes into as many columns as the screen's height needs, then centres
    // the window over its parent, or on the screen, wholly on the screen.
    void place();
    void arrange(int columns);
    qsizetype mostBoxes() const;
    void FormActivate();
    void FormClose();
    void cbnohealthClick(int bitValue, bool ticked);
    void showValue();

    DMFlagsCalc m_calc;
    const ServerDialect* m_built = nullptr;
    QWidget* m_pages = nullptr;
    QTabWidget* m_tabs = nullptr; // the newest server's; none for the older one
    QList<Group> m_groups;
    QLabel* stValue;
    QPushButton* btnClose;
};
