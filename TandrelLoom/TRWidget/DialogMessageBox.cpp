/*
 * Builds a modal box whose title, buttons and preset answer all follow from one kind number. The
 * constructor lays out title bar, message panel, optional check box and button row, then
 * AddButtons fills in what depends on the kind and stores a first m_result. A click reaches
 * OnClicked, which replaces that answer before the dialog closes. The check box state is kept in
 * QSettings for a single key and loaded during construction, so a caller can test it before exec()
 * and leave the box unshown.
 */
#include "TRWidget/DialogMessageBox.h"

#include "Common/MessageSink.h"
#include "Common/ProductInfo.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TRUrlOpener.h"
#include "TRWidget/TitleBar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Tandrel {

namespace {

// Only this notice remembers its "Do not show again" box.
const QString kRememberedNoticeKey = QStringLiteral("SimulationQuality");

QIcon OkIcon()
{
    return QIcon(QStringLiteral(":/TandrelLoom/Resources/Popup/pop_txtbtn1_icon_ok_none.png"));
}

QIcon CancelIcon()
{
    return QIcon(QStringLiteral(":/TandrelLoom/Resources/Popup/pop_txtbtn1_icon_cancel_none.png"));
}

// QSettings can be neither copied nor moved; returning it by value works because the object is
// built directly in the caller's variable. The product name serves as the organisation and
// "messagebox" as the application.
QSettings NoticeSettings()
{
    return QSettings(ProductInfo::Instance().GetProductName(), QStringLiteral("messagebox"));
}

}  // namespace

DialogMessageBox::DialogMessageBox(const QString& text, int kind, QWidget* parent, const QString& key)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DialogMessageBox"));
    setSizeGripEnabled(true);

    m_outerLayout = new QVBoxLayout();
    m_outerLayout->setObjectName(QStringLiteral("outerLayout"));
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    // The window title is still empty while the box is being built; each branch of AddButtons sets
    // the real title later, so the bar must exist before that call.
    m_titleBar = new TitleBar(this, windowTitle());
    m_outerLayout->addWidget(m_titleBar);
    // Has to be set before LoadDoNotShowAgain below, which compares it with the remembered key.
    m_key = key;

    auto* messageFrame = new QFrame(this);
    messageFrame->setObjectName(QStringLiteral("messageFrame"));
    auto* frameLayout = new QVBoxLayout(messageFrame);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(4, 4, 4, 0);

    auto* innerFrame = new QFrame(messageFrame);
    innerFrame->setObjectName(QStringLiteral("messageInnerFrame"));
    auto* innerLayout = new QVBoxLayout(innerFrame);
    innerLayout->setObjectName(QStringLiteral("frameInnerLayout"));
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_messageLabel = new QLabel(innerFrame);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without wrapping, a long line widens the box; the text breaks only where it holds its own
    // line breaks.
    m_messageLabel->setWordWrap(false);
    m_messageLabel->setContentsMargins(20, 0, 20, 0);
    innerLayout->addWidget(m_messageLabel);
    innerLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    frameLayout->addWidget(innerFrame);

    // For every other kind m_doNotShowAgain stays null, so code that reads it has to test the
    // pointer first.
    if (kind == kMessageNotice) {
        m_doNotShowAgain = new QCheckBox(QObject::tr("Do not show again"), this);
        frameLayout->addWidget(m_doNotShowAgain, 0, Qt::AlignRight);
        // Loaded before the signal is connected, so restoring a stored tick does not write it
        // straight back to the settings.
        LoadDoNotShowAgain();
        connect(m_doNotShowAgain, &QCheckBox::stateChanged, this, &DialogMessageBox::OnCheckDoNotShowAgain);
    }
    m_outerLayout->addWidget(messageFrame);

    auto* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    auto* buttonLayout = new QHBoxLayout(buttonFrame);
    buttonLayout->setObjectName(QStringLiteral("buttonBoxLayout"));
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(4, 10, 4, 10);
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonLayout->addWidget(m_buttonBox);
    m_outerLayout->addWidget(buttonFrame);
    // The outer layout was made without a parent; the box takes ownership of it here.
    setLayout(m_outerLayout);

    // The selectors match the object names given above, so a name and its rule have to change
    // together. Naming them also keeps the panel's border off the label, which is a QFrame too.
    setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame#messageFrame {background-color: transparent;}"
                       "QFrame#messageInnerFrame {background-color: %1; border: 1px solid %2;}"
                       "QLabel#messageLabel {background-color: transparent; font: %3; color: %4;}"
                       "QFrame#buttonFrame {background: transparent;}"),
        {TRPalette::kPanel, TRPalette::kOutline, TRPalette::kFontLarge, TRPalette::kLabelText}));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    m_messageLabel->setText(text);
    // Removes the Ok button set above, so the row holds only what AddButtons puts in for the kind.
    m_buttonBox->clear();
    m_buttonBox->setCenterButtons(true);
    // AddButtons switches on m_kind, so this has to come first.
    m_kind = kind;
    AddButtons();

    m_buttonBox->setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QPushButton { width: 81px; height: 25px; font: %1; color: %2; "
                       "dialogbuttonbox-buttons-have-icons: 1; "
                       "border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_none.png) 3; border-width: 3px; }"
                       "QPushButton:hover { border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_over.png) 3;}"
                       "QPushButton:pressed { border-image: url(:TandrelLoom/Resources/Popup/pop_txtbtn1_bg_press.png) 3;}"),
        {TRPalette::kFontBold, TRPalette::kButtonText}));

    // The button box emits clicked before accepted or rejected, so m_result is already set when
    // accept() or reject() ends exec().
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &DialogMessageBox::OnClicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Both No and Cancel arrive here as a rejection, so exec()'s return value cannot tell them
    // apart; m_result can.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogMessageBox::~DialogMessageBox() = default;

// Each branch sets the title, adds the buttons and presets m_result with the answer that stands if
// no button is clicked: Cancel where the row has one, No for the plain question, Ok for the rest.
void DialogMessageBox::AddButtons()
{
    const QString version = QStringLiteral(" - Version ") + ProductInfo::Instance().GetVersionString();
    const QString question = tr("Question") + version;
    const auto addStandard = [this](QDialogButtonBox::StandardButton which, const QIcon& icon) {
        m_buttonBox->addButton(which)->setIcon(icon);
    };
    switch (m_kind) {
    case kMessageInformation:
        // Only this title names the product: for a product "P" of version "1.2" it reads
        // "Information - P - Version 1.2", while a warning reads "Warning - Version 1.2".
        m_titleBar->SetTitle(tr("Information") + QStringLiteral(" - ") + ProductInfo::Instance().GetProductName()
                             + version);
        addStandard(QDialogButtonBox::Ok, OkIcon());
        m_result = kButtonOk;
        break;
    case kMessageWarning:
        m_titleBar->SetTitle(tr("Warning") + version);
        m_reportButton = new QPushButton(QStringLiteral("Report"), this);
        connect(m_reportButton, &QPushButton::pressed, this, &DialogMessageBox::OnReport);
        // The action role neither accepts nor rejects, so the box stays open after the support
        // link has been requested and still waits for Ok.
        m_buttonBox->addButton(m_reportButton, QDialogButtonBox::ActionRole);
        addStandard(QDialogButtonBox::Ok, OkIcon());
        m_result = kButtonOk;
        break;
    case kMessageQuestion:
        m_titleBar->SetTitle(question);
        addStandard(QDialogButtonBox::Yes, OkIcon());
        addStandard(QDialogButtonBox::No, CancelIcon());
        m_result = kButtonNo;
        break;
    case kMessageYesNoCancel:
        m_titleBar->SetTitle(question);
        addStandard(QDialogButtonBox::Yes, OkIcon());
        addStandard(QDialogButtonBox::No, CancelIcon());
        addStandard(QDialogButtonBox::Cancel, CancelIcon());
        m_result = kButtonCancel;
        break;
    case kMessageOverwriteSaveAs:
    case kMessageSaveAs:
        m_titleBar->SetTitle(question);
        // The two kinds differ only in this button. For the plain save-as kind m_overwriteButton
        // stays null.
        if (m_kind == kMessageOverwriteSaveAs)
            m_overwriteButton = AddTextButton(QStringLiteral("Overwrite"));
        m_saveAsButton = AddTextButton(QStringLiteral("Save As"));
        addStandard(QDialogButtonBox::No, CancelIcon());
        addStandard(QDialogButtonBox::Cancel, CancelIcon());
        m_result = kButtonCancel;
        break;
    default:  // the notice, and any kind the program does not know
        m_titleBar->SetTitle(tr("Notice") + version);
        addStandard(QDialogButtonBox::Ok, OkIcon());
        m_result = kButtonOk;
        break;
    }
}

// The accept role makes a click end the dialog as accepted. Such a button has no standard
// identity, so the caller keeps the pointer for OnClicked to compare.
QPushButton* DialogMessageBox::AddTextButton(const QString& text)
{
    QPushButton* button = m_buttonBox->addButton(text, QDialogButtonBox::AcceptRole);
    button->setIcon(OkIcon());
    return button;
}

void DialogMessageBox::OnClicked(QAbstractButton* button)
{
    // Standard buttons are told apart by what they are, never by their
    // (translated, themed) texts; the others by identity.
    if (!button)
        return;
    // m_overwriteButton and m_saveAsButton are null in kinds without them; the null test above
    // keeps a null button from matching here.
    if (button == m_overwriteButton) {
        m_result = kButtonOverwrite;
        return;
    }
    if (button == m_saveAsButton) {
        m_result = kButtonSaveAs;
        return;
    }
    switch (m_buttonBox->standardButton(button)) {
    case QDialogButtonBox::Ok: m_result = kButtonOk; break;
    case QDialogButtonBox::Yes: m_result = kButtonYes; break;
    case QDialogButtonBox::No: m_result = kButtonNo; break;
    case QDialogButtonBox::Cancel: m_result = kButtonCancel; break;
    default: break;  // "Report" keeps the code
    }
}

// Runs at every change of the tick, not when the box closes, so the choice is kept however the box
// ends. With any other key the tick can be set but is not stored.
void DialogMessageBox::OnCheckDoNotShowAgain(int state)
{
    if (m_key != kRememberedNoticeKey)
        return;
    QSettings settings = NoticeSettings();
    // Stores 2 for a ticked box and 0 for any other state, the same numbers LoadDoNotShowAgain
    // reads.
    settings.setValue(m_key, state == Qt::Checked ? int(Qt::Checked) : int(Qt::Unchecked));
    settings.sync();
}

void DialogMessageBox::LoadDoNotShowAgain()
{
    if (!m_doNotShowAgain || m_key != kRememberedNoticeKey)
        return;
    const QSettings settings = NoticeSettings();
    bool isNumber = false;
    // A key that was never stored, or holds no number, leaves isNumber false, and the box starts
    // unticked.
    const int stored = settings.value(m_key).toInt(&isNumber);
    m_doNotShowAgain->setChecked(isNumber && stored == Qt::Checked);
}

void DialogMessageBox::OnReport()
{
    TRUrlOpener::OpenLink(TRUrlOpener::GetSupportAddress());
}

// QDialog's own handler would call reject() on a visible box. Accepting the event just lets the
// box hide, which ends exec() as well.
void DialogMessageBox::closeEvent(QCloseEvent* event)
{
    // Not reject(): a box closed by its frame keeps the kind's preset code.
    event->accept();
}

}  // namespace Tandrel
