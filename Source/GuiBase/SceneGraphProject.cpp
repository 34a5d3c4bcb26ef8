/*
 * Opens a RAze project in two stages: everything is read and its part paths resolved first, and
 * only then does the scene change. Unpacking strips an optional file header, extracts a ZIP
 * archive if there is one and reads the manifest; resolving turns the manifest's values into file
 * paths; loading hands those to the library, the avatar and the pattern editor. OpenProject also
 * probes the garment and clears the old scene between the stages, which the startup path does not
 * do. The text "NULL" marks an absent part, and the library's recent-file records tell which parts
 * are already loaded.
 */
#include "GuiBase/SceneGraph.h"
#include "GuiBase/GarmentLoadOptions.h"

#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/ProjectManifest.h"
#include "Common/ZipUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/WindController.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace Tandrel {

namespace {

QString ProjectText(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text);
}

QString OpenFailure(const QString& path)
{
    return QStringLiteral("Failed to open RAze file - ") + path;
}

// A part's value as a path: linked values name a member of the archive,
// unlinked ones a file on the disk (or below the program folder).
QString ResolveProjectPart(const QString& value, bool linked, const QStringList& extracted, const char* missing)
{
    // A linked value is matched against the extracted members: with a match at index 1 the result
    // is the second extracted path. An index at or past the end of the list means no match, and
    // the value comes back as it was written.
    if (linked) {
        TRFileInfo info;
        info.SetFile(value);
        const int index = info.IndexIn(extracted);
        return index < extracted.size() ? extracted[index] : value;
    }
    // The marker is passed through untouched, so an absent part raises no message about an invalid
    // path.
    if (value == QLatin1String("NULL"))
        return value;
    // A path that cannot be resolved is reported but still returned; the Exists checks in
    // LoadProjectParts then skip the part, so one missing file does not stop the rest of the
    // project.
    QString path = value;
    if (!ResolveFilePath(path))
        ShowInformationMessage(ProjectText(missing));
    return path;
}

// Compares a part with the file the library last recorded for that kind. The loader skips a part
// that is unchanged, so a record has to be set after a load and reset to "NULL" when a reload must
// be forced.
bool IsChanged(const QString& path, Library::RecentFile record)
{
    return !Library::Instance().GetRecentFileInfo(record).IsSameFile(QFileInfo(path));
}

// The marker is tested before the disk, so a real file called NULL in the working folder does not
// count as a part.
bool Exists(const QString& path)
{
    return path != QLatin1String("NULL") && QFileInfo::exists(path);
}

}  // namespace

// What a project file holds, read whole before the scene changes.
struct SceneGraph::ProjectUnpack {
    // The manifest comes first in this list when the project is a ZIP archive; linked parts are
    // looked up in the whole list.
    QStringList extracted;
    ProjectManifest manifest;
    // The temporary copy of a read-only project, removed after the open.
    QString copyFolder;
    // The unpacked body and the extracted members, removed when the open fails.
    QStringList scratch;

    void RemoveScratch()
    {
        // The list is emptied after the removal, so a second call finds nothing to do. A
        // successful open must not call this, because the resolved parts point at the extracted
        // files.
        for (const QString& folder : scratch)
            RemoveFolderTree(folder);
        scratch.clear();
    }
    void RemoveCopy()
    {
        if (!copyFolder.isEmpty())
            RemoveFolderTree(copyFolder);
        copyFolder.clear();
    }
};

// The files of a project's parts, "NULL" or a path that may not exist.
struct SceneGraph::ProjectParts {
    // ResolveProjectParts fills this struct by position, so the order of the fields has to stay in
    // step with its initializer; all but the last are strings, and a swap would compile unnoticed.
    QString avatar;
    QString size;
    QString boards;
    QString points;
    QString garment;
    QString animation;
    QStringList props;
};

bool SceneGraph::OpenProject(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        ShowInformationMessage(OpenFailure(path));
        return false;
    }
    // A project that cannot be read leaves the open document as it was.
    ProjectUnpack project;
    // On failure UnpackProject has already removed its temporary files and shown a message, so
    // there is nothing left to clean up here.
    if (!UnpackProject(path, project))
        return false;
    const ProjectParts parts = ResolveProjectParts(project);
    Library& library = Library::Instance();
    // Nor does one whose garment does not read whole; its own message says why.
    if (PatternEditor* editor = library.FindPatternEditor(); editor != nullptr && Exists(parts.garment)) {
        // The probe reads the garment without a save history or info text, while the old scene is
        // still complete. A good garment is therefore read twice, once here and once in
        // LoadProjectParts, in exchange for keeping the open document when the file is bad.
        GarmentLoadOptions probe;
        probe.probeOnly = true;
        if (!LoadGarment(parts.garment, editor, nullptr, nullptr, probe)) {
            project.RemoveScratch();
            project.RemoveCopy();
            return false;
        }
    }
    if (auto* view = dynamic_cast<View3DBase*>(this))
        view->ClearCloth();
    // With the record at "NULL" the garment counts as changed in LoadProjectParts. Otherwise
    // reopening the same project would clear the cloth above and then skip loading it.
    library.GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
    // Playback is switched off before the animation state and the loaded entries it works on are
    // taken away.
    library.GetMotionController().SetActive(false);
    library.ResetAnimationState();
    library.DeleteLoadedEntries();
    LoadProjectParts(project, parts);
    project.RemoveCopy();
    return true;
}

bool SceneGraph::UnpackProject(const QString& path, ProjectUnpack& project)
{
    QString work = path;
    // From here on the work path may be the temporary copy, while messages keep naming the path
    // the user chose.
    if (CopyToTempIfNotWritable(path, work) && work != path)
        project.copyFolder = work;
    // Stays true for a project without a valid header, whose archive is then extracted to a new
    // folder. A project with a header is first reduced to its body in a temporary file.
    bool newFolder = true;
    {
        FileHeader header(work, kHeaderAccessQFile, kFileTypeRAZE, QStringLiteral("r"));
        if (header.IsValid()) {
            newFolder = false;
            QByteArray body;
            const QString bodyPath = MakeRandomTempFilePath(work);
            if (!bodyPath.isEmpty())
                project.scratch << bodyPath;
            // Closes at the end of this block, which flushes the buffered bytes before
            // ReadProjectArchive opens the same file by name.
            QFile bodyFile(bodyPath);
            // The tests run left to right: no temporary path, an unreadable body, a file that does
            // not open and a short write all end the same way.
            if (bodyPath.isEmpty() || !header.ReadBody(body) || !bodyFile.open(QIODevice::ReadWrite) ||
                bodyFile.write(body) != body.size()) {
                project.RemoveScratch();
                project.RemoveCopy();
                ShowInformationMessage(OpenFailure(path));
                return false;
            }
            work = bodyPath;
        }
    }
    if (!ReadProjectArchive(path, work, newFolder, project)) {
        project.RemoveScratch();
        project.RemoveCopy();
        return false;
    }
    return true;
}

bool SceneGraph::ReadProjectArchive(const QString& projectPath, const QString& path, bool extractToNewFolder,
                                    ProjectUnpack& project)
{
    QString manifestPath = path;
    char signature[2] = {0, 0};
    // ZIP files begin with the letters PK. Any other file is taken to be the manifest itself, and
    // the list of extracted members stays empty.
    if (ReadFileSignature(path, signature) && signature[0] == 'P' && signature[1] == 'K') {
        QString folder;
        const bool extracted = ExtractZipArchive(path, project.extracted, folder, extractToNewFolder);
        // The folder is noted before the result is checked, so what a failed extraction left
        // behind is removed by the caller as well.
        if (extractToNewFolder && !folder.isEmpty())
            project.scratch << folder;
        // A damaged archive, or one with a member that would land outside
        // its folder, is no project of ours.
        if (!extracted || project.extracted.isEmpty()) {
            ShowInformationMessage(OpenFailure(projectPath));
            return false;
        }
        manifestPath = project.extracted.front();
    }
    LocateFile(manifestPath);
    FILE* file = OpenFileByMode(manifestPath, "r");
    if (file == nullptr) {
        ShowInformationMessage(OpenFailure(manifestPath));
        return false;
    }
    const Library& library = Library::Instance();
    // The links start from the library's present flags, so a link that the manifest reader does
    // not set keeps the current setting.
    for (int link = 0; link < ProjectManifest::kLinkCount; ++link)
        project.manifest.m_links[static_cast<std::size_t>(link)] =
            library.GetProjectFlag(static_cast<Library::ProjectFlag>(link));
    // Its messages name the file the user opened.
    return ReadProjectManifest(file, projectPath, project.manifest);
}

// Reads and loads in one go, without the header step, the temporary copy, the garment probe or the
// clearing of the old scene that OpenProject performs.
bool SceneGraph::LoadProjectFile(const QString& path, bool extractToNewFolder)
{
    ProjectUnpack project;
    if (!ReadProjectArchive(path, path, extractToNewFolder, project)) {
        project.RemoveScratch();
        return false;
    }
    LoadProjectParts(project, ResolveProjectParts(project));
    return true;
}

SceneGraph::ProjectParts SceneGraph::ResolveProjectParts(const ProjectUnpack& project)
{
    const ProjectManifest& manifest = project.manifest;
    const QStringList& extracted = project.extracted;
    const auto linked = [&manifest](ProjectManifest::Link link) { return manifest.m_links[static_cast<std::size_t>(link)]; };
    // The props are one string separated by a comma and a space: "a, b" gives two entries, and
    // "NULL" gives a single "NULL" entry that is skipped when loading.
    ProjectParts parts{manifest.m_avatar,  manifest.m_avatarSize, manifest.m_pans,
                       manifest.m_arrangements, manifest.m_garment, manifest.m_animation,
                       manifest.m_sceneProps.split(QStringLiteral(", "))};
    QString& avatar = parts.avatar;
    QString& size = parts.size;
    QString& boards = parts.boards;
    QString& points = parts.points;
    QString& garment = parts.garment;
    QString& animation = parts.animation;
    QStringList& props = parts.props;
    // Manifests below version 4 keep their values exactly as written; from version 4 on each value
    // is looked up in the archive or on the disk according to its link.
    if (manifest.m_version >= 4) {
        avatar = ResolveProjectPart(avatar, linked(ProjectManifest::kLinkAvatar), extracted, "Invalid Avatar file path.");
        // An unlinked avatar that is not on the disk becomes an absent part, after
        // ResolveProjectPart had its chance to find it.
        if (!linked(ProjectManifest::kLinkAvatar) && !QFileInfo::exists(avatar))
            avatar = QStringLiteral("NULL");
        size = ResolveProjectPart(size, linked(ProjectManifest::kLinkAvatarSize), extracted,
                                  "Invalid Avatar Size file path.");
        boards = ResolveProjectPart(boards, linked(ProjectManifest::kLinkPans), extracted,
                                    "Invalid Arrangement Bounding Volume file path.");
        points = ResolveProjectPart(points, linked(ProjectManifest::kLinkArrangements), extracted,
                                    "Invalid Arrangement Point file path.");
        garment = ResolveProjectPart(garment, linked(ProjectManifest::kLinkGarment), extracted,
                                     "Invalid Garment file path.");
        if (linked(ProjectManifest::kLinkSceneProps) || manifest.m_sceneProps != QLatin1String("NULL")) {
            for (QString& prop : props)
                prop = ResolveProjectPart(prop, linked(ProjectManifest::kLinkSceneProps), extracted,
                                          "Invalid Scenes/Props file path.");
        }
        animation = ResolveProjectPart(animation, linked(ProjectManifest::kLinkAnimation), extracted,
                                       "Invalid Animation file path.");
    }
    return parts;
}

void SceneGraph::LoadProjectParts(const ProjectUnpack& project, const ProjectParts& parts)
{
    Library& library = Library::Instance();
    const ProjectManifest& manifest = project.manifest;
    // The manifest's links become the library's flags before any part is loaded, replacing those
    // of the previous project.
    for (int link = 0; link < ProjectManifest::kLinkCount; ++link)
        library.SetProjectFlag(static_cast<Library::ProjectFlag>(link), manifest.m_links[static_cast<std::size_t>(link)]);
    ShowGround(true);

    const QString& avatar = parts.avatar;
    const QString& size = parts.size;
    const QString& boards = parts.boards;
    const QString& points = parts.points;
    const QString& garment = parts.garment;
    const QString& animation = parts.animation;
    Avatar& avatarData = library.GetAvatar();
    const QString pose = manifest.m_pose;
    // Runs only after the avatar was handled, since LoadAvatarMotion refuses to work without a
    // loaded one. The silent argument suppresses the question about the load type. The pose path
    // comes straight from the manifest and is not resolved like the other parts.
    const auto loadPose = [&] {
        if (Exists(pose) && IsChanged(pose, Library::kRecentPose)) {
            LoadAvatarMotion(pose, false, true, false);
            library.GetRecentFileInfo(Library::kRecentPose).SetFile(pose);
        }
    };
    // Up to version 5 the avatar, its size, boards and points are separate files, each loaded only
    // if it changed. Later versions load the avatar through LoadAvatarStyle alone, and the size,
    // board, point and pose values are not used here.
    if (manifest.m_version <= 5) {
        const ModelImportParameters& p = manifest.m_avatarParameters;
        if (Exists(avatar) && IsChanged(avatar, Library::kRecentAvatar)) {
            LoadAvatar(avatar, p.m_scale, p.m_autoUnit, p.m_axes[0], p.m_axes[1], p.m_axes[2], p.m_negate[0],
                       p.m_negate[1], p.m_negate[2], false);
            loadPose();
        }
        if (Exists(size) && IsChanged(size, Library::kRecentAvatarSize)) {
            avatarData.LoadSizeFile(size, true);
            library.GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(size);
        }
        if (manifest.m_version <= 3) {
            // Up to version 3 the pose is loaded even when the avatar is unchanged. If the avatar
            // branch already loaded it, the record set there makes this second call do nothing;
            // versions 4 and 5 load a pose only along with a new avatar.
            loadPose();
        } else {
            if (Exists(boards) && IsChanged(boards, Library::kRecentPan)) {
                library.LoadPanFile(boards, false);
                library.GetRecentFileInfo(Library::kRecentPan).SetFile(boards);
            }
            if (Exists(points) && IsChanged(points, Library::kRecentArrangement)) {
                library.LoadArrangementFile(points, false);
                library.GetRecentFileInfo(Library::kRecentArrangement).SetFile(points);
            }
        }
    } else if (Exists(avatar)) {
        LoadAvatarStyle(avatar, false, true);
    }

    if (Exists(garment) && IsChanged(garment, Library::kRecentGarment)) {
        // The project's garment replaces the open one with its own history
        // and text, but does not become the window's garment file.
        if (PatternEditor* editor = library.FindPatternEditor()) {
            MainFrameBase* frame = library.GetMainFrame();
            // Starts as the present garment name and is passed by pointer for the load to fill in;
            // it is stored back only when the load succeeds.
            QString infoText = library.GetGarmentName();
            GarmentLoadOptions options;
            options.loadPose = true;
            options.poseTypeFixed = true;
            options.forgetPath = true;
            if (LoadGarment(garment, editor, frame != nullptr ? &frame->GetSaveHistory() : nullptr, &infoText, options))
                library.SetGarmentName(infoText);
        }
        library.GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
    }
    const ModelImportParameters& propParameters = manifest.m_scenePropParameters;
    // Props have no recent-file record, so each existing one is loaded on every call, all with the
    // same import parameters.
    for (const QString& prop : parts.props) {
        if (Exists(prop))
            LoadSceneProp(prop, propParameters.m_scale, propParameters.m_autoUnit, propParameters.m_axes[0],
                          propParameters.m_axes[1], propParameters.m_axes[2], propParameters.m_negate[0],
                          propParameters.m_negate[1], propParameters.m_negate[2]);
    }
    if (Exists(animation) && IsChanged(animation, Library::kRecentMotion)) {
        const AnimationImportParameters& a = manifest.m_animationParameters;
        LoadMotionByExtension(animation, a.m_scale, a.m_axes[0], a.m_axes[1], a.m_axes[2], a.m_negate[0],
                              a.m_negate[1], a.m_negate[2], false, a.m_motion, false);
        library.GetRecentFileInfo(Library::kRecentMotion).SetFile(animation);
    }
    avatarData.UpdateMeasures();
}

bool SceneGraph::LoadStartupScene(const QString& path)
{
    Library& library = Library::Instance();
    // The library's own properties object is attached by address, before any project is loaded.
    m_root->AttachObject(&library.GetSimulationProperties());
    auto* wind = new WindController;
    library.AddController(wind);
    // Attached as an object, so that the scene's passes draw its marker;
    // the Library's controller list steps it.
    m_root->AttachObject(wind);
    bool opened = false;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        opened = LoadProjectFile(path, true);
    } else if (ProjectUnpack project; UnpackProject(path, project)) {
        LoadProjectParts(project, ResolveProjectParts(project));
        project.RemoveCopy();
        opened = true;
    }
    // The light and stitch presets are set up whether or not a project was opened; only the return
    // value tells the two cases apart.
    SetLightPreset(0);
    library.LoadStitchPresets();
    return opened;
}

}  // namespace Tandrel
