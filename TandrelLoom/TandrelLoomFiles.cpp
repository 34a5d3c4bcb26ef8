#include "TandrelLoomFiles.h"
#include "ActionConnection.h"
#include "CaptureThumbnail.h"

#include "Files/FileDispatcher.h"
#include "LibraryBrowser/ThumbnailExplorer.h"
#include "Files/QtFileDialogs.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Files/QtFileOptionDialogs.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "GuiBase/ObjExporter.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Sewing/StitchShape2D.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"

#include <QAction>
#include <QLabel>
#include <algorithm>

using Tandrel::DeformableBodyAnimation;
using Tandrel::MatShape;

namespace {

TandrelLoomFiles::DialogFactory& Factory()
{
    static TandrelLoomFiles::DialogFactory factory;
    return factory;
}

TandrelLoomFiles::Dialogs MakeDialogs(QWidget* parent)
{
    if (const TandrelLoomFiles::DialogFactory& factory = Factory()) {
        TandrelLoomFiles::Dialogs dialogs = factory(parent);
        if (dialogs.files && dialogs.options)
            return dialogs;
    }
    return {std::make_unique<QtFileDialogs>(parent), std::make_unique<QtFileOptionDialogs>(parent)};
}

Tandrel::ObjExportOptions ToObjOptions(const ImportExportOptions& options)
{
    Tandrel::ObjExportOptions obj;
    obj.scale = options.Scale();
    obj.weld = options.weld != 0;
    obj.thickness = options.thickness;
    obj.matchingUvLayout = options.matchingUvLayout;
    obj.axes.axis[0] = options.axisX;
    obj.axes.axis[1] = options.axisY;
    obj.axes.axis[2] = options.axisZ;
    obj.axes.negate[0] = options.negateX;
    obj.axes.negate[1] = options.negateY;
    obj.axes.negate[2] = options.negateZ;
    obj.singleObject = options.singleObject;
    obj.zip = options.zip;
    return obj;
}

using Command = void (FileDispatcher::*)();

// The form's file actions and the commands they start.
const std::pair<const char*, Command> kFileActions[] = {
    {"action_FileOpen", &FileDispatcher::OnFileLoad},
    {"action_FileSaveToolbar", &FileDispatcher::OnFileSave},
    {"action_FileLoadCloth", &FileDispatcher::OnLoadGarment},
    {"action_FileMergeCloth", &FileDispatcher::OnAddGarment},
    {"actionTextile_Coordination_File_Load", &FileDispatcher::OnLoadTCO},
    {"action_LoadAvatar", &FileDispatcher::OnLoadAvatar},
    {"action_AddAvatar", &FileDispatcher::OnAddAvatar},
    {"action_LoadPose", &FileDispatcher::OnLoadPose},
    {"actionEnvironment", &FileDispatcher::OnLoadEnvironment},
    {"actionMorph_Target", &FileDispatcher::OnLoadMorphTarget},
    {"action_LoadMotion", &FileDispatcher::OnLoadMotion},
    {"action_LoadAnimation", &FileDispatcher::OnLoadAnimation},
    {"actionOpen_Project", &FileDispatcher::OnOpenProject},
    {"actionOpen_Camera_Projection", &FileDispatcher::OnLoadCameraProjection},
    {"actionOpen_Camera_Transformation", &FileDispatcher::OnLoadCameraTransformation},
    {"action_ImportOBJ", &FileDispatcher::OnImportOBJ},
    {"actionOBJ_to_Garment", &FileDispatcher::OnImportOBJGarment},
    {"actionSTL", &FileDispatcher::OnImportSTL},
    {"action_ImportCollada", &FileDispatcher::OnImportCollada},
    {"actionMaya_Cache", &FileDispatcher::OnImportMayaCache},
    {"actionPoint_Cache_2", &FileDispatcher::OnImportPointCache},
    {"actionMdd_Cache_File", &FileDispatcher::OnImportMayaMaxMDDCache},
    {"actionImport_MDD_Cache_Standard_LightWave", &FileDispatcher::OnImportLightWaveMDDCache},
    {"actionGerber", &FileDispatcher::OnImportGerber},
    {"actionLectra", &FileDispatcher::OnImportLectra},
    {"actionOptitex", &FileDispatcher::OnImportOptitex},
    {"actionLoad_Background_Texture", &FileDispatcher::OnLoadBackgroundTexture},
    {"action_FileSaveCloth", &FileDispatcher::OnFileSaveCloth},
    {"actionSave_Over", &FileDispatcher::OnFileSaveover},
    {"actionSave_All_Garment_related_Textures", &FileDispatcher::OnFileSaveAllGarmentRelatedTextures},
    {"actionTextile_Coordination_File_Save", &FileDispatcher::OnFileSaveTCO},
    {"action_FileSavePose", &FileDispatcher::OnFileSavePose},
    {"action_FileSaveAvatar", &FileDispatcher::OnFileSaveAvatar},
    {"action_FileSaveMotion", &FileDispatcher::OnFileSaveMotion},
    {"action_FileSaveAnimation", &FileDispatcher::OnFileSaveAnimation},
    {"actionCapture_3D_Cloth_Window", &FileDispatcher::OnFileSave3DScreen},
    {"actionMulti_view_Capture", &FileDispatcher::OnFileSaveMultiViewCapture},
    {"actionSave_Project", &FileDispatcher::OnFileSaveProject},
    {"actionSave_Camera_Projection", &FileDispatcher::OnFileSaveCameraProjection},
    {"actionSave_Camera_Transformation", &FileDispatcher::OnFileSaveCameraTransformation},
    {"action_ExportOBJ", &FileDispatcher::OnExportClothOBJ},
    {"actionOBJ_Sequence", &FileDispatcher::OnExportOBJAnimation},
    {"actionMaya_Cache_2009_Below", &FileDispatcher::OnExportMayaCache2009AndBelow},
    {"actionMaya_Cache_2010_Above", &FileDispatcher::OnExportMayaCache2010AndAbove},
    {"actionPoint_Cache", &FileDispatcher::OnExportPointCache},
    {"actionMDD_Cache_File", &FileDispatcher::OnExportMayaMaxMDDCache},
    {"actionExport_MDD_Cache_Standard_LightWave", &FileDispatcher::OnExportLightWaveMDDCache},
    {"action_ExportDXF", &FileDispatcher::OnExportDxf},
};

}  // namespace

void TandrelLoomFiles::SetDialogFactory(DialogFactory factory)
{
    Factory() = std::move(factory);
}

TandrelLoomFiles::TandrelLoomFiles(TandrelLoom& window)
    : m_window(window)
    , m_dialogs(MakeDialogs(&window))
    , m_dispatcher(std::make_unique<FileDispatcher>(window, *m_dialogs.files, *m_dialogs.options, *this, *this))
{
}

TandrelLoomFiles::~TandrelLoomFiles() = default;

void TandrelLoomFiles::ConnectFileActions()
{
    for (const auto& [name, command] : kFileActions) {
        // A switched-off feature's action does not exist.
        ActionConnection::Connect(m_window.FindAction(QLatin1String(name)), &QAction::triggered, m_dispatcher.get(),
                                  command);
    }
}

void TandrelLoomFiles::SetDockTitle(const char* dockName, const QString& title)
{
    auto* dock = m_window.findChild<Tandrel::TRMainDockWidget*>(QLatin1String(dockName));
    if (dock == nullptr)
        return;
    if (dock->m_titleBar != nullptr && dock->m_titleBar->m_titleLabel != nullptr)
        dock->m_titleBar->m_titleLabel->setText(title);
    dock->setWindowTitle(title);
}

void TandrelLoomFiles::SetPatternDockTitle(const QString& title)
{
    SetDockTitle("dockWidget_Pattern", title);
}

void TandrelLoomFiles::SetAvatarDockTitle(const QString& title)
{
    SetDockTitle("dockWidget_Avatar", title);
}

QString TandrelLoomFiles::GetLibraryBrowserFolder() const
{
    const ThumbnailExplorer* browser = m_window.GetLibraryBrowser();
    return browser ? browser->GetCurrentFolder() : QString();
}

void TandrelLoomFiles::ReloadLibraryBrowser()
{
    if (ThumbnailExplorer* browser = m_window.GetLibraryBrowser())
        browser->Refresh();
}

void TandrelLoomFiles::SetView3DIconPanelsVisible(bool visible)
{
    QtView3D* scene = m_window.GetView3DWidget() ? m_window.GetView3DWidget()->GetScene() : nullptr;
    if (scene == nullptr)
        return;
    for (QGraphicsObject* panel : std::initializer_list<QGraphicsObject*>{
             scene->GetClothCheckPanel(), scene->GetAvatarCheckPanel(), scene->GetClothGroupPanel(),
             scene->GetAvatarGroupPanel()}) {
        if (panel != nullptr)
            panel->setVisible(visible);
    }
    scene->RequestRedraw();
}

QImage TandrelLoomFiles::GrabPlainView3D()
{
    View3DWidget* widget = m_window.GetView3DWidget();
    if (widget == nullptr)
        return {};
    SetView3DIconPanelsVisible(false);
    // The grab paints the view afresh into the widget's framebuffer.
    QImage image;
    {
        const CaptureThumbnail::Scope capture(widget);
        image = widget->grabFramebuffer();
    }
    SetView3DIconPanelsVisible(true);
    return image;
}

QImage TandrelLoomFiles::GrabView3D(bool transparent)
{
    QImage image = GrabPlainView3D();
    if (!transparent && image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

void TandrelLoomFiles::GrabMultiView3D(bool threeViews, QImage& image)
{
    // The print and the capture show the same views.
    m_window.RenderView3DToImage(threeViews, image);
}

int TandrelLoomFiles::GetView3DHeight() const
{
    const View3DWidget* widget = m_window.GetView3DWidget();
    if (widget == nullptr)
        return 0;
    const QtView3D* scene = widget->GetScene();
    const int drawn = scene != nullptr ? scene->GetViewportHeight() : 0;
    return drawn > 0 ? drawn : widget->height();
}

bool TandrelLoomFiles::RefreshAvatarEditorSizeSliders()
{
    Tandrel::DialogAvatarEditor* editor = m_window.GetAvatarEditor();
    if (editor == nullptr)
        return false;
    editor->RefreshSizeSliders();
    return true;
}

bool TandrelLoomFiles::ClearAvatarEditorStyle()
{
    Tandrel::DialogAvatarEditor* editor = m_window.GetAvatarEditor();
    if (editor == nullptr)
        return false;
    editor->ClearStyleSettings();
    editor->ClearStyleSelection();
    return true;
}

bool TandrelLoomFiles::IsGroupingModeChecked() const
{
    const QAction* action = m_window.FindAction(QStringLiteral("actionSet_Grouping_Mode"));
    return action != nullptr && action->isChecked();
}

// The elements the property panel was last given: topstitches, all on the
// pattern that carries the first.
bool TandrelLoomFiles::IsStitchSelectionOfOnePattern() const
{
    const auto carrier = [](Tandrel::Element* element) -> Tandrel::Pattern* {
        auto* stitch = dynamic_cast<Tandrel::StitchShape2D*>(element);
        if (stitch == nullptr || dynamic_cast<Tandrel::StitchProperty*>(element) == nullptr ||
            stitch->GetShape() == nullptr)
            return nullptr;
        return Tandrel::FindOwningPattern(stitch->GetShape());
    };
    const std::vector<Tandrel::Element*>& elements = m_window.GetCurrentPropertyElements();
    Tandrel::Pattern* const pattern = elements.empty() ? nullptr : carrier(elements.front());
    return pattern != nullptr && std::all_of(elements.begin(), elements.end(), [&](Tandrel::Element* element) {
               return carrier(element) == pattern;
           });
}

std::unique_ptr<DeformableBodyAnimation> TandrelLoomFiles::SampleClothAnimation(
    const std::vector<DeformableBodyAnimation*>& animations, float start, float end)
{
    return m_window.Tandrel::MainFrameBase::SampleClothAnimation(animations, start, end);
}

bool TandrelLoomFiles::ExportObj(const QString& path, const std::vector<MatShape*>& shapes,
                                 DeformableBodyAnimation* animation, uint64_t firstFrame, uint64_t lastFrame,
                                 const ImportExportOptions& options)
{
    return m_window.Tandrel::MainFrameBase::ExportObj(path, shapes, animation, firstFrame, lastFrame,
                                                      ToObjOptions(options));
}

bool TandrelLoomFiles::ExportMayaCache(const QString& path, DeformableBodyAnimation* animation, uint64_t firstFrame,
                                       uint64_t lastFrame, const ImportExportOptions& options, bool oldMaya,
                                       float timeScale)
{
    return m_window.Tandrel::MainFrameBase::ExportMayaCache(path, animation, firstFrame, lastFrame,
                                                            ToObjOptions(options), oldMaya, timeScale);
}

bool TandrelLoomFiles::ExportPointCache2(const QString& path, DeformableBodyAnimation* animation, uint64_t firstFrame,
                                         uint64_t lastFrame, const ImportExportOptions& options)
{
    return m_window.Tandrel::MainFrameBase::ExportPointCache2(path, animation, firstFrame, lastFrame,
                                                              ToObjOptions(options));
}

bool TandrelLoomFiles::ExportMdd(const QString& path, DeformableBodyAnimation* animation, uint64_t firstFrame,
                                 uint64_t lastFrame, const ImportExportOptions& options, float timeScale,
                                 bool withRestFrame)
{
    return m_window.Tandrel::MainFrameBase::ExportMdd(path, animation, firstFrame, lastFrame, ToObjOptions(options),
                                                      timeScale, withRestFrame);
}

// ---- The main window's side ----

void TandrelLoom::BuildFileCommands()
{
    m_pFiles = std::make_unique<TandrelLoomFiles>(*this);
    m_pFiles->ConnectFileActions();
}

FileDispatcher& TandrelLoom::GetFileDispatcher()
{
    return m_pFiles->GetDispatcher();
}

FileDialogs& TandrelLoom::GetFileDialogs()
{
    return m_pFiles->GetFileDialogs();
}

bool TandrelLoom::IsModified()
{
    return m_pFiles ? m_pFiles->GetDispatcher().IsModified() : MainFrameBase::IsModified();
}

bool TandrelLoom::SaveFileDialog(int fileType, bool inPlace, const QString& defaultName)
{
    return m_pFiles && m_pFiles->GetDispatcher().SaveFileDialog(Tandrel::FileCode{fileType}, inPlace, defaultName);
}

void TandrelLoom::OpenFileDialog(int fileType, bool merge)
{
    if (m_pFiles)
        m_pFiles->GetDispatcher().OpenFileDialog(Tandrel::FileCode{fileType}, merge);
}

int TandrelLoom::AskToSaveGarment()
{
    return m_pFiles ? m_pFiles->GetDispatcher().AskToSaveGarment() : MainFrameBase::AskToSaveGarment();
}

bool TandrelLoom::SaveGarment(const QString& path, int, bool keepState)
{
    return m_pFiles && m_pFiles->GetDispatcher().SaveGarment(path, keepState);
}

bool TandrelLoom::OpenFile(const QString& path)
{
    return m_pFiles && m_pFiles->GetDispatcher().OpenFile(path);
}

void TandrelLoom::OnFileSave()
{
    GetFileDispatcher().OnFileSave();
}

void TandrelLoom::OnFileLoad()
{
    GetFileDispatcher().OnFileLoad();
}
