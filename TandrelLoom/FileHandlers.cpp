// The open, import, save and export function of every file type, and the
// table that gives them to the dispatchers by the type's code.
#include "FileHandlers.h"

#include "ClothExportWriters.h"
#include "FileDispatcher.h"
#include "FileOptionDialogs.h"
#include "FileWindow.h"
#include "ImportExportOptions.h"
#include "SaveImageAside.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Common/FileCodes.h"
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
#include "Ingredient/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/DeformableBodyAnimation.h"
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
#include <algorithm>
#include <memory>
#include <set>

using namespace Tandrel;

// Pairs the code of a file type with the function that reads it and the function that writes it,
// and holds those functions. A reader or writer gets the dispatcher, for the scene, the frame, the
// editor and the dialogs, and a request with the path, folder, code, merge flag and settings.
// Import and export typically ask for options first, pass them to the scene, the avatar or the
// export writers, store the folder and then refresh the panels. A refused options dialog returns
// true, so that cancelling does not count as a failure. FindFileHandlers looks a row up by its
// code, and a null function in it means that the type cannot be handled in that direction.
void FileRequest::RememberOpenFolder() const
{
    settings.setValue(QLatin1String(FindFileType(code)->open.key), folder);
}

// Works as RememberOpenFolder does, but under the key from the save side of the type's entry. The
// code must have an entry in the file type table, because the result of the lookup is dereferenced
// at once.
void FileRequest::RememberSaveFolder() const
{
    settings.setValue(QLatin1String(FindFileType(code)->save.key), folder);
}

// The result is false in every case, so a writer can end with a return of this call, as
// SaveStitchGroup does, and count as failed.
bool RefuseSaveWithoutWriter(const QString& path)
{
    ShowInformationMessage(FileDispatcher::tr("This file type cannot be saved. Nothing was written - ") + path);
    return false;
}

namespace {

// The ending is compared without regard to case, so Coat.PNG matches ".png". Pass the dot with it:
// Coat.zpac then does not match ".pac", which keeps the two garment forms apart.
bool EndsWith(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// The writers of most files report nothing of a failure themselves.
bool Reported(bool written, const QString& path)
{
    // The result passes through unchanged, so a save function can wrap its writer's call and
    // return in one statement. Writers whose result is returned without this call get no message
    // from here.
    if (!written)
        ShowInformationMessage(FileDispatcher::tr("Failed to save - ") + path);
    return written;
}

// ---- Shared steps of the readers ----

bool RunImportOptions(FileDispatcher& files, int mode, ImportExportOptions& options)
{
    // The dialog takes a null root when there is no scene. False means that the options were not
    // accepted, and the readers then load nothing.
    View3DBase* scene = files.Scene();
    return files.OptionDialogs().RunImportExportOptions(mode, scene != nullptr ? scene->GetRoot() : nullptr, options);
}

// The conversion options are spread over the loader's arguments here, so the avatar readers treat
// scale, axes and signs alike. OpenAvatar passes the request's merge flag as add, while OpenModel
// and OpenStl pass false.
bool LoadAvatarModel(FileDispatcher& files, const QString& path, const ImportExportOptions& options, bool add)
{
    return files.Scene()->LoadAvatar(path, options.Scale(), options.autoUnit, options.axisX, options.axisY,
                                     options.axisZ, options.negateX, options.negateY, options.negateZ, add);
}

// Takes the same conversion options as the other two loaders, plus the frame count from the
// dialog.
void ImportMorphTarget(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    files.Scene()->ImportMorphTarget(path, options.Scale(), options.frameCount, options.autoUnit, options.axisX,
                                     options.axisY, options.axisZ, options.negateX, options.negateY, options.negateZ);
}

void LoadSceneProp(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    files.Scene()->LoadSceneProp(path, options.Scale(), options.autoUnit, options.axisX, options.axisY,
                                 options.axisZ, options.negateX, options.negateY, options.negateZ);
}

void RefreshScene(FileDispatcher& files)
{
    files.Frame().UpdateSceneTreeSelection();
}

// The controller is made inactive in any case, but the editor is refreshed only when at least one
// animation exists. Call this after the file has been loaded, since the count is read here.
void RefreshAnimation(FileDispatcher& files)
{
    files.Scene()->SetAnimationControllerActive(false);
    if (Library::Instance().GetMotionController().GetAnimationCount() > 0)
        files.Frame().RefreshAnimationEditor();
}

// ---- Readers ----

bool OpenGarment(FileDispatcher& files, FileRequest& request)
{
    // The steps depend on their order: first the garment file is settled, then the pose question
    // is asked, then the garment is loaded, and last come the locks, the panels and the separate
    // pose file. The request's own path stays as chosen, because the work is done on a copy.
    Library& library = Library::Instance();
    QString path = request.path;
    bool isZpac = false;
    // A chosen picture stands for the garment beside it, and the pac form is preferred. For
    // Coat.png the file read is Coat.pac if that exists, otherwise Coat.zpac. When neither exists,
    // the message below names Coat.zpac.
    if (EndsWith(path, ".png")) {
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
        ShowInformationMessage(FileDispatcher::tr("File not found - ") + path);
        return false;
    }
    // The pose file shares the garment's folder and base name, so Coat.pac goes with Coat.pos.
    const QString posPath = ReplaceFileExtension(path, QStringLiteral("pos"));
    const bool avatarLoaded = library.GetAvatar().IsLoaded();
    // The question is put only when a garment is opened rather than merged, an avatar is there to
    // take the pose, and a pose may exist. For a pac file that means a pos file beside it; a zpac
    // file is asked about without that test.
    const bool ask = !request.merge && avatarLoaded && (isZpac || QFileInfo::exists(posPath));
    // The && keeps the dialog from appearing when there is nothing to ask, and loadPose is then
    // false.
    const bool loadPose = ask && files.OptionDialogs().AskLoadPose();
    MainFrameBase& frame = files.Frame();
    // The save history is emptied before the load, so it is gone even when the load then fails. A
    // missing file has already returned above and leaves the history as it was.
    frame.GetSaveHistory().clear();
    GarmentLoadOptions options;
    options.merge = request.merge;
    options.loadPose = loadPose;
    options.poseTypeFixed = true;
    const bool success = frame.LoadGarment(path, options);
    if (PatternEditor* editor = files.Editor()) {
        // The flags are read once, after the load, and each lock found set is switched off. This
        // has to come before UpdatePatternToolActions below, which would otherwise set the tools
        // by the old locks.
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
    View3DBase* scene = files.Scene();
    // Only a pac garment takes its pose from the separate file. For a zpac the answer reaches the
    // loader through options.loadPose alone.
    if (loadPose && !isZpac && QFileInfo::exists(posPath) && scene != nullptr)
        scene->LoadAvatarMotion(posPath, false, true, false);
    // The simulation is switched off after the load, whether or not the load succeeded.
    if (scene != nullptr)
        scene->SetSimulationOn(false, true);
    // Reached after a failed load as well, so the dialog can start in this folder again; a file
    // that was not found does not get this far.
    request.RememberOpenFolder();
    files.Window().RefreshAvatarEditorSizeSliders();
    RefreshScene(files);
    return success;
}

// Both answers load the motion; the answer only decides whether a transition from the current pose
// is asked for. The animation panels are refreshed after the load, so that the animation count
// they depend on is current.
bool OpenMotion(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    const bool transition =
        ShowMessageBox(FileDispatcher::tr("Do you want to create Transition Animation from the current pose to the "
                                          "start of the motion?"),
                       kMessageQuestion) == kButtonYes;
    Library::Instance().GetAvatar().LoadMotionFile(request.path, transition);
    RefreshScene(files);
    RefreshAnimation(files);
    return true;
}

// The folder is stored before the file is looked for. A path that does not exist loads nothing,
// shows no message and still returns true.
bool OpenPose(FileDispatcher& files, FileRequest& request)
{
    Library& library = Library::Instance();
    request.RememberOpenFolder();
    if (QFileInfo::exists(request.path)) {
        // The second argument is true only when a cloth controller exists, so the load is told
        // whether there is cloth in the scene.
        files.Scene()->LoadAvatarMotion(request.path, library.GetClothController() != nullptr, false, false);
        RefreshScene(files);
        if (library.GetApplicationMode() == kAnimationMode)
            files.Scene()->SetAnimationControllerActive(false);
    }
    return true;
}

// An avt file goes straight to the style loader, without an options dialog. The model formats ask
// for scale and axes first and then share LoadAvatarModel.
bool OpenAvatar(FileDispatcher& files, FileRequest& request)
{
    const QString& path = request.path;
    bool loaded = false;
    if (EndsWith(path, ".avt")) {
        loaded = files.Scene()->LoadAvatarStyle(path, request.merge, false);
    } else {
        // The mode follows from the ending of the path, as the type's code covers several formats.
        // Whatever is neither dae nor obj gets the STL mode, so a new format needs its own case
        // before the last one.
        const int mode = EndsWith(path, ".dae")   ? ImportExportOptions::kLoadColladaAvatar
                         : EndsWith(path, ".obj") ? ImportExportOptions::kLoadObjAvatar
                                                  : ImportExportOptions::kLoadStlAvatar;
        ImportExportOptions options;
        // Cancelling leaves before the folder is stored and before any panel is refreshed, so
        // nothing has changed.
        if (!RunImportOptions(files, mode, options))
            return true;
        loaded = LoadAvatarModel(files, path, options, request.merge);
    }
    request.RememberOpenFolder();
    // Avatars from dae and avt files rebuild the whole object browser, while obj and stl models
    // only update the tree selection. Both happen after a failed load too.
    if (EndsWith(path, ".dae") || EndsWith(path, ".avt"))
        files.Frame().RebuildObjectBrowser(nullptr);
    else
        RefreshScene(files);
    return loaded;
}

// Any ending other than dae is offered with the OBJ prop options. The result is true whether the
// options were accepted or refused, as the prop loader's outcome is not passed on.
bool OpenEnvironment(FileDispatcher& files, FileRequest& request)
{
    ImportExportOptions options;
    const int mode =
        EndsWith(request.path, ".dae") ? ImportExportOptions::kLoadColladaProps : ImportExportOptions::kLoadObjProps;
    if (!RunImportOptions(files, mode, options))
        return true;
    LoadSceneProp(files, request.path, options);
    request.RememberOpenFolder();
    RefreshScene(files);
    return true;
}

bool OpenMorphTarget(FileDispatcher& files, FileRequest& request)
{
    ImportExportOptions options;
    if (!RunImportOptions(files, ImportExportOptions::kLoadMorphTarget, options))
        return true;
    ImportMorphTarget(files, request.path, options);
    request.RememberOpenFolder();
    RefreshScene(files);
    // The animation editor is refreshed here directly and not through RefreshAnimation, so the
    // controller's active state is left alone.
    if (Library::Instance().GetMotionController().GetAnimationCount() > 0)
        files.Frame().RefreshAnimationEditor();
    return true;
}

// A COLLADA or OBJ model: an avatar, a prop or (OBJ only) a morph target, as
// the options choose.
bool OpenModel(FileDispatcher& files, FileRequest& request)
{
    // The code, not the ending of the path, tells the two formats apart here.
    const bool collada = request.code == kFileCodeCollada;
    ImportExportOptions options;
    if (!RunImportOptions(files, collada ? ImportExportOptions::kLoadCollada : ImportExportOptions::kLoadObj, options))
        return true;
    bool loaded = true;
    if (options.objectType == ImportExportOptions::kAvatar) {
        loaded = LoadAvatarModel(files, request.path, options, false);
        // The avatar editor is refreshed only when clearing its style returns true. This comes
        // after the avatar has been loaded.
        if (files.Window().ClearAvatarEditorStyle())
            files.Frame().RefreshAvatarEditor();
    } else if (collada || options.objectType == ImportExportOptions::kSceneProp) {
        LoadSceneProp(files, request.path, options);
    } else {
        ImportMorphTarget(files, request.path, options);
    }
    request.RememberOpenFolder();
    RefreshScene(files);
    return loaded;
}

// An OBJ surface as one curved piece with a fabric of its first material;
// false when nothing could be read.
bool ReadObjGarment(FileDispatcher& files, const QString& path, const ImportExportOptions& options)
{
    // The dialog's options are repacked for the OBJ reader, with axes and signs as groups of three
    // in x, y, z order. The scale goes in here and again as an argument of its own.
    ModelImportParameters parameters;
    parameters.m_scale = options.Scale();
    parameters.m_autoUnit = options.autoUnit;
    parameters.m_axes = {options.axisX, options.axisY, options.axisZ};
    parameters.m_negate = {options.negateX, options.negateY, options.negateZ};
    const std::unique_ptr<ObjLoader> loader = ReadObjModel(path, options.Scale(), true, parameters);
    PatternEditor* editor = files.Editor();
    // The order of the tests matters: the loader is checked for null before it is used, and the
    // meshes are triangulated only once loading has succeeded. Triangulation must come before the
    // loop below, which takes the position indices as triangle corners.
    if (!loader || !loader->m_loaded || !loader->TriangulateMeshes() || editor == nullptr)
        return false;
    // Every group's triangles make one surface over the shared positions.
    std::vector<uint32_t> triangles;
    // The indices are joined without an offset because every mesh counts into the same
    // m_positions. Two meshes with 6 and 3 indices give one list of 9, which is three triangles.
    for (const ObjMesh& mesh : loader->m_meshes)
        triangles.insert(triangles.end(), mesh.m_positionIndices.begin(), mesh.m_positionIndices.end());
    // A file without faces ends here, before the library is synchronised or anything is allocated.
    if (triangles.empty())
        return false;

    Library::Instance().Synchronize(false, false);
    // The piece and the fabric are made with plain new and handed to the editor by TakeInPatterns;
    // nothing here deletes them. A return added between these lines would leak them.
    auto* piece = new CurvedPattern(loader->m_positions, triangles);
    auto* fabric = new Fabric(loader->m_mtlLoader.m_materials);
    piece->SetFabric(fabric);
    // The fabric is set on the piece and also given in the list of fabrics, so that the editor
    // receives both objects in one call.
    editor->TakeInPatterns({piece}, {}, {}, {fabric});
    return true;
}

bool OpenObjGarment(FileDispatcher& files, FileRequest& request)
{
    ImportExportOptions options;
    if (!RunImportOptions(files, ImportExportOptions::kLoadObjGarment, options))
        return true;
    // Unlike most readers, this one stores the folder only when the garment was read. The scene
    // and the fabric list are refreshed in either case.
    const bool loaded = ReadObjGarment(files, request.path, options);
    if (loaded)
        request.RememberOpenFolder();
    RefreshScene(files);
    files.Frame().RebuildFabricList();
    return loaded;
}

bool OpenStl(FileDispatcher& files, FileRequest& request)
{
    // The folder is stored before the dialog, so it is remembered even when the options are
    // refused. In that case loaded keeps its first value, and the result is true.
    request.RememberOpenFolder();
    bool loaded = true;
    ImportExportOptions options;
    if (RunImportOptions(files, ImportExportOptions::kLoadStl, options)) {
        // Only the avatar loader gives a result back; after a prop or a morph target loaded stays
        // true.
        if (options.objectType == ImportExportOptions::kAvatar)
            loaded = LoadAvatarModel(files, request.path, options, false);
        else if (options.objectType == ImportExportOptions::kSceneProp)
            LoadSceneProp(files, request.path, options);
        else
            ImportMorphTarget(files, request.path, options);
    }
    RefreshScene(files);
    return loaded;
}

// No options are asked for. The scene tree is refreshed first and the animation editor after it,
// once the file has added its animations to the count.
bool OpenAnimation(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    files.Scene()->LoadAnimationFile(request.path, false, true);
    RefreshScene(files);
    RefreshAnimation(files);
    return true;
}

// Boards go to the library, and the object browser is then rebuilt in full rather than only having
// its selection updated. The arrangement points and the measures below follow the same pattern.
bool OpenBoards(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    Library::Instance().LoadPanFile(request.path, true);
    files.Frame().RebuildObjectBrowser(nullptr);
    return true;
}

bool OpenArrangementPoints(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    Library::Instance().LoadArrangementFile(request.path, true);
    files.Frame().RebuildObjectBrowser(nullptr);
    return true;
}

// The measures belong to the avatar, so they are loaded through it and not through the library as
// the boards and arrangement points are.
bool OpenMeasures(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    Library::Instance().GetAvatar().LoadMeasuresFile(request.path, true);
    files.Frame().RebuildObjectBrowser(nullptr);
    return true;
}

// DXF-AAMA and AMX pattern files come in through the editor's import.
bool OpenPatternExchange(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    Library& library = Library::Instance();
    // One importer serves both formats, and its last argument is true for AMX. The particle
    // distance is taken from the library at the time of the call.
    const bool loaded = files.Frame().ImportDXF(request.path, request.merge, 1.0f, library.GetParticleDistance(),
                                                false, request.code == kFileCodeAmx);
    // The simulation is stopped only after a successful import; a failed one leaves it in the
    // state it was in.
    if (loaded)
        files.Scene()->SetSimulationOn(false, true);
    return loaded;
}

bool OpenBackgroundImage(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    files.Scene()->SetBackgroundImage(request.path);
    RefreshScene(files);
    return true;
}

// Maya cache, PC2 and both MDD forms: vertex animation onto the shape the
// options choose.
bool OpenVertexCache(FileDispatcher& files, FileRequest& request)
{
    const FileCode code = request.code;
    ImportExportOptions options;
    // The three dialog modes cover four codes, as both MDD forms share the last one. A further
    // cache code would also fall into that mode unless it gets a case of its own.
    const bool accepted = RunImportOptions(files,
                                           code == kFileCodeMayaCache    ? ImportExportOptions::kImportMayaCache
                                           : code == kFileCodePointCache ? ImportExportOptions::kImportPointCache
                                                                         : ImportExportOptions::kImportMddCache,
                                           options);
    // Stored before the answer is looked at, so a refused dialog still moves the start folder.
    request.RememberOpenFolder();
    if (!accepted)
        return true;
    View3DBase* scene = files.Scene();
    const QString& path = request.path;
    // The three importers take the same shape, scale and axes. PC2 also gets the frame rate from
    // the options, where the other two get a fixed 1.0f, and the last MDD argument tells the Maya
    // and Max form from the LightWave one.
    if (code == kFileCodeMayaCache)
        scene->ImportMayaCache(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                               options.axisZ, options.negateX, options.negateY, options.negateZ, 1.0f);
    else if (code == kFileCodePointCache)
        scene->ImportPointCache2(path, options.targetShape, options.Scale(), options.axisX, options.axisY,
                                 options.axisZ, options.negateX, options.negateY, options.negateZ, options.frameRate);
    else
        scene->ImportMdd(path, options.targetShape, options.Scale(), options.axisX, options.axisY, options.axisZ,
                         options.negateX, options.negateY, options.negateZ, 1.0f, code == kFileCodeMayaMaxMdd);
    RefreshAnimation(files);
    return true;
}

bool OpenProject(FileDispatcher& files, FileRequest& request)
{
    Library& library = Library::Instance();
    View3DBase* scene = files.Scene();
    MainFrameBase& frame = files.Frame();
    const bool loaded = scene->OpenProject(request.path);
    // The project dialog starts at the project itself next time.
    request.settings.setValue(QLatin1String(FindFileType(kFileCodeProject)->open.key), request.path);
    // A project that failed part way may still have read its garment.
    frame.RebuildFabricList();
    if (loaded) {
        // The garment, the avatar and the props were all replaced: the
        // object browser and the avatar editor show the opened scene.
        frame.RefreshAvatarEditor();
        // The name is taken from the library's record of the recent garment, so this line has to
        // follow the load.
        frame.SetCurrentFileName(library.GetRecentFileInfo(Library::kRecentGarment).GetFileName());
        frame.RebuildObjectBrowser(nullptr);
    }
    // This step and the next run after a failed open as well, like the fabric list above.
    if (library.GetApplicationMode() == kAnimationMode)
        scene->SetAnimationControllerActive(false);
    if (library.GetMotionController().GetAnimationCount() > 0)
        frame.RefreshAnimationEditor();
    return loaded;
}

bool OpenPacx(FileDispatcher& files, FileRequest& request)
{
    request.RememberOpenFolder();
    // SavePacx hands this same list to its writer. Opening a garment in place of the current one
    // therefore empties it first, while a merge keeps the entries already there.
    if (!request.merge)
        files.Frame().GetPacxGids().clear();
    const bool loaded = files.Scene()->LoadClothFile(request.path, true, false);
    if (loaded)
        files.Scene()->SetSimulationOn(false, true);
    return loaded;
}

bool OpenCamera(FileDispatcher& files, FileRequest& request)
{
    // Without a camera the file is not read, yet the folder is stored and the result is true.
    // SaveCamera, in contrast, reports a missing camera as a failure.
    if (Camera* camera = files.Scene()->GetCamera()) {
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
bool SaveGarmentFile(FileDispatcher& files, FileRequest& request)
{
    // This is a reference, so the changed ending is written back into the request and its later
    // users see the container's name. Coat.png becomes Coat.zpac for the zpac code and Coat.pac
    // for the other garment codes.
    QString& path = request.path;
    if (EndsWith(path, ".png"))
        path = ReplaceFileExtension(path, request.code == kFileCodeZpac ? QStringLiteral("zpac") : QStringLiteral("pac"));
    const bool result = files.SaveGarment(path, false);
    // The recent garment changes only after a successful save, so a failed one keeps pointing at
    // the earlier file. The folder is stored either way.
    if (result)
        Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(path);
    request.RememberSaveFolder();
    return result;
}

bool SaveMotion(FileDispatcher& files, FileRequest& request)
{
    // The whole animation is the preset, which the dialog may change through the reference.
    bool entireRegion = true;
    const bool accepted = files.OptionDialogs().RunAnimationSave(entireRegion);
    request.RememberSaveFolder();
    // A refused dialog makes the first operand true, so the writer is not called and the save does
    // not count as failed. Otherwise the result is the writer's own, with a message on failure.
    return !accepted || Reported(Library::Instance().GetAvatar().SaveMotionFile(request.path, entireRegion), request.path);
}

bool SavePose(FileDispatcher&, FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(Library::Instance().GetAvatar().SavePoseFile(request.path), request.path);
}

// The avatar is checked first, so a refusal leaves the stored folder alone. The style writer's
// result is returned as it is, without the message Reported would add.
bool SaveAvatarStyle(FileDispatcher&, FileRequest& request)
{
    if (!Library::Instance().GetAvatar().IsLoaded()) {
        ShowInformationMessage(FileDispatcher::tr("No Avatar Data"));
        return false;
    }
    request.RememberSaveFolder();
    return SaveAvatarStyleFile(request.path);
}

bool SaveAnimation(FileDispatcher& files, FileRequest& request)
{
    // Tested before the dialog, so the user is not asked for a region when there is no cloth
    // animation to save.
    if (!Library::Instance().GetMotionController().HasClothAnimation()) {
        ShowInformationMessage(FileDispatcher::tr("No Animation Data"));
        return false;
    }
    bool entireRegion = true;
    const bool accepted = files.OptionDialogs().RunAnimationSave(entireRegion);
    request.RememberSaveFolder();
    return !accepted || Reported(files.Scene()->SaveAnimation(request.path, entireRegion), request.path);
}

bool SaveBoards(FileDispatcher&, FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(Library::Instance().SavePanFile(request.path), request.path);
}

bool SaveArrangementPoints(FileDispatcher&, FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(Library::Instance().SaveArrangementFile(request.path), request.path);
}

bool SaveMeasures(FileDispatcher&, FileRequest& request)
{
    request.RememberSaveFolder();
    return Reported(Library::Instance().GetAvatar().SaveMeasuresFile(request.path), request.path);
}

bool ExportObj(FileDispatcher& files, FileRequest& request)
{
    request.RememberSaveFolder();
    ImportExportOptions options;
    if (!files.OptionDialogs().RunImportExportOptions(ImportExportOptions::kExportObj, files.Scene()->GetRoot(),
                                                      options))
        return true;
    // The null animation with the frames 0 to 0 asks for the shapes chosen in the dialog as they
    // stand. ExportClothAnimation calls the same writer with an animation and an empty list of
    // shapes.
    return files.Writers().ExportObj(request.path, options.shapes, nullptr, 0, 0, options);
}

// The DXF-AAMA writer refuses a garment without patterns and writes aside,
// so a failure leaves the chosen file as it was.
bool ExportDxf(FileDispatcher& files, FileRequest& request)
{
    const bool written = files.Frame().ExportDXF(request.path, false, false);
    if (!written)
        ShowInformationMessage(FileDispatcher::tr("Failed to export DXF file"));
    return written;
}

bool SaveScreenCapture(FileDispatcher& files, FileRequest& request)
{
    request.RememberSaveFolder();
    View3DBase* scene = files.Scene();
    // The grab is told whether the scene's background is transparent, so the picture can follow
    // that setting.
    const QImage image = files.Window().GrabView3D(scene->HasTransparentBackground());
    scene->RequestRedraw();
    return Reported(SaveImageAside(image, request.path), request.path);
}

bool SaveMultiViewCapture(FileDispatcher& files, FileRequest& request)
{
    request.RememberSaveFolder();
    // Three views side by side, each about two thirds as wide as high.
    constexpr double kViewAspect = 0.661764;
    const int height = files.Window().GetView3DHeight();
    // The width is cut to whole pixels, not rounded. A view 600 high gives 600 * 0.661764 * 3 =
    // 1191.18, so the picture is 1191 wide. The image has to be made at this size before
    // GrabMultiView3D draws into it.
    const int width = static_cast<int>(height * kViewAspect * 3);
    QImage image(width, height, QImage::Format_RGB32);
    files.Window().GrabMultiView3D(true, image);
    return Reported(SaveImageAside(image, request.path), request.path);
}

// The cloth's animation as an OBJ sequence, a Maya cache, a PC2 or an MDD
// file; nothing but a message when there is no cloth animation.
bool ExportClothAnimation(FileDispatcher& files, FileRequest& request)
{
    const FileCode code = request.code;
    const QString& path = request.path;
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    std::vector<DeformableBodyAnimation*> animations;
    motion.GetClothAnimations(animations);
    // Both a cloth controller and at least one animation are needed by what follows. The result is
    // true, so the message shown here is the only sign that nothing was exported.
    if (library.GetClothController() == nullptr || animations.empty()) {
        ShowInformationMessage(FileDispatcher::tr("No Animation Data"));
        return true;
    }
    request.RememberSaveFolder();
    // The sequence writer writes numbered files beside the chosen name.
    if (code == kFileCodeObjSequence && QFileInfo::exists(path))
        QFile::remove(path);

    const bool mayaCache = code == kFileCodeMayaCache2009 || code == kFileCodeMayaCache2010;
    // Maps seven codes to four dialog modes: the two Maya cache versions share one, and both MDD
    // forms fall to the last. The exact code is looked at again in the switch below, where the
    // writer is chosen.
    const int mode = code == kFileCodeObjSequence  ? ImportExportOptions::kExportObjAnimation
                     : mayaCache                   ? ImportExportOptions::kExportMayaCache
                     : code == kFileCodePointCache ? ImportExportOptions::kExportPointCache
                                                   : ImportExportOptions::kExportMddCache;
    ImportExportOptions options;
    if (!files.OptionDialogs().RunImportExportOptions(mode, files.Scene()->GetRoot(), options))
        return true;
    // The sequence is written without zipping, whatever the dialog returned.
    if (code == kFileCodeObjSequence)
        options.zip = false;

    ClothExportWriters& writers = files.Writers();
    std::unique_ptr<DeformableBodyAnimation> animation;
    // Both frame numbers index the sampled animation, and last is included in the range.
    uint64_t first = 0;
    uint64_t last = 0;
    if (options.entireRegion) {
        // The whole cloth animation is sampled from its own start to its end, so the range begins
        // at frame 0. With 120 frame times last becomes 119. The test for an empty list keeps the
        // subtraction from wrapping round, as the size is unsigned.
        animation =
            writers.SampleClothAnimation(animations, motion.GetClothAnimationStart(), motion.GetClothAnimationEnd());
        if (animation != nullptr && !animation->GetFrameTimes().empty())
            last = animation->GetFrameTimes().size() - 1;
    } else {
        // Here the player's start and end times bound the sampling, and GetClothFrameRange fills
        // in first and last from the result. A region that gives no frames ends with a message and
        // true, as the user can set another one.
        animation = writers.SampleClothAnimation(animations, motion.GetStartTime(), motion.GetEndTime());
        if (animation == nullptr || !motion.GetClothFrameRange(first, last, animation.get())) {
            ShowInformationMessage(FileDispatcher::tr("Invalid Play Region! Please reset the start and end time."));
            return true;
        }
    }
    // Only the entire region can arrive here with a null pointer, as the other branch has already
    // returned in that case.
    if (animation == nullptr)
        return false;
    // The writers get a plain pointer; the sampled animation stays owned by this function and
    // lives until the chosen writer has returned. The default case serves both MDD forms, told
    // apart by the last argument.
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

bool SaveProjectFile(FileDispatcher&, FileRequest& request)
{
    // The avatar style writer is passed in as a function for the project writer to call, so that
    // writer needs no knowledge of it.
    return SaveProject(request.path, request.folder, SaveAvatarStyleFile);
}

// Copies of the garment's texture pictures in a folder named as the chosen
// file, the garment then pointing at the copies.
bool SaveTextureFolder(FileDispatcher&, FileRequest& request)
{
    // A set holds each picture once, even when several parts of the garment use it, so it is not
    // copied twice.
    std::set<Image*> images;
    FileDispatcher::CollectGarmentTextureImages(images);
    const QFileInfo chosen(request.path);
    // The path chosen serves as a name for the folder. Only the last ending is dropped, so
    // Coat.v2.png gives a folder Coat.v2 in the same place.
    const QString folder = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName();
    if (FileDispatcher::CopyTextureFilesToFolder(folder, images))
        return true;
    ShowInformationMessage(FileDispatcher::tr("Failed to save images"));
    return false;
}

// As the command line writes it: the editor's patterns with the avatar,
// their GIDs kept in the frame's list for the next write.
bool SavePacx(FileDispatcher& files, FileRequest& request)
{
    PatternEditor* editor = files.Editor();
    // A missing editor, a garment without patterns and a failed write all end at the same message
    // below. An empty garment therefore does not reach the writer, and the chosen file is not
    // touched.
    if (editor != nullptr && !editor->GetPatterns().empty()) {
        PacxDocument document(editor, false);
        if (document.Write(request.path, files.Frame().GetPacxGids(), true))
            return true;
    }
    ShowInformationMessage(FileDispatcher::tr("Failed to save PACX file - ") + request.path);
    return false;
}

bool SaveCamera(FileDispatcher& files, FileRequest& request)
{
    request.RememberSaveFolder();
    const Camera* camera = files.Scene()->GetCamera();
    // With no camera the writer is skipped, and passing false to Reported shows the usual message
    // and returns failure.
    if (camera == nullptr)
        return Reported(false, request.path);
    return Reported(request.code == kFileCodeCameraProjection ? camera->SaveProjection(request.path)
                                                              : camera->SaveTransformation(request.path),
                    request.path);
}

// The first listed fabric; renamed after its file when saved under a name
// of the user's own.
bool SaveFabric(FileDispatcher& files, FileRequest& request)
{
    request.RememberSaveFolder();
    std::vector<Element*> fabrics;
    Library::Instance().CollectListedFabrics(fabrics);
    // The cast gives null when the first listed element is not a Fabric, so the one test below
    // covers that case and an empty list. Nothing is written then, and the result is true.
    auto* fabric = fabrics.empty() ? nullptr : dynamic_cast<Fabric*>(fabrics.front());
    if (fabric == nullptr)
        return true;
    if (!fabric->SaveZFab(request.path)) {
        ShowMessageBox(FileDispatcher::tr("Failed to save ZFAB file"), kMessageWarning);
        return false;
    }
    const QString baseName = QFileInfo(request.path).baseName();
    // The base names are compared, so a change of folder or ending alone does not rename the
    // fabric. With a default of Denim.zfab, saving as Twill.zfab names it Twill. baseName stops at
    // the first dot, so Denim.blue.zfab still counts as Denim and keeps the old name.
    if (QFileInfo(request.folder + request.defaultName).baseName() != baseName) {
        fabric->SetName(baseName);
        files.Frame().UpdateFabricName(fabric);
        files.Frame().ShowProperties(fabric);
    }
    return true;
}

// No stitch-group file format exists: nothing is written, but the folder
// is remembered as the fabrics' when the selection could have made one.
bool SaveStitchGroup(FileDispatcher& files, FileRequest& request)
{
    // Both conditions affect only the stored folder. The save is refused whichever way they turn
    // out.
    if (files.Window().IsStitchSelectionOfOnePattern() && files.Window().IsGroupingModeChecked())
        request.settings.setValue(QStringLiteral("CurrentFabricFilePath"), request.folder);
    return RefuseSaveWithoutWriter(request.path);
}

// clang-format off
constexpr FileHandlers kHandlerRows[] = {
    {kFileCodeGarment, OpenGarment, SaveGarmentFile},
    {kFileCodeMotion, OpenMotion, SaveMotion},
    {kFileCodePose, OpenPose, SavePose},
    {kFileCodeAvatar, OpenAvatar, SaveAvatarStyle},
    {kFileCodeEnvironment, OpenEnvironment, nullptr},
    {kFileCodeMorphTarget, OpenMorphTarget, nullptr},
    {kFileCodeCollada, OpenModel, nullptr},
    {kFileCodeAnimation, OpenAnimation, SaveAnimation},
    {kFileCodeBoards, OpenBoards, SaveBoards},
    {kFileCodeArrangementPoints, OpenArrangementPoints, SaveArrangementPoints},
    {kFileCodeMeasures, OpenMeasures, SaveMeasures},
    {kFileCodeObj, OpenModel, ExportObj},
    {kFileCodeObjGarment, OpenObjGarment, nullptr},
    {kFileCodeStl, OpenStl, nullptr},
    {kFileCodeDxf, OpenPatternExchange, ExportDxf},
    {kFileCodeAmx, OpenPatternExchange, nullptr},
    // BVH captures are read only by the motion reader of the command line.
    {kFileCodeBvh, nullptr, nullptr},
    {kFileCodeScreenCapture, nullptr, SaveScreenCapture},
    {kFileCodeBackgroundImage, OpenBackgroundImage, nullptr},
    {kFileCodeObjSequence, nullptr, ExportClothAnimation},
    {kFileCodeMayaCache2009, nullptr, ExportClothAnimation},
    {kFileCodeMayaCache2010, nullptr, ExportClothAnimation},
    {kFileCodeMayaCache, OpenVertexCache, nullptr},
    {kFileCodePointCache, OpenVertexCache, ExportClothAnimation},
    {kFileCodeMayaMaxMdd, OpenVertexCache, ExportClothAnimation},
    {kFileCodeLightWaveMdd, OpenVertexCache, ExportClothAnimation},
    {kFileCodeProject, OpenProject, SaveProjectFile},
    {kFileCodeGarmentWithTexture, nullptr, SaveGarmentFile},
    {kFileCodeZpac, nullptr, SaveGarmentFile},
    {kFileCodeTextureFolder, nullptr, SaveTextureFolder},
    {kFileCodePacx, OpenPacx, SavePacx},
    // TCO, Gerber, Lectra and Optitex files have a dialog but no reader or
    // writer yet: they load nothing and their saves are refused.
    {kFileCodeTco, nullptr, nullptr},
    {kFileCodeCameraProjection, OpenCamera, SaveCamera},
    {kFileCodeCameraTransformation, OpenCamera, SaveCamera},
    {kFileCodeGerber, nullptr, nullptr},
    {kFileCodeLectra, nullptr, nullptr},
    {kFileCodeOptitex, nullptr, nullptr},
    // The dispatchers turn this code into the one of the filter picked.
    {kFileCodePickByFilter, nullptr, nullptr},
    {kFileCodeMultiViewCapture, nullptr, SaveMultiViewCapture},
    {kFileCodeFabric, nullptr, SaveFabric},
    {kFileCodeStitchPreset, nullptr, nullptr},
    {kFileCodeStitchGroup, nullptr, SaveStitchGroup},
};
// clang-format on

constexpr bool CodesAscend()
{
    // Neighbouring rows are compared, starting at the second one. The >= rejects an equal code as
    // well as a smaller one, so a type entered twice is caught too.
    for (size_t i = 1; i < std::size(kHandlerRows); ++i) {
        if (kHandlerRows[i - 1].code >= kHandlerRows[i].code)
            return false;
    }
    return true;
}
// The check runs while compiling, so a new row in the wrong place, or a second row for a type,
// stops the build instead of hiding a handler at run time.
static_assert(CodesAscend(), "one row a type, in the order of their codes");

}  // namespace

// The span points at the constant table itself and copies nothing, so it stays valid for the whole
// run of the program.
std::span<const FileHandlers> FileHandlerTable()
{
    return kHandlerRows;
}

const FileHandlers* FindFileHandlers(FileCode code)
{
    // The rows are searched from the start, so the lookup itself does not depend on their order.
    const auto* row = std::find_if(std::begin(kHandlerRows), std::end(kHandlerRows),
                                   [code](const FileHandlers& handlers) { return handlers.code == code; });
    // Null means that the code has no row at all. A row may also exist with both functions null,
    // as for kFileCodeBvh, so a caller has to test the row first and then the function it wants.
    return row == std::end(kHandlerRows) ? nullptr : row;
}
