/*
 * Builds the page for selected fabrics as a column of header, name, material tabs, opacity and
 * physical rows, and runs the file actions behind its buttons. The constructor lays out the rows
 * once; from then on UpdateFromSelection refills them, and the handlers that change a fabric call
 * it so the rows show what was stored. Targets differ: a fabric file loads into the selected
 * active fabrics, the material reset takes every listed fabric, and presets and the fabric save
 * use the first listed one. Presets and fabric opening ask through AskFile, which remembers a
 * folder for each kind of file.
 */
#include "PropertyPage/FabricPropertyWidget.h"

#include "Common/FileTable/FileTable.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Files/FileDialogs.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyGrid/TRSpinSliderT.h"
#include "PropertyPage/FabricSelection.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PagePhysical.h"
#include "TRWidget/TREditImage.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRTabWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;
using Tandrel::TRPropertyItem;

namespace {

using FabricName = Tandrel::TREditorT<Fabric, QString>;
using FabricOpacity = Tandrel::TRSpinSliderT<Fabric, int>;

constexpr int kFabricHeaderHeight = 25;
constexpr QSize kFabricButtonSize(73, 19);
constexpr QSize kHeaderToolSize(19, 19);
constexpr int kOpacityPercentMax = 100;
const QString kFabricFilter = QStringLiteral("Fabric Files (*.fab *.zfab)");
const QString kPresetFilter = QStringLiteral("Physical Property Files (*.PSP)");
const QString kFabricFolderKey = QStringLiteral("CurrentFabricFilePath");
const QString kPresetFolderKey = QStringLiteral("CurrentPSPFilePath");

// Translates in one fixed context, so the free functions here, which have no tr() of their own,
// share the page's captions.
QString TrFabric(const char* text)
{
    return QCoreApplication::translate("FabricPropertyWidget", text);
}

// A header: its title on the left, the buttons the caller adds on the right.
QWidget* NewHeader(const QString& title, QHBoxLayout*& layout)
{
    // The header has no parent yet: the caller must hand it to a row, as AppendHeader does, or
    // nothing will delete it.
    auto* header = new QWidget;
    layout = new QHBoxLayout(header);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(title, header);
    // setSizePolicy replaces the whole policy, so the label's height-for-width flag is copied into
    // the new one first.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(caption->sizePolicy().hasHeightForWidth());
    caption->setSizePolicy(policy);
    caption->setMinimumSize(0, kFabricHeaderHeight);
    caption->setMaximumSize(QWIDGETSIZE_MAX, kFabricHeaderHeight);
    caption->setAutoFillBackground(true);
    layout->addWidget(caption);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return header;
}

// A 19 x 19 header button whose three images the style sheet gives.
QToolButton* NewHeaderTool(QWidget* header, QHBoxLayout* layout, const char* objectName, const char* image)
{
    auto* button = new QToolButton(header);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(kHeaderToolSize);
    button->setIconSize(kHeaderToolSize);
    const QString base = QStringLiteral(":TandrelLoom/Resources/Property/property_btn_") + QLatin1String(image);
    // arg() replaces every %1 at once, so a single base serves the three states: "reset" gives
    // property_btn_reset_none.png, _over.png and _on.png.
    button->setStyleSheet(QStringLiteral("QToolButton {background-image: url(%1_none.png);} QToolButton:hover "
                                         "{background-repeat: no-repeat; background-image: url(%1_over.png); }"
                                         "QToolButton:pressed {background-repeat: no-repeat; background-image: "
                                         "url(%1_on.png); }")
                              .arg(base));
    layout->addWidget(button);
    return button;
}

QPushButton* NewHeaderPushButton(QWidget* header, QHBoxLayout* layout, const QString& text, const char* objectName,
                                 const char* icon)
{
    auto* button = new QPushButton(text, header);
    button->setObjectName(QLatin1String(objectName));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(kFabricButtonSize);
    button->setAutoFillBackground(true);
    button->setIcon(QIcon(QStringLiteral(":/TandrelLoom/Resources/Property/") + QLatin1String(icon)));
    button->setIconSize(kHeaderToolSize);
    layout->addWidget(button);
    return button;
}

// Hands the new row back through the reference, because the material and physical sections hang
// their content under it.
void AppendHeader(QWidget* header, QBoxLayout* layout, TRPropertyItem*& row)
{
    row = new TRPropertyItem(layout->parentWidget());
    row->AddEditor(header);
    PropertyEditorUtil::AppendToLayout(row, layout);
}

// Looks at the first listed element alone: an empty list, or a first element that is no Fabric,
// gives nullptr even if a fabric follows.
Fabric* FirstListedFabric()
{
    std::vector<Element*> listed;
    Library::Instance().CollectListedFabrics(listed);
    return listed.empty() ? nullptr : dynamic_cast<Fabric*>(listed.front());
}

// Pauses the views' timer while a modal dialog is up.
class InteractionPause {
public:
    // The frame is kept from construction, so the destructor resumes the very one that was paused,
    // on every way out of the scope; without a main frame both do nothing.
    InteractionPause() : m_frame(Library::Instance().GetMainFrame())
    {
        if (m_frame != nullptr)
            m_frame->PauseInteraction();
    }
    ~InteractionPause()
    {
        if (m_frame != nullptr)
            m_frame->ResumeInteraction();
    }
    // A copy would resume the frame a second time.
    InteractionPause(const InteractionPause&) = delete;
    InteractionPause& operator=(const InteractionPause&) = delete;

private:
    Tandrel::MainFrameBase* m_frame;
};

}  // namespace

// The receiver is known only as a QObject, so the connection goes by slot name at run time: a
// receiver without an OnResetMaterial() slot compiles, but its button does nothing.
QWidget* CreateMaterialHeader(QObject* receiver)
{
    QHBoxLayout* layout = nullptr;
    QWidget* header = NewHeader(TrFabric("Material"), layout);
    QToolButton* reset = NewHeaderTool(header, layout, "btnMaterialReset", "reset");
    QObject::connect(reset, SIGNAL(clicked()), receiver, SLOT(OnResetMaterial()));
    return header;
}

FabricPropertyWidget::FabricPropertyWidget(QWidget* parent, std::function<FileDialogs&()> dialogs)
    : PropertyEditorUtil(parent), m_dialogs(std::move(dialogs))
{
    SetupFrame(this, QStringLiteral("FabricProperty"), true);
    // A widget takes only one layout, so one is added only if none is set yet.
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    QVBoxLayout* base = GetBaseLayout();
    TRPropertyItem* row = nullptr;
    AppendHeader(CreateFabricHeader(), base, row);

    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return new FabricName([](Fabric& fabric, const QString& name) { fabric.SetNameAndNotify(name); },
                              [](Fabric& fabric) { return fabric.GetName(); }, TrFabric("Name"), row);
    });

    TRPropertyItem* material = nullptr;
    AppendHeader(CreateMaterialHeader(this), base, material);
    m_tabWidget = new Tandrel::TRTabWidget(nullptr, QString(), material->SubItemParent());
    // Opened while the tabs are still empty: opening a group polishes all it
    // holds, and the back and side pages wait hidden until their tab is
    // chosen, when they are polished anyway.
    material->AddSubItem(m_tabWidget);
    material->ShowSubItem(true);
    QWidget* const pages = m_tabWidget->PageParent();
    // true picks the bool constructor, the fabric rows without a same-as-front box; the two pages
    // below pass a face and get that box.
    m_frontPage = new PageMaterial(pages, true);
    m_backPage = new PageMaterial(pages, Fabric::kBack);
    m_sidePage = new PageMaterial(pages, Fabric::kSide);
    m_tabWidget->tabWidget->addTab(m_frontPage, QStringLiteral("Front"));
    m_tabWidget->tabWidget->addTab(m_backPage, QStringLiteral("Back"));
    m_tabWidget->tabWidget->addTab(m_sidePage, QStringLiteral("Side"));

    // Set inside the builder, which has to run before AddRowBuiltInPlace returns, since the name
    // and range are set on it right after.
    FabricOpacity* opacity = nullptr;
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        return opacity =
                   new FabricOpacity(&Fabric::SetOpacityPercent, &Fabric::GetOpacityPercent, TrFabric("Opacity"), row);
    });
    opacity->setObjectName(QStringLiteral("FabricOpacity"));
    opacity->SetRange(0, kOpacityPercentMax);

    TRPropertyItem* physical = nullptr;
    AppendHeader(CreatePhysicalHeader(), base, physical);
    m_physicalPage = new PagePhysical(physical->SubItemParent());
    physical->AddSubItem(m_physicalPage);
    physical->ShowSubItem(true);

    AddSpacer(base);
}

FabricPropertyWidget::~FabricPropertyWidget() = default;

// Any value other than kFront and kBack gives the side page.
PageMaterial* FabricPropertyWidget::GetMaterialPage(uint32_t faceSide) const
{
    switch (faceSide) {
    case Fabric::kFront:
        return m_frontPage;
    case Fabric::kBack:
        return m_backPage;
    default:
        return m_sidePage;
    }
}

QWidget* FabricPropertyWidget::CreateFabricHeader()
{
    QHBoxLayout* layout = nullptr;
    QWidget* header = NewHeader(TrFabric("Fabric"), layout);
    connect(NewHeaderPushButton(header, layout, TrFabric("Open"), "btnFabricOpen", "property_txtbtn_icon_open_none.png"),
            &QPushButton::clicked, this, &FabricPropertyWidget::OnFabricOpen);
    connect(NewHeaderPushButton(header, layout, TrFabric("Save"), "btnFabricSave", "property_txtbtn_icon_save_none.png"),
            &QPushButton::clicked, this, &FabricPropertyWidget::OnFabricSave);
    return header;
}

QWidget* FabricPropertyWidget::CreatePhysicalHeader()
{
    QHBoxLayout* layout = nullptr;
    QWidget* header = NewHeader(TrFabric("Physical Property"), layout);
    connect(NewHeaderTool(header, layout, "btnPhysicalOpen", "open"), &QToolButton::clicked, this,
            &FabricPropertyWidget::OnPressOpen);
    connect(NewHeaderTool(header, layout, "btnPhysicalSave", "save"), &QToolButton::clicked, this,
            &FabricPropertyWidget::OnPressSave);
    return header;
}

// Refills the page from GetElements() once ShowForSelection has accepted the selection, not from
// the argument. A selection led by something other than a fabric or pattern returns before the
// editors are touched.
void FabricPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (!ShowForSelection(elements))
        return;
    const std::vector<Element*> live = GetElements();
    if (!IsLedByFabricOrPattern(live))
        return;
    UpdateEditors();
    // The image rows ask for their files through the window's dialogs.
    for (auto* image : findChildren<Tandrel::TREditImage*>())
        image->SetFileDialogs(&m_dialogs());
    m_tabWidget->UpdatePages(live);
    m_physicalPage->UpdateFromSelection(live);
}

QString FabricPropertyWidget::AskFile(bool save, const QString& caption, const QString& key, const QString& filter)
{
    // The product name stands as the organization and "Path" as the application; PageFileChooser
    // opens the same settings, so a key used in both places means the same folder.
    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    QString folder = settings.value(key).toString();
    if (folder.isEmpty())
        folder = Tandrel::GetApplicationDirPath();
    QString selectedFilter;
    const QString path = save ? m_dialogs().GetSaveFileName(caption, folder, filter, selectedFilter)
                              : m_dialogs().GetOpenFileName(caption, folder, filter, selectedFilter);
    // A cancelled dialog gives an empty path and leaves the remembered folder as it was.
    if (!path.isEmpty()) {
        QString chosenFolder;
        Tandrel::GetFolderOfFile(path, chosenFolder);
        settings.setValue(key, chosenFolder);
    }
    return path;
}

// The targets are collected after the dialog closes. With no selected active fabric the chosen
// file is not loaded, though its folder has been remembered.
void FabricPropertyWidget::OnFabricOpen()
{
    // Declared first, so the pause lasts through the dialog, the load and the refresh, and ends on
    // the early return too.
    const InteractionPause pause;
    const QString path = AskFile(false, TrFabric("Open file"), kFabricFolderKey, kFabricFilter);
    if (path.isEmpty())
        return;
    Tandrel::FabricLibrary targets;
    Library::Instance().GetFabricList().GetSelectedActiveFabrics(targets);
    if (!targets.empty())
        targets.LoadFabricFile(path, true);
    UpdateFromSelection(GetElements());
}

// The main frame runs this dialog instead of AskFile, so this page neither reads nor writes its
// remembered folder here. The suggested name for a fabric called Denim is Denim.zfab.
void FabricPropertyWidget::OnFabricSave()
{
    Fabric* fabric = FirstListedFabric();
    Tandrel::MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (fabric == nullptr || frame == nullptr)
        return;
    frame->SaveFileDialog(Tandrel::kFileCodeFabric, false, fabric->GetName() + QStringLiteral(".zfab"));
}

// Unlike the preset handlers this reaches every listed fabric; listed elements of other types are
// left out. The rows refresh only when the reset returns true.
void FabricPropertyWidget::OnResetMaterial()
{
    std::vector<Element*> listed;
    Library::Instance().CollectListedFabrics(listed);
    std::vector<Fabric*> fabrics;
    for (Element* element : listed) {
        if (auto* fabric = dynamic_cast<Fabric*>(element))
            fabrics.push_back(fabric);
    }
    if (Tandrel::ResetFaceMaterialsToDefault(fabrics, false))
        UpdateFromSelection(listed);
}

void FabricPropertyWidget::OnPressOpen()
{
    OpenOrSavePhysicalFile(0);
}

void FabricPropertyWidget::OnPressSave()
{
    OpenOrSavePhysicalFile(1);
}

void FabricPropertyWidget::OpenOrSavePhysicalFile(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const InteractionPause pause;
    const bool save = mode == 1;
    const QString path =
        AskFile(save, save ? TrFabric("Save file") : TrFabric("Open file"), kPresetFolderKey, kPresetFilter);
    if (path.isEmpty())
        return;
    if (save)
        SavePhysicalFile(path);
    else
        LoadPhysicalFile(path);
    // Runs after a save or a failed load as well; a successful load has already refreshed once
    // from the listed fabrics.
    UpdateFromSelection(GetElements());
}

// The file is read into a separate preset first, so a file that fails to read cannot leave the
// fabric half changed. With no fabric listed the result is false without a message.
bool FabricPropertyWidget::LoadPhysicalFile(const QString& path)
{
    Fabric* fabric = FirstListedFabric();
    if (fabric == nullptr)
        return false;
    Tandrel::PatternPhysicalProperty preset;
    if (!preset.ReadPreset(path)) {
        Tandrel::ShowInformationMessage(TrFabric("Failed to load - ") + path);
        return false;
    }
    // A list of one: with several fabrics listed, the others keep their values.
    SetPhysicalPropertyWithUndo({fabric}, preset);
    std::vector<Element*> listed;
    Library::Instance().CollectListedFabrics(listed);
    UpdateFromSelection(listed);
    return true;
}

// As with loading, no listed fabric means false without a message; the message is for a write that
// failed.
bool FabricPropertyWidget::SavePhysicalFile(const QString& path)
{
    const Fabric* fabric = FirstListedFabric();
    if (fabric == nullptr)
        return false;
    const InteractionPause pause;
    if (fabric->GetPhysicalProperty().WritePreset(path))
        return true;
    Tandrel::ShowInformationMessage(TrFabric("Failed to save - ") + path);
    return false;
}
