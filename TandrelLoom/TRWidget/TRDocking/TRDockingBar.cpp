/*
 * Parks side docks as buttons in a narrow bar and brings them back. A dock's title bar triggers
 * OnCreateDockingWidget, AddDockButton hides the dock and inserts a button, and a click on that
 * button runs OnDockingButtonClicked, which shows the dock and drops the button. m_buttons and the
 * layout hold the same entries and must change together, which TakeButton does on removal.
 * ApplySeparatorRule has to follow a removal to tidy up what is left.
 */
#include "TRWidget/TRDocking/TRDockingBar.h"

#include "Ingredient/Library/Library.h"
#include "TRWidget/TRDocking/TRDockWidget.h"
#include "TRWidget/TRDocking/TRDockingButton.h"
#include "TRWidget/TRDocking/TRPushButton.h"

#include <QIcon>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Tandrel {

namespace {

QIcon DockingIcon(const QString& objectName)
{
    const auto named = [&objectName](const char* name) {
        return objectName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (named("ObjectBrowser") || named("WindowSketchList"))
        return QIcon(QStringLiteral(":TandrelLoom/Resources/HideBar/hidebar_btn_obj_none.png"));
    if (named("Library"))
        return QIcon(QStringLiteral(":TandrelLoom/Resources/HideBar/hidebar_btn_lib_none.png"));
    if (named("PropertyEditor"))
        return QIcon(QStringLiteral(":TandrelLoom/Resources/HideBar/hidebar_btn_pro_none.png"));
    return {};
}

QString DockTitle(const QWidget* dock)
{
    if (const auto* sideDock = qobject_cast<const TRDockWidget*>(dock))
        return sideDock->GetTitle();
    return dock->windowTitle();
}

}  // namespace

TRDockingBar::TRDockingBar(QWidget*)
    : QDockWidget(nullptr)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedWidth(25);
    setFeatures(QDockWidget::DockWidgetVerticalTitleBar);
    setContentsMargins(0, 0, 0, 0);
    hide();
    setTitleBarWidget(new QWidget(this));
    m_contents = new QWidget(this);
    m_contents->setObjectName(QStringLiteral("dockingBarContents"));
    setWidget(m_contents);
    setStyleSheet(QStringLiteral(
        "QWidget#dockingBarContents {border-image : url(:TandrelLoom/Resources/HideBar/hidebar_img_bg.png) 10 0 10 0;"
        "border-top: 10px; border-bottom: 10px; border-left: 0px; border-right: 0px; border-style: solid; "
        "border-color: transparent; margin-left: 1px;}"));
    m_layout = new QVBoxLayout(m_contents);
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 10, 0, 0);
    // The expanding spacer stays last and pushes the buttons to the top; AddDockButton inserts
    // each new one just before it.
    m_spacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
}

TRDockingBar::~TRDockingBar() = default;

void TRDockingBar::AddDockButton(QWidget* dock)
{
    if (!dock)
        return;
    dock->hide();
    auto* button = new TRDockingButton();
    auto* pushButton = new TRPushButton(DockingIcon(dock->objectName()), DockTitle(dock).toUpper(), button);
    pushButton->m_dock = dock;
    button->SetPushButton(pushButton);
    m_parkedMinimumSizes.insert(dock->objectName(), dock->minimumSize());
    // The spacer counts as one item. With no button yet the count is 1 and no line is added; with
    // one button it is 2, so the second and later entries get a line above them.
    if (m_layout->count() >= 2)
        button->AddSeparator();
    m_layout->insertWidget(m_layout->indexOf(m_spacer), button);
    connect(pushButton, &QPushButton::clicked, this, &TRDockingBar::OnDockingButtonClicked);
    m_buttons.append(button);
    show();
    update();
}

void TRDockingBar::RemoveDockButton(QWidget* dock)
{
    if (!dock)
        return;
    const QString title = DockTitle(dock);
    for (TRDockingButton* button : m_buttons) {
        // Button texts are the titles in capitals, so "LIBRARY" has to match "Library". If two
        // docks share a title, the first button found goes.
        if (button->GetText().compare(title, Qt::CaseInsensitive) == 0) {
            TakeButton(button);
            button->deleteLater();
            break;
        }
    }
    ApplySeparatorRule();
}

void TRDockingBar::OnCreateDockingWidget()
{
    // The sender is the title bar and its parent the dock. A parent of another type casts to null,
    // which AddDockButton ignores.
    if (QObject* titleBar = sender())
        AddDockButton(qobject_cast<TRDockWidget*>(titleBar->parent()));
}

void TRDockingBar::OnDockingButtonClicked()
{
    auto* pushButton = qobject_cast<TRPushButton*>(sender());
    if (!pushButton)
        return;
    if (QWidget* dock = pushButton->m_dock) {
        // The dock is shown with a minimum width 30 below its last width, so 220 for a dock that
        // was 250 wide. The minimum size saved at parking is put back afterwards.
        dock->setMinimumWidth(dock->width() - 30);
        dock->show();
        if (auto* sideDock = qobject_cast<TRDockWidget*>(dock))
            sideDock->SetParkedInMode(Library::Instance().GetApplicationMode(), false);
        const auto parked = m_parkedMinimumSizes.constFind(dock->objectName());
        if (parked != m_parkedMinimumSizes.constEnd())
            dock->setMinimumSize(*parked);
    }
    pushButton->m_dock = nullptr;
    for (TRDockingButton* button : m_buttons) {
        if (button->m_pushButton == pushButton) {
            // TakeButton alters the list being walked, so the loop must end right after it.
            TakeButton(button);
            // The click is still being delivered to the push button.
            button->deleteLater();
            break;
        }
    }
    ApplySeparatorRule();
}

void TRDockingBar::TakeButton(TRDockingButton* button)
{
    m_layout->removeWidget(button);
    button->close();
    m_buttons.removeOne(button);
}

void TRDockingBar::ApplySeparatorRule()
{
    // Once the first entry is taken, the next one becomes the first and must lose its line; the
    // call does nothing if it has none. An empty bar disappears.
    if (!m_buttons.isEmpty())
        m_buttons.front()->HideSeparator();
    else
        hide();
    update();
}

}  // namespace Tandrel
