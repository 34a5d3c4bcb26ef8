// The open, import, save and export function of every file type: the
// window's implementation of the functions the rows of the core's file-type
// table name.
#include "Files/FileHandlers.h"

#include "Files/ClothExportWriters.h"
#include "Files/FileDispatcher.h"
#include "Files/FileOptionDialogs.h"
#include "Files/FileWindow.h"
#include "Files/ImportExportOptions.h"
#include "Files/MessageWatch.h"
#include "Files/SaveImageAside.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/FileTable/FileRequest.h"
#include "Common/FileTable/FileTable.h"
#include "Common/MessageBox.h"
#include "Common/MessageFileScope.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/GarmentLoadOptions.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/ProjectFileWriter.h"
#include "GuiBase/SceneModelFiles.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Model/CurvedPattern.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <memory>
#include <set>

using namespace Tandrel;

// Carries out one file request at a time. RunFileAction, at the end, builds a short-lived
// WindowFileActions over the dispatcher and calls the member it was handed, so lasting state sits
// in the dispatcher, the frame, the scene and the Library singleton. A reader typically asks for
// options, loads, remembers the folder and refreshes the panels; a writer typically remembers the
// folder and passes its write to Reported, which adds a failure box only if none was shown. The
// bool result travels back to the caller, and a cancelled import, export or animation-save options
// dialog counts as true, not as a failure.
bool RefuseSaveWithoutWriter(const QString& path)
{
    ShowInformationMessage(FileDispatcher::tr("This file type cannot be saved. Nothing was written - ") + path);
    return false;
}

namespace {

// The match ignores case, so "COAT.PNG" ends with ".png". Callers pass the dot too, which keeps a
// bare name such as "mypng" from matching.
bool EndsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// Most writers report nothing of a failure themselves; one that has told
// the user why it failed gets no second box.
template <typename Write>
bool Reported(const QString& path, Write&& write)
{
    // The watch has to exist before the write starts, because it is asked afterwards whether any
    // message appeared in the meantime.
    const MessageWatch watch;
    const bool written = write();
    // A write that fails silently gets the general box here; one that fails after showing its own
    // message only has its false passed on.
    if (!written && !watch.AnyShown())
        ShowInformationMessage(FileDispatcher::tr("Failed to save - ") + path);
    return written;
}

// ---- Shared steps of the readers ----

bool RunImportOptions(FileDispatcher& files, int mode, ImportExportOptions& options)
{
    // Without a scene the dialog still runs, with a null root in place of the scene's tree.
    View3DBase* scene = files.Scene();
    return files.OptionDialogs().RunImportExportOptions(mode, scene != nullptr ? scene->GetRoot() : nullptr, options);
}

// Spreads the options over the scene's parameter list. OpenAvatar passes the request's merge flag
// as add, while LoadAvatarFromModel passes false to replace the present avatar.
bool LoadAvatarModel(FileDispatcher& files, const QString& path, const ImportExportOptions& options, bool add)
{
    // The arguments are matched by position alone: scale, auto unit, three axes, three negations,
    // then add. Keep this order when either side changes, since numbers and bools convert into
    // each other without an error.
    return files.Scene()->LoadAvatar(path, options.Scale(), options.autoUnit, options.axisX, options.axisY,
                                     options.axisZ, options.negateX, options.negateY, options.negateZ, add);
}

// A body read in place of the avatar: the avatar editor's style rows
// named the parts of the one it replaced.
bool LoadAvatarFromModel(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    const bool loaded = LoadAvatarModel(files, path, options, false);
    // The load result is kept across this step, so callers learn how the load went, not whether a
    // style was cleared. The editor is refreshed only when the clearing reports true.
    if (files.Window().ClearAvatarEditorStyle())
        files.Frame().RefreshAvatarEditor();
    return loaded;
}

// Takes the same options as the avatar and prop loads, with the frame count inserted between the
// scale and the auto unit flag.
bool ImportMorphTarget(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    return files.Scene()->ImportMorphTarget(path, options.Scale(), options.frameCount, options.autoUnit, options.axisX,
                                     options.axisY, options.axisZ, options.negateX, options.negateY, options.negateZ);
}

// The scene answers with a pointer; it is only compared with null here, to give the bool the
// readers return, and is not kept.
bool LoadSceneProp(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    return files.Scene()->LoadSceneProp(path, options.Scale(), options.autoUnit, options.axisX, options.axisY,
                                 options.axisZ, options.negateX, options.negateY, options.negateZ) != nullptr;
}

// The light refresh, which updates only the scene tree's selection. Readers that need the whole
// object browser rebuilt call RebuildObjectBrowser instead.
void RefreshScene(FileDispatcher& files)
{
    files.Frame().UpdateSceneTreeSelection();
}

// Used after a motion, an animation or a vertex cache was read.
void RefreshAnimation(FileDispatcher& files)
{
    files.Scene()->SetAnimationControllerActive(false);
    // With no animation in the controller, the animation editor is left as it is.
    if (Library::Instance().GetMotionController().GetAnimationCount() > 0)
        files.Frame().RefreshAnimationEditor();
}

// An OBJ surface as one curved piece with a fabric of its first material;
// false when nothing could be read.
bool ReadObjGarment(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    ModelImportParameters parameters;
    // The scale goes to the reader twice, once in these parameters and once as its own argument,
    // so both must come from the same options.
    parameters.m_scale = options.Scale();
    parameters.m_autoUnit = options.autoUnit;
    parameters.m_axes = {options.axisX, options.axisY, options.axisZ};
    parameters.m_negate = {options.negateX, options.negateY, options.negateZ};
    const std::unique_ptr<ObjLoader> loader = ReadObjModel(path, options.Scale(), true, parameters);
    PatternEditor* editor = files.Editor();
    // The tests run left to right: the loader is looked into only when it exists, and the meshes
    // are triangulated only when the file was loaded. The editor is tested before anything is
    // allocated, so this return leaves nothing behind to free.
    if (!loader || !loader->m_loaded || !loader->TriangulateMeshes() || editor == nullptr)
        return false;
    // Every group's triangles make one surface over the shared positions.
    std::vector<uint32_t> triangles;
    // The indices can be joined without an offset because each mesh counts into the same position
    // list. Two meshes with 12 and 6 indices give one list of 18, which is 6 triangles.
    for (const ObjMesh& mesh : loader->m_meshes)
        triangles.insert(triangles.end(), mesh.m_positionIndices.begin(), mesh.m_positionIndices.end());
    // Without a single triangle there is no piece to build, even if the file held positions.
    if (triangles.empty())
        return false;

    // The failing returns all lie above, so a file that yields no surface reaches neither this
    // call nor the editor.
    Library::Instance().Synchronize(false, false);
    // The piece and the fabric are plain allocations that this function never deletes; it gives
    // both up to the editor in TakeInPatterns. A return added between here and that call would
    // have to free them.
    auto* piece = new CurvedPattern(loader->m_positions, triangles);
    auto* fabric = new Fabric(loader->m_mtlLoader.m_materials);
    piece->SetFabric(fabric);
    // The fabric is handed over in its own list as well as through the piece, and SetFabric comes
    // first so that the piece arrives with its fabric already set.
    editor->TakeInPatterns({piece}, {}, {}, {fabric});
    return true;
}

// The functions over the window the dispatcher serves.
class WindowFileActions final : public FileActions {
public:
    // Takes the dispatcher by reference and does no work, which makes it cheap to build one of
    // these for each request.
    explicit WindowFileActions(FileDispatcher& files) : m_files(files) {}

    // All the actions share one signature, so a single FileAction member pointer can name any of
    // them. The call goes through the virtual function of the base, which lands in the override
    // here.
    bool OpenGarment(FileRequest& request) override;
    bool OpenMotion(FileRequest& request) override;
    bool OpenPose(FileRequest& request) override;
    bool OpenAvatar(FileRequest& request) override;
    bool OpenEnvironment(FileRequest& request) override;
    bool OpenMorphTarget(FileRequest& request) override;
    bool OpenModel(FileRequest& request) override;
    bool OpenObjGarment(FileRequest& request) override;
    bool OpenStl(FileRequest& request) override;
    bool OpenAnimation(FileRequest& request) override;
    bool OpenBoards(FileRequest& request) override;
    bool OpenArrangementPoints(FileRequest& request) override;
    bool OpenMeasures(FileRequest& request) override;
    bool OpenPatternExchange(FileRequest& request) override;
    bool OpenBackgroundImage(FileRequest& request) override;
    bool OpenVertexCache(FileRequest& request) override;
    bool OpenProject(FileRequest& request) override;
    bool OpenPacx(FileRequest& request) override;
    bool OpenCamera(FileRequest& request) override;

    bool SaveGarment(FileRequest& request) override;
    bool SaveMotion(FileRequest& request) override;
    bool SavePose(FileRequest& request) override;
    bool SaveAvatarStyle(FileRequest& request) override;
    bool SaveAnimation(FileRequest& request) override;
    bool SaveBoards(FileRequest& request) override;
    bool SaveArrangementPoints(FileRequest& request) override;
    bool SaveMeasures(FileRequest& request) override;
    bool ExportObj(FileRequest& request) override;
    bool ExportDxf(FileRequest& request) override;
    bool SaveScreenCapture(FileRequest& request) override;
    bool SaveMultiViewCapture(FileRequest& request) override;
    bool ExportClothAnimation(FileRequest& request) override;
    bool SaveProject(FileRequest& request) override;
    bool SaveTextureFolder(FileRequest& request) override;
    bool SavePacx(FileRequest& request) override;
    bool SaveCamera(FileRequest& request) override;
    bool SaveFabric(FileRequest& request) override;
    bool SaveStitchGroup(FileRequest& request) override;

private:
    // Not owned: the dispatcher must outlive this object, which holds since RunFileAction creates
    // the object for a single call.
    FileDispatcher& m_files;
};

// ---- Readers ----

bool WindowFileActions::OpenGarment(FileRequest& request)
{
    Library& library = Library::Instance();
    // A copy, since a picture's name is exchanged for the garment's below while the request keeps
    // the path the user chose.
    QString path = request.path;
    bool isZpac = false;
    // A garment's picture stands for the garment saved with it, and may for
    // its pose: the question comes as for a container.
    const bool isPicture = EndsWith(path, ".png");
    // For "coat.png" the garment "coat.pac" is tried first and "coat.zpac" is taken when that does
    // not exist. The second name is not tested here; if it is missing too, it goes on to the check
    // below.
    if (isPicture) {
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
    // This comes before the pose question and before the save history is cleared, so a refused
    // path changes nothing in the frame.
    if (const QString refusal = FileDispatcher::NotAFileText(path); !refusal.isEmpty()) {
        ShowInformationMessage(refusal);
        return false;
    }
    const QString posPath = ReplaceFileExtension(path, QStringLiteral("pos"));
    // Read before the load, so the question depends on the avatar that was there when the user
    // chose the file.
    const bool avatarLoaded = library.GetAvatar().IsLoaded();
    // The question needs an avatar to pose and is left out when merging. With an avatar loaded,
    // "coat.pac" asks only if "coat.pos" lies beside it, while "coat.zpac" and "coat.png" ask in
    // either case.
    const bool ask = !request.merge && avatarLoaded && (isZpac || isPicture || QFileInfo::exists(posPath));
    const bool loadPose = ask && m_files.OptionDialogs().AskLoadPose();
    MainFrameBase& frame = m_files.Frame();
    frame.GetSaveHistory().clear();
    GarmentLoadOptions options;
    options.merge = request.merge;
    options.loadPose = loadPose;
    options.poseTypeFixed = true;
    const bool success = frame.LoadGarment(path, options);
    // An opened garment carries the name its file holds.
    if (success && !request.merge)
        m_files.SetFileInfoChanged(false);
    if (PatternEditor* editor = m_files.Editor()) {
        // The flags are read once, so unlocking the patterns cannot influence the test for the
        // inner shapes. Each setter is called only if its own lock is on.
        const uint32_t locks = static_cast<uint32_t>(editor->GetDisplayFlags());
        if ((locks & PatternEditor::kFlagPatternLock) != 0)
            editor->SetPatternLock(false);
        if ((locks & PatternEditor::kFlagInnerShapeLock) != 0)
            editor->SetInnerShapeLock(false);
    }
    // The panels show the opened garment: its fabrics and the tools its
    // locks allow.
    frame.RebuildFabricList();
    frame.UpdatePatternToolActions();
    View3DBase* scene = m_files.Scene();
    // The separate pose file belongs to a plain garment file. Its existence is tested again
    // because a picture brings up the question without that test: a yes for "coat.png" with no
    // "coat.pos" beside it reads no pose here.
    if (loadPose && !isZpac && QFileInfo::exists(posPath) && scene != nullptr)
        scene->LoadAvatarMotion(posPath, false, true, false);
    // Simulation is switched off once the garment and its pose are in place, also when the load
    // failed.
    if (scene != nullptr)
        scene->SetSimulationOn(false, true);
    request.RememberOpenFolder();
    m_files.Window().RefreshAvatarEditorSizeSliders();
    RefreshScene(m_files);
    return success;
}

bool WindowFileActions::OpenMotion(FileRequest& request)
{
    request.RememberOpenFolder();
    const bool transition =
        ShowMessageBox(FileDispatcher::tr("Do you want to create Transition Animation from the current pose to the "
                                          "start of the motion?"),
                       kMessageQuestion) == kButtonYes;
    // Which parts of the motion to take, asked as for a pose; cancelled
    // loads nothing.
    Avatar& avatar = Library::Instance().GetAvatar();
    // The question is asked only when the avatar has a root; without one, type 0 is passed and no
    // box appears.
    const int loadType =
        avatar.GetRoot() != nullptr ? m_files.Frame().AskPoseLoadType(FileDispatcher::tr("Load Motion Type")) : 0;
    avatar.LoadMotionFile(request.path, transition, loadType);
    RefreshScene(m_files);
    RefreshAnimation(m_files);
    return true;
}

bool WindowFileActions::OpenPose(FileRequest& request)
{
    Library& library = Library::Instance();
    request.RememberOpenFolder();
    // A path that does not exist is passed over without a message and still gives true.
    if (QFileInfo::exists(request.path)) {
        // The second argument is true only while a cloth controller exists. The pose that
        // OpenGarment reads beside a garment passes a fixed false there.
        m_files.Scene()->LoadAvatarMotion(request.path, library.GetClothController() != nullptr, false, false);
        RefreshScene(m_files);
        if (library.GetApplicationMode() == kAnimationMode)
            m_files.Scene()->SetAnimationControllerActive(false);
    }
    return true;
}

bool WindowFileActions::OpenAvatar(FileRequest& request)
{
    const QString& path = request.path;
    bool loaded = false;
    // An avatar style carries its own settings and is read without the options dialog; the model
    // formats below need scale and axes from the user first.
    if (EndsWith(path, ".avt")) {
        loaded = m_files.Scene()->LoadAvatarStyle(path, request.merge, false);
    } else {
        // The ending alone picks the dialog, and whatever is neither ".dae" nor ".obj" is treated
        // as STL.
        const int mode = EndsWith(path, ".dae")   ? ImportExportOptions::kLoadColladaAvatar
                         : EndsWith(path, ".obj") ? ImportExportOptions::kLoadObjAvatar
                                                  : ImportExportOptions::kLoadStlAvatar;
        ImportExportOptions options;
        // Cancelling leaves here before the folder is remembered and before anything is refreshed.
        if (!RunImportOptions(m_files, mode, options))
            return true;
        loaded = LoadAvatarModel(m_files, path, options, request.merge);
    }
    request.RememberOpenFolder();
    // These two formats get the full rebuild of the object browser; OBJ and STL bodies get only
    // the selection update.
    if (EndsWith(path, ".dae") || EndsWith(path, ".avt"))
        m_files.Frame().RebuildObjectBrowser(nullptr);
    else
        RefreshScene(m_files);
    return loaded;
}

bool WindowFileActions::OpenEnvironment(FileRequest& request)
{
    ImportExportOptions options;
    // Anything that does not end in ".dae" is offered the OBJ options.
    const int mode =
        EndsWith(request.path, ".dae") ? ImportExportOptions::kLoadColladaProps : ImportExportOptions::kLoadObjProps;
    if (!RunImportOptions(m_files, mode, options))
        return true;
    LoadSceneProp(m_files, request.path, options);
    request.RememberOpenFolder();
    RefreshScene(m_files);
    return true;
}

bool WindowFileActions::OpenMorphTarget(FileRequest& request)
{
    ImportExportOptions options;
    if (!RunImportOptions(m_files, ImportExportOptions::kLoadMorphTarget, options))
        return true;
    ImportMorphTarget(m_files, request.path, options);
    request.RememberOpenFolder();
    RefreshScene(m_files);
    // Refreshes the editor as RefreshAnimation does, but leaves the animation controller's active
    // state alone.
    if (Library::Instance().GetMotionController().GetAnimationCount() > 0)
        m_files.Frame().RefreshAnimationEditor();
    return true;
}

// A COLLADA or OBJ model: an avatar, a prop or (OBJ only) a morph target, as
// the options choose.
bool WindowFileActions::OpenModel(FileRequest& request)
{
    // The format comes from the request's code, not from the path's ending as in OpenAvatar and
    // OpenEnvironment.
    const bool collada = request.code == kFileCodeCollada;
    ImportExportOptions options;
    if (!RunImportOptions(m_files, collada ? ImportExportOptions::kLoadCollada : ImportExportOptions::kLoadObj, options))
        return true;
    // The window takes the name of a model only when something of it
    // loaded.
    bool loaded = true;
    // The order of the tests keeps COLLADA away from the morph target branch: for that format,
    // every choice other than avatar ends as a prop.
    if (options.objectType == ImportExportOptions::kAvatar) {
        loaded = LoadAvatarFromModel(m_files, request.path, options);
    } else if (collada || options.objectType == ImportExportOptions::kSceneProp) {
        loaded = LoadSceneProp(m_files, request.path, options);
    } else {
        loaded = ImportMorphTarget(m_files, request.path, options);
    }
    request.RememberOpenFolder();
    RefreshScene(m_files);
    return loaded;
}

bool WindowFileActions::OpenObjGarment(FileRequest& request)
{
    ImportExportOptions options;
    if (!RunImportOptions(m_files, ImportExportOptions::kLoadObjGarment, options))
        return true;
    const bool loaded = ReadObjGarment(m_files, request.path, options);
    // The folder is remembered only when a piece was really made, while the refreshes below run
    // either way.
    if (loaded)
        request.RememberOpenFolder();
    RefreshScene(m_files);
    m_files.Frame().RebuildFabricList();
    return loaded;
}

bool WindowFileActions::OpenStl(FileRequest& request)
{
    request.RememberOpenFolder();
    // Starts as true so that a cancelled dialog, which skips the whole block, is not returned as a
    // failure. The folder was already remembered above, so unlike in OpenModel it is kept after a
    // cancel too.
    bool loaded = true;
    ImportExportOptions options;
    if (RunImportOptions(m_files, ImportExportOptions::kLoadStl, options)) {
        if (options.objectType == ImportExportOptions::kAvatar)
            loaded = LoadAvatarFromModel(m_files, request.path, options);
        else if (options.objectType == ImportExportOptions::kSceneProp)
            loaded = LoadSceneProp(m_files, request.path, options);
        else
            loaded = ImportMorphTarget(m_files, request.path, options);
    }
    RefreshScene(m_files);
    return loaded;
}

bool WindowFileActions::OpenAnimation(FileRequest& request)
{
    request.RememberOpenFolder();
    m_files.Scene()->LoadAnimationFile(request.path, false, true);
    RefreshScene(m_files);
    RefreshAnimation(m_files);
    return true;
}

bool WindowFileActions::OpenBoards(FileRequest& request)
{
    request.RememberOpenFolder();
    Library::Instance().LoadPanFile(request.path, true);
    m_files.Frame().RebuildObjectBrowser(nullptr);
    return true;
}

bool WindowFileActions::OpenArrangementPoints(FileRequest& request)
{
    request.RememberOpenFolder();
    Library::Instance().LoadArrangementFile(request.path, true);
    m_files.Frame().RebuildObjectBrowser(nullptr);
    return true;
}

bool WindowFileActions::OpenMeasures(FileRequest& request)
{
    request.RememberOpenFolder();
    Library::Instance().GetAvatar().LoadMeasuresFile(request.path, true);
    m_files.Frame().RebuildObjectBrowser(nullptr);
    return true;
}

// DXF-AAMA and AMX pattern files come in through the editor's import.
bool WindowFileActions::OpenPatternExchange(FileRequest& request)
{
    request.RememberOpenFolder();
    Library& library = Library::Instance();
    // Both formats share one importer, and the last argument tells it whether the file is AMX. The
    // library's particle distance goes along with the request's merge flag.
    const bool loaded = m_files.Frame().ImportDXF(request.path, request.merge, 1.0f, library.GetParticleDistance(),
                                                false, request.code == kFileCodeAmx);
    // Only a successful import stops the simulation; after a failed one it goes on as it was.
    if (loaded)
        m_files.Scene()->SetSimulationOn(false, true);
    return loaded;
}

bool WindowFileActions::OpenBackgroundImage(FileRequest& request)
{
    request.RememberOpenFolder();
    m_files.Scene()->SetBackgroundImage(request.path);
    RefreshScene(m_files);
    return true;
}

// Maya cache, PC2 and both MDD forms: vertex animation onto the shape the
// options choose.
bool WindowFileActions::OpenVertexCache(FileRequest& request)
{
    const FileCode code = request.code;
    ImportExportOptions options;
    // The two MDD forms share one dialog mode here and are told apart later, by the last argument
    // of ImportMdd.
    const bool accepted = RunImportOptions(m_files,
                                           code == kFileCodeMayaCache    ? ImportExportOptions::kImportMayaCache
                                           : code == kFileCodePointCache ? ImportExportOptions::kImportPointCache
                                                                         : ImportExportOptions::kImportMddCache,
                                           options);
    // Stands before the test of the dialog's answer, so the folder is remembered even when the
    // user cancels.
    request.RememberOpenFolder();
    if (!accepted)
        return true;
    View3DBase* scene = m_files.Scene();
    const QString& path = request.path;
    // Only the PC2 import receives the frame rate from the options; the other two get a fixed 1.0f
    // in their calls.
    if (code == kFileCodeMayaCache)
        scene->ImportMayaCache(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                               options.axisZ, options.negateX, options.negateY, options.negateZ, 1.0f);
    else if (code == kFileCodePointCache)
        scene->ImportPointCache2(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                                 options.axisZ, options.negateX, options.negateY, options.negateZ, options.frameRate);
    else
        scene->ImportMdd(path, options.targetShape, options.Scale(), options.axisX, options.axisY, options.axisZ,
                         options.negateX, options.negateY, options.negateZ, 1.0f, code == kFileCodeMayaMaxMdd);
    RefreshAnimation(m_files);
    return true;
}

bool WindowFileActions::OpenProject(FileRequest& request)
{
    Library& library = Library::Instance();
    View3DBase* scene = m_files.Scene();
    MainFrameBase& frame = m_files.Frame();
    const bool loaded = scene->OpenProject(request.path);
    // The project dialog starts at the project itself next time.
    request.settings.setValue(QLatin1String(FindFileType(kFileCodeProject)->open.key), request.path);
    // A project that failed part way may still have read its garment.
    frame.RebuildFabricList();
    // A failed open skips this block, so the window keeps its current file name, while the
    // animation steps further down run in both cases.
    if (loaded) {
        // The garment, the avatar and the props were all replaced: the
        // object browser and the avatar editor show the opened scene.
        frame.RefreshAvatarEditor();
        // The name comes from the library's recent garment entry and not from the project's path,
        // so it has to be read after the open.
        frame.SetCurrentFileName(library.GetRecentFileInfo(Library::kRecentGarment).GetFileName());
        frame.RebuildObjectBrowser(nullptr);
    }
    if (library.GetApplicationMode() == kAnimationMode)
        scene->SetAnimationControllerActive(false);
    if (library.GetMotionController().GetAnimationCount() > 0)
        frame.RefreshAnimationEditor();
    return loaded;
}

bool WindowFileActions::OpenPacx(FileRequest& request)
{
    request.RememberOpenFolder();
    // SavePacx hands this same list to its writer. An open that replaces the garment must not
    // leave the GIDs of the former one in it, whereas a merge keeps them.
    if (!request.merge)
        m_files.Frame().GetPacxGids().clear();
    const bool loaded = m_files.Scene()->LoadClothFile(request.path, true, false);
    if (loaded)
        m_files.Scene()->SetSimulationOn(false, true);
    return loaded;
}

bool WindowFileActions::OpenCamera(FileRequest& request)
{
    if (Camera* camera = m_files.Scene()->GetCamera()) {
        // Any code other than the projection's reads a transformation. SaveCamera makes the same
        // split, so the two must change together.
        if (request.code == kFileCodeCameraProjection)
            camera->LoadProjection(request.path);
        else
            camera->LoadTransformation(request.path);
    }
    request.RememberOpenFolder();
    return true;
}

// ---- Writers ----

// The garment container with its picture, under the container's name when
// a picture's name was chosen.
bool WindowFileActions::SaveGarment(FileRequest& request)
{
    // A reference into the request, so an exchanged name is also what the caller finds in the
    // request afterwards.
    QString& path = request.path;
    // The ending follows the type chosen, not the picture: "coat.png" becomes "coat.zpac" for the
    // container type and "coat.pac" for any other.
    if (EndsWith(path, ".png"))
        path = ReplaceFileExtension(path, request.code == kFileCodeZpac ? QStringLiteral("zpac") : QStringLiteral("pac"));
    const bool result = m_files.SaveGarment(path, false);
    // The recent garment entry changes only after a successful save, so a failure leaves it on the
    // earlier file.
    if (result)
        Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(path);
    request.RememberSaveFolder();
    return result;
}

bool WindowFileActions::SaveMotion(FileRequest& request)
{
    bool entireRegion = true;
    const bool accepted = m_files.OptionDialogs().RunAnimationSave(entireRegion);
    request.RememberSaveFolder();
    // The left side answers for a cancelled dialog: it gives true and the write is never started.
    // Otherwise the result is that of Reported.
    return !accepted || Reported(request.path, [&] {
               return Library::Instance().GetAvatar().SaveMotionFile(request.path, entireRegion);
           });
}

bool WindowFileActions::SavePose(FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(request.path, [&] { return Library::Instance().GetAvatar().SavePoseFile(request.path); });
}

bool WindowFileActions::SaveAvatarStyle(FileRequest& request)
{
    if (!Library::Instance().GetAvatar().IsLoaded()) {
        ShowInformationMessage(FileDispatcher::tr("No Avatar Data"));
        return false;
    }
    request.RememberSaveFolder();
    return SaveAvatarStyleFile(request.path);
}

bool WindowFileActions::SaveAnimation(FileRequest& request)
{
    // Tested first, so a scene without cloth animation never brings up the options dialog or
    // changes the remembered folder.
    if (!Library::Instance().GetMotionController().HasClothAnimation()) {
        ShowInformationMessage(FileDispatcher::tr("No Animation Data"));
        return false;
    }
    bool entireRegion = true;
    const bool accepted = m_files.OptionDialogs().RunAnimationSave(entireRegion);
    request.RememberSaveFolder();
    return !accepted ||
           Reported(request.path, [&] { return m_files.Scene()->SaveAnimation(request.path, entireRegion); });
}

bool WindowFileActions::SaveBoards(FileRequest& request)
{
    request.RememberSaveFolder();
    // The lambda captures by reference, which is sound because Reported calls it before returning
    // and does not store it.
    return Reported(request.path, [&] { return Library::Instance().SavePanFile(request.path); });
}

bool WindowFileActions::SaveArrangementPoints(FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(request.path, [&] { return Library::Instance().SaveArrangementFile(request.path); });
}

bool WindowFileActions::SaveMeasures(FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(request.path,
                    [&] { return Library::Instance().GetAvatar().SaveMeasuresFile(request.path); });
}

bool WindowFileActions::ExportObj(FileRequest& request)
{
    request.RememberSaveFolder();
    ImportExportOptions options;
    if (!m_files.OptionDialogs().RunImportExportOptions(ImportExportOptions::kExportObj, m_files.Scene()->GetRoot(),
                                                      options))
        return true;
    // The null animation with the range 0 to 0 exports the chosen shapes as they stand.
    // ExportClothAnimation uses the same writer the other way round, with no shapes listed but an
    // animation and a frame range.
    return m_files.Writers().ExportObj(request.path, options.shapes, nullptr, 0, 0, options);
}

// The DXF-AAMA writer refuses a garment without patterns and writes aside,
// so a failure leaves the chosen file as it was.
bool WindowFileActions::ExportDxf(FileRequest& request)
{
    const bool written = m_files.Frame().ExportDXF(request.path, false, false);
    if (!written)
        ShowInformationMessage(FileDispatcher::tr("Failed to export DXF file"));
    return written;
}

bool WindowFileActions::SaveScreenCapture(FileRequest& request)
{
    request.RememberSaveFolder();
    View3DBase* scene = m_files.Scene();
    // The scene's own setting decides whether the background comes out transparent in the picture.
    const QImage image = m_files.Window().GrabView3D(scene->HasTransparentBackground());
    scene->RequestRedraw();
    return Reported(request.path, [&] { return SaveImageAside(image, request.path); });
}

bool WindowFileActions::SaveMultiViewCapture(FileRequest& request)
{
    request.RememberSaveFolder();
    // Three views side by side, each about two thirds as wide as high.
    constexpr double kViewAspect = 0.661764;
    const int height = m_files.Window().GetView3DHeight();
    // The cast cuts off the fraction: a height of 900 gives 900 * 0.661764 * 3 = 1786.76 and so a
    // width of 1786.
    const int width = static_cast<int>(height * kViewAspect * 3);
    // This format has no usable alpha, so a transparent background cannot be kept here as in the
    // single capture. The pixels are undefined until the grab below draws into the image.
    QImage image(width, height, QImage::Format_RGB32);
    m_files.Window().GrabMultiView3D(true, image);
    return Reported(request.path, [&] { return SaveImageAside(image, request.path); });
}

// The cloth's animation as an OBJ sequence, a Maya cache, a PC2 or an MDD
// file; nothing but a message when there is no cloth animation.
bool WindowFileActions::ExportClothAnimation(FileRequest& request)
{
    const FileCode code = request.code;
    const QString& path = request.path;
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    std::vector<DeformableBodyAnimation*> animations;
    motion.GetClothAnimations(animations);
    // Having nothing to export is answered with true after the message, unlike in SaveAnimation,
    // which returns false.
    if (library.GetClothController() == nullptr || animations.empty()) {
        ShowInformationMessage(FileDispatcher::tr("No Animation Data"));
        return true;
    }
    request.RememberSaveFolder();
    // The sequence writer writes numbered files beside the chosen name.
    if (code == kFileCodeObjSequence && QFileInfo::exists(path))
        QFile::remove(path);

    // The two Maya versions share a dialog mode; the writer is told below, by a bool, which of
    // them to produce.
    const bool mayaCache = code == kFileCodeMayaCache2009 || code == kFileCodeMayaCache2010;
    const int mode = code == kFileCodeObjSequence  ? ImportExportOptions::kExportObjAnimation
                     : mayaCache                   ? ImportExportOptions::kExportMayaCache
                     : code == kFileCodePointCache ? ImportExportOptions::kExportPointCache
                                                   : ImportExportOptions::kExportMddCache;
    ImportExportOptions options;
    if (!m_files.OptionDialogs().RunImportExportOptions(mode, m_files.Scene()->GetRoot(), options))
        return true;
    // Set after the dialog, which receives the options by reference, so that nothing chosen there
    // can turn packing on for a sequence.
    if (code == kFileCodeObjSequence)
        options.zip = false;

    ClothExportWriters& writers = m_files.Writers();
    // Owns the sampled animation until the function returns. The writers get only the bare
    // pointer, valid for the length of their call.
    std::unique_ptr<DeformableBodyAnimation> animation;
    // Indices of the first and last frame, both included.
    uint64_t first = 0;
    uint64_t last = 0;
    if (options.entireRegion) {
        animation =
            writers.SampleClothAnimation(animations, motion.GetClothAnimationStart(), motion.GetClothAnimationEnd());
        // With 120 frame times the range is 0 to 119. The test for empty matters because the size
        // is unsigned, and 0 - 1 would wrap to a huge index.
        if (animation != nullptr && !animation->GetFrameTimes().empty())
            last = animation->GetFrameTimes().size() - 1;
    } else {
        animation = writers.SampleClothAnimation(animations, motion.GetStartTime(), motion.GetEndTime());
        // Null is tested first, so the range is looked up only in an animation that exists. The
        // call fills first and last, and a false answer means the play region gives no usable
        // range.
        if (animation == nullptr || !motion.GetClothFrameRange(first, last, animation.get())) {
            ShowInformationMessage(FileDispatcher::tr("Invalid Play Region! Please reset the start and end time."));
            return true;
        }
    }
    // Only the entire region can arrive here with null, as the play region has already returned
    // with its message.
    if (animation == nullptr)
        return false;
    // The default serves both MDD forms, matching the last case of the mode chosen above. A new
    // type needs an entry in both places, or it will be written as MDD.
    switch (code) {
    case kFileCodeObjSequence: return writers.ExportObj(path, {}, animation.get(), first, last, options);
    case kFileCodeMayaCache2009:
    case kFileCodeMayaCache2010:
        return writers.ExportMayaCache(path, animation.get(), first, last, options, code == kFileCodeMayaCache2009,
                                       1.0f);
    case kFileCodePointCache: return writers.ExportPointCache2(path, animation.get(), first, last, options);
    default: return writers.ExportMdd(path, animation.get(), first, last, options, 1.0f, code == kFileCodeMayaMaxMdd);
    }
}

bool WindowFileActions::SaveProject(FileRequest& request)
{
    // The namespace must be spelled out, since the plain name would find this member first. The
    // style writer is passed along as a function for the project writer to use.
    return Tandrel::SaveProject(request.path, request.folder, SaveAvatarStyleFile);
}

// Copies of the garment's texture pictures in a folder named as the chosen
// file, the garment then pointing at the copies.
bool WindowFileActions::SaveTextureFolder(FileRequest& request)
{
    // A set, so that a picture used in several places of the garment is listed and copied once.
    std::set<Image*> images;
    FileDispatcher::CollectGarmentTextureImages(images);
    const QFileInfo chosen(request.path);
    // Only the last ending is dropped: "coat.v2.png" gives the folder "coat.v2" beside the chosen
    // file.
    const QString folder = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName();
    if (FileDispatcher::CopyTextureFilesToFolder(folder, images))
        return true;
    ShowInformationMessage(FileDispatcher::tr("Failed to save images"));
    return false;
}

// As the command line writes it: the editor's patterns with the avatar,
// their GIDs kept in the frame's list for the next write.
bool WindowFileActions::SavePacx(FileRequest& request)
{
    PatternEditor* editor = m_files.Editor();
    // A missing editor, an editor without patterns and a failed write all fall through to the one
    // message below.
    if (editor != nullptr && !editor->GetPatterns().empty()) {
        PacxDocument document(editor, false);
        if (document.Write(request.path, m_files.Frame().GetPacxGids(), true))
            return true;
    }
    ShowInformationMessage(FileDispatcher::tr("Failed to save PACX file - ") + request.path);
    return false;
}

bool WindowFileActions::SaveCamera(FileRequest& request)
{
    request.RememberSaveFolder();
    const Camera* camera = m_files.Scene()->GetCamera();
    // The write that simply answers false sends a missing camera through the usual failure box, so
    // the user is told as for any other failed save.
    if (camera == nullptr)
        return Reported(request.path, [&] { return false; });
    return Reported(request.path, [&] {
        return request.code == kFileCodeCameraProjection ? camera->SaveProjection(request.path)
                                                         : camera->SaveTransformation(request.path);
    });
}

// The first listed fabric; renamed after its file when saved under a name
// of the user's own.
bool WindowFileActions::SaveFabric(FileRequest& request)
{
    request.RememberSaveFolder();
    std::vector<Element*> fabrics;
    Library::Instance().CollectListedFabrics(fabrics);
    // The list holds base class pointers, so the cast checks the type as well. An empty list and a
    // first element of another type both give null, and then nothing is written.
    auto* fabric = fabrics.empty() ? nullptr : dynamic_cast<Fabric*>(fabrics.front());
    if (fabric == nullptr)
        return true;
    if (!fabric->SaveZFab(request.path)) {
        ShowMessageBox(FileDispatcher::tr("Failed to save ZFAB file"), kMessageWarning);
        return false;
    }
    const QString baseName = QFileInfo(request.path).baseName();
    // With a default of "Denim.zfab", saving as "Blue.zfab" renames the fabric to "Blue", while
    // saving under the default keeps its name. The base name ends at the first dot, so
    // "Blue.v2.zfab" also gives "Blue". The folder must end in a separator, or its last part would
    // run into the default name.
    if (QFileInfo(request.folder + request.defaultName).baseName() != baseName) {
        // Reached only after a successful write, so a failed save never renames. The list and the
        // property panel are told afterwards so that they can show the new name.
        fabric->SetName(baseName);
        m_files.Frame().UpdateFabricName(fabric);
        m_files.Frame().ShowProperties(fabric);
    }
    return true;
}

// No stitch-group file format exists: nothing is written, but the folder
// is remembered as the fabrics' when the selection could have made one.
bool WindowFileActions::SaveStitchGroup(FileRequest& request)
{
    if (m_files.Window().IsStitchSelectionOfOnePattern() && m_files.Window().IsGroupingModeChecked())
        request.settings.setValue(QStringLiteral("CurrentFabricFilePath"), request.folder);
    // The result is false on both paths, since remembering the folder does not count as a save.
    return RefuseSaveWithoutWriter(request.path);
}

}  // namespace

// The single way into the actions above from outside the unnamed namespace.
bool RunFileAction(FileDispatcher& files, FileAction action, FileRequest& request)
{
    // Calling through a null member pointer is undefined, so a type without the wanted action is
    // answered with false, and no message is shown here.
    if (action == nullptr)
        return false;
    // The object lives on the stack for this one call, so an action must finish its work before
    // returning and must not let anything keep a pointer to it.
    WindowFileActions actions(files);
    return (actions.*action)(request);
}
