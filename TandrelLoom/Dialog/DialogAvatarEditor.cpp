#include "Dialog/DialogAvatarEditor.h"

#include "Dialog/StyleListWidget.h"
#include "TRWidget/TitleBar.h"

#include "Avatar/Avatar.h"
#include "Avatar/AvatarStyleCatalogue.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/Units.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QSlider>
#include <QWheelEvent>
#include <algorithm>

namespace Tandrel {
namespace {

const QString kEditorDontShowKey = QStringLiteral("dialogOpenCheckBox");
const QString kEditorKeepKey = QStringLiteral("defaultSettingCheckBox");
const QString kStyleGroup = QStringLiteral("AvatarStyle");
const QString kNoFile = QStringLiteral("NULL");
const QStringList kHairNodeNames = {QStringLiteral("TR_Hair"), QStringLiteral("TR_Hair1"), QStringLiteral("hair")};
const QStringList kShoeNodeNames = {QStringLiteral("TR_Shoes"), QStringLiteral("shoes_l"), QStringLiteral("shoes_r")};
constexpr float kAccessoryScale = 1.0f;

QSettings OpenAvatarEditorSettings()
{
    return QSettings(ProductInfo::Instance().GetProductName(), QStringLiteral("AvatarEditor"));
}

QString ProgramPath(const QString& relativePath)
{
    return GetApplicationDirPath() + relativePath;
}

void SelectOnly(QListWidget& list, int row)
{
    if (QListWidgetItem* item = list.item(row))
        item->setSelected(true);
}

// The editor's own sheet: its buttons and lists.
QString EditorSheet()
{
    const QString popup = QStringLiteral(":/TandrelLoom/Resources/Popup/");
    const QString list = QStringLiteral(
        "QListView { background: #222224; border-top: 1px solid #0E0E0E; border-left: 1px solid #0E0E0E;"
        " border-bottom: 1px solid #2F2F30; border-right: none; }"
        "QListView::item:selected, QListView::item:selected:hover { background-image: url(%1pop_btn_img_avtstyle_select.png);"
        " background-repeat: no-repeat; background-position: top; }"
        "QListView::item:hover { background-image: url(%1pop_btn_img_avtstyle_over.png); background-repeat: no-repeat;"
        " background-position: top; }"
        "QListView#avatarListWidget::item:selected, QListView#avatarListWidget::item:selected:hover,"
        " QListView#avatarListWidget::item:hover { background-position: bottom; }");
    return QStringLiteral("QDialog { background: #2B2B2D; border: 1px solid #0E0E0E; }"
                          "QPushButton { border-image: url(%1pop_txtbtn1_bg_none.png) 5; }"
                          "QPushButton:hover { border-image: url(%1pop_txtbtn1_bg_over.png) 5; }"
                          "QPushButton:pressed { border-image: url(%1pop_txtbtn1_bg_press.png) 5; }"
                          "QTabWidget QPushButton { border-image: url(%1pop_txtbtn2_bg_none.png) 5; }"
                          "QTabWidget QPushButton:hover { border-image: url(%1pop_txtbtn2_bg_over.png) 5; }"
                          "QTabWidget QPushButton:pressed { border-image: url(%1pop_txtbtn2_bg_press.png) 5; }"
                          "QCheckBox#DialogOpenCheckBox { background: #222224; border: none; }")
               .arg(popup)
           + list.arg(popup);
}

}  // namespace

DialogAvatarEditor::DialogAvatarEditor(MainFrameBase& frame, QAction* styleAction, bool withSizeTab,
                                       FileDialogsSource files, QWidget* parent)
    : TRDialog(parent)
    , m_frame(frame)
    , m_styleAction(styleAction)
    , m_avatarIndex(AvatarStyleCatalogue::kNoRow)
    , m_hairIndex(AvatarStyleCatalogue::kNoRow)
    , m_shoesIndex(AvatarStyleCatalogue::kNoRow)
    , m_unit(kUnitInch)
    , m_files(std::move(files))
{
    setWindowFlags(kTitledDialogFlags);  // before the form: see kTitledDialogFlags
    // Before the form as well: a sheet given to the finished form styled
    // each of its widgets anew, at every start of the program.
    setStyleSheet(EditorSheet());
    setupUi(this);
    // The areas' sheets before their rows and lists are made, likewise.
    ApplyLook();
    BuildSizeControls();
    // The wheel only ever moves the value box that has the focus.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (qobject_cast<QSlider*>(control) != nullptr || qobject_cast<QDoubleSpinBox*>(control) != nullptr) {
            control->installEventFilter(this);
            control->setFocusPolicy(Qt::StrongFocus);
        }
    }
    m_defaultCursor = cursor();
    m_handCursor = QCursor(QPixmap(QStringLiteral(":/TandrelLoom/Resources/Cursors/Hand_Select.png")), 0, 0);

    m_avatarList = new StyleListWidget(AvatarStyleCatalogue::kAvatar, *this, scrollAreaWidgetContents_100);
    avatarListGridLayout->addWidget(m_avatarList);
    m_hairList = new StyleListWidget(AvatarStyleCatalogue::kHair, *this, scrollAreaWidgetContents_100);
    hairListGridLayout->addWidget(m_hairList);
    m_shoesList = new StyleListWidget(AvatarStyleCatalogue::kShoes, *this, scrollAreaWidgetContents_100);
    shoesListGridLayout->addWidget(m_shoesList);

    m_titleBar = InstallTitleBar(windowTitle());
    DefaultSettingCheckBox->hide();
    if (!withSizeTab)
        avatarEditor->removeTab(avatarEditor->indexOf(avatarSize));

    connect(avatarEditor, &QTabWidget::currentChanged, this, &DialogAvatarEditor::OnCurrentIndexChanged);
    connect(avatarListButton, &QPushButton::clicked, this, &DialogAvatarEditor::OnClickAvatarListButton);
    connect(hairListButton, &QPushButton::clicked, this, &DialogAvatarEditor::OnClickHairListButton);
    connect(shoesListButton, &QPushButton::clicked, this, &DialogAvatarEditor::OnClickShoesListButton);
    connect(DialogOpenCheckBox, &QCheckBox::stateChanged, this, &DialogAvatarEditor::OnRegistryDialogOpenCheckBoxState);
    connect(avatarSizeOpenButton, &QPushButton::clicked, this, &DialogAvatarEditor::OnAvatarSizeLoad);
    connect(avatarSizeSaveButton, &QPushButton::clicked, this, &DialogAvatarEditor::OnAvatarSizeSave);
    ConnectSizeControls();
    RefreshFoldButtons();
    InstallSpinBoxFilters();
}

DialogAvatarEditor::~DialogAvatarEditor()
{
    // The size controls go after this part of the editor is gone.
    DisconnectSizeControls();
}

void DialogAvatarEditor::ApplyLook()
{
    const QString sizeArea = QStringLiteral("background: #222224; border: none;");
    for (QWidget* area : {static_cast<QWidget*>(bodySpaceScrollArea), static_cast<QWidget*>(heightScrollArea),
                          static_cast<QWidget*>(lengthScrollArea), static_cast<QWidget*>(widthScrollArea)})
        area->setStyleSheet(sizeArea);
    // The areas' contents are sunken panels: dark at the top and left, light
    // at the bottom.
    for (QWidget* content : {scrollAreaWidgetContents_5, scrollAreaWidgetContents, scrollAreaWidgetContents_4,
                             scrollAreaWidgetContents_2}) {
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet(QStringLiteral("QWidget#%1 { background: #222224; border-top: 1px solid #0E0E0E;"
                                              " border-left: 1px solid #0E0E0E; border-bottom: 1px solid #2F2F30;"
                                              " border-right: none; }")
                                   .arg(content->objectName()));
    }
    scrollArea_100->setStyleSheet(QStringLiteral("QScrollArea { background: #353537; border: none; }"));
    scrollAreaWidgetContents_100->setStyleSheet(
        QStringLiteral("QWidget#scrollAreaWidgetContents_100 { background: #353537; border: none; }"));
}

// ---- Shell ----------------------------------------------------------------

void DialogAvatarEditor::PrepareStartup(const QWidget& mainWindow)
{
    const QWidget* top = mainWindow.window();
    const QWidget* parentTop = parentWidget() != nullptr ? parentWidget()->window() : top;
    move(6 * (top->width() / 11), parentTop->geometry().top() + mainWindow.height() / 2 - height() / 2);
    QSettings settings = OpenAvatarEditorSettings();
    m_keepSetting = settings.value(kEditorKeepKey, DefaultSettingCheckBox->isChecked()).toBool();
    m_dontShowAgain = settings.value(kEditorDontShowKey, DialogOpenCheckBox->isChecked()).toBool();
    DefaultSettingCheckBox->setChecked(m_keepSetting);
    const QSignalBlocker quiet(DialogOpenCheckBox);
    DialogOpenCheckBox->setChecked(m_dontShowAgain);
    // The body-shape buttons' icons are the whole picture.
    for (QPushButton* button : m_bodyButtons)
        button->setStyleSheet(QStringLiteral("QPushButton {border-image: url(NULL); border: 0px solid transparent;} "
                                             "QPushButton:pressed {padding: 0px;}"));
}

bool DialogAvatarEditor::IsDontShowAgainStored() const
{
    return OpenAvatarEditorSettings().value(kEditorDontShowKey, DialogOpenCheckBox->isChecked()).toBool();
}

void DialogAvatarEditor::OnRegistryDialogOpenCheckBoxState(int)
{
    m_dontShowAgain = DialogOpenCheckBox->isChecked();
    OpenAvatarEditorSettings().setValue(kEditorDontShowKey, m_dontShowAgain);
}

void DialogAvatarEditor::OnCurrentIndexChanged(int)
{
    RefreshSizeTab();
}

void DialogAvatarEditor::showEvent(QShowEvent*)
{
    RefreshSizeTab();
}

void DialogAvatarEditor::RefreshSizeTab()
{
    if (avatarEditor->currentWidget() != avatarSize || !isVisible())
        return;
    const Avatar& avatar = Library::Instance().GetAvatar();
    const bool sizable = avatar.IsBodySpaceDataValid(avatar.GetBodySpace());
    EnableSizeSections(sizable);
    if (sizable)
        RefreshSizeSliders();
    else
        ShowInformationMessage(tr("No avatar size data"));
}

bool DialogAvatarEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* box = qobject_cast<QAbstractSpinBox*>(watched)) {
        switch (event->type()) {
        case QEvent::Wheel:
            if (box->focusPolicy() == Qt::WheelFocus) {
                event->accept();
                return false;
            }
            event->ignore();
            return true;
        case QEvent::FocusIn:
            box->setFocusPolicy(Qt::WheelFocus);
            break;
        case QEvent::FocusOut:
            box->setFocusPolicy(Qt::StrongFocus);
            break;
        default:
            break;
        }
    } else if (qobject_cast<QAbstractSlider*>(watched) != nullptr && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return TRDialog::eventFilter(watched, event);
}

void DialogAvatarEditor::keyPressEvent(QKeyEvent* event)
{
    // Enter must neither close the editor nor press a button.
    if (event->key() == Qt::Key_Escape) {
        hide();
        if (m_styleAction != nullptr)
            m_styleAction->setChecked(isVisible());
    }
}

void DialogAvatarEditor::closeEvent(QCloseEvent* event)
{
    if (m_styleAction != nullptr)
        m_styleAction->setChecked(false);
    event->accept();
}

void DialogAvatarEditor::ToggleFold(QWidget& section, bool& collapsed)
{
    collapsed = !collapsed;
    section.setVisible(!collapsed);
    RefreshFoldButtons();
}

void DialogAvatarEditor::OnClickAvatarListButton()
{
    ToggleFold(*avatar, m_avatarListCollapsed);
}

void DialogAvatarEditor::OnClickHairListButton()
{
    ToggleFold(*hair, m_hairListCollapsed);
}

void DialogAvatarEditor::OnClickShoesListButton()
{
    ToggleFold(*shoes, m_shoesListCollapsed);
}

void DialogAvatarEditor::RefreshFoldButtons()
{
    const auto look = [](QPushButton* button, bool collapsed) {
        const QString state = collapsed ? QStringLiteral("open") : QStringLiteral("close");
        button->setStyleSheet(QStringLiteral("QPushButton { border-image: "
                                             "url(:/TandrelLoom/Resources/Popup/pop_btn_section_%1_none.png); "
                                             "border-width: 1px; } QPushButton:hover { border-image: "
                                             "url(:/TandrelLoom/Resources/Popup/pop_btn_section_%1_over.png); }")
                                  .arg(state));
    };
    look(avatarListButton, m_avatarListCollapsed);
    look(hairListButton, m_hairListCollapsed);
    look(shoesListButton, m_shoesListCollapsed);
}

// ---- Styles ---------------------------------------------------------------

Transformer3D* DialogAvatarEditor::SingleAvatarNode() const
{
    const Transformer3D* root = Library::Instance().GetAvatar().GetRoot();
    if (root == nullptr || root->GetChildren().size() != 1)
        return nullptr;
    return dynamic_cast<Transformer3D*>(root->GetChild(0));
}

bool DialogAvatarEditor::CheckRowFile(const QString& relativePath) const
{
    if (!relativePath.isEmpty())
        return true;
    ShowMessageBox(tr("Failed to load the DAE file. Please check out the DAE file. Or send us the file at ") +
                       ProductInfo::Instance().GetSupportAddress(),
                   kMessageWarning);
    return false;
}

bool DialogAvatarEditor::AccessoryRowFile(const QListWidgetItem* item, QString& relativePath) const
{
    if (item == nullptr || SingleAvatarNode() == nullptr)
        return false;
    relativePath = item->whatsThis();
    return CheckRowFile(relativePath);
}

void DialogAvatarEditor::InLoadBracket(const std::function<void()>& load)
{
    m_frame.PauseInteraction();
    TRProgressManager* progress = Library::Instance().GetProgressManager();
    if (progress != nullptr)
        progress->Begin(true);
    load();
    if (progress != nullptr)
        progress->End();
    m_frame.ResumeInteraction();
}

void DialogAvatarEditor::StoreChoice(const char* indexKey, const char* pathKey, int row, const QString& relativePath)
{
    QSettings settings = OpenAvatarEditorSettings();
    settings.beginGroup(kStyleGroup);
    settings.setValue(QLatin1String(indexKey), row);
    settings.setValue(QLatin1String(pathKey), relativePath);
}

QStringList DialogAvatarEditor::RemoveAccessories(const QStringList& names, bool all)
{
    QStringList removed;
    Transformer3D* avatarNode = SingleAvatarNode();
    View3DBase* scene = m_frame.GetScene3D();
    if (avatarNode == nullptr || scene == nullptr)
        return removed;
    // Collected first: a removal deletes its subtree, and a node inside one
    // already removed goes with it.
    std::vector<Transformer*> nodes;
    avatarNode->CollectSubtree(nodes);
    std::vector<Transformer3D*> targets;
    for (Transformer* node : nodes) {
        auto* node3D = dynamic_cast<Transformer3D*>(node);
        if (node3D == nullptr || !node3D->IsAccessory() || !names.contains(node3D->GetName()))
            continue;
        const bool inside = std::any_of(targets.begin(), targets.end(), [node3D](const Transformer3D* target) {
            for (const Transformer* up = node3D->GetParent(); up != nullptr; up = up->GetParent()) {
                if (up == target)
                    return true;
            }
            return false;
        });
        if (!inside)
            targets.push_back(node3D);
        if (!all)
            break;
    }
    for (Transformer3D* target : targets) {
        removed << target->GetName();
        scene->RemoveSceneObject(target);
        scene->RequestRedraw();
        m_frame.UpdateSceneTreeSelection();
    }
    return removed;
}

void DialogAvatarEditor::OnSelectAvatar(QListWidgetItem* item)
{
    ClearStyleSettings();
    if (item == nullptr || !CheckRowFile(item->whatsThis()))
        return;
    const QString path = ProgramPath(item->whatsThis());
    if (!QFileInfo(path).isFile()) {
        ShowInformationMessage(tr("File not found."));
        return;
    }
    View3DBase* scene = m_frame.GetScene3D();
    if (scene == nullptr)
        return;
    const QString extension = GetFileExtension(path).toLower();
    const int row = m_avatarList->row(item);
    InLoadBracket([&] {
        // The catalogue also holds a prop: only style files load as an avatar.
        if (extension == QLatin1String("avt")) {
            scene->LoadAvatarStyle(path, false, true);
            Library::Instance().GetRecentFileInfo(Library::kRecentAvatarStyle).SetFile(path);
        } else if (extension == QLatin1String("obj") || extension == QLatin1String("dae") ||
                   extension == QLatin1String("stl")) {
            scene->LoadSceneProp(path, kAccessoryScale, false, 0, 1, 2, false, false, false);
        }
        m_frame.RebuildObjectBrowser(nullptr);
    });
    // The style's reader selects the row its body model names; a model it
    // does not know (or a prop) keeps the pressed row and its groups.
    if (m_avatarList->selectedItems().isEmpty()) {
        ClearStyleSelection();
        SelectOnly(*m_avatarList, row);
        FilterStyleLists(row);
    }
    // Stored as well, so that a kept setting restores this avatar at start-up.
    StoreChoice("TR_Avatar_Index", "TR_Current_Avatar_Path", row, item->whatsThis());
    m_avatarIndex = row;
}

void DialogAvatarEditor::OnSelectHair(QListWidgetItem* item)
{
    QString relative;
    if (!AccessoryRowFile(item, relative))
        return;
    Library& library = Library::Instance();
    if (relative == QLatin1String(AvatarStyleCatalogue::kNone)) {
        m_hairIndex = AvatarStyleCatalogue::kNoRow;
        if (!RemoveAccessories(kHairNodeNames, false).isEmpty())
            library.GetRecentFileInfo(Library::kRecentHair).SetFile(kNoFile);
        return;
    }
    const QString path = ProgramPath(relative);
    if (!QFileInfo(path).isFile()) {
        ShowInformationMessage(tr("File not found."));
        return;
    }
    m_hairIndex = m_hairList->row(item);
    StoreChoice("TR_Hair_Index", "TR_Current_Hair_Path", m_hairIndex, relative);
    m_hairPath = relative;
    View3DBase* scene = m_frame.GetScene3D();
    InLoadBracket([&] {
        if (scene != nullptr)
            scene->LoadAccessory(path, kAccessoryScale, false, 0, 1, 2, false, false, false);
        m_frame.RebuildObjectBrowser(nullptr);
        library.GetRecentFileInfo(Library::kRecentHair).SetFile(path);
    });
}

void DialogAvatarEditor::OnSelectShoes(QListWidgetItem* item)
{
    QString relative;
    if (!AccessoryRowFile(item, relative))
        return;
    Library& library = Library::Instance();
    if (relative == QLatin1String(AvatarStyleCatalogue::kNone)) {
        m_shoesIndex = AvatarStyleCatalogue::kNoRow;
        for (const QString& name : RemoveAccessories(kShoeNodeNames, true)) {
            if (name == QLatin1String("shoes_l"))
                library.GetRecentFileInfo(Library::kRecentShoe1).SetFile(kNoFile);
            else if (name == QLatin1String("shoes_r"))
                library.GetRecentFileInfo(Library::kRecentShoe2).SetFile(kNoFile);
        }
        return;
    }
    m_shoesIndex = m_shoesList->row(item);
    StoreChoice("TR_Shoes_Index", "TR_Current_Shoes_Path", m_shoesIndex, relative);
    m_leftShoePath = relative;
    m_rightShoePath = AvatarStyleCatalogue::RightShoePath(relative);
    View3DBase* scene = m_frame.GetScene3D();
    InLoadBracket([&] {
        const std::pair<QString, Library::RecentFile> shoes[] = {
            {ProgramPath(m_leftShoePath), Library::kRecentShoe1}, {ProgramPath(m_rightShoePath), Library::kRecentShoe2}};
        for (const auto& [path, record] : shoes) {
            if (scene != nullptr)
                scene->LoadAccessory(path, kAccessoryScale, false, 0, 1, 2, false, false, false);
            m_frame.RebuildObjectBrowser(nullptr);
            library.GetRecentFileInfo(record).SetFile(path);
        }
    });
    if (scene != nullptr)
        scene->RequestRedraw();
}

void DialogAvatarEditor::FilterStyleLists(int avatarRow)
{
    const QStringList groups = AvatarStyleCatalogue::GroupsOfAvatarRow(avatarRow);
    if (groups.isEmpty())
        return;
    for (QListWidget* list : {static_cast<QListWidget*>(m_hairList), static_cast<QListWidget*>(m_shoesList)}) {
        list->clearSelection();
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setHidden(!groups.contains(list->item(row)->statusTip()));
    }
}

void DialogAvatarEditor::SyncStyleSelection(const QString& avatarModelPath, const QString& hairPath,
                                            const QString& leftShoePath)
{
    ClearStyleSelection();
    const int row = AvatarStyleCatalogue::AvatarRowOfModel(avatarModelPath);
    if (row < 0)
        return;
    SelectOnly(*m_avatarList, row);
    FilterStyleLists(row);
    m_avatarIndex = row;
    const auto selectByName = [](QListWidget& list, const QString& path) {
        if (path.isEmpty())
            return;
        const QString name = GetFileNameFromPath(ToForwardSlashes(path));
        for (int r = 0; r < list.count(); ++r) {
            if (GetFileNameFromPath(list.item(r)->whatsThis()) == name) {
                list.item(r)->setSelected(true);
                return;
            }
        }
    };
    selectByName(*m_hairList, hairPath);
    selectByName(*m_shoesList, leftShoePath);
}

void DialogAvatarEditor::RestoreStyleSelection()
{
    if (!m_keepSetting) {
        ClearStyleSettings();
        ClearStyleSelection();
        return;
    }
    QSettings settings = OpenAvatarEditorSettings();
    settings.beginGroup(kStyleGroup);
    const int avatarRow = settings.value(QStringLiteral("TR_Avatar_Index"), 0).toInt();
    QListWidgetItem* avatarItem = m_avatarList->item(avatarRow);
    if (avatarRow < 0 || avatarItem == nullptr)
        return;
    avatarItem->setSelected(true);
    const QString group = avatarItem->statusTip();
    FilterStyleLists(avatarRow);
    const auto restore = [&settings, &group](QListWidget& list, const QString& key) {
        QListWidgetItem* item = list.item(settings.value(key, 0).toInt());
        if (item != nullptr && item->statusTip() == group)
            item->setSelected(true);
    };
    restore(*m_hairList, QStringLiteral("TR_Hair_Index"));
    restore(*m_shoesList, QStringLiteral("TR_Shoes_Index"));
}

void DialogAvatarEditor::ClearStyleSettings()
{
    QSettings settings = OpenAvatarEditorSettings();
    settings.beginGroup(kStyleGroup);
    for (const char* key : {"TR_Avatar_Index", "TR_Hair_Index", "TR_Shoes_Index", "TR_Glasses_Index",
                            "TR_BraceletOrWatch_Index", "TR_Neckless_Index", "TR_Earring_Index",
                            "TR_Miscellaneous_Index"})
        settings.setValue(QLatin1String(key), -1);
    for (const char* key : {"TR_Current_Avatar_Path", "TR_Current_Hair_Path", "TR_Current_Shoes_Path"})
        settings.setValue(QLatin1String(key), kNoFile);
    m_avatarIndex = AvatarStyleCatalogue::kNoRow;
    m_hairIndex = AvatarStyleCatalogue::kNoRow;
    m_shoesIndex = AvatarStyleCatalogue::kNoRow;
}

void DialogAvatarEditor::ClearStyleSelection()
{
    m_avatarList->clearSelection();
    ClearStyleLists();
}

void DialogAvatarEditor::ClearStyleLists()
{
    for (QListWidget* list : {static_cast<QListWidget*>(m_hairList), static_cast<QListWidget*>(m_shoesList)}) {
        list->clearSelection();
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setHidden(true);
    }
}

void DialogAvatarEditor::SelectStoredRows()
{
    QSettings settings = OpenAvatarEditorSettings();
    settings.beginGroup(kStyleGroup);
    const std::pair<QListWidget*, const char*> lists[] = {{m_avatarList, "TR_Current_Avatar_Path"},
                                                          {m_hairList, "TR_Current_Hair_Path"},
                                                          {m_shoesList, "TR_Current_Shoes_Path"}};
    for (const auto& [list, key] : lists) {
        const QString stored = settings.value(QLatin1String(key)).toString();
        for (int row = 0; row < list->count(); ++row) {
            if (!stored.isEmpty() && list->item(row)->whatsThis() == stored)
                list->item(row)->setSelected(true);
        }
    }
}

}  // namespace Tandrel
