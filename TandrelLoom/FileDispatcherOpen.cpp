// The open dispatcher: every open and import command of the main window.
#include "FileDispatcher.h"

#include "FileDialogs.h"
#include "FileOptionDialogs.h"
#include "FileWindow.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/SceneModelFiles.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <memory>

using namespace Tandrel;

namespace {

enum class DefaultFolder { Program, None, Motion, Pose, Avatar, Current };

struct OpenDialogEntry {
    int code;
    const char* key;
    DefaultFolder defaultFolder;
    const char* filter;
};

// The remembered folder and the filter of each code's open dialog. Code 19
// takes the image filter and code 41 the window's filter list.
constexpr OpenDialogEntry kOpenDialogs[] = {
    {0, "CurrentPacFilePath", DefaultFolder::Program, "Garment File (*.pac *.zpac *.png)"},
    {2, "CurrentMotionFilePath", DefaultFolder::Motion, "Motion File (*.mtn)"},
    {3, "CurrentPoseFilePath", DefaultFolder::Pose, "Pose File (*.pos)"},
    {4, "CurrentAvatarFilePath", DefaultFolder::Avatar, "Body File (*.dae *.obj *.stl *.avt *.zip)"},
    {5, "CurrentEnvironmentFilePath", DefaultFolder::Program, "Environment File (*.dae *.obj *.stl *.zip)"},
    {6, "CurrentMorphTargetFilePath", DefaultFolder::Program, "Morph Target File (*.obj *.stl *.zip)"},
    {7, "CurrentColladaFilePath", DefaultFolder::Program, "Collada File (*.dae)"},
    {8, "CurrentAnimationFilePath", DefaultFolder::Program, "Animation File (*.anm)"},
    {9, "CurrentBoardFilePath", DefaultFolder::Program, "Arrangement Bounding Volume File (*.pan)"},
    {10, "CurrentPlacementFilePath", DefaultFolder::Program, "Arrangement Point File (*.arr)"},
    {11, "CurrentMeasureFilePath", DefaultFolder::Program, "Measure File (*.mea)"},
    {12, "CurrentOBJFilePath", DefaultFolder::Program, "OBJ File (*.obj *.zip)"},
    {13, "CurrentOBJFilePath", DefaultFolder::Program, "OBJ File (*.obj *.zip)"},
    {14, "CurrentSTLFilePath", DefaultFolder::Program, "STL File (*.stl)"},
    {15, "CurrentDxfFilePath", DefaultFolder::Program, "DXF File (*.dxf *.aam *.aama)"},
    {16, "CurrentDxfFilePath", DefaultFolder::Program, "DUZ File (*.amx)"},
    {19, "LastImageFilePath", DefaultFolder::Program, nullptr},
    {21, "CurrentMayaCacheFilePath", DefaultFolder::Program, "Maya Cache File (*.mc)"},
    {22, "CurrentMayaCacheFilePath", DefaultFolder::Program, "Maya Cache File (*.mc)"},
    {23, "CurrentMayaCacheFilePath", DefaultFolder::Program, "Maya Cache File (*.mc)"},
    {24, "CurrentPointCacheFilePath", DefaultFolder::Program, "Point Cache File (*.pc2)"},
    {25, "CurrentMddCacheFilePath", DefaultFolder::Program, "MDD Cache File (*.mdd)"},
    {26, "CurrentMddCacheFilePath", DefaultFolder::Program, "MDD Cache File (*.mdd)"},
    {27, "CurrentProjectFilePath", DefaultFolder::Program, "Project File (*.RAze)"},
    {31, "CurrentPacxFilePath", DefaultFolder::Current, "PACX File (*.pacx)"},
    {32, "CurrentTCOFilePath", DefaultFolder::Program, "TCO File (*.tco)"},
    {36, "CurrentCameraProjectionFilePath", DefaultFolder::Program, "Camera Projection File (*.cmp)"},
    {37, "CurrentCameraTransformationFilePath", DefaultFolder::Program, "Camera Transformation File (*.cmt)"},
    {38, "CurrentGerberFilePath", DefaultFolder::Program, "Gerber File (*.zip)"},
    {39, "CurrentLectraFilePath", DefaultFolder::Program, "Lectra File (*.mdl)"},
    {40, "CurrentOptitexFilePath", DefaultFolder::Program, "Optitex 2D Cad File (*.dsn)"},
    {41, "LastFilePath", DefaultFolder::Program, nullptr},
};

const OpenDialogEntry* FindOpenDialog(int code)
{
    for (const OpenDialogEntry& entry : kOpenDialogs) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

QString DefaultFolderPath(DefaultFolder folder)
{
    switch (folder) {
    case DefaultFolder::Program: return GetApplicationDirPath();
    case DefaultFolder::Motion: return QStringLiteral("Model/Avatar/Motion/");
    case DefaultFolder::Pose: return QStringLiteral("Model/Avatar/Pose");
    case DefaultFolder::Avatar: return QStringLiteral("Model/Avatar/");
    case DefaultFolder::Current: return QDir::currentPath() + QLatin1Char('/');
    case DefaultFolder::None: break;
    }
    return {};
}

QString FolderOf(const QString& path)
{
    QString folder;
    GetFolderOfFile(path, folder);
    return folder;
}

bool EndsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// A progress bracket that closes on every way out.
class ProgressBracket {
public:
    ProgressBracket()
    {
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->Begin(true);
    }
    ~ProgressBracket()
    {
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->End();
    }
    ProgressBracket(const ProgressBracket&) = delete;
    ProgressBracket& operator=(const ProgressBracket&) = delete;
};

}  // namespace

void FileDispatcher::OpenFileDialog(int code, bool merge)
{
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    switch (code) {
    case 0:
    case 15:
    case 31:
    case 38:
    case 39:
    case 40:
        if (!merge && AskToSaveGarment() == kButtonCancel)
            return;
        break;
    default: break;
    }
    QString folder;
    QString filter;
    if (const OpenDialogEntry* entry = FindOpenDialog(code)) {
        folder = settings.value(QLatin1String(entry->key)).toString();
        if (folder.isEmpty())
            folder = DefaultFolderPath(entry->defaultFolder);
        if (code == 19)
            filter = MainFrameBase::ImageFileFilter();
        else if (code == MainFrameBase::kFileTypePickByFilter)
            filter = m_fileFilters;
        else
            filter = QLatin1String(entry->filter);
    }
    QString path;
    LoadFileByType(code, merge, settings, folder, filter, path);
    FinishOpenCommand();
}

void FileDispatcher::FinishOpenCommand()
{
    m_frame.ResetInteraction();
    m_frame.UnselectAllSketches();
    if (View2DBase* view = m_frame.GetView2D())
        view->RequestRedraw();
    if (View3DBase* scene = Scene())
        scene->RequestRedraw();
}

bool FileDispatcher::OpenFile(const QString& path)
{
    return OpenByPath(path, FolderOf(path), true);
}

void FileDispatcher::OpenBrowserFile(const QString& path)
{
    OpenByPath(path, GetFolderPath(path), false);
}

bool FileDispatcher::OpenByPath(const QString& path, QString folder, bool fromDrop)
{
    // The progress window processes events: a second request can arrive
    // while the first is still being read.
    if (m_isFileOpenProgress) {
        std::fputs("!!!m_isFileOpenProgress is true\n", stdout);
        std::fflush(stdout);
        return false;
    }
    m_isFileOpenProgress = true;
    if (fromDrop && !QFileInfo::exists(path)) {
        m_isFileOpenProgress = false;
        return false;
    }
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    const int code = MainFrameBase::FileTypeFromExtension(GetFileExtension(path));
    if (fromDrop)
        m_frame.ResetInteraction();
    const bool replacesGarment = code == 0 || code == 15 || code == 27 || code == 31;
    if (!replacesGarment || AskToSaveGarment() != kButtonCancel) {
        QString openPath = path;
        LoadFileByType(code, false, settings, folder, QString(), openPath);
    }
    m_frame.UnselectAllSketches();
    if (View2DBase* view = m_frame.GetView2D())
        view->RequestRedraw();
    if (View3DBase* scene = Scene())
        scene->RequestRedraw();
    m_isFileOpenProgress = false;
    return true;
}

void FileDispatcher::AddFile(int code, const QString& path)
{
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    QString folder;
    QString openPath = path;
    LoadFileByType(code, true, settings, folder, QString(), openPath);
    FinishOpenCommand();
}

bool FileDispatcher::CheckAvatarForType(int code)
{
    const bool needsAvatar = code == 2 || code == 3 || code == 6 || (code >= 21 && code <= 26);
    if (!needsAvatar || Library::Instance().GetAvatar().IsLoaded())
        return true;
    ShowMessageBox(tr("No Avatars."), kMessageWarning);
    return false;
}

bool FileDispatcher::LoadFileByType(int code, bool merge, QSettings& settings, QString& folder,
                                    const QString& filter, QString& path)
{
    const TRProgressManager* progress = Library::Instance().GetProgressManager();
    if ((progress != nullptr && progress->IsShowing()) || Scene() == nullptr)
        return false;
    if (!CheckAvatarForType(code))
        return false;
    m_frame.PauseInteraction();
    QString selectedFilter =
        code == MainFrameBase::kFileTypePickByFilter ? QStringLiteral("Garment File (*.pac *.zpac *.png)") : QString();
    if (path.isEmpty())
        path = m_dialogs.GetOpenFileName(tr("Open File"), folder, filter, selectedFilter);
    if (path.isEmpty()) {
        m_frame.ResumeInteraction();
        return false;
    }
    folder = FolderOf(path);
    if (code == MainFrameBase::kFileTypePickByFilter)
        code = MainFrameBase::FileTypeFromFilter(selectedFilter);

    bool success = true;
    {
        const ProgressBracket bracket;
        success = RunOpenBranch(code, merge, settings, folder, path);
        settings.setValue(QStringLiteral("LastFilePath"), folder);
    }
    if (success) {
        if (m_skipTitleAfterLoad)
            m_skipTitleAfterLoad = false;
        else
            SetDockTitlesForFile(code, path);
    }
    m_frame.ResumeInteraction();
    return true;
}

bool FileDispatcher::RunImportOptions(int mode, ImportExportOptions& options)
{
    View3DBase* scene = Scene();
    return m_optionDialogs.RunImportExportOptions(mode, scene != nullptr ? scene->GetRoot() : nullptr, options);
}

bool FileDispatcher::LoadAvatarModel(const QString& path, const ImportExportOptions& options, bool add)
{
    return Scene()->LoadAvatar(path, options.Scale(), options.autoUnit, options.axisX, options.axisY, options.axisZ,
                               options.negateX, options.negateY, options.negateZ, add);
}

void FileDispatcher::ImportMorphTarget(const QString& path, const ImportExportOptions& options)
{
    Scene()->ImportMorphTarget(path, options.Scale(), options.frameCount, options.autoUnit, options.axisX,
                               options.axisY, options.axisZ, options.negateX, options.negateY, options.negateZ);
}

void FileDispatcher::LoadSceneProp(const QString& path, const ImportExportOptions& options)
{
    Scene()->LoadSceneProp(path, options.Scale(), options.autoUnit, options.axisX, options.axisY, options.axisZ,
                           options.negateX, options.negateY, options.negateZ);
}

bool FileDispatcher::ImportObjGarment(const QString& path, const ImportExportOptions& options)
{
    ModelImportParameters parameters;
    parameters.m_scale = options.Scale();
    parameters.m_autoUnit = options.autoUnit;
    parameters.m_axes = {options.axisX, options.axisY, options.axisZ};
    parameters.m_negate = {options.negateX, options.negateY, options.negateZ};
    const std::unique_ptr<ObjLoader> loader = ReadObjModel(path, options.Scale(), true, parameters);
    PatternEditor* editor = Editor();
    if (!loader || !loader->m_loaded || !loader->TriangulateMeshes() || editor == nullptr)
        return false;
    // Every group's triangles make one surface over the shared positions.
    std::vector<uint32_t> triangles;
    for (const ObjMesh& mesh : loader->m_meshes)
        triangles.insert(triangles.end(), mesh.m_positionIndices.begin(), mesh.m_positionIndices.end());
    if (triangles.empty())
        return false;

    Library::Instance().Synchronize(false, false);
    auto* piece = new CurvedPattern(loader->m_positions, triangles);
    auto* fabric = new Fabric(loader->m_mtlLoader.m_materials);
    piece->SetFabric(fabric);
    editor->TakeInPatterns({piece}, {}, {}, {fabric});
    return true;
}

void FileDispatcher::RefreshScene()
{
    m_frame.UpdateSceneTreeSelection();
}

void FileDispatcher::RefreshAnimation()
{
    Scene()->SetAnimationControllerActive(false);
    if (Library::Instance().GetMotionController().GetAnimationCount() > 0)
        m_frame.RefreshAnimationEditor();
}

bool FileDispatcher::RunOpenBranch(int code, bool merge, QSettings& settings, const QString& folder,
                                   const QString& path)
{
    Library& library = Library::Instance();
    View3DBase* scene = Scene();
    const auto remember = [&settings, &folder](const char* key) { settings.setValue(QLatin1String(key), folder); };
    ImportExportOptions options;
    switch (code) {
    case 3:
        remember("CurrentPoseFilePath");
        if (QFileInfo::exists(path)) {
            scene->LoadAvatarMotion(path, library.GetClothController() != nullptr, false, false);
            RefreshScene();
            if (library.GetApplicationMode() == 0)
                scene->SetAnimationControllerActive(false);
        }
        return true;
    case 2: {
        remember("CurrentMotionFilePath");
        const bool transition =
            ShowMessageBox(tr("Do you want to create Transition Animation from the current pose to the start of "
                              "the motion?"),
                           kMessageQuestion) == kButtonYes;
        library.GetAvatar().LoadMotionFile(path, transition);
        RefreshScene();
        RefreshAnimation();
        return true;
    }
    case 4: {
        bool loaded = false;
        if (EndsWith(path, ".avt")) {
            loaded = scene->LoadAvatarStyle(path, merge, false);
        } else {
            const int mode = EndsWith(path, ".dae")   ? ImportExportOptions::kLoadColladaAvatar
                             : EndsWith(path, ".obj") ? ImportExportOptions::kLoadObjAvatar
                                                      : ImportExportOptions::kLoadStlAvatar;
            if (!RunImportOptions(mode, options))
                return true;
            loaded = LoadAvatarModel(path, options, merge);
        }
        remember("CurrentAvatarFilePath");
        if (EndsWith(path, ".dae") || EndsWith(path, ".avt"))
            m_frame.RebuildObjectBrowser(nullptr);
        else
            RefreshScene();
        return loaded;
    }
    case 5:
        if (!RunImportOptions(EndsWith(path, ".dae") ? ImportExportOptions::kLoadColladaProps
                                                     : ImportExportOptions::kLoadObjProps,
                              options))
            return true;
        LoadSceneProp(path, options);
        remember("CurrentEnvironmentFilePath");
        RefreshScene();
        return true;
    case 6:
        if (!RunImportOptions(ImportExportOptions::kLoadMorphTarget, options))
            return true;
        ImportMorphTarget(path, options);
        remember("CurrentMorphTargetFilePath");
        RefreshScene();
        if (library.GetMotionController().GetAnimationCount() > 0)
            m_frame.RefreshAnimationEditor();
        return true;
    case 7:
    case 12: {
        if (!RunImportOptions(code == 7 ? ImportExportOptions::kLoadCollada : ImportExportOptions::kLoadObj,
                              options))
            return true;
        bool loaded = true;
        if (options.objectType == ImportExportOptions::kAvatar) {
            loaded = LoadAvatarModel(path, options, false);
            if (m_window.ClearAvatarEditorStyle())
                m_frame.RefreshAvatarEditor();
        } else if (code == 7 || options.objectType == ImportExportOptions::kSceneProp) {
            LoadSceneProp(path, options);
        } else {
            ImportMorphTarget(path, options);
        }
        remember(code == 7 ? "CurrentColladaFilePath" : "CurrentOBJFilePath");
        RefreshScene();
        return loaded;
    }
    case 13: {
        if (!RunImportOptions(ImportExportOptions::kLoadObjGarment, options))
            return true;
        const bool loaded = ImportObjGarment(path, options);
        if (loaded)
            remember("CurrentOBJFilePath");
        RefreshScene();
        m_frame.RebuildFabricList();
        return loaded;
    }
    case 14: {
        remember("CurrentSTLFilePath");
        bool loaded = true;
        if (RunImportOptions(ImportExportOptions::kLoadStl, options)) {
            if (options.objectType == ImportExportOptions::kAvatar)
                loaded = LoadAvatarModel(path, options, false);
            else if (options.objectType == ImportExportOptions::kSceneProp)
                LoadSceneProp(path, options);
            else
                ImportMorphTarget(path, options);
        }
        RefreshScene();
        return loaded;
    }
    case 8:
        remember("CurrentAnimationFilePath");
        scene->LoadAnimationFile(path, false, true);
        RefreshScene();
        RefreshAnimation();
        return true;
    case 0: return OpenGarment(merge, folder, path, settings);
    case 9:
        remember("CurrentBoardFilePath");
        library.LoadPanFile(path, true);
        m_frame.RebuildObjectBrowser(nullptr);
        return true;
    case 10:
        remember("CurrentPlacementFilePath");
        library.LoadArrangementFile(path, true);
        m_frame.RebuildObjectBrowser(nullptr);
        return true;
    case 11:
        remember("CurrentMeasureFilePath");
        library.GetAvatar().LoadMeasuresFile(path, true);
        m_frame.RebuildObjectBrowser(nullptr);
        return true;
    case 19:
        remember("LastImageFilePath");
        scene->SetBackgroundImage(path);
        RefreshScene();
        return true;
    case 23:
    case 24:
    case 25:
    case 26: {
        const bool accepted = RunImportOptions(code == 23   ? ImportExportOptions::kImportMayaCache
                                               : code == 24 ? ImportExportOptions::kImportPointCache
                                                            : ImportExportOptions::kImportMddCache,
                                               options);
        remember(code == 23   ? "CurrentMayaCacheFilePath"
                 : code == 24 ? "CurrentPointCacheFilePath"
                              : "CurrentMddCacheFilePath");
        if (!accepted)
            return true;
        if (code == 23)
            scene->ImportMayaCache(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                                   options.axisZ, options.negateX, options.negateY, options.negateZ, 1.0f);
        else if (code == 24)
            scene->ImportPointCache2(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                                     options.axisZ, options.negateX, options.negateY, options.negateZ,
                                     options.frameRate);
        else
            scene->ImportMdd(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                             options.axisZ, options.negateX, options.negateY, options.negateZ, 1.0f, code == 25);
        RefreshAnimation();
        return true;
    }
    case 36:
    case 37:
        if (Camera* camera = scene->GetCamera()) {
            if (code == 36)
                camera->LoadProjection(path);
            else
                camera->LoadTransformation(path);
        }
        remember(code == 36 ? "CurrentCameraProjectionFilePath" : "CurrentCameraTransformationFilePath");
        return true;
    case 27: {
        const bool loaded = scene->OpenProject(path);
        // The project dialog starts at the project itself next time.
        settings.setValue(QStringLiteral("CurrentProjectFilePath"), path);
        if (library.GetApplicationMode() == 0)
            scene->SetAnimationControllerActive(false);
        if (library.GetMotionController().GetAnimationCount() > 0)
            m_frame.RefreshAnimationEditor();
        return loaded;
    }
    case 15:
    case 16: {
        // DXF-AAMA and AMX pattern files come in through the editor's import.
        remember("CurrentDxfFilePath");
        const bool loaded =
            m_frame.ImportDXF(path, merge, 1.0f, library.GetParticleDistance(), false, code == 16);
        if (loaded)
            scene->SetSimulationOn(false, true);
        return loaded;
    }
    case 31: {
        remember("CurrentPacxFilePath");
        if (!merge)
            m_frame.GetPacxGids().clear();
        const bool loaded = scene->LoadClothFile(path, true, false);
        if (loaded)
            scene->SetSimulationOn(false, true);
        return loaded;
    }
    default:
        // Formats without a reader here (TCO, BVH, Gerber, Lectra, Optitex,
        // stitch presets, OBJ garments) load nothing.
        return true;
    }
}

bool FileDispatcher::OpenGarment(bool merge, const QString& folder, QString path, QSettings& settings)
{
    Library& library = Library::Instance();
    bool isZpac = false;
    if (EndsWith(path, ".png")) {
        path = ReplaceFileExtension(path, QStringLiteral("pac"));
        if (!QFileInfo::exists(path)) {
            path = ReplaceFileExtension(path, QStringLiteral("zpac"));
            isZpac = true;
        }
    } else {
        isZpac = EndsWith(path, ".zpac");
    }
    if (!QFileInfo::exists(path)) {
        ShowInformationMessage(tr("File not found - ") + path);
        return false;
    }
    const QString posPath = ReplaceFileExtension(path, QStringLiteral("pos"));
    const bool avatarLoaded = library.GetAvatar().IsLoaded();
    const bool ask = !merge && avatarLoaded && (isZpac || QFileInfo::exists(posPath));
    const bool loadPose = ask && m_optionDialogs.AskLoadPose();
    m_frame.GetSaveHistory().clear();
    const bool success = m_frame.LoadGarment(path, merge, loadPose, true, false);
    if (PatternEditor* editor = Editor()) {
        const uint32_t locks = static_cast<uint32_t>(editor->GetDisplayFlags());
        if ((locks & PatternEditor::kFlagPatternLock) != 0)
            editor->SetPatternLock(false);
        if ((locks & PatternEditor::kFlagInnerShapeLock) != 0)
            editor->SetInnerShapeLock(false);
    }
    m_frame.UpdatePatternToolActions();
    View3DBase* scene = Scene();
    if (loadPose && !isZpac && QFileInfo::exists(posPath) && scene != nullptr)
        scene->LoadAvatarMotion(posPath, false, true, false);
    if (scene != nullptr)
        scene->SetSimulationOn(false, true);
    settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    m_window.RefreshAvatarEditorSizeSliders();
    RefreshScene();
    return success;
}

// ---- Open and import menu commands ----

void FileDispatcher::OnFileLoad()
{
    m_fileFilters = QStringLiteral("Garment File (*.pac *.zpac *.png);;") +
                    QStringLiteral("Project File (*.RAze);;PACX File (*.pacx);;TCO File (*.tco);;Body File (*.dae "
                                   "*.obj *.stl *.avt);;Pose File (*.pos);;") +
                    QStringLiteral("Motion File (*.mtn);;Animation File (*.anm);;");
    OpenFileDialog(MainFrameBase::kFileTypePickByFilter, false);
}

void FileDispatcher::OnImport()
{
    m_fileFilters = QStringLiteral("DXF File (*.dxf *.aam *.aama);;Collada File (*.dae);;OBJ File (*.obj);;") +
                    QStringLiteral("Morph Target File (*.obj *.stl);;Environment File (*.dae *.obj *.stl);;") +
                    QStringLiteral("STL File (*.stl);;DUZ File (*.amx);;") +
                    QStringLiteral("Maya Cache File (*.mc);;Point Cache File (*.pc2);;MDD Cache File (*.mdd);;");
    OpenFileDialog(MainFrameBase::kFileTypePickByFilter, false);
}

void FileDispatcher::OnLoadGarment()
{
    OpenFileDialog(0, false);
}

void FileDispatcher::OnAddGarment()
{
    m_skipTitleAfterLoad = true;
    OpenFileDialog(0, true);
}

void FileDispatcher::OnLoadTCO()
{
    OpenFileDialog(32, false);
}

void FileDispatcher::OnLoadAvatar()
{
    OpenFileDialog(4, false);
    m_frame.RefreshAvatarEditor();
}

void FileDispatcher::OnAddAvatar()
{
    m_skipTitleAfterLoad = true;
    OpenFileDialog(4, true);
    m_frame.RefreshAvatarEditor();
}

void FileDispatcher::OnLoadPose()
{
    OpenFileDialog(3, false);
}

void FileDispatcher::OnLoadEnvironment()
{
    OpenFileDialog(5, false);
}

void FileDispatcher::OnLoadMorphTarget()
{
    OpenFileDialog(6, false);
}

void FileDispatcher::OnLoadMotion()
{
    OpenFileDialog(2, false);
}

void FileDispatcher::OnLoadAnimation()
{
    OpenFileDialog(8, false);
}

void FileDispatcher::OnOpenProject()
{
    if (Scene() != nullptr && Editor() != nullptr && AskToSaveGarment() == kButtonCancel)
        return;
    OpenFileDialog(27, false);
}

void FileDispatcher::OnLoadCameraProjection()
{
    OpenFileDialog(36, false);
}

void FileDispatcher::OnLoadCameraTransformation()
{
    OpenFileDialog(37, false);
}

void FileDispatcher::OnImportOBJ()
{
    OpenFileDialog(12, false);
}

void FileDispatcher::OnImportOBJGarment()
{
    OpenFileDialog(13, false);
}

void FileDispatcher::OnImportSTL()
{
    OpenFileDialog(14, false);
}

void FileDispatcher::OnImportCollada()
{
    OpenFileDialog(7, false);
}

void FileDispatcher::OnImportMayaCache()
{
    OpenFileDialog(23, true);
}

void FileDispatcher::OnImportPointCache()
{
    OpenFileDialog(24, true);
}

void FileDispatcher::OnImportMayaMaxMDDCache()
{
    OpenFileDialog(25, true);
}

void FileDispatcher::OnImportLightWaveMDDCache()
{
    OpenFileDialog(26, true);
}

void FileDispatcher::OnImportGerber()
{
    OpenFileDialog(38, false);
}

void FileDispatcher::OnImportLectra()
{
    OpenFileDialog(39, false);
}

void FileDispatcher::OnImportOptitex()
{
    OpenFileDialog(40, false);
}

void FileDispatcher::OnLoadBackgroundTexture()
{
    OpenFileDialog(19, false);
}
