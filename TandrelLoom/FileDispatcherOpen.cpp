// The open dispatcher: every open and import command of the main window.
#include "FileDispatcher.h"

#include "FileDialogs.h"
#include "FileOptionDialogs.h"
#include "FileWindow.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/FileCodes.h"
#include "Common/MessageBox.h"
#include "Common/MessageFileScope.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/SceneModelFiles.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/GarmentLoadOptions.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/CurvedPattern.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

using namespace Tandrel;

namespace {

// The program's own folders of a kind of file, in its data tree.
struct KindFolder {
    // The settings key that remembers the last folder of this kind; StartFolder compares it with
    // the key it is asked for.
    const char* key;
    // Appended to GetApplicationDirPath as it stands: the code puts no separator between the two.
    const char* folder;
};
constexpr KindFolder kKindFolders[] = {
    {"CurrentMotionFilePath", "Model/Avatar/Motion/"},
    {"CurrentPoseFilePath", "Model/Avatar/Pose/"},
    {"CurrentAvatarFilePath", "Model/Avatar/"},
    {"CurrentEnvironmentFilePath", "Model/Environment/"},
};

QString FolderOf(const QString& path)
{
    QString folder;
    GetFolderOfFile(path, folder);
    return folder;
}

// Case does not count, so "SHIRT.ZPAC" ends with ".zpac". The ending brings its own dot.
bool EndsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// A progress bracket that closes on every way out.
class ProgressBracket {
public:
    // Begin and End each look the manager up again and skip a missing one, so a run without a
    // progress manager needs no special case.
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
    // A copy would call End a second time for a single Begin.
    ProgressBracket(const ProgressBracket&) = delete;
    ProgressBracket& operator=(const ProgressBracket&) = delete;
};

}  // namespace

// Runs one open command from the save question to the redraw. The row of the file type supplies
// the start folder and the filter; a code without a row goes on with both empty. LoadFileByType
// shows the dialog itself, because the path it gets here is empty.
void FileDispatcher::OpenFileDialog(FileCode code, bool merge)
{
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    const FileType* type = FindFileType(code);
    // The tests run left to right and AskToSaveGarment stands last, so the question appears only
    // when the type asks for it and the open replaces the garment. A merge keeps the garment and
    // therefore never asks here.
    if (type != nullptr && (type->needs & kAsksToSaveBeforeDialog) != 0 && !merge &&
        AskToSaveGarment() == kButtonCancel)
        return;
    QString folder;
    QString filter;
    if (type != nullptr && type->open.key != nullptr) {
        folder = StartFolder(settings, QLatin1String(type->open.key), true);
        // A row with a key but no filter of its own takes m_fileFilters, which OnFileLoad and
        // OnImport set just before they call.
        filter = type->open.filter != nullptr ? QString::fromLatin1(type->open.filter) : m_fileFilters;
    }
    QString path;
    LoadFileByType(code, merge, settings, folder, filter, path);
    FinishOpenCommand();
}

// The documents folder, or the home folder when the platform names none or the named one is not a
// directory. The result ends in a slash because callers append a file name directly.
QString FileDispatcher::UserFilesFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents + QLatin1Char('/');
    return QDir::homePath() + QLatin1Char('/');
}

// Picks the folder a dialog starts in: first the remembered one, then, for opening only, the
// program's own folder of that kind, then the user's files. For the key "CurrentPoseFilePath" with
// nothing remembered, an open starts in "Model/Avatar/Pose/" under the application directory if
// that exists, while a save starts in the user's folder.
QString FileDispatcher::StartFolder(const QSettings& pathSettings, const QString& key, bool opening)
{
    const QString remembered = pathSettings.value(key).toString();
    // A remembered place can be gone, such as a removed drive, and then counts as not remembered.
    // The test accepts a file as well as a folder, so the full project path that RunOpenBranch
    // stores under CurrentProjectFilePath passes too.
    if (!remembered.isEmpty() && QFileInfo::exists(remembered))
        return remembered;
    if (opening) {
        for (const KindFolder& kind : kKindFolders) {
            const QString folder = GetApplicationDirPath() + QLatin1String(kind.folder);
            if (key == QLatin1String(kind.key) && QFileInfo(folder).isDir())
                return folder;
        }
    }
    return UserFilesFolder();
}

// Runs after a cancelled or failed command as well, so the views are reset and redrawn whatever
// LoadFileByType returned.
void FileDispatcher::FinishOpenCommand()
{
    m_frame.ResetInteraction();
    m_frame.UnselectAllSketches();
    if (View2DBase* view = m_frame.GetView2D())
        view->RequestRedraw();
    if (View3DBase* scene = Scene())
        scene->RequestRedraw();
}

// The result tells whether the request was taken up, not whether the file could be read; a failed
// read shows in m_lastLoadFailed.
bool FileDispatcher::OpenFile(const QString& path)
{
    return OpenByPath(path, FolderOf(path), true);
}

// Differs from OpenFile in that OpenByPath neither tests that the file exists nor resets the
// interaction first, and the result is dropped.
void FileDispatcher::OpenBrowserFile(const QString& path)
{
    OpenByPath(path, GetFolderPath(path), false);
}

// Opens a known path without a dialog, taking the file type from the extension. The guard flag is
// set for the whole call, so every return after that point has to clear it again, or each later
// open would be refused.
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
    const FileCode code = FileCodeFromExtension(GetFileExtension(path));
    if (fromDrop)
        m_frame.ResetInteraction();
    const FileType* type = FindFileType(code);
    // A different flag from the one OpenFileDialog tests: one type can ask to save before its
    // dialog, by path, both or neither.
    const bool replacesGarment = type != nullptr && (type->needs & kAsksToSaveByPath) != 0;
    // A load refused before it began (another one shows its progress) is no
    // open; a garment the user chose to keep is an answered one.
    bool taken = true;
    if (!replacesGarment || AskToSaveGarment() != kButtonCancel) {
        // LoadFileByType takes the path by reference and shows a dialog when it is empty, so it
        // gets a copy of the caller's constant path.
        QString openPath = path;
        taken = LoadFileByType(code, false, settings, folder, QString(), openPath);
    }
    m_frame.UnselectAllSketches();
    if (View2DBase* view = m_frame.GetView2D())
        view->RequestRedraw();
    if (View3DBase* scene = Scene())
        scene->RequestRedraw();
    m_isFileOpenProgress = false;
    return taken;
}

// Loads a file into the present garment or scene: merge is true, so no save question is asked. The
// folder starts empty and LoadFileByType fills it from the path.
void FileDispatcher::AddFile(FileCode code, const QString& path)
{
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    QString folder;
    QString openPath = path;
    LoadFileByType(code, true, settings, folder, QString(), openPath);
    FinishOpenCommand();
}

// Stops a type that works on an avatar while none is loaded, and tells the user why. Types without
// the flag, and codes without a row, pass.
bool FileDispatcher::CheckAvatarForType(FileCode code)
{
    const FileType* type = FindFileType(code);
    const bool needsAvatar = type != nullptr && (type->needs & kNeedsAvatar) != 0;
    if (!needsAvatar || Library::Instance().GetAvatar().IsLoaded())
        return true;
    ShowMessageBox(tr("No Avatars."), kMessageWarning);
    return false;
}

// The common path of every open: refuse, pause, ask for a path if none is given, read, set the
// titles, resume. It returns false when nothing was attempted, that is for a refused load or a
// cancelled dialog, and true once the file was handed to its reader. Whether the reader succeeded
// is kept apart in m_lastLoadFailed.
bool FileDispatcher::LoadFileByType(FileCode code, bool merge, QSettings& settings, QString& folder,
                                    const QString& filter, QString& path)
{
    // Cleared before the early returns, so a refused or cancelled load does not show the failure
    // of the load before it.
    m_lastLoadFailed = false;
    const TRProgressManager* progress = Library::Instance().GetProgressManager();
    // A visible progress window means another load or save is at work. The scene is tested here
    // once; RunOpenBranch and its helpers use it without testing again.
    if ((progress != nullptr && progress->IsShowing()) || Scene() == nullptr)
        return false;
    if (!CheckAvatarForType(code))
        return false;
    // From here on every return has to call ResumeInteraction; the refusals above leave before the
    // pause.
    m_frame.PauseInteraction();
    // A list dialog starts on the garment filter.
    QString selectedFilter =
        code == kFileCodePickByFilter ? QString::fromLatin1(FindFileType(kFileCodeGarment)->open.filter) : QString();
    // Only an empty path brings up the dialog. For the list dialog, selectedFilter comes back as
    // the entry the user chose, which decides the file type below.
    if (path.isEmpty())
        path = m_dialogs.GetOpenFileName(tr("Open File"), folder, filter, selectedFilter);
    if (path.isEmpty()) {
        m_frame.ResumeInteraction();
        return false;
    }
    // The folder given by the caller only served as the dialog's start; from here on it is the
    // folder of the chosen file, which is what gets remembered.
    folder = FolderOf(path);
    // Has to come before RunOpenBranch, which switches on the code and looks up the settings key
    // of its row.
    if (code == kFileCodePickByFilter)
        code = FileCodeFromFilter(selectedFilter);

    bool success = true;
    {
        // The inner block ends the progress and the file naming before the titles change and the
        // interaction resumes. The two are undone in reverse order, the naming first.
        const ProgressBracket bracket;
        const MessageFileScope naming(path);
        success = RunOpenBranch(code, merge, settings, folder, path);
        settings.setValue(QStringLiteral("LastFilePath"), folder);
    }
    m_lastLoadFailed = !success;
    if (success) {
        // A one-time request, set by the two add commands: the first load that succeeds uses it up
        // and leaves the dock titles alone.
        if (m_skipTitleAfterLoad)
            m_skipTitleAfterLoad = false;
        else
            SetDockTitlesForFile(code, path);
    }
    m_frame.ResumeInteraction();
    return true;
}

// Returns false when the user cancels. The options dialog gets the scene's root, or null without a
// scene.
bool FileDispatcher::RunImportOptions(int mode, ImportExportOptions& options)
{
    View3DBase* scene = Scene();
    return m_optionDialogs.RunImportExportOptions(mode, scene != nullptr ? scene->GetRoot() : nullptr, options);
}

// Spreads the options over the scene's long argument list. Scene() is used untested here and in
// the next two helpers, which is valid only below LoadFileByType, where a missing scene has been
// refused.
bool FileDispatcher::LoadAvatarModel(const QString& path, const ImportExportOptions& options, bool add)
{
    return Scene()->LoadAvatar(path, options.Scale(), options.autoUnit, options.axisX, options.axisY, options.axisZ,
                               options.negateX, options.negateY, options.negateZ, add);
}

// Returns nothing, so the branches that call it report success once it has run. Unlike the other
// loaders it also passes on the frame count.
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

// Turns an OBJ model into a garment of one pattern with one fabric. Everything that can fail is
// tested before the pattern and the fabric are created, so a refused file leaves the editor as it
// was.
bool FileDispatcher::ImportObjGarment(const QString& path, const ImportExportOptions& options)
{
    ModelImportParameters parameters;
    parameters.m_scale = options.Scale();
    parameters.m_autoUnit = options.autoUnit;
    parameters.m_axes = {options.axisX, options.axisY, options.axisZ};
    parameters.m_negate = {options.negateX, options.negateY, options.negateZ};
    const std::unique_ptr<ObjLoader> loader = ReadObjModel(path, options.Scale(), true, parameters);
    PatternEditor* editor = Editor();
    // The tests depend on their order: TriangulateMeshes runs only on a loader that exists and has
    // read its file. It has to succeed because the position indices are afterwards taken as
    // triangles.
    if (!loader || !loader->m_loaded || !loader->TriangulateMeshes() || editor == nullptr)
        return false;
    // Every group's triangles make one surface over the shared positions.
    std::vector<uint32_t> triangles;
    // The meshes index one common position array, so their index lists can be joined without an
    // offset. Two groups of 12 and 6 indices give 18 indices, or 6 triangles.
    for (const ObjMesh& mesh : loader->m_meshes)
        triangles.insert(triangles.end(), mesh.m_positionIndices.begin(), mesh.m_positionIndices.end());
    if (triangles.empty())
        return false;

    Library::Instance().Synchronize(false, false);
    auto* piece = new CurvedPattern(loader->m_positions, triangles);
    auto* fabric = new Fabric(loader->m_mtlLoader.m_materials);
    // The pattern refers to its fabric before both go to the editor, which receives the fabric in
    // a list of its own as well.
    piece->SetFabric(fabric);
    editor->TakeInPatterns({piece}, {}, {}, {fabric});
    return true;
}

void FileDispatcher::RefreshScene()
{
    m_frame.UpdateSceneTreeSelection();
}

// Turns the scene's animation controller off, and refreshes the animation editor only when there
// is at least one animation to show.
void FileDispatcher::RefreshAnimation()
{
    Scene()->SetAnimationControllerActive(false);
    if (Library::Instance().GetMotionController().GetAnimationCount() > 0)
        m_frame.RefreshAnimationEditor();
}

// Reads the file with the reader of its type and refreshes the panels the content affects. False
// means that a reader failed. A cancelled options dialog returns true, since the user's choice is
// no failure to report.
bool FileDispatcher::RunOpenBranch(FileCode code, bool merge, QSettings& settings, const QString& folder,
                                   const QString& path)
{
    Library& library = Library::Instance();
    View3DBase* scene = Scene();
    // The type's folder for its next dialog, under the key of its row.
    const auto remember = [&settings, &folder, code] {
        // Needs a code that has a row with an open key, as the lookup is not tested; call it only
        // from branches of such types.
        settings.setValue(QLatin1String(FindFileType(code)->open.key), folder);
    };
    ImportExportOptions options;
    switch (code) {
    case kFileCodePose:
        remember();
        // The path may come from AddFile or the library browser, which do not test that the file
        // exists.
        if (QFileInfo::exists(path)) {
            scene->LoadAvatarMotion(path, library.GetClothController() != nullptr, false, false);
            RefreshScene();
            if (library.GetApplicationMode() == kAnimationMode)
                scene->SetAnimationControllerActive(false);
        }
        return true;
    case kFileCodeMotion: {
        remember();
        // Asked before the file is read because the answer is an argument of the load. Anything
        // but Yes, closing the box included, loads the motion without a transition.
        const bool transition =
            ShowMessageBox(tr("Do you want to create Transition Animation from the current pose to the start of "
                              "the motion?"),
                           kMessageQuestion) == kButtonYes;
        library.GetAvatar().LoadMotionFile(path, transition);
        RefreshScene();
        RefreshAnimation();
        return true;
    }
    case kFileCodeAvatar: {
        bool loaded = false;
        if (EndsWith(path, ".avt")) {
            loaded = scene->LoadAvatarStyle(path, merge, false);
        } else {
            // Everything that is not .avt, .dae or .obj is taken as STL. An .avt file never gets
            // here: it is a style file and is loaded without import options.
            const int mode = EndsWith(path, ".dae")   ? ImportExportOptions::kLoadColladaAvatar
                             : EndsWith(path, ".obj") ? ImportExportOptions::kLoadObjAvatar
                                                      : ImportExportOptions::kLoadStlAvatar;
            // Leaving here skips remember, so a cancelled import does not move the next dialog's
            // start folder.
            if (!RunImportOptions(mode, options))
                return true;
            loaded = LoadAvatarModel(path, options, merge);
        }
        remember();
        // Collada and style files rebuild the whole object browser; for the other formats,
        // renewing the scene tree's selection is enough.
        if (EndsWith(path, ".dae") || EndsWith(path, ".avt"))
            m_frame.RebuildObjectBrowser(nullptr);
        else
            RefreshScene();
        return loaded;
    }
    case kFileCodeEnvironment:
        if (!RunImportOptions(EndsWith(path, ".dae") ? ImportExportOptions::kLoadColladaProps
                                                     : ImportExportOptions::kLoadObjProps,
                              options))
            return true;
        LoadSceneProp(path, options);
        remember();
        RefreshScene();
        return true;
    case kFileCodeMorphTarget:
        if (!RunImportOptions(ImportExportOptions::kLoadMorphTarget, options))
            return true;
        ImportMorphTarget(path, options);
        remember();
        RefreshScene();
        if (library.GetMotionController().GetAnimationCount() > 0)
            m_frame.RefreshAnimationEditor();
        return true;
    case kFileCodeCollada:
    case kFileCodeObj: {
        const int mode = code == kFileCodeCollada ? ImportExportOptions::kLoadCollada : ImportExportOptions::kLoadObj;
        if (!RunImportOptions(mode, options))
            return true;
        // Only the avatar loader reports a result. The prop and morph target loaders return
        // nothing, so this value stands for them.
        bool loaded = true;
        if (options.objectType == ImportExportOptions::kAvatar) {
            loaded = LoadAvatarModel(path, options, false);
            if (m_window.ClearAvatarEditorStyle())
                m_frame.RefreshAvatarEditor();
        } else if (code == kFileCodeCollada || options.objectType == ImportExportOptions::kSceneProp) {
            // A Collada file comes here for every object type except the avatar; an OBJ only when
            // it was chosen as a scene prop. The morph target below is therefore left to OBJ
            // files.
            LoadSceneProp(path, options);
        } else {
            ImportMorphTarget(path, options);
        }
        remember();
        RefreshScene();
        return loaded;
    }
    case kFileCodeObjGarment: {
        if (!RunImportOptions(ImportExportOptions::kLoadObjGarment, options))
            return true;
        const bool loaded = ImportObjGarment(path, options);
        // Unlike the other imports, this one remembers the folder only after a successful load.
        if (loaded)
            remember();
        RefreshScene();
        m_frame.RebuildFabricList();
        return loaded;
    }
    case kFileCodeStl: {
        // The folder is remembered before the options are asked, so it is kept even when the user
        // cancels them.
        remember();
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
    case kFileCodeAnimation:
        remember();
        scene->LoadAnimationFile(path, false, true);
        RefreshScene();
        RefreshAnimation();
        return true;
    case kFileCodeGarment: return OpenGarment(merge, folder, path, settings);
    case kFileCodeBoards:
        remember();
        library.LoadPanFile(path, true);
        m_frame.RebuildObjectBrowser(nullptr);
        return true;
    case kFileCodeArrangementPoints:
        remember();
        library.LoadArrangementFile(path, true);
        m_frame.RebuildObjectBrowser(nullptr);
        return true;
    case kFileCodeMeasures:
        remember();
        library.GetAvatar().LoadMeasuresFile(path, true);
        m_frame.RebuildObjectBrowser(nullptr);
        return true;
    case kFileCodeBackgroundImage:
        remember();
        scene->SetBackgroundImage(path);
        RefreshScene();
        return true;
    case kFileCodeMayaCache:
    case kFileCodePointCache:
    case kFileCodeMayaMaxMdd:
    case kFileCodeLightWaveMdd: {
        const bool accepted = RunImportOptions(code == kFileCodeMayaCache    ? ImportExportOptions::kImportMayaCache
                                               : code == kFileCodePointCache ? ImportExportOptions::kImportPointCache
                                                                             : ImportExportOptions::kImportMddCache,
                                               options);
        // Comes before the test of the answer, so the folder of the chosen cache is remembered
        // after a cancel too.
        remember();
        if (!accepted)
            return true;
        // The three cache formats share the axis and scale options. Only the point cache takes its
        // frame rate from the dialog; the other two get the fixed factor 1.
        if (code == kFileCodeMayaCache)
            scene->ImportMayaCache(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                                   options.axisZ, options.negateX, options.negateY, options.negateZ, 1.0f);
        else if (code == kFileCodePointCache)
            scene->ImportPointCache2(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                                     options.axisZ, options.negateX, options.negateY, options.negateZ,
                                     options.frameRate);
        else
            scene->ImportMdd(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                             options.axisZ, options.negateX, options.negateY, options.negateZ, 1.0f,
                             code == kFileCodeMayaMaxMdd);
        RefreshAnimation();
        return true;
    }
    case kFileCodeCameraProjection:
    case kFileCodeCameraTransformation:
        // Without a camera nothing is read, but the folder is still remembered below.
        if (Camera* camera = scene->GetCamera()) {
            if (code == kFileCodeCameraProjection)
                camera->LoadProjection(path);
            else
                camera->LoadTransformation(path);
        }
        remember();
        return true;
    case kFileCodeProject: {
        const bool loaded = scene->OpenProject(path);
        // The project dialog starts at the project itself next time.
        settings.setValue(QStringLiteral("CurrentProjectFilePath"), path);
        // A project that failed part way may still have read its garment.
        m_frame.RebuildFabricList();
        if (loaded) {
            // The garment, the avatar and the props were all replaced: the
            // object browser and the avatar editor show the opened scene.
            m_frame.RefreshAvatarEditor();
            m_frame.SetCurrentFileName(library.GetRecentFileInfo(Library::kRecentGarment).GetFileName());
            m_frame.RebuildObjectBrowser(nullptr);
        }
        if (library.GetApplicationMode() == kAnimationMode)
            scene->SetAnimationControllerActive(false);
        // Done for a failed project too, since part of it may already have been read.
        if (library.GetMotionController().GetAnimationCount() > 0)
            m_frame.RefreshAnimationEditor();
        return loaded;
    }
    case kFileCodeDxf:
    case kFileCodeAmx: {
        // DXF-AAMA and AMX pattern files come in through the editor's import.
        remember();
        // Both formats share one importer and the last argument tells them apart. Merge goes
        // through, so the import can add to the present patterns.
        const bool loaded =
            m_frame.ImportDXF(path, merge, 1.0f, library.GetParticleDistance(), false, code == kFileCodeAmx);
        if (loaded)
            scene->SetSimulationOn(false, true);
        return loaded;
    }
    case kFileCodePacx: {
        remember();
        // WritePacxFile hands this list to the PACX writer. When the garment is replaced the old
        // entries have to go first; a merge keeps them.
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

// Loads a garment from a .pac or .zpac file, or from the picture beside one. The path is a copy
// because a picture's path is exchanged for the garment's; the caller keeps the chosen one for the
// dock titles.
bool FileDispatcher::OpenGarment(bool merge, const QString& folder, QString path, QSettings& settings)
{
    Library& library = Library::Instance();
    bool isZpac = false;
    if (EndsWith(path, ".png")) {
        // For "shirt.png" this tries "shirt.pac" first and falls back on "shirt.zpac". The
        // fallback is not tested here: the existence test below covers it, and its message then
        // names the .zpac file.
        path = ReplaceFileExtension(path, QStringLiteral("pac"));
        if (!QFileInfo::exists(path)) {
            path = ReplaceFileExtension(path, QStringLiteral("zpac"));
            isZpac = true;
        }
    } else {
        isZpac = EndsWith(path, ".zpac");
    }
    // The boxes name the garment file read, not the picture chosen for it.
    const MessageFileScope naming(path);
    if (!QFileInfo::exists(path)) {
        ShowInformationMessage(tr("File not found - ") + path);
        return false;
    }
    const QString posPath = ReplaceFileExtension(path, QStringLiteral("pos"));
    const bool avatarLoaded = library.GetAvatar().IsLoaded();
    // The question makes sense only when a pose could replace that of a loaded avatar: the garment
    // is not being added, and it is a .zpac or has a .pos file beside it.
    const bool ask = !merge && avatarLoaded && (isZpac || QFileInfo::exists(posPath));
    const bool loadPose = ask && m_optionDialogs.AskLoadPose();
    m_frame.GetSaveHistory().clear();
    GarmentLoadOptions options;
    options.merge = merge;
    options.loadPose = loadPose;
    options.poseTypeFixed = true;
    const bool success = m_frame.LoadGarment(path, options);
    if (PatternEditor* editor = Editor()) {
        // Read after the load, so these are the flags as the opened garment left them. Both locks
        // are released, which is why the tool actions are updated afterwards.
        const uint32_t locks = static_cast<uint32_t>(editor->GetDisplayFlags());
        if ((locks & PatternEditor::kFlagPatternLock) != 0)
            editor->SetPatternLock(false);
        if ((locks & PatternEditor::kFlagInnerShapeLock) != 0)
            editor->SetInnerShapeLock(false);
    }
    // The panels show the opened garment: its fabrics and the tools its
    // locks allow.
    m_frame.RebuildFabricList();
    m_frame.UpdatePatternToolActions();
    View3DBase* scene = Scene();
    // Only a .pac keeps its pose in a separate .pos file. For a .zpac the user's answer already
    // went to LoadGarment in the options.
    if (loadPose && !isZpac && QFileInfo::exists(posPath) && scene != nullptr)
        scene->LoadAvatarMotion(posPath, false, true, false);
    if (scene != nullptr)
        scene->SetSimulationOn(false, true);
    // A fixed key, not the row's: every garment open remembers the same folder, whether it came
    // through the list dialog, a path or an add command. It is stored after a failed load too.
    settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    m_window.RefreshAvatarEditorSizeSliders();
    RefreshScene();
    return success;
}

// ---- Open and import menu commands ----

void FileDispatcher::OnFileLoad()
{
    // Has to be set before the call, as OpenFileDialog falls back on it for a type without a
    // filter of its own.
    m_fileFilters = FileFilterListText(FileFilterList::Open);
    OpenFileDialog(kFileCodePickByFilter, false);
}

void FileDispatcher::OnImport()
{
    m_fileFilters = FileFilterListText(FileFilterList::Import);
    OpenFileDialog(kFileCodePickByFilter, false);
}

void FileDispatcher::OnLoadGarment()
{
    OpenFileDialog(kFileCodeGarment, false);
}

void FileDispatcher::OnAddGarment()
{
    // The garment is added to the one on show, so the dock titles should not change to the added
    // file's name.
    m_skipTitleAfterLoad = true;
    OpenFileDialog(kFileCodeGarment, true);
}

void FileDispatcher::OnLoadTCO()
{
    OpenFileDialog(kFileCodeTco, false);
}

void FileDispatcher::OnLoadAvatar()
{
    OpenFileDialog(kFileCodeAvatar, false);
    // Runs after a cancelled dialog too, because OpenFileDialog does not tell how it ended.
    m_frame.RefreshAvatarEditor();
}

void FileDispatcher::OnAddAvatar()
{
    m_skipTitleAfterLoad = true;
    OpenFileDialog(kFileCodeAvatar, true);
    m_frame.RefreshAvatarEditor();
}

void FileDispatcher::OnLoadPose()
{
    OpenFileDialog(kFileCodePose, false);
}

void FileDispatcher::OnLoadEnvironment()
{
    OpenFileDialog(kFileCodeEnvironment, false);
}

void FileDispatcher::OnLoadMorphTarget()
{
    OpenFileDialog(kFileCodeMorphTarget, false);
}

void FileDispatcher::OnLoadMotion()
{
    OpenFileDialog(kFileCodeMotion, false);
}

void FileDispatcher::OnLoadAnimation()
{
    OpenFileDialog(kFileCodeAnimation, false);
}

void FileDispatcher::OnOpenProject()
{
    // The question is put here, ahead of the dialog, and only when there is a scene and an editor
    // that could hold unsaved work.
    if (Scene() != nullptr && Editor() != nullptr && AskToSaveGarment() == kButtonCancel)
        return;
    OpenFileDialog(kFileCodeProject, false);
}

void FileDispatcher::OnLoadCameraProjection()
{
    OpenFileDialog(kFileCodeCameraProjection, false);
}

void FileDispatcher::OnLoadCameraTransformation()
{
    OpenFileDialog(kFileCodeCameraTransformation, false);
}

void FileDispatcher::OnImportOBJ()
{
    OpenFileDialog(kFileCodeObj, false);
}

void FileDispatcher::OnImportOBJGarment()
{
    OpenFileDialog(kFileCodeObjGarment, false);
}

void FileDispatcher::OnImportSTL()
{
    OpenFileDialog(kFileCodeStl, false);
}

void FileDispatcher::OnImportCollada()
{
    OpenFileDialog(kFileCodeCollada, false);
}

void FileDispatcher::OnImportMayaCache()
{
    // A cache animates what is already there. Passing merge as true keeps OpenFileDialog from
    // asking to save the garment, and the cache branches do not read the flag otherwise.
    OpenFileDialog(kFileCodeMayaCache, true);
}

void FileDispatcher::OnImportPointCache()
{
    OpenFileDialog(kFileCodePointCache, true);
}

void FileDispatcher::OnImportMayaMaxMDDCache()
{
    OpenFileDialog(kFileCodeMayaMaxMdd, true);
}

void FileDispatcher::OnImportLightWaveMDDCache()
{
    OpenFileDialog(kFileCodeLightWaveMdd, true);
}

void FileDispatcher::OnImportGerber()
{
    OpenFileDialog(kFileCodeGerber, false);
}

void FileDispatcher::OnImportLectra()
{
    OpenFileDialog(kFileCodeLectra, false);
}

void FileDispatcher::OnImportOptitex()
{
    OpenFileDialog(kFileCodeOptitex, false);
}

void FileDispatcher::OnLoadBackgroundTexture()
{
    OpenFileDialog(kFileCodeBackgroundImage, false);
}
