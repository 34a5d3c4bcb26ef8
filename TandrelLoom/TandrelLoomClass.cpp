#include "TandrelLoomClass.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QRect>
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace {

constexpr int WindowWidth = 1095;
constexpr int WindowHeight = 788;
constexpr int MenuBarHeight = 21;

QString Translate(const char* text)
{
    return QCoreApplication::translate("TandrelLoomClass", text);
}

}  // namespace

void Ui_TandrelLoomClass::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("TandrelLoomClass"));
    window->setWindowModality(Qt::NonModal);
    window->setEnabled(true);
    window->resize(WindowWidth, WindowHeight);
    window->setMouseTracking(true);
    window->setFocusPolicy(Qt::StrongFocus);
    window->setStyleSheet(QString());
    window->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    window->setDocumentMode(false);
    window->setTabShape(QTabWidget::Rounded);
    window->setDockNestingEnabled(true);
    window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks
                           | QMainWindow::AllowTabbedDocks);
    window->setUnifiedTitleAndToolBarOnMac(false);

    for (const ActionRow& row : ActionRows()) {
        auto* action = new QAction(window);
        action->setObjectName(QLatin1String(row.objectName));
        if (row.settings & Checkable)
            action->setCheckable(true);
        if (row.settings & Checked)
            action->setChecked(true);
        if (row.settings & Disabled)
            action->setEnabled(false);
        if (row.settings & Hidden)
            action->setVisible(false);
        if (row.settings & NoAutoRepeat)
            action->setAutoRepeat(false);
        if (row.settings & ApplicationShortcut)
            action->setShortcutContext(Qt::ApplicationShortcut);
        if (row.settings & WidgetShortcut)
            action->setShortcutContext(Qt::WidgetShortcut);
        if (row.settings & KernedAntialiasedFont) {
            QFont font;
            font.setKerning(true);
            font.setStyleStrategy(QFont::PreferAntialias);
            action->setFont(font);
        }
        this->*row.member = action;
    }

    centralWg = new QWidget(window);
    centralWg->setObjectName(QStringLiteral("centralWg"));
    centralWg->setEnabled(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(centralWg->sizePolicy().hasHeightForWidth());
    centralWg->setSizePolicy(policy);
    gridLayout = new QGridLayout(centralWg);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    window->setCentralWidget(centralWg);

    myMenuBar = new QMenuBar(window);
    myMenuBar->setObjectName(QStringLiteral("myMenuBar"));
    myMenuBar->setGeometry(QRect(0, 0, WindowWidth, MenuBarHeight));
    myMenuBar->setStyleSheet(QString());
    myMenuBar->setDefaultUp(false);
    for (const MenuRow& row : MenuRows()) {
        QWidget* parent = row.parent ? static_cast<QWidget*>(this->*row.parent) : myMenuBar;
        auto* menu = new QMenu(parent);
        menu->setObjectName(QLatin1String(row.objectName));
        this->*row.member = menu;
    }
    // Save As shows the Open picture on purpose: the two menus share one image.
    QIcon openIcon;
    openIcon.addFile(QStringLiteral(":/TandrelLoom/Resources/TitleBar/titlebar_menu_open.png"), QSize(),
                     QIcon::Normal, QIcon::Off);
    menu_OpenFile->setIcon(openIcon);
    menu_SaveFile->setIcon(openIcon);
    menuPlay_Speed->setAcceptDrops(true);
    menuPlay_Speed->setTearOffEnabled(false);

    window->setMenuBar(myMenuBar);
    for (const MenuRow& row : MenuRows()) {
        if (!row.parent)
            myMenuBar->addAction((this->*row.member)->menuAction());
    }
    for (const MenuRow& row : MenuRows()) {
        QMenu* menu = this->*row.member;
        for (const MenuEntry& entry : row.entries) {
            if (entry.action)
                menu->addAction(this->*entry.action);
            else if (entry.menu)
                menu->addAction((this->*entry.menu)->menuAction());
            else
                menu->addSeparator();
        }
    }

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_TandrelLoomClass::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QString());
    window->setAccessibleName(QString());
    // The window may have deleted the objects of a switched-off feature.
    for (const ActionRow& row : ActionRows()) {
        QAction* action = this->*row.member;
        if (!action)
            continue;
        action->setText(Translate(row.text));
        if (row.shortcut)
            action->setShortcut(QKeySequence(Translate(row.shortcut)));
        if (row.toolTip)
            action->setToolTip(Translate(row.toolTip));
    }
    for (const MenuRow& row : MenuRows()) {
        if (QMenu* menu = this->*row.member)
            menu->setTitle(Translate(row.title));
    }
}
