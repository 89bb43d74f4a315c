/*
 * Runs the bot editor window. Choosing a bot copies it from m_file into m_shown, the unchanged
 * original, and into m_bots, which the controls then keep up to date; saving builds a Bot from
 * m_bots again. The window is either compact, for choosing, adding and deleting, or expanded, for
 * editing, and whether pBot is hidden tells which. A save or delete works on a copy of m_file and
 * keeps it once it has been written, so a failed write leaves the list as it was. Each showing
 * loads the file afresh.
 */
#include "editors/botsetupwindow.h"

#include "platform/prompter.h"
#include "widgets/guard.h"
#include "widgets/windowplace.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The label of the form's last row shows the same tip as its field.
void tipLastLabel(const QFormLayout& form, const QString& tip) {
    // Works on the row added last, so it must be called before the next addRow, and that row must
    // have a label.
    form.itemAt(form.rowCount() - 1, QFormLayout::LabelRole)->widget()->setToolTip(tip);
}

} // namespace

TfrmBotSetup::TfrmBotSetup(Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_prompter(prompter) {
    setObjectName(QStringLiteral("frmBotSetup"));
    setWindowTitle(tr("Bot Editor"));

    cbBots = new QComboBox(this);
    cbBots->setObjectName(QStringLiteral("cbBots"));
    cbBots->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* lbBots = new QLabel(tr("Available &Bots:"), this);
    lbBots->setBuddy(cbBots);
    auto* botsRow = new QHBoxLayout;
    botsRow->addWidget(lbBots);
    botsRow->addWidget(cbBots);

    stFile = new QLabel(this);
    stFile->setObjectName(QStringLiteral("stFile"));
    stFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnNew = new QPushButton(tr("&New Bot"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnEdit = new QPushButton(tr("&Edit"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(tr("&Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    auto* botButtons = new QHBoxLayout;
    botButtons->addWidget(btnNew);
    botButtons->addWidget(btnEdit);
    botButtons->addWidget(btnDelete);

    // Creates pBot, which the layout below takes in.
    buildProperties();

    pControl = new QWidget(this);
    pControl->setObjectName(QStringLiteral("pControl"));
    btnOk = new QPushButton(tr("&OK"), pControl);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(tr("&Cancel"), pControl);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* okCancel = new QHBoxLayout(pControl);
    okCancel->setContentsMargins(0, 0, 0, 0);
    okCancel->addStretch();
    okCancel->addWidget(btnOk);
    okCancel->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    // The window follows the size its layout asks for, so showing or hiding pBot is enough to make
    // it grow or shrink.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(botsRow);
    layout->addWidget(stFile);
    layout->addLayout(botButtons);
    layout->addWidget(pBot);
    layout->addWidget(pControl);

    // This signal comes from the user's choice and not from setCurrentIndex, so fillList can
    // rebuild the list without setting off cbBotsChange for every step.
    connect(cbBots, &QComboBox::activated, this, &TfrmBotSetup::cbBotsChange);
    connect(btnNew, &QPushButton::clicked, this, &TfrmBotSetup::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmBotSetup::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmBotSetup::btnDeleteClick);
    // Both buttons end in done, which asks about unsaved changes before the window closes.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBotSetup::buildProperties() {
    pBot = new QWidget(this);
    pBot->setObjectName(QStringLiteral("pBot"));
    // The window begins compact; other methods read this hidden state to know whether a bot is
    // being edited.
    pBot->hide();
    auto* form = new QFormLayout(pBot);
    form->setContentsMargins(0, 0, 0, 0);

    auto* rule = new QFrame(pBot);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    form->addRow(rule);

    leName = new QLineEdit(pBot);
    leName->setObjectName(QStringLiteral("leName"));
    leName->setMaxLength(Bots::kNameMaxLength);
    form->addRow(tr("Name:"), leName);
    // Each change of the text goes straight to m_bots, so toBot never has to look at the widgets.
    connect(leName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_bots.leName = text; });

    sbAim =
        addPercent(form, tr("Aiming:"), QStringLiteral("sbAim"), QStringLiteral("stAim"), stAim);
    sbPerfect = addPercent(form, tr("Perfection:"), QStringLiteral("sbPerfect"),
                           QStringLiteral("stPerfect"), stPerfect);
    sbReact = addPercent(form, tr("Reaction:"), QStringLiteral("sbReact"),
                         QStringLiteral("stReact"), stReact);
    sbISP = addPercent(form, tr("ISP:"), QStringLiteral("sbISP"), QStringLiteral("stISP"), stISP);
    const QString ispTip =
        tr("ISP, the bot's instinct of self-preservation: the higher it is, the more the bot "
           "keeps out of danger rather than pressing an attack. Written as \"isp\".");
    sbISP->setToolTip(ispTip);
    stISP->setToolTip(ispTip);
    tipLastLabel(*form, ispTip);
    // Connected once all the bars and their number labels exist, as the handlers use both.
    connect(sbAim, &QScrollBar::valueChanged, this, &TfrmBotSetup::sbAimChange);
    connect(sbPerfect, &QScrollBar::valueChanged, this, &TfrmBotSetup::sbPerfectChange);
    connect(sbReact, &QScrollBar::valueChanged, this, &TfrmBotSetup::sbReachange);
    connect(sbISP, &QScrollBar::valueChanged, this, &TfrmBotSetup::sbISPChange);

    pColor = new QFrame(pBot);
    pColor->setObjectName(QStringLiteral("pColor"));
    pColor->setFrameShape(QFrame::Panel);
    pColor->setFrameShadow(QFrame::Sunken);
    // A frame does not fill itself with its Window colour unless told to, and showColor sets just
    // that colour.
    pColor->setAutoFillBackground(true);
    pColor->setCursor(Qt::PointingHandCursor);
    // The frame has no content to give it a size, so it is measured by the font: three text
    // heights wide and one high, plus the border.
    pColor->setFixedSize(pColor->fontMetrics().height() * 3,
                         pColor->fontMetrics().height() + 2 * pColor->frameWidth());
    // A plain frame has no click signal; eventFilter turns a mouse release on it into pColorClick.
    pColor->installEventFilter(this);
    form->addRow(tr("Color:"), pColor);
    showColor();

    cbSkin = new QComboBox(pBot);
    cbSkin->setObjectName(QStringLiteral("cbSkin"));
    cbSkin->addItems(Bots::skins());
    // Filling an empty combo box selects its first item, so the index is set afterwards to bring
    // back -1, none chosen.
    cbSkin->setCurrentIndex(m_bots.cbSkin);
    form->addRow(tr("Skin"), cbSkin);
    connect(cbSkin, &QComboBox::activated, this, [this](int index) { m_bots.cbSkin = index; });

    cbVoice = new QComboBox(pBot);
    cbVoice->setObjectName(QStringLiteral("cbVoice"));
    cbVoice->addItems(Bots::voices());
    cbVoice->setCurrentIndex(m_bots.cbVoice);
    form->addRow(tr("Voice:"), cbVoice);
    connect(cbVoice, &QComboBox::activated, this, [this](int index) { m_bots.cbVoice = index; });

    lePWO = new QLineEdit(pBot);
    lePWO->setObjectName(QStringLiteral("lePWO"));
    lePWO->setMaxLength(Bots::kPwoMaxLength);
    form->addRow(tr("PWO:"), lePWO);
    const QString pwoTip =
        tr("PWO, the preferred weapon order: the numbers of the weapon slots (the keys 1 to 9 "
           "that choose them), the most wanted first; 365 is slot 3, then 6, then 5. Written as "
           "\"weaponpref\", the key the current server reads, or as "
           "\"pwo\" where the file already uses that older key.");
    lePWO->setToolTip(pwoTip);
    tipLastLabel(*form, pwoTip);
    connect(lePWO, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_bots.lePWO = text; });
}

// Builds one row of bar, number and percent sign. The caller connects valueChanged itself, since
// each bar has its own handler.
QScrollBar* TfrmBotSetup::addPercent(QFormLayout* form, const QString& label, const QString& bar,
                                     const QString& number, QLabel*& numberLabel) {
    auto* scrollBar = new QScrollBar(Qt::Horizontal, pBot);
    scrollBar->setObjectName(bar);
    // The same range that the file's numbers are limited to on reading.
    scrollBar->setRange(0, Bots::kPercentMax);
    scrollBar->setSingleStep(1);
    // Lets the bar be reached by Tab and moved with the arrow keys.
    scrollBar->setFocusPolicy(Qt::StrongFocus);
    scrollBar->setMinimumWidth(scrollBar->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30);
    // Agrees with the bar's starting value of 0: no signal comes until the value differs, so
    // nothing else would fill the label.
    numberLabel = new QLabel(QStringLiteral("0"), pBot);
    numberLabel->setObjectName(number);
    numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for three digits keeps the bar from changing width as the number goes from 9 to 100.
    numberLabel->setMinimumWidth(
        numberLabel->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    auto* row = new QHBoxLayout;
    row->addWidget(scrollBar, 1);
    row->addWidget(numberLabel);
    row->addWidget(new QLabel(QStringLiteral("%"), pBot));
    form->addRow(label, row);
    return scrollBar;
}

void TfrmBotSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // Loading again then would overwrite properties being edited.
    if (event->spontaneous())
        return;
    centre();
    // After the window is on screen, so that a message box opens over it.
    QMetaObject::invokeMethod(this, &TfrmBotSetup::FormActivate, Qt::QueuedConnection);
}

void TfrmBotSetup::FormActivate() {
    // Chosen anew at each showing, since either file may have come or gone in the meantime.
    m_fileName = Bots::fileName();
    showFileName();
    runGuarded(m_prompter, [this] { loadFile(); });
}

void TfrmBotSetup::showFileName() {
    const QString name = QDir::toNativeSeparators(m_fileName);
    const QString full = QDir::toNativeSeparators(QFileInfo(m_fileName).absoluteFilePath());
    const QString here = QDir::toNativeSeparators(Bots::kFileName);
    // With neither file there, fileName() gave the folder's file, so the name shown here is the
    // one that Save creates.
    if (!QFileInfo::exists(m_fileName)) {
        stFile->setText(tr("File: %1 (new, written on Save)").arg(name));
        stFile->setToolTip(tr("%1\nNeither %2 nor %3 exists here. Save creates %3, which the "
                              "server then reads in place of a bots.cfg beside its executable.")
                               .arg(full, here, name));
    } else if (m_fileName == Bots::kFileName) {
        stFile->setText(tr("File: %1").arg(name));
        stFile->setToolTip(tr("%1\nThe server reads this file; it goes before %2.")
                               .arg(full, QDir::toNativeSeparators(Bots::kFolderFileName)));
    } else {
        stFile->setText(tr("File: %1").arg(name));
        stFile->setToolTip(
            tr("%1\nThe server reads this file, as there is no %2 here.").arg(full, here));
    }
}

// On failure the window goes on with an empty list, and m_fileProblem remembers why. While that
// text is set, writeFile asks before it replaces the file that could not be read.
void TfrmBotSetup::loadFile() {
    m_fileProblem.clear();
    try {
        m_file = Bots::readFile(m_fileName);
    } catch (const TervaneError& error) {
        // Drops bots from an earlier showing, so the list does not offer what this file was not
        // seen to hold.
        m_file = BotFile();
        m_fileProblem = error.message();
        fillList(-1);
        m_prompter.message(Prompter::Kind::Error,
                           tr("%1\n\nThe bots cannot be listed. The file is not written unless "
                              "you agree.")
                               .arg(m_fileProblem));
        return;
    }
    // Starts with the first bot, or with none chosen when the file holds none.
    fillList(m_file.bots().isEmpty() ? -1 : 0);
}

// Rebuilds the list in the order of m_file.bots(), so a position in the combo box is also the
// bot's index in the file. m_file must already hold the new state.
void TfrmBotSetup::fillList(qsizetype current) {
    cbBots->clear();
    for (const Bot& bot : m_file.bots())
        cbBots->addItem(bot.name);
    // Needed for -1 too, because adding the first item has selected it.
    cbBots->setCurrentIndex(int(current));
    // setCurrentIndex does not send the signal that cbBotsChange listens to, so the fields are
    // filled by a direct call.
    if (current >= 0)
        cbBotsChange(int(current));
}

void TfrmBotSetup::cbBotsChange(int index) {
    if (index < 0 || index >= m_file.bots().size())
        return;
    // Keeps the original twice over: FormCloseQuery compares against it to find changes, and toBot
    // takes from it a skin or voice that the lists do not offer.
    m_shown = m_file.bots()[index];
    m_bots.show(m_shown);
    showFields();
}

// Setting a text or a bar runs its handler, which writes back to its own field of m_bots and no
// other, so the values still to be shown are not disturbed.
void TfrmBotSetup::showFields() {
    leName->setText(m_bots.leName);
    sbAim->setValue(m_bots.sbAim);
    sbPerfect->setValue(m_bots.sbPerfect);
    sbReact->setValue(m_bots.sbReact);
    sbISP->setValue(m_bots.sbISP);
    cbSkin->setCurrentIndex(m_bots.cbSkin);
    cbVoice->setCurrentIndex(m_bots.cbVoice);
    lePWO->setText(m_bots.lePWO);
    showColor();
}

// Tells whether the window may close, saving or dropping changes on the way. A compact window
// closes without a question.
bool TfrmBotSetup::FormCloseQuery() {
    if (pBot->isHidden())
        return true;
    // An unlisted skin or voice comes back from m_shown unchanged, so it does not count as a
    // change by itself.
    if (m_bots.toBot(m_shown) != m_shown) {
        const QString name =
            m_bots.leName.isEmpty() ? tr("the new bot") : tr("the bot \"%1\"").arg(m_bots.leName);
        // The answer is the position of the button in the list: 0 saves, 1 discards, and anything
        // else keeps the window open.
        switch (m_prompter.choose(
            Prompter::Kind::Confirmation,
            tr("Save the changes to %1 in %2?").arg(name, QDir::toNativeSeparators(m_fileName)),
            {tr("Save"), tr("Discard"), tr("Cancel")}, 0)) {
        case 0:
            // A save that was refused or failed keeps the window open, with the properties still
            // in it.
            if (!saveBot())
                return false;
            break;
        case 1:
            // Puts the original back, so that the dropped values are not taken for changes later.
            m_bots.show(m_shown);
            showFields();
            break;
        default:
            return false;
        }
    }
    // Each showing begins compact.
    setExpanded(false);
    return true;
}

// Leaving out the base call is what keeps the dialog open. The check is the same for OK, Cancel
// and the title bar's close button.
void TfrmBotSetup::done(int result) {
    if (FormCloseQuery())
        QDialog::done(result);
}

void TfrmBotSetup::btnNewClick() {
    if (!pBot->isHidden())
        return;
    // An empty bot serves as the original, so a new bot left untouched closes without a question.
    m_shown = Bot();
    m_bots.show(m_shown);
    showFields();
    // No index in the file yet: saveBot appends the bot instead of replacing one.
    m_editing = -1;
    setExpanded(true);
    leName->setFocus();
}

// One button does both jobs: it opens the properties while the window is compact, and saves and
// closes them while it is expanded.
void TfrmBotSetup::btnEditClick() {
    if (pBot->isHidden()) {
        // With no bots listed this is -1, and saveBot then appends.
        m_editing = cbBots->currentIndex();
        setExpanded(true);
        return;
    }
    saveBot();
    setExpanded(false);
}

// Writes the edited bot to the file and returns whether that was done. A bot without a name is
// turned away before anything is touched.
bool TfrmBotSetup::saveBot() {
    const Bot bot = m_bots.toBot(m_shown);
    if (bot.name.isEmpty()) {
        m_prompter.message(Prompter::Kind::Warning,
                           tr("The bot has no name, so it was not saved. Its properties stay "
                              "here: press Edit, give it a name and press Save."));
        return false;
    }
    // Becomes true at the last step alone, so a refused value, a failed write and a declined
    // question all count as not saved.
    bool saved = false;
    runGuarded(m_prompter, [&] {
        // Edits a copy: if replace, append or the write fails, m_file still matches the file on
        // disk.
        BotFile file = m_file;
        if (m_editing >= 0)
            file.replace(m_editing, bot);
        else
            file.append(bot);
        if (!writeFile(file))
            return;
        // An appended bot stands last, so with 4 bots after the save its index is 3.
        const qsizetype index = m_editing >= 0 ? m_editing : file.bots().size() - 1;
        // Must come before fillList, which reads the names from m_file and, through cbBotsChange,
        // makes the saved bot the new original. Closing then finds no changes.
        m_file = file;
        fillList(index);
        saved = true;
    });
    return saved;
}

void TfrmBotSetup::btnDeleteClick() {
    const int index = cbBots->currentIndex();
    // Nothing to delete while a bot is being edited or when none is chosen.
    if (!pBot->isHidden() || index < 0)
        return;
    if (m_prompter.ask(Prompter::Kind::Confirmation,
                       tr("Delete the bot \"%1\" from %2?")
                           .arg(cbBots->currentText(), QDir::toNativeSeparators(m_fileName)),
                       Prompter::Button::Yes | Prompter::Button::No) != Prompter::Button::Yes)
        return;
    runGuarded(m_prompter, [&] {
        BotFile file = m_file;
        file.remove(index);
        if (!writeFile(file))
            return;
        m_file = file;
        // The next bot moves up into the freed place and is chosen. After the last of 3 goes,
        // index 2 becomes 1; after the only one goes, 0 becomes -1, none chosen.
        fillList(std::min<qsizetype>(index, file.bots().size() - 1));
    });
}

// Returns false when the user declines; a failed write throws instead, so callers must not keep
// their copy before this returns true.
bool TfrmBotSetup::writeFile(const BotFile& file) {
    // Asked only after a failed load, when the list does not show what the file on disk holds and
    // writing would lose it.
    if (!m_fileProblem.isEmpty() &&
        m_prompter.ask(
            Prompter::Kind::Warning,
            tr("%1\n\nReplace the whole file with the bots listed here?").arg(m_fileProblem),
            Prompter::Button::Yes | Prompter::Button::No) != Prompter::Button::Yes)
        return false;
    Bots::writeFile(m_fileName, file.bytes());
    // The file now holds exactly what was written, so the next save need not ask.
    m_fileProblem.clear();
    // A file just created is no longer marked as new.
    showFileName();
    return true;
}

// Switches between the compact and the expanded window. OK and Cancel show while compact, and the
// Edit button reads Save while expanded.
void TfrmBotSetup::setExpanded(bool expand) {
    pBot->setVisible(expand);
    pControl->setVisible(!expand);
    btnEdit->setText(expand ? tr("&Save") : tr("&Edit"));
    // With the list, New and Delete out of reach, m_editing stays the index of the bot being
    // edited.
    btnNew->setEnabled(!expand);
    btnDelete->setEnabled(!expand);
    cbBots->setEnabled(!expand);
    // The window grows and shrinks where it stands, moved only as far as keeps it on screen.
    layout()->activate();
    // The layout is activated first, so that the window has its new size when its place is
    // checked.
    windowplace::keepOnScreen(*this);
    // Stays set from the first expansion on, and later showings are then centred over the parent.
    m_editPressed = true;
}

void TfrmBotSetup::centre() {
    if (m_editPressed && parentWidget())
        windowplace::centreOver(*this, *parentWidget());
    else
        windowplace::centreOnScreen(*this);
}

// This handler and the three after it run for the user's moves and for setValue in showFields
// alike, so the number label needs no update elsewhere.
void TfrmBotSetup::sbAimChange() {
    m_bots.sbAim = sbAim->value();
    stAim->setText(QString::number(m_bots.sbAim));
}

void TfrmBotSetup::sbPerfectChange() {
    m_bots.sbPerfect = sbPerfect->value();
    stPerfect->setText(QString::number(m_bots.sbPerfect));
}

void TfrmBotSetup::sbReachange() {
    m_bots.sbReact = sbReact->value();
    stReact->setText(QString::number(m_bots.sbReact));
}

void TfrmBotSetup::sbISPChange() {
    m_bots.sbISP = sbISP->value();
    stISP->setText(QString::number(m_bots.sbISP));
}

// The dialog opens at the colour last chosen in it, not at the bot's own; choosing another bot
// leaves that start as it was.
void TfrmBotSetup::pColorClick() {
    const std::optional<unsigned> chosen =
        m_prompter.color(m_bots.cdBotColor, {Bots::kInitialColor});
    // No colour chosen: the bot keeps the one it has.
    if (!chosen)
        return;
    // The colour goes into m_bots and reaches the file when the bot is saved.
    m_bots.pColor = *chosen;
    m_bots.cdBotColor = *chosen;
    showColor();
}

void TfrmBotSetup::showColor() {
    QPalette palette = pColor->palette();
    // The value holds just red, green and blue; fromRgb ignores the alpha bits and gives a solid
    // colour.
    palette.setColor(QPalette::Window, QColor::fromRgb(m_bots.pColor));
    pColor->setPalette(palette);
}

// Takes the release of the left button on the colour frame as a click and ends the event there.
// Other events go on to the base class.
bool TfrmBotSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pColor && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pColorClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
