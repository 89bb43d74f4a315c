/*
 * Shows the FTP connection settings in a fixed-size dialog and keeps its controls in step with the
 * model in m_model. The constructor builds the controls, loads the model and copies it into them;
 * from then on a changed control sends the whole set back through takeSettings(). OK saves, Cancel
 * restores the snapshot in m_openedWith, and the close box or Escape goes by the model's
 * closeQuery(). Whichever way the dialog ends, FormClose() applies the model first; a failed save
 * or a refused close keeps it open.
 */
#include "ftp/ftpsetupwindow.h"

#include "platform/keystore.h"
#include "platform/prompter.h"
#include "widgets/guard.h"
#include "widgets/passwordedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

// Takes the password key from the user's key store and leaves the rest to the other constructor.
TfrmFTPSetup::TfrmFTPSetup(Prompter& prompter, FtpClient& mainFtp, QWidget* parent)
    : TfrmFTPSetup(prompter, mainFtp, &keystore::userKey, parent) {}

TfrmFTPSetup::TfrmFTPSetup(Prompter& prompter, FtpClient& mainFtp,
                           PasswordProtector::KeySource keySource, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_model(prompter, mainFtp, std::move(keySource)) {
    setObjectName(QStringLiteral("frmFTPSetup"));
    setWindowTitle(tr("FTP Connection Setup"));
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close box
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // FormCreate() writes the loaded settings into the controls, so they have to exist first.
    buildControls();
    FormCreate();
}

void TfrmFTPSetup::buildControls() {
    auto* form = new QFormLayout(this);
    // The window follows the layout's size hint and can't be dragged to another size.
    form->setSizeConstraint(QLayout::SetFixedSize);
    const auto edit = [this, form](const char* name, const QString& label, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(220);
        if (secret)
            hidePasswordText(*e);
        form->addRow(label, e);
        return e;
    };
    // Given a plain string, addRow() would make a label of its own without an object name, so the
    // label is built here and tied to the spin box as its buddy.
    const auto spin = [this, form](const char* name, const char* labelName, const QString& label,
                                   int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // The range goes first: a new QSpinBox ends at 99, so a port of 8021 set before it would
        // be cut to 99 and stay there.
        s->setRange(FtpSettings::kPortMin, FtpSettings::kPortMax);
        s->setValue(value);
        auto* l = new QLabel(label, this);
        l->setObjectName(QLatin1String(labelName));
        l->setBuddy(s);
        form->addRow(l, s);
        return s;
    };
    const FtpSettings defaults;
    leServer = edit("leServer", tr("Server:"), false);
    lePath = edit("lePath", tr("Path to file:"), false);
    lePath->setPlaceholderText(tr("the ban list file on the server, e.g. /zd/bans.txt"));
    lePath->setToolTip(tr("The ban list file's path on the FTP server, its name included: "
                          "Save in the remote ban list editor uploads to it."));
    sePort = spin("sePort", "lbPort", tr("TCP Port:"), defaults.sePort);
    leUsername = edit("leUsername", tr("Username:"), false);
    lePassword = edit("lePassword", tr("Password:"), true);
    cbPassive = new QCheckBox(tr("Passive mode"), this);
    cbPassive->setObjectName(QStringLiteral("cbPassive"));
    cbPassive->setToolTip(tr("Over TLS, libcurl before 8.0 transfers in passive mode whether "
                             "this is ticked or not."));
    form->addRow(QString(), cbPassive);
    cbUseTls = new QComboBox(this);
    cbUseTls->setObjectName(QStringLiteral("cbUseTls"));
    cbUseTls->addItems(FtpSettings::useTlsItems());
    cbUseTls->setToolTip(tr("Required: the log-in and the transfers go only over TLS (AUTH "
                            "TLS).\nWhen offered: over TLS where the server offers it, else in "
                            "clear.\nNever: in clear, the password readable on the network."));
    auto* lbUseTls = new QLabel(tr("Use TLS:"), this);
    lbUseTls->setObjectName(QStringLiteral("lbUseTls"));
    lbUseTls->setBuddy(cbUseTls);
    form->addRow(lbUseTls, cbUseTls);
    leCaFile = new QLineEdit(this);
    leCaFile->setObjectName(QStringLiteral("leCaFile"));
    leCaFile->setPlaceholderText(tr("the system's authorities"));
    leCaFile->setToolTip(tr("The certificate (PEM) of the authority that signed the server's "
                            "certificate; empty: the system's authorities."));
    btnCaFile = new QToolButton(this);
    btnCaFile->setObjectName(QStringLiteral("btnCaFile"));
    btnCaFile->setText(QStringLiteral("..."));
    connect(btnCaFile, &QToolButton::clicked, this, &TfrmFTPSetup::chooseCaFile);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(leCaFile);
    caRow->addWidget(btnCaFile);
    auto* lbCaFile = new QLabel(tr("CA certificate:"), this);
    lbCaFile->setObjectName(QStringLiteral("lbCaFile"));
    lbCaFile->setBuddy(leCaFile);
    form->addRow(lbCaFile, caRow);
    cbProxyTypes = new QComboBox(this);
    cbProxyTypes->setObjectName(QStringLiteral("cbProxyTypes"));
    cbProxyTypes->addItems(FtpSettings::proxyTypeItems());
    auto* lbProxyType = new QLabel(tr("Proxy type:"), this);
    lbProxyType->setObjectName(QStringLiteral("lbProxyType"));
    lbProxyType->setBuddy(cbProxyTypes);
    form->addRow(lbProxyType, cbProxyTypes);
    leProxyServer = edit("leProxyServer", tr("Proxy Server:"), false);
    seProxyPort = spin("seProxyPort", "lbProxyPort", tr("Proxy Port:"), defaults.seProxyPort);
    leProxyUsername = edit("leProxyUsername", tr("Proxy Username:"), false);
    leProxyPassword = edit("leProxyPassword", tr("Proxy Password:"), true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmFTPSetup::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmFTPSetup::cancelClick);
    form->addRow(buttons);

    // The change signals are connected once all the controls exist. Adding the first item to a
    // combo box moves its index from -1 to 0; with the signal already connected, takeSettings()
    // would run at that point and read pointers not yet assigned, such as leProxyServer.
    for (QLineEdit* e : {leServer, lePath, leUsername, lePassword, leCaFile, leProxyServer,
                         leProxyUsername, leProxyPassword})
        connect(e, &QLineEdit::textChanged, this, &TfrmFTPSetup::takeSettings);
    for (QSpinBox* s : {sePort, seProxyPort})
        connect(s, &QSpinBox::valueChanged, this, &TfrmFTPSetup::takeSettings);
    connect(cbPassive, &QCheckBox::toggled, this, &TfrmFTPSetup::takeSettings);
    for (QComboBox* c : {cbUseTls, cbProxyTypes})
        connect(c, &QComboBox::currentIndexChanged, this, &TfrmFTPSetup::takeSettings);
}

void TfrmFTPSetup::chooseCaFile() {
    Prompter::FileDialog dialog;
    dialog.title = tr("CA certificate");
    dialog.filter = tr("Certificates (*.pem;*.crt;*.cer)|*.pem;*.crt;*.cer|All files (*.*)|*.*");
    dialog.fileName = leCaFile->text();
    // A dismissed dialog gives no value and leaves the field alone. For a new path, setText()
    // emits textChanged, which carries it to the model through takeSettings().
    if (const std::optional<QString> chosen = m_prompter.openFile(dialog))
        leCaFile->setText(*chosen);
}

// Reads all the controls, whichever one changed, and replaces the model's settings in one go.
void TfrmFTPSetup::takeSettings() {
    // While showSettings() runs, the controls hold a mix of old and new values, which must not
    // reach the model.
    if (m_showing)
        return;
    FtpSettings s;
    s.leServer = leServer->text();
    s.lePath = lePath->text();
    s.setSePort(sePort->value());
    s.leUsername = leUsername->text();
    s.lePassword = lePassword->text();
    s.cbPassive = cbPassive->isChecked();
    // The number stored is the position in useTlsItems(), so reordering that list changes what it
    // means. The proxy type below depends on proxyTypeItems() in the same way.
    s.cbUseTls = cbUseTls->currentIndex();
    s.leCaFile = leCaFile->text();
    s.setCbProxyTypes(cbProxyTypes->currentIndex());
    s.leProxyServer = leProxyServer->text();
    s.setSeProxyPort(seProxyPort->value());
    s.leProxyUsername = leProxyUsername->text();
    s.leProxyPassword = leProxyPassword->text();
    m_model.setSettings(s);
}

void TfrmFTPSetup::showSettings() {
    const FtpSettings& s = m_model.settings();
    // The setters below emit their change signals at once. Without this flag, showing a new server
    // would run takeSettings() while lePath still holds the old path, and the old path would go
    // back into the model.
    m_showing = true;
    leServer->setText(s.leServer);
    lePath->setText(s.lePath);
    sePort->setValue(s.sePort);
    leUsername->setText(s.leUsername);
    lePassword->setText(s.lePassword);
    cbPassive->setChecked(s.cbPassive);
    cbUseTls->setCurrentIndex(s.cbUseTls);
    leCaFile->setText(s.leCaFile);
    cbProxyTypes->setCurrentIndex(s.cbProxyTypes);
    leProxyServer->setText(s.leProxyServer);
    seProxyPort->setValue(s.seProxyPort);
    leProxyUsername->setText(s.leProxyUsername);
    leProxyPassword->setText(s.leProxyPassword);
    m_showing = false;
}

// Reads the model and not the settings file, so a path typed but not yet saved already counts.
QString TfrmFTPSetup::banFilePath() const {
    return m_model.settings().lePath;
}

void TfrmFTPSetup::FormCreate() {
    // The guard keeps a failed load from escaping the constructor; showSettings() stands outside
    // it and so runs either way.
    runGuarded(m_prompter, [this] { m_model.load(); });
    // The values read before a bad line stay in the window.
    showSettings();
}

bool TfrmFTPSetup::FormCloseQuery() {
    // Stays false when closeQuery() throws, so a failure there keeps the window open.
    bool mayClose = false;
    runGuarded(m_prompter, [this, &mayClose] { mayClose = m_model.closeQuery(); });
    return mayClose;
}

// Comes after the settings are final: saved by okClick(), put back by cancelClick() or cleared for
// closing by reject().
void TfrmFTPSetup::FormClose() {
    m_model.apply();
}

void TfrmFTPSetup::showEvent(QShowEvent* event) {
    // Taken on showing and not in the constructor, as the settings may have been edited in an
    // earlier showing, and Cancel must not undo those edits.
    m_openedWith = m_model.settings();
    QDialog::showEvent(event);
}

void TfrmFTPSetup::okClick() {
    bool saved = false;
    runGuarded(m_prompter, [this, &saved] {
        m_model.save();
        // Reached only when save() has returned. If it throws, the flag stays false and the window
        // remains open with the edits in it.
        saved = true;
    });
    if (!saved)
        return;
    FormClose();
    QDialog::accept();
}

void TfrmFTPSetup::cancelClick() {
    // The model goes back first: showSettings() copies from it, and FormClose() would otherwise
    // apply the edits being dropped.
    m_model.setSettings(m_openedWith);
    showSettings();
    FormClose();
    // Calls the base class directly, because the override below would ask before closing.
    QDialog::reject();
}

// The close box and Escape leave the window the same way, with the same question.
void TfrmFTPSetup::closeEvent(QCloseEvent* event) {
    // Ignored in either case: reject() decides whether the window goes away, and a refused close
    // must leave it on screen.
    event->ignore();
    reject();
}

// QDialog calls this for Escape and closeEvent() calls it for the close box. A false answer leaves
// the window open and the client's settings untouched.
void TfrmFTPSetup::reject() {
    if (FormCloseQuery()) {
        FormClose();
        QDialog::reject();
    }
}
