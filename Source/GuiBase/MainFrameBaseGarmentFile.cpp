// Garment files (the garment stream and its container) and the pattern
// exchange files of the editor.
#include "GuiBase/MainFrameBase.h"
#include "Avatar/Avatar.h"
#include "GuiBase/GarmentLoadOptions.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/MessageFileScope.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/RecordIO.h"
#include "Common/ScopedTempFolder.h"
#include "Common/StdioSaveFile.h"
#include "Common/StringUtility.h"
#include "Common/TRProgressManager.h"
#include "Common/Utility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/SceneGraph.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace Tandrel {

namespace {

void ShowGarmentProgress(const QString& text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(text, percent);
}

// Null in two cases, no 2D view or a view without an editor, so callers need just one test.
PatternEditor* EditorOf(MainFrameBase& frame)
{
    View2DBase* view = frame.GetView2D();
    return view != nullptr ? view->GetEditor() : nullptr;
}

}  // namespace

// The order of the writes is the file layout: version, state, name, history, fabrics, patterns,
// body sizes, sketches. Each write hangs on the ones before it, so the first failure skips the
// rest, and every early return leaves out.Commit() uncalled and m_saveHistory unchanged.
bool MainFrameBase::WritePacFile(const QString& path)
{
    Library::Instance().FinishClothStep();
    StdioSaveFile out(path);
    FILE* file = out.Get();
    if (file == nullptr)
        return false;
    ShowGarmentProgress(QStringLiteral("Saving Cloth File"), 1);
    Library& library = Library::Instance();
    PatternEditor* editor = EditorOf(*this);
    if (editor == nullptr)
        return false;

    bool ok = WriteI32(file, kGarmentFileVersion) && WriteI32(file, editor->GetGarmentState()) &&
              WriteString(file, library.GetGarmentName());

    // The history changes only when the whole file is written.
    std::vector<ClothFileInfo> history = m_saveHistory;
    const auto patternCount = static_cast<int32_t>(editor->GetPatterns().size());
    // Only the last record is compared. If it belongs to the present user with a count of 5 and
    // the editor has 12 patterns, it becomes 17; for another user a new record starts at 12. Saves
    // by A, B and A again therefore give three records.
    if (history.empty() || history.back().GetClothId() != m_userIdentity) {
        ClothFileInfo record;
        record.SetClothId(m_userIdentity);
        record.SetFileVersion(kGarmentFileVersion);
        record.SetClientVersion(ProductInfo::Instance().GetVersionString());
        record.SetModifCount(patternCount);
        history.push_back(record);
    } else {
        history.back().SetModifCount(history.back().GetModifCount() + patternCount);
    }
    ok = ok && WriteI32(file, static_cast<int32_t>(history.size()));
    for (ClothFileInfo& record : history)
        ok = ok && record.Write(file);

    ok = ok && library.WriteUsedFabrics(file) && editor->SavePatterns(file);
    // The pieces' fabric indexes pointed into the block just written; other
    // writers go by the fabric list again.
    library.GetSavedFabricList().clear();
    // Tested after the clear, so a failed write also leaves the saved fabric list empty.
    if (!ok)
        return false;
    ShowGarmentProgress(QStringLiteral("Saving Cloth File"), 50);

    const Avatar& avatar = library.GetAvatar();
    const bool withSizes = avatar.IsBodySpaceDataValid(avatar.GetBodySpace());
    // The flag is written either way: false is followed directly by the sketches, true by a count
    // and that many floats.
    ok = WriteBool(file, withSizes);
    if (ok && withSizes) {
        std::vector<float> sizes;
        avatar.GetBodyMeasurements(&avatar.GetBody(), sizes);
        ok = WriteI32(file, static_cast<int32_t>(sizes.size()));
        for (const float size : sizes)
            ok = ok && WriteF32(file, size);
    }
    if (SketchEditor* active = library.GetActiveSketchEditor())
        UpdateSketchThumbnail(active);
    // Commit stands last in the chain, so it runs only when all writes succeeded.
    if (!ok || !library.WriteSketchEditors(file) || !out.Commit())
        return false;
    // Taking over the copy only now keeps a retry after a failed save from adding the pattern
    // count twice.
    m_saveHistory = std::move(history);
    return true;
}

// Builds the .pac stream, an optional .pos pose and the .zip in a work folder, then makes the zip
// the body of the container at path. Failures up to the container return false; a failed picture
// afterwards just warns.
bool MainFrameBase::SaveZpac(const QString& path, const QString&)
{
    PatternEditor* editor = EditorOf(*this);
    if (editor == nullptr)
        return false;
    const MessageFileScope naming(path);
    // Something that is there but is no file (a named pipe nobody reads, a
    // device) is never opened: the save would wait for ever or write into it.
    if (const QString kind = NonRegularFileKind(path); !kind.isEmpty()) {
        ShowInformationMessage(QStringLiteral("Failed to save ZPac file\n%1 is %2, not a garment file.")
                                   .arg(QDir::toNativeSeparators(path), kind));
        return false;
    }
    Library& library = Library::Instance();
    library.EnsureSynchronized(true);

    const ScopedTempFolder work;
    // Nothing is put between folder and name, so GetPath() has to end in a separator.
    const QString base = work.GetPath() + GetBaseNameFromPath(path);
    const QString pacPath = base + QStringLiteral(".pac");
    // The history the stream carries counts only once the container is written.
    const std::vector<ClothFileInfo> historyBefore = m_saveHistory;
    // WritePacFile leaves the history alone when it fails, so this exit needs no restore.
    if (!work.IsValid() || !WritePacFile(pacPath)) {
        ShowInformationMessage(QStringLiteral("Failed to save Pac file"));
        return false;
    }
    const QString posPath = base + QStringLiteral(".pos");
    Avatar& avatar = library.GetAvatar();
    if (avatar.IsLoaded())
        avatar.SavePoseFile(posPath);

    QStringList members{pacPath};
    // The pose is optional: the outcome of SavePoseFile is not tested, so the file's existence
    // decides. An avatar that is not loaded gives none.
    if (QFileInfo::exists(posPath))
        members.append(posPath);
    std::map<QString, QDateTime> textures;
    // Only the keys, the file paths, are used; the map yields each path once and in sorted order.
    library.CollectTextureFiles(textures);
    for (const auto& entry : textures)
        members.append(entry.first);
    library.CollectStitchImageFiles(members);
    // Every picture once and only while it exists; the stream and the pose
    // come first.
    QStringList packed;
    // Stitch images may repeat a texture: stream, a.png, b.png, a.png is packed as stream, a.png,
    // b.png.
    for (const QString& member : members) {
        if (!packed.contains(member) && QFileInfo(member).isFile())
            packed.append(member);
    }

    FileHeader header(path, kHeaderAccessQFile, kFileTypeZPAC, QStringLiteral("w"));
    const QString zipPath = base + QStringLiteral(".zip");
    // Evaluated left to right: without a finished archive no body is set, and without a body
    // header.Write() is not reached.
    if (!CreateZipArchive(zipPath, packed) || !header.SetBodyFromFile(zipPath) || !header.Write()) {
        // WritePacFile succeeded and already took over the new history, so it is put back by hand;
        // otherwise the next save would count these patterns again.
        m_saveHistory = historyBefore;
        ShowInformationMessage(QStringLiteral("Failed to save ZPac file"));
        return false;
    }
    // Beside the container under its base name, also for a name without an
    // extension.
    const QString picturePath = GetFolderPath(path) + GetBaseNameFromPath(path) + QStringLiteral(".png");
    if (!SaveViewImagePNG(picturePath, kThumbnailSize, 0,
                          avatar.GetDisplayMode(), false, true, false, false))
        ShowMessageBox(QStringLiteral("Failed to save thumbnail image file"), kMessageWarning);
    // Reached even when the picture failed, because the container itself is in place.
    editor->MarkSaved();
    ShowGarmentProgress(QStringLiteral("Completed"), 100);
    return true;
}

// Options without a parameter here, such as forgetPath, keep the defaults of GarmentLoadOptions.
bool MainFrameBase::LoadGarment(const QString& path, bool merge, bool loadPose, bool poseTypeFixed, bool)
{
    GarmentLoadOptions options;
    options.merge = merge;
    options.loadPose = loadPose;
    options.poseTypeFixed = poseTypeFixed;
    return LoadGarment(path, options);
}

bool MainFrameBase::LoadGarment(const QString& path, const GarmentLoadOptions& options)
{
    View3DBase* scene = GetScene3D();
    PatternEditor* editor = EditorOf(*this);
    if (scene == nullptr || editor == nullptr)
        return false;
    const MessageFileScope naming(path);
    Library& library = Library::Instance();
    library.GetMotionController().SetActive(false);
    // A copy goes to the scene: a refused load leaves the library's name alone, and a load that
    // does not set the text keeps the present name.
    QString infoText = library.GetGarmentName();
    GarmentLoadOptions sceneOptions = options;
    sceneOptions.forgetPath = false;
    if (!scene->LoadGarment(path, editor, &m_saveHistory, &infoText, sceneOptions))
        return false;
    library.SetGarmentName(infoText);
    if (!options.merge)
        SetCurrentFileName(GetFileNameFromPath(path));
    return true;
}

bool MainFrameBase::ExportDXF(const QString& path, bool outlineOnSewLayer, bool sampleCubicCurves)
{
    PatternEditor* editor = EditorOf(*this);
    if (editor == nullptr)
        return false;
    ShowGarmentProgress(QStringLiteral("Exporting DXF"), 0);
    if (!editor->ExportDXF(path, outlineOnSewLayer, sampleCubicCurves))
        return false;
    ShowGarmentProgress(QStringLiteral("Exporting DXF"), 80);
    SetCurrentFileName(GetFileNameFromPath(path));
    return true;
}

// A replacing import with sync on runs in this order: sync off, load patterns, remove old cloth
// and sketches, sync on, Synchronize. A merge leaves the sync switch alone and removes nothing.
bool MainFrameBase::ImportDXF(const QString& path, bool merge, float scale, float particleDistance,
                              bool takeLongerOutline, bool isAmx)
{
    View3DBase* scene = GetScene3D();
    PatternEditor* editor = EditorOf(*this);
    if (scene == nullptr || editor == nullptr)
        return false;
    const QString title = isAmx ? QStringLiteral("Importing AMX") : QStringLiteral("Importing DXF");
    ShowGarmentProgress(title, 0);
    scene->BeforeActionReset();
    ShowGarmentProgress(title, 20);
    Library& library = Library::Instance();
    // A replacing import drops the old cloth and sketches, but only once
    // the file has been read: the new cloth is built after they are gone.
    const bool wasSynchronized = editor->IsSyncOn();
    if (!merge)
        editor->SetSyncOn(false);
    const int32_t source = isAmx ? PatternEditor::kSourceAmx : PatternEditor::kSourceDxf;
    const bool loaded = editor->LoadPatterns(nullptr, kGarmentFileVersion, merge, path, scale, particleDistance,
                                             takeLongerOutline, source, isAmx, false);
    if (!merge) {
        if (loaded) {
            library.RemoveController(library.GetGarmentCloth());
            library.DeleteAllSketchEditors();
        }
        // Outside the loaded test, so a refused file also gets the editor's former setting back.
        editor->SetSyncOn(wasSynchronized);
        if (loaded && wasSynchronized)
            library.Synchronize(false, false);
    }
    if (View2DBase* view = GetView2D())
        view->RequestRedraw();
    scene->RequestRedraw();
    // The name comes from the library's recent garment entry, not from path; a merge or a refusal
    // keeps the old one.
    if (loaded && !merge)
        SetCurrentFileName(library.GetRecentFileInfo(Library::kRecentGarment).GetFileName());
    return loaded;
}

}  // namespace Tandrel
