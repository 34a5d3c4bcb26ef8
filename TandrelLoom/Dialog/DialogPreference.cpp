// The preferences dialog's frame and its "Shortcut And Menu" page.
#include "Dialog/DialogPreference.h"

#include "TRWidget/TitleBar.h"
#include "TandrelLoom.h"

#include "Common/MessageBox.h"
#include "Common/ProductInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTreeWidgetItem>
#include <map>
#include <memory>

namespace {

QSettings OpenPreferenceStore()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
}

const QString kShortcutsGroup = QStringLiteral("shortcuts");
const QString kCheckGroup = QStringLiteral("check");

QString NameOf(const QTreeWidgetItem* row)
{
    return row->data(0, Qt::UserRole).toString();
}

// The menus a walk over the main window visits: named, enabled and titled
// at the top level, named and enabled below.
QList<QMenu*> ChildMenus(const QWidget& parent)
{
    QList<QMenu*> menus;
    for (QMenu* menu : parent.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!menu->objectName().isEmpty() && menu->isEnabled())
            menus.append(menu);
    }
    return menus;
}

}  // namespace

DialogPreference::DialogPreference(TandrelLoom* window) : TRDialog(window), m_window(window)
{
    setupUi(this);
    m_titleBar = InstallTitleBar(windowTitle());
    Shortcut->installEventFilter(this);
    Shortcut->header()->setDefaultSectionSize(230);
    PreferenceStackedWidget->setCurrentIndex(kShortcutPage);

    m_antiAliasingGroup = new QButtonGroup(this);
    int id = 0;
    for (QAbstractButton* button : {OffButton, XTwoButton, XFourButton, XEightButton, XSixTeenButton, XThirtyTwoButton})
        m_antiAliasingGroup->addButton(button, id++);

    QMenuBar* bar = m_window != nullptr ? m_window->GetMainMenuBar() : nullptr;
    if (bar != nullptr) {
        for (QMenu* menu : ChildMenus(*bar)) {
            if (menu->title().isEmpty())
                continue;
            auto* row = new QTreeWidgetItem(Shortcut, kRowType);
            row->setText(0, menu->title());
            row->setData(0, Qt::UserRole, menu->objectName());
            AddMenuRows(row, *menu);
        }
    }

    // The stitch-property choice has no place in this program's dialog.
    for (QWidget* hidden : {static_cast<QWidget*>(iconLabel_label_24), static_cast<QWidget*>(label_24),
                            static_cast<QWidget*>(frame_Property_Inner),
                            static_cast<QWidget*>(checkBoxKeepTheLatestStitchProperties)}) {
        hidden->hide();
        hidden->setEnabled(false);
    }
    Shortcut->expandAll();

    if (bar != nullptr) {
        const QList<QTreeWidgetItem*> leaves = CollectLeafRows();
        QSettings settings = OpenPreferenceStore();
        for (QMenu* menu : ChildMenus(*bar))
            LoadMenuSettings(*menu, settings, leaves);
    }
    LoadViewControlPage(true);
    LoadGraphicOptionPage();
    LoadEtcPage();

    ConnectTree();
    connect(SelectListWidget, &QListWidget::currentRowChanged, PreferenceStackedWidget, &QStackedWidget::setCurrentIndex);
    connect(SelectListWidget, &QListWidget::currentRowChanged, this, &DialogPreference::OnShortcutAndMenuClickedSlot);
    connect(initBtn, &QPushButton::clicked, this, &DialogPreference::OnSetDefaultShortcutKey);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectPages();

    setStyleSheet(QStringLiteral("QListView#SelectListWidget {background: %1; border: none; color: %2;}"
                                 "QTreeView#Shortcut {background: %1; border: none; color: %2;}"
                                 "QHeaderView {background: %1; color: %2;}")
                      .arg(QStringLiteral("#2B2B2D"), QStringLiteral("#8C8C8E")));
    InstallSpinBoxFilters();
}

DialogPreference::~DialogPreference() = default;

void DialogPreference::AddMenuRows(QTreeWidgetItem* menuRow, QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName().isEmpty() || !action->isEnabled() || action->menu() != nullptr)
            continue;
        auto* row = new QTreeWidgetItem(menuRow, kRowType);
        row->setText(0, action->text());
        row->setData(0, Qt::UserRole, action->objectName());
        if (action->isCheckable())
            row->setCheckState(2, Qt::Unchecked);
    }
    for (QMenu* child : ChildMenus(menu)) {
        auto* row = new QTreeWidgetItem(menuRow, kRowType);
        row->setText(0, child->title());
        row->setData(0, Qt::UserRole, child->objectName());
        AddMenuRows(row, *child);
    }
}

QList<QTreeWidgetItem*> DialogPreference::CollectLeafRows() const
{
    QList<QTreeWidgetItem*> leaves;
    QList<QTreeWidgetItem*> pending;
    for (int index = Shortcut->topLevelItemCount() - 1; index >= 0; --index)
        pending.append(Shortcut->topLevelItem(index));
    while (!pending.isEmpty()) {
        QTreeWidgetItem* row = pending.takeLast();
        if (row->childCount() == 0)
            leaves.append(row);
        for (int index = row->childCount() - 1; index >= 0; --index)
            pending.append(row->child(index));
    }
    return leaves;
}

QTreeWidgetItem* DialogPreference::FindLeafRow(const QString& actionName) const
{
    for (QTreeWidgetItem* row : CollectLeafRows()) {
        if (NameOf(row) == actionName)
            return row;
    }
    return nullptr;
}

void DialogPreference::LoadMenuSettings(QMenu& menu, QSettings& settings, const QList<QTreeWidgetItem*>& leaves)
{
    settings.beginGroup(menu.objectName());
    for (QMenu* child : ChildMenus(menu))
        LoadMenuSettings(*child, settings, leaves);
    for (QAction* action : menu.actions()) {
        const QString name = action->objectName();
        if (name.isEmpty())
            continue;
        for (QTreeWidgetItem* row : leaves) {
            if (NameOf(row) != name)
                continue;
            settings.beginGroup(kShortcutsGroup);
            if (settings.contains(name)) {
                row->setText(1, settings.value(name).toString());
            } else {
                const QString current = action->shortcut().toString(QKeySequence::PortableText);
                settings.setValue(name, current);
                row->setText(1, current);
            }
            settings.endGroup();
            if (action->isCheckable()) {
                settings.beginGroup(kCheckGroup);
                const bool ticked = settings.contains(name) ? settings.value(name).toInt() == Qt::Checked
                                                            : action->isChecked();
                row->setCheckState(2, ticked ? Qt::Checked : Qt::Unchecked);
                settings.endGroup();
            }
        }
    }
    settings.endGroup();
}

void DialogPreference::ConnectTree()
{
    connect(Shortcut, &QTreeWidget::itemChanged, this,
            qOverload<QTreeWidgetItem*, int>(&DialogPreference::OnValueChanged), Qt::UniqueConnection);
}

void DialogPreference::DisconnectTree()
{
    disconnect(Shortcut, &QTreeWidget::itemChanged, this, qOverload<QTreeWidgetItem*, int>(&DialogPreference::OnValueChanged));
}

bool DialogPreference::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Shortcut)
        return TRDialog::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    QTreeWidgetItem* row = Shortcut->currentItem();
    if (row == nullptr || row->childCount() > 0)
        return true;
    const int key = press->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        key == Qt::Key_unknown) {
        press->ignore();
        return true;
    }
    // The keypad is no modifier of its own: its Enter is the Enter key.
    const Qt::KeyboardModifiers held =
        press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = QKeySequence(QKeyCombination(held, static_cast<Qt::Key>(key))).toString(QKeySequence::PortableText);
    row->setText(1, text);
    // A shortcut belongs to the action it was given to last.
    const QString now = row->text(1);
    if (now.isEmpty())
        return true;
    for (QTreeWidgetItem* other : CollectLeafRows()) {
        if (other != row && other->text(1) == now)
            other->setText(1, QString());
    }
    return true;
}

void DialogPreference::StoreRowValue(QTreeWidgetItem* row, const QString& group, const QVariant& value)
{
    std::unique_ptr<QSettings> own;
    QSettings* settings = m_passStore;
    if (settings == nullptr) {
        own = std::make_unique<QSettings>(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
        settings = own.get();
    }
    QStringList path;
    for (QTreeWidgetItem* parent = row->parent(); parent != nullptr; parent = parent->parent())
        path.prepend(NameOf(parent));
    path.append(group);
    path.append(NameOf(row));
    settings->setValue(path.join(QLatin1Char('/')), value);
}

void DialogPreference::OnValueChanged(QTreeWidgetItem* row, int column)
{
    if (row == nullptr || m_window == nullptr)
        return;
    const QString name = NameOf(row);
    if (column == 1) {
        const QString text = row->text(1);
        if (text.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("Enter"), Qt::CaseInsensitive) == 0) {
            // Clearing runs this slot again, which stores and applies no shortcut.
            row->setText(1, QString());
            Tandrel::ShowInformationMessage(tr("This key cannot be registered as shortcut."));
            return;
        }
        StoreRowValue(row, kShortcutsGroup, text);
        m_window->ApplyShortcutByName(name, text);
        return;
    }
    if (column != 2)
        return;
    QActionGroup* group = nullptr;
    for (QAction* action : m_window->CollectChildActions()) {
        if (action->objectName() == name)
            group = action->actionGroup();
    }
    if (group == nullptr) {
        const int state = row->checkState(2) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        StoreRowValue(row, kCheckGroup, state);
        m_window->ApplyCheckStateByName(name, state);
        return;
    }
    ApplyGroupCheck(name, group->actions());
}

void DialogPreference::ApplyGroupCheck(const QString& clicked, const QList<QAction*>& group)
{
    // A group ticks like radio buttons: the clicked row stays ticked even
    // when the click cleared it, and its action runs again.
    DisconnectTree();
    disconnect(SelectListWidget, &QListWidget::currentRowChanged, PreferenceStackedWidget, &QStackedWidget::setCurrentIndex);
    const QList<QTreeWidgetItem*> leaves = CollectLeafRows();
    for (QAction* action : group) {
        const QString name = action->objectName();
        for (QTreeWidgetItem* row : leaves) {
            if (NameOf(row) != name)
                continue;
            const int state = name == clicked ? Qt::Checked : Qt::Unchecked;
            row->setCheckState(2, static_cast<Qt::CheckState>(state));
            StoreRowValue(row, kCheckGroup, state);
            m_window->ApplyGroupCheckState(name, state, group);
        }
    }
    ConnectTree();
    connect(SelectListWidget, &QListWidget::currentRowChanged, PreferenceStackedWidget, &QStackedWidget::setCurrentIndex,
            Qt::UniqueConnection);
}

void DialogPreference::OnSetDefaultShortcutKey()
{
    if (m_window == nullptr)
        return;
    // One store for the whole pass: every restored row writes through it.
    QSettings settings = OpenPreferenceStore();
    const std::vector<QAction*> actions = m_window->CollectChildActions();
    settings.beginGroup(QStringLiteral("defalut_ShortcutKey"));
    for (QAction* action : actions) {
        action->setShortcut(QKeySequence());
        const QString name = action->objectName();
        if (!name.isEmpty() && settings.contains(name))
            action->setShortcut(settings.value(name).value<QKeySequence>());
    }
    settings.endGroup();

    std::multimap<QString, QTreeWidgetItem*> rowsByName;
    for (QTreeWidgetItem* row : CollectLeafRows())
        rowsByName.emplace(NameOf(row), row);
    m_passStore = &settings;
    for (QAction* action : actions) {
        const auto [first, last] = rowsByName.equal_range(action->objectName());
        for (auto it = first; it != last; ++it)
            it->second->setText(1, action->shortcut().toString(QKeySequence::PortableText));
    }
    m_passStore = nullptr;
}

void DialogPreference::OnShortcutAndMenuClickedSlot(int row)
{
    initBtn->setVisible(row == kShortcutPage);
}
