// The save dispatcher: every save and export command of the main window,
// the garment save, the save question and the modified test.
#include "FileDispatcher.h"

#include "ClothExportWriters.h"
#include "FileDialogs.h"
#include "FileOptionDialogs.h"
#include "FileWindow.h"
#include "SaveImageAside.h"

#include "Avatar/Avatar.h"
#include "Common/FileCodes.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/AvatarStyleWriter.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/ProjectFileWriter.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/DeformableBodyAnimation.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <set>

using namespace Tandrel;

namespace {

QString FolderOf(const QString& path)
{
    QString folder;
    GetFolderOfFile(path, folder);
    return folder;
}

bool HasEnding(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// The first extension a filter offers: "RAze" for "Project File (*.RAze)";
// empty when it offers none.
QString FirstExtensionOf(const QString& filter)
{
    // Takes the word after the first "*.", so "Images (*.png *.jpg)" gives "png". The expression
    // is compiled once and kept for later calls.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Returns the library's own entry by reference, so SetFile on the result changes the recent
// garment for the whole program.
TRFileInfo& GarmentFileInfo()
{
    return Library::Instance().GetRecentFileInfo(Library::kRecentGarment);
}

// What the failed writer is told to the user with: the writers of these
// files report nothing themselves.
void ShowSaveFailure(const QString& path)
{
    // Free functions have no tr of their own, hence the one of QObject.
    ShowInformationMessage(QObject::tr("Failed to save - ") + path);
}

// A save of a type this program has no writer for; always false.
bool ShowNoWriterFailure(const QString& path)
{
    ShowInformationMessage(QObject::tr("This file type cannot be saved. Nothing was written - ") + path);
    return false;
}

}  // namespace

// Changes the folder only on Yes. AskForSavePath shows its dialog again after either answer, so No
// lets the user pick another place from the same folder.
void FileDispatcher::ShowNoWritePermission(QString& folder)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (ShowMessageBox(tr("No write permission. Are you going to move on User Folder - %1 ?").arg(home),
                       kMessageQuestion) == kButtonYes)
        folder = UserFilesFolder();
}

// Asks until it has a path that can be written or the user cancels, which gives an empty string.
// The folder may be changed on the way. existedBefore tells the caller whether the file was there
// before the write test, and so whether it may be removed later.
QString FileDispatcher::AskForSavePath(FileCode code, QString& folder, const QString& filter, const QString& defaultName,
                                       QString& selectedFilter, bool& existedBefore)
{
    for (;;) {
        QString answer;
        if (code == kFileCodeTextureFolder)
            answer = m_dialogs.GetExistingDirectory(tr("Save Folder"), folder);
        else
            answer = m_dialogs.GetSaveFileName(tr("Save File"), folder + defaultName, filter, selectedFilter);
        // A folder choice needs no extension and no write test, so existedBefore keeps the value
        // the caller gave it.
        if (answer.isEmpty() || code == kFileCodeTextureFolder)
            return answer;
        // A name typed without an extension gets the one of the chosen kind.
        if (QFileInfo(answer).suffix().isEmpty() && !QFileInfo(answer).isDir()) {
            // Comes before the existence and write tests, which have to look at the final name.
            // With the filter "Project File (*.RAze)", the typed name "coat" becomes "coat.RAze".
            // A filter without an extension leaves the name as typed.
            const QString extension = FirstExtensionOf(selectedFilter.isEmpty() ? filter : selectedFilter);
            if (!extension.isEmpty())
                answer += QLatin1Char('.') + extension;
        }
        // The write test makes an empty file where there was none: only such
        // a file may be taken away again when the save fails.
        existedBefore = QFileInfo::exists(answer);
        if (IsFileWritable(answer))
            return answer;
        ShowNoWritePermission(folder);
    }
}

// The common path of every save. It pauses the views, finds a path, runs the writer, updates
// titles and library browser, and removes a leftover empty file. With inPlace it asks nothing and
// leaves the work to SaveInPlace. False means cancelled or failed.
bool FileDispatcher::SaveFileDialog(FileCode code, bool inPlace, const QString& defaultName)
{
    if (Scene() == nullptr)
        return false;
    // Every return after these two calls has to resume the interaction and show the icon panels
    // again. The panels stay hidden while the writers run, screen captures included.
    m_frame.PauseInteraction();
    m_window.SetView3DIconPanelsVisible(false);

    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    QString folder;
    QString filter;
    const FileType* type = FindFileType(code);
    if (type != nullptr && type->save.key != nullptr) {
        // The last argument is false: a save does not start in the program's own data folders.
        folder = StartFolder(settings, QLatin1String(type->save.key), false);
        filter = type->save.filter != nullptr ? QString::fromLatin1(type->save.filter) : m_fileFilters;
    }
    // SaveInPlace undoes the pause and the hidden panels itself, so this return needs no clean-up
    // of its own.
    if (inPlace)
        return SaveInPlace(settings, folder);

    // The save list starts on the garment container.
    QString selectedFilter =
        code == kFileCodePickByFilter ? QString::fromLatin1(FindFileType(kFileCodeZpac)->listFilters[0]) : QString();
    // True until proven otherwise: a folder choice never sets it, and nothing the user owns may be
    // deleted at the end.
    bool existedBefore = true;
    const QString answer = AskForSavePath(code, folder, filter, defaultName, selectedFilter, existedBefore);
    folder = FolderOf(answer);
    if (answer.isEmpty()) {
        m_frame.ResumeInteraction();
        m_window.SetView3DIconPanelsVisible(true);
        return false;
    }
    // Has to come before RunSaveBranch, which picks the writer by the code and the settings key
    // from its row.
    if (code == kFileCodePickByFilter)
        code = FileCodeFromFilter(selectedFilter);

    // A branch may change the extension of the path, as a garment saved under a picture's name
    // does. The answer keeps the name that the write test touched, which the clean-up below needs.
    QString path = answer;
    bool result = true;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->Begin(true);
    result = RunSaveBranch(code, path, settings, folder, defaultName);
    settings.setValue(QStringLiteral("LastFilePath"), folder);
    if (result) {
        // A one-time request: the next save that succeeds uses it up and leaves the dock titles
        // alone.
        if (m_skipTitleAfterSave)
            m_skipTitleAfterSave = false;
        else
            SetFrameDockTitlesForFile(code, path);
    }
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->End();
    m_window.SetView3DIconPanelsVisible(true);
    m_frame.ResumeInteraction();

    // Comes after the writer so that the browser lists the new file, under the path the branch
    // really wrote.
    if (result)
        ReloadLibraryBrowserFor(path);
    // Only the empty file the write test made goes: a file of the user's
    // that was there before stays as the writer (which writes aside) left it.
    if (code != kFileCodeTextureFolder && !existedBefore) {
        const QFileInfo created(answer);
        // A cancelled options dialog counts as success but writes nothing, so the size is tested
        // as well: a file of 0 bytes goes in either case. After a failure the file goes whatever
        // its size, because it did not exist before.
        if (created.isFile() && (!result || created.size() == 0))
            QFile::remove(answer);
    }
    return result;
}

void FileDispatcher::ReloadLibraryBrowserFor(const QString& path)
{
    // An empty folder means that the browser shows none. The shown folder lacks the final slash
    // that FolderOf leaves on, so it is added for the comparison.
    const QString shown = m_window.GetLibraryBrowserFolder();
    if (!shown.isEmpty() && shown + QLatin1Char('/') == FolderOf(path))
        m_window.ReloadLibraryBrowser();
}

// Writes the garment over its own file without a dialog, always as a .zpac. It is also the part
// that ends SaveFileDialog for this case: it shows the panels and resumes the interaction on
// success and failure alike.
bool FileDispatcher::SaveInPlace(QSettings& settings, const QString& folder)
{
    QString path = GarmentFileInfo().GetFilePath();
    // A garment opened from "shirt.pac", "shirt.png" or "shirt.dxf" is written as "shirt.zpac"
    // beside it, and the file it came from is not overwritten by the garment.
    if (HasEnding(path, ".png") || HasEnding(path, ".pac") || HasEnding(path, ".dxf"))
        path = ReplaceFileExtension(path, QStringLiteral("zpac"));
    // Passing true keeps the garment's state number; only the save by dialog sets a new one.
    const bool result = SaveGarment(path, true);
    // A garment that was not written keeps the file it came from.
    if (result)
        GarmentFileInfo().SetFile(path);
    settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    if (result) {
        if (m_skipTitleAfterSave)
            m_skipTitleAfterSave = false;
        else
            SetFrameDockTitlesForFile(kFileCodeZpac, path);
    }
    m_window.SetView3DIconPanelsVisible(true);
    m_frame.ResumeInteraction();
    if (result)
        ReloadLibraryBrowserFor(path);
    return result;
}

// Saves under the chosen name. The path is changed for the caller too when a picture was picked,
// so that the titles and the library browser follow the garment file.
bool FileDispatcher::SaveGarmentByDialog(FileCode code, QString& path, QSettings& settings, const QString& folder)
{
    // "shirt.png" becomes "shirt.zpac" for the container type and "shirt.pac" for the other two
    // garment types.
    if (HasEnding(path, ".png"))
        path = ReplaceFileExtension(path, code == kFileCodeZpac ? QStringLiteral("zpac") : QStringLiteral("pac"));
    const bool result = SaveGarment(path, false);
    if (result)
        GarmentFileInfo().SetFile(path);
    // Remembered after a failed save too; only the recent garment above depends on the result.
    settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    return result;
}

// Sends the save to the writer of its type. Each branch either returns true or has told the user
// what went wrong before it returns false. A cancelled options dialog returns true without
// writing, and SaveFileDialog then clears away the empty file.
bool FileDispatcher::RunSaveBranch(FileCode code, QString& path, QSettings& settings, const QString& folder,
                                   const QString& defaultName)
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    View3DBase* scene = Scene();
    // The type's folder for its next dialog, under the key of its row.
    const auto remember = [&settings, &folder, code] {
        // Needs a code whose row has a save key, as the lookup is not tested.
        settings.setValue(QLatin1String(FindFileType(code)->save.key), folder);
    };
    // The writers of these files say nothing of a failure themselves.
    const auto reported = [&path](bool written) {
        if (!written)
            ShowSaveFailure(path);
        return written;
    };
    switch (code) {
    case kFileCodeGarment:
    case kFileCodeGarmentWithTexture:
    case kFileCodeZpac: return SaveGarmentByDialog(code, path, settings, folder);
    case kFileCodeMotion: {
        bool entireRegion = true;
        const bool accepted = m_optionDialogs.RunAnimationSave(entireRegion);
        remember();
        // A cancel stops at the first operand, so the writer does not run and no failure is shown.
        return !accepted || reported(avatar.SaveMotionFile(path, entireRegion));
    }
    case kFileCodePose: remember(); return reported(avatar.SavePoseFile(path));
    case kFileCodeAvatar:
        // Tested before remember, so a refused save leaves the remembered folder as it was.
        if (!avatar.IsLoaded()) {
            ShowInformationMessage(tr("No Avatar Data"));
            return false;
        }
        remember();
        return SaveAvatarStyleFile(path);
    case kFileCodeAnimation: {
        // Tested before the region dialog, so the user is not asked about a range of an animation
        // that does not exist.
        if (!HasClothAnimation()) {
            ShowInformationMessage(tr("No Animation Data"));
            return false;
        }
        bool entireRegion = true;
        const bool accepted = m_optionDialogs.RunAnimationSave(entireRegion);
        remember();
        return !accepted || reported(scene->SaveAnimation(path, entireRegion));
    }
    case kFileCodeBoards: remember(); return reported(library.SavePanFile(path));
    case kFileCodeArrangementPoints: remember(); return reported(library.SaveArrangementFile(path));
    case kFileCodeMeasures: remember(); return reported(avatar.SaveMeasuresFile(path));
    case kFileCodeObj: remember(); return ExportObj(path);
    case kFileCodeScreenCapture: {
        remember();
        const QImage image = m_window.GrabView3D(scene->HasTransparentBackground());
        scene->RequestRedraw();
        return reported(SaveImageAside(image, path));
    }
    case kFileCodeMultiViewCapture: {
        remember();
        const int height = m_window.GetView3DHeight();
        // The width follows from the height for three views side by side, each 0.661764 times as
        // wide as high. A height of 600 gives 1191.17, cut to 1191.
        const int width = static_cast<int>(height * 0.661764 * 3);
        QImage image(width, height, QImage::Format_RGB32);
        m_window.GrabMultiView3D(true, image);
        return reported(SaveImageAside(image, path));
    }
    case kFileCodeObjSequence:
    case kFileCodeMayaCache2009:
    case kFileCodeMayaCache2010:
    case kFileCodePointCache:
    case kFileCodeMayaMaxMdd:
    case kFileCodeLightWaveMdd: return ExportClothAnimation(code, path, settings, folder);
    // SaveProject gets SaveAvatarStyleFile as the function to write the avatar part with, the same
    // one the avatar branch uses.
    case kFileCodeProject: return SaveProject(path, folder, SaveAvatarStyleFile);
    case kFileCodeTextureFolder: return SaveTextureFolder(path);
    case kFileCodeCameraProjection:
    case kFileCodeCameraTransformation: {
        remember();
        const Camera* camera = scene->GetCamera();
        // A missing camera is told to the user as a failed save, the same as a writer that fails.
        if (camera == nullptr)
            return reported(false);
        return reported(code == kFileCodeCameraProjection ? camera->SaveProjection(path)
                                                          : camera->SaveTransformation(path));
    }
    case kFileCodeFabric: remember(); return SaveFabric(path, folder, defaultName);
    case kFileCodeStitchGroup:
        if (m_window.IsStitchSelectionOfOnePattern() && m_window.IsGroupingModeChecked())
            settings.setValue(QStringLiteral("CurrentFabricFilePath"), folder);
        // No stitch-group file format exists: nothing is written.
        return ShowNoWriterFailure(path);
    case kFileCodeDxf: {
        // The DXF-AAMA writer refuses a garment without patterns and writes
        // aside, so a failure leaves the chosen file as it was.
        const bool written = m_frame.ExportDXF(path, false, false);
        // The DXF export has a message of its own, so this branch does not go through reported,
        // which would show a second one.
        if (!written)
            ShowInformationMessage(tr("Failed to export DXF file"));
        return written;
    }
    case kFileCodePacx: return WritePacxFile(path);
    default:
        // TCO files and unknown filters have no writer.
        return ShowNoWriterFailure(path);
    }
}

bool FileDispatcher::WritePacxFile(const QString& path)
{
    // As the command line writes it: the editor's patterns with the avatar,
    // their GIDs kept in the frame's list for the next write.
    View2DBase* view = m_frame.GetView2D();
    PatternEditor* editor = view != nullptr ? view->m_Editor : nullptr;
    // No view, no editor and no patterns all end in the same message as a failed write.
    if (editor != nullptr && !editor->GetPatterns().empty()) {
        PacxDocument document(editor, false);
        if (document.Write(path, m_frame.GetPacxGids(), true))
            return true;
    }
    ShowInformationMessage(tr("Failed to save PACX file - ") + path);
    return false;
}

bool FileDispatcher::HasClothAnimation() const
{
    std::vector<DeformableBodyAnimation*> animations;
    Library::Instance().GetMotionController().GetClothAnimations(animations);
    return !animations.empty();
}

// Exports the cloth as it stands: no animation is given, so the frame range is 0 to 0. Only the
// shapes ticked in the dialog are written, and a cancel counts as success.
bool FileDispatcher::ExportObj(const QString& path)
{
    ImportExportOptions options;
    View3DBase* scene = Scene();
    if (!m_optionDialogs.RunImportExportOptions(ImportExportOptions::kExportObj, scene->GetRoot(), options))
        return true;
    return m_writers.ExportObj(path, options.shapes, nullptr, 0, 0, options);
}

// Exports the cloth animation as numbered OBJ files or as one of the cache formats. The range is
// the whole cloth animation or the play region between the start and end times. The sampled copy
// made for it belongs to this call and is freed on every return.
bool FileDispatcher::ExportClothAnimation(FileCode code, const QString& path, QSettings& settings, const QString& folder)
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    std::vector<DeformableBodyAnimation*> animations;
    motion.GetClothAnimations(animations);
    // Returns true though nothing is written: the user has been told, and SaveFileDialog removes
    // the empty file.
    if (library.GetClothController() == nullptr || animations.empty()) {
        ShowInformationMessage(tr("No Animation Data"));
        return true;
    }
    settings.setValue(QLatin1String(FindFileType(code)->save.key), folder);
    // The sequence writer writes numbered files beside the chosen name.
    if (code == kFileCodeObjSequence && QFileInfo::exists(path))
        QFile::remove(path);

    // The two Maya versions share the options mode; the code tells the writer apart again in the
    // last step.
    const bool mayaCache = code == kFileCodeMayaCache2009 || code == kFileCodeMayaCache2010;
    const int mode = code == kFileCodeObjSequence  ? ImportExportOptions::kExportObjAnimation
                     : mayaCache                   ? ImportExportOptions::kExportMayaCache
                     : code == kFileCodePointCache ? ImportExportOptions::kExportPointCache
                                                   : ImportExportOptions::kExportMddCache;
    ImportExportOptions options;
    if (!m_optionDialogs.RunImportExportOptions(mode, Scene()->GetRoot(), options))
        return true;
    // The zip option does not apply to a sequence of files, whatever the dialog left in it.
    if (code == kFileCodeObjSequence)
        options.zip = false;

    std::unique_ptr<DeformableBodyAnimation> animation;
    uint64_t first = 0;
    uint64_t last = 0;
    if (options.entireRegion) {
        animation = m_writers.SampleClothAnimation(animations, motion.GetClothAnimationStart(),
                                                   motion.GetClothAnimationEnd());
        // Both frame numbers are inclusive: 120 sampled frames give 0 to 119. Without the test for
        // an empty list, the subtraction on an unsigned size would wrap to a huge number.
        if (animation != nullptr && !animation->GetFrameTimes().empty())
            last = animation->GetFrameTimes().size() - 1;
    } else {
        animation = m_writers.SampleClothAnimation(animations, motion.GetStartTime(), motion.GetEndTime());
        // The sample is tested first because GetClothFrameRange gets its pointer. That call turns
        // the play region into frame numbers and fails when the region holds no usable range.
        if (animation == nullptr || !motion.GetClothFrameRange(first, last, animation.get())) {
            ShowInformationMessage(tr("Invalid Play Region! Please reset the start and end time."));
            return true;
        }
    }
    // Only the whole-range case can get here without a sample; the play region has already
    // returned with its message.
    if (animation == nullptr)
        return false;
    switch (code) {
    // The empty shape list and the sampled animation set this call apart from the one in
    // ExportObj, which passes shapes and no animation.
    case kFileCodeObjSequence: return m_writers.ExportObj(path, {}, animation.get(), first, last, options);
    case kFileCodeMayaCache2009:
    case kFileCodeMayaCache2010:
        return m_writers.ExportMayaCache(path, animation.get(), first, last, options, code == kFileCodeMayaCache2009,
                                         1.0f);
    case kFileCodePointCache: return m_writers.ExportPointCache2(path, animation.get(), first, last, options);
    // The two MDD kinds remain here, and the last argument tells the writer which one is wanted.
    default: return m_writers.ExportMdd(path, animation.get(), first, last, options, 1.0f, code == kFileCodeMayaMaxMdd);
    }
}

bool FileDispatcher::SaveTextureFolder(const QString& chosenFolder)
{
    std::set<Image*> images;
    // A set, so an image used by several fabrics is copied once.
    CollectGarmentTextureImages(images);
    const QFileInfo chosen(chosenFolder);
    const QString folder = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName();
    if (CopyTextureFilesToFolder(folder, images))
        return true;
    ShowInformationMessage(tr("Failed to save images"));
    return false;
}

// Writes the first of the listed fabrics and gives it the name of the file. With no listed fabric
// there is nothing to write, and that counts as success.
bool FileDispatcher::SaveFabric(const QString& path, const QString& folder, const QString& defaultName)
{
    std::vector<Element*> fabrics;
    Library::Instance().CollectListedFabrics(fabrics);
    auto* fabric = fabrics.empty() ? nullptr : dynamic_cast<Fabric*>(fabrics.front());
    if (fabric == nullptr)
        return true;
    if (!fabric->SaveZFab(path)) {
        ShowMessageBox(tr("Failed to save ZFAB file"), kMessageWarning);
        return false;
    }
    const QString baseName = QFileInfo(path).baseName();
    // Saving as "Denim.zfab" when "Cotton" was offered renames the fabric to "Denim" and updates
    // the list and the property page. Keeping the offered name changes nothing. baseName ends at
    // the first dot, so "Denim.v2.zfab" also gives "Denim".
    if (QFileInfo(folder + defaultName).baseName() != baseName) {
        fabric->SetName(baseName);
        m_frame.UpdateFabricName(fabric);
        m_frame.ShowProperties(fabric);
    }
    return true;
}

// Writes the garment with its picture beside it, "shirt.png" for "shirt.zpac", and makes the file
// name the current one. All garment saves by dialog, in place and from the save question come
// through here.
bool FileDispatcher::SaveGarment(const QString& path, bool keepStateNumber)
{
    PatternEditor* editor = Editor();
    // An editor without patterns is refused before anything changes. Without an editor the test is
    // skipped and the frame's writer decides.
    if (editor != nullptr && editor->GetPatterns().empty()) {
        ShowInformationMessage(tr("Failed to save because there are no patterns"));
        return false;
    }
    const int32_t stateBefore = editor != nullptr ? editor->GetGarmentState() : 0;
    // The state has to be set before the write, so the old one is kept above and put back if the
    // write fails.
    if (editor != nullptr && !keepStateNumber)
        editor->SetGarmentState(3);
    const bool result = m_frame.SaveZpac(path, ReplaceFileExtension(path, QStringLiteral("png")));
    if (!result) {
        // The garment is as unsaved as it was.
        if (editor != nullptr)
            editor->SetGarmentState(stateBefore);
        return false;
    }
    QString name;
    GetFileName(path, name);
    m_frame.SetCurrentFileName(name);
    return true;
}

// Two sources count: the editor's own changes and m_fileInfoChanged, which can be set without any
// change to a pattern.
bool FileDispatcher::IsModified()
{
    const PatternEditor* editor = Editor();
    return (editor != nullptr && editor->IsModified()) || m_fileInfoChanged;
}

// Offers to save a modified garment before it is replaced. Callers only compare the answer with
// kButtonCancel: that value stops them, and it is also returned when the chosen save fails or is
// cancelled.
int FileDispatcher::AskToSaveGarment()
{
    m_frame.PauseInteraction();
    // The answer for an unmodified garment: no box is shown, and since it is not kButtonCancel the
    // caller goes on.
    int answer = kButtonOverwrite;
    if (IsModified()) {
        const QString current = GarmentFileInfo().GetFilePath();
        // The text "NULL" stands for no file, the same as an empty path. Such a garment gets a box
        // without the overwrite choice, as there is nothing to overwrite.
        const bool neverSaved = current.isEmpty() || current == QLatin1String("NULL");
        answer = ShowMessageBox(tr("File not saved. Do you want to save?"),
                                neverSaved ? kMessageSaveAs : kMessageOverwriteSaveAs);
        if (answer == kButtonOverwrite) {
            // Resolving may change the path, so it works on a copy and leaves the recorded one
            // alone.
            QString resolved = current;
            const bool found = ResolveFilePath(resolved);
            const bool writable = found && IsFileWritable(resolved);
            if (found && !writable)
                ShowMessageBox(tr("No write permission."), kMessageInformation);
            // A writable file is overwritten without a dialog. One that is missing or protected
            // brings up the normal save dialog, so the user can still choose another place.
            if (!SaveFileDialog(kFileCodeZpac, writable, QString()))
                answer = kButtonCancel;
        } else if (answer == kButtonSaveAs) {
            // A garment never saved has no folder of its own yet.
            QString folder = neverSaved ? StartFolder(QSettings(PathSettingsOrganisation(), QStringLiteral("Path")),
                                                      QStringLiteral("CurrentPacFilePath"), false)
                                        : FolderOf(current);
            QString selectedFilter;
            // Starts as true so that nothing is deleted unless the write test really found no file
            // before it.
            bool existed = true;
            const QString path = AskForSavePath(kFileCodeZpac, folder,
                                                QString::fromLatin1(FindFileType(kFileCodeZpac)->save.filter),
                                                QString(), selectedFilter, existed);
            if (path.isEmpty() || !SaveGarment(path, true)) {
                // The caller must not replace a garment that was not saved.
                answer = kButtonCancel;
                // Takes away the file the write test created when the save then failed. A file
                // that was there before is not touched.
                if (!path.isEmpty() && !existed)
                    QFile::remove(path);
            }
        }
    }
    m_frame.ResumeInteraction();
    return answer;
}

// ---- Save and export menu commands ----

void FileDispatcher::OnFileSave()
{
    // Has to be set before the call, as SaveFileDialog falls back on it for a type without a
    // filter of its own.
    m_fileFilters = FileFilterListText(FileFilterList::Save);
    SaveFileDialog(kFileCodePickByFilter, false, QString());
}

void FileDispatcher::OnExport()
{
    m_fileFilters = FileFilterListText(FileFilterList::Export);
    SaveFileDialog(kFileCodePickByFilter, false, QString());
}

void FileDispatcher::OnSaveGSTP()
{
    m_fileFilters = FileFilterListText(FileFilterList::StitchGroup);
    SaveFileDialog(kFileCodeStitchGroup, false, QString());
}

void FileDispatcher::OnFileSaveCloth()
{
    const PatternEditor* editor = Editor();
    // SaveGarment makes the same test, but only after the user has chosen a name; asking here
    // first spares them the dialog.
    if (editor != nullptr && editor->GetPatterns().empty()) {
        ShowInformationMessage(tr("Failed to save because there are no patterns"));
        return;
    }
    SaveFileDialog(kFileCodeZpac, false, QString());
}

void FileDispatcher::OnFileSaveover()
{
    // An unmodified garment is not written again, so the command then does nothing at all.
    if (Scene() == nullptr || Editor() == nullptr || !IsModified())
        return;
    QString current = GarmentFileInfo().GetFilePath();
    // Resolving comes first because the write test needs the resolved path. If either fails, the
    // garment goes through the dialog.
    const bool writable = ResolveFilePath(current) && IsFileWritable(current);
    // A DXF is an exchange file: overwriting it would turn it into a garment.
    const bool inPlace = writable && GetFileExtension(current).compare(QLatin1String("dxf"), Qt::CaseInsensitive) != 0;
    SaveFileDialog(kFileCodeZpac, inPlace, QString());
    m_fileInfoChanged = false;
}

void FileDispatcher::OnFileSaveAllGarmentRelatedTextures()
{
    SaveFileDialog(kFileCodeTextureFolder, false, QString());
}

void FileDispatcher::OnFileSavePACX() {}

void FileDispatcher::OnFileSaveTCO()
{
    SaveFileDialog(kFileCodeTco, false, QString());
}

void FileDispatcher::OnFileSavePose()
{
    SaveFileDialog(kFileCodePose, false, QString());
}

void FileDispatcher::OnFileSaveAvatar()
{
    SaveFileDialog(kFileCodeAvatar, false, QString());
}

void FileDispatcher::OnFileSaveMotion()
{
    SaveFileDialog(kFileCodeMotion, false, QString());
}

void FileDispatcher::OnFileSaveAnimation()
{
    SaveFileDialog(kFileCodeAnimation, false, QString());
}

void FileDispatcher::OnFileSave3DScreen()
{
    SaveFileDialog(kFileCodeScreenCapture, false, QString());
}

void FileDispatcher::OnFileSaveMultiViewCapture()
{
    SaveFileDialog(kFileCodeMultiViewCapture, false, QString());
}

void FileDispatcher::OnFileSaveProject()
{
    SaveFileDialog(kFileCodeProject, false, QString());
}

void FileDispatcher::OnFileSaveCameraProjection()
{
    SaveFileDialog(kFileCodeCameraProjection, false, QString());
}

void FileDispatcher::OnFileSaveCameraTransformation()
{
    SaveFileDialog(kFileCodeCameraTransformation, false, QString());
}

void FileDispatcher::OnExportClothOBJ()
{
    // An exported OBJ is not the open garment, so the dock titles should keep the garment's name.
    // SaveFileDialog clears the flag on success.
    m_skipTitleAfterSave = true;
    SaveFileDialog(kFileCodeObj, false, QString());
}

void FileDispatcher::OnExportOBJAnimation()
{
    SaveFileDialog(kFileCodeObjSequence, false, QString());
}

void FileDispatcher::OnExportMayaCache2009AndBelow()
{
    SaveFileDialog(kFileCodeMayaCache2009, false, QString());
}

void FileDispatcher::OnExportMayaCache2010AndAbove()
{
    SaveFileDialog(kFileCodeMayaCache2010, false, QString());
}

void FileDispatcher::OnExportPointCache()
{
    SaveFileDialog(kFileCodePointCache, false, QString());
}

void FileDispatcher::OnExportMayaMaxMDDCache()
{
    SaveFileDialog(kFileCodeMayaMaxMdd, false, QString());
}

void FileDispatcher::OnExportLightWaveMDDCache()
{
    SaveFileDialog(kFileCodeLightWaveMdd, false, QString());
}

void FileDispatcher::OnExportDxf()
{
    SaveFileDialog(kFileCodeDxf, false, QString());
}
