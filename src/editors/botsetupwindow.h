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

// "Bot Editor": lists the bots of the bot definitions file the server reads; New and Edit
// show the properties of a bot, Save writes them to the file and hides them again, Delete
// removes the chosen bot. Closing while a bot is open asks what becomes of its changes.
class TfrmBotSetup : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmBotSetup(Prompter& prompter, QWidget* parent = nullptr);

    const Bots& bots() const { return m_bots; }

    void FormActivate();
    // Whether the window may close; asks first when the bot open in it was changed.
    bool FormCloseQuery();
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void cbBotsChange(int index);
    void sbAimChange();
    void sbPerfectChange();
    void sbReachange();
    void sbISPChange();
    void pColorClick();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildProperties();
    QScrollBar* addPercent(QFormLayout* form, const QString& label, const QString& bar,
                           const QString& number, QLabel*& numberLabel);
    void showColor();
    void showFields();
    void setExpanded(bool expand);
    void centre();
    void showFileName();
    void loadFile();
    void fillList(qsizetype current);
    // False when the bot was not saved (no name, the user declined, or the write failed).
    bool saveBot();
    // Writes `file` when the file on disk was read, or the user agrees to replace it.
    bool writeFile(const BotFile& file);

    Prompter& m_prompter;
    Bots m_bots;
    bool m_editPressed = false;
    QString m_fileName;
    BotFile m_file;
    // Why the file on disk could not be read; empty when it was.
    QString m_fileProblem;
    // The bot the fields were filled from, and where it is in the file (-1: a new bot).
    Bot m_shown;
    qsizetype m_editing = -1;

    QComboBox* cbBots;
    QLabel* stFile;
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
