#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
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

    bool editingDMFlags2() const { return EditingDMFlags2; }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void edit(bool flags2);
    void FormActivate();
    void FormClose();
    void UpdateFlags();
    void UpdateFlags2();
    void setBoxes(bool flags2, qint64 value);
    void cbnohealthClick(int bitValue, bool ticked);
    void showValue(qint64 value);

    ServerSettings& m_settings;
    bool EditingDMFlags2 = false;
    qint64 DMFlagsValue = 0;
    qint64 DMFlags2Value = 0;
    qint64 m_shown = 0;

    QGroupBox* gbDMFLAGS;
    QGroupBox* gbDMFLAGS2;
    QList<QCheckBox*> m_boxes;
    QList<QCheckBox*> m_boxes2;
    QLabel* stValue;
    QPushButton* btnClose;
};
