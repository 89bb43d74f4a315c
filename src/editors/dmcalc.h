#pragma once

#include "editors/dmflagscalc.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
struct ServerSettings;

// Shows one of the two flag fields as a column of rule boxes and writes the number back into
// the field however the window closes.
class TfrmDMCalc : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmDMCalc(ServerSettings& settings, QWidget* parent = nullptr);

    // The main window's two "Edit..." buttons: take the field's number, then show the window
    // modally. A field that is no whole number throws ConvertError and shows nothing.
    void editDMFlags();
    void editDMFlags2();

    bool editingDMFlags2() const { return m_calc.editingFlags2(); }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Group {
        QGroupBox* box;
        QGridLayout* grid;
        QList<QCheckBox*> boxes;
    };
    Group makeGroup(bool flags2);
    void edit(bool flags2);
    // Flows the shown group's boxes into as many columns as the screen's height needs, then
    // centres the window over its parent, or on the screen, wholly on the screen.
    void place();
    void arrange(Group& group, int columns);
    void FormActivate();
    void FormClose();
    void cbnohealthClick(int bitValue, bool ticked);
    void showValue();

    DMFlagsCalc m_calc;
    Group gbDMFLAGS;
    Group gbDMFLAGS2;
    QLabel* stValue;
    QPushButton* btnClose;
};
