/*
 * Declares the bot editor window, whose property controls share their names with the fields of
 * m_bots that hold their values.
 */
#pragma once

#include "editors/bots.h"

#include <QDialog>

class Prompter;
class QComboBox;
class QFormLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// "Bot Editor": makes sure of the bot definitions file and holds the properties of one
// bot, shown by Edit and hidden again by Save. The window closes only while compact.
class TfrmBotSetup : public QDialog {
    Q_OBJECT

  public:
    // The prompter is kept by reference and must outlive the window.
    explicit TfrmBotSetup(Prompter& prompter, QWidget* parent = nullptr);

    const Bots& bots() const { return m_bots; }

    void FormActivate();
    bool FormCloseQuery() const;
    void btnEditClick();
    void sbAimChange();
    void sbPerfectChange();
    void sbReachange();
    void sbISPChange();
    void pColorClick();

    // Accepting, rejecting and closing a dialog all end here, so one override can hold the window
    // open.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildProperties();
    // Returns the scroll bar and hands back the label it creates for the number through
    // numberLabel.
    QScrollBar* addPercent(QFormLayout* form, const QString& label, const QString& bar,
                           const QString& number, QLabel*& numberLabel);
    void showColor();
    void centre();

    Prompter& m_prompter;
    Bots m_bots;
    // Decides whether centre may place the window over its parent.
    bool m_editPressed = false;

    // The widgets belong to their Qt parents, which delete them.
    QComboBox* cbBots;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QWidget* pBot;
    QLineEdit* leName;
    QScrollBar* sbAim;
    QLabel* stAim;
    QScrollBar* sbPerfect;
    QLabel* stPerfect;
    QScrollBar* sbReact;
    QLabel* stReact;
    QScrollBar* sbISP;
    QLabel* stISP;
    QFrame* pColor;
    QComboBox* cbSkin;
    QComboBox* cbVoice;
    QLineEdit* lePWO;
    QWidget* pControl;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
