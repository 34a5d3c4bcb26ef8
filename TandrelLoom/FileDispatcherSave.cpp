// The save dispatcher: every save and export command of the main window,
// the garment save, the save question and the modified test.
#include "FileDispatcher.h"

#include "ClothExportWriters.h"
#include "FileDialogs.h"
#include "FileOptionDialogs.h"
#include "FileWindow.h"
#include "SaveImageAside.h"

#include "Avatar/Avatar.h"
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
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <set>

using namespace Tandrel;

namespace {

struct SaveDialogEntry {
    int code;
    const char* key;
    const char* filter;
};

// The remembered folder and the filter of each code's save dialog; codes 41
// and 46 show the window's filter list.
constexpr SaveDialogEntry kSaveDialogs[] = {
    {0, "CurrentPacFilePath", "Garment File (*.pac *.png)"},
    {2, "CurrentMotionFilePath", "Motion File (*.mtn)"},
    {3, "CurrentPoseFilePath", "Pose File (*.pos)"},
    {4, "CurrentAvatarFilePath", "AVT File (*.avt)"},
    {8, "CurrentAnimationFilePath", "Animation File (*.anm)"},
    {9, "CurrentBoardFilePath", "Arrangement Bounding Volume File (*.pan)"},
    {10, "CurrentPlacementFilePath", "Arrangement Point File (*.arr)"},
    {11, "CurrentMeasureFilePath", "Measure File (*.mea)"},
    {12, "CurrentOBJFilePath", "OBJ File (*.obj)"},
    {15, "CurrentDxfFilePath", "DXF File (*.dxf)"},
    {18, "CurrentScreenCaptureFilePath", "PNG File (*.png)"},
    {42, "CurrentScreenCaptureFilePath", "PNG File (*.png)"},
    {20, "CurrentOBJAnimationFilePath", "OBJ File (*.obj)"},
    {21, "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
    {22, "CurrentMayaCacheFilePath", "Maya Cache File (*.mc)"},
    {24, "CurrentPointCacheFilePath", "Point Cache 2 File (*.pc2)"},
    {25, "CurrentMDDFilePath", "MDD File (*.mdd)"},
    {26, "CurrentMDDFilePath", "MDD File (*.mdd)"},
    {27, "CurrentProjectFilePath", "Project File (*.RAze)"},
    {28, "CurrentPacFilePath", "Garment File (*.pac *.png)"},
    {29, "CurrentPacFilePath", "Garment File (*.zpac *.png)"},
    {30, "CurrentPacFilePath", "Texture Folder"},
    {31, "CurrentPacxFilePath", "PACX File (*.pacx)"},
    {32, "CurrentTCOFilePath", "TCO File (*.tco)"},
    {36, "CurrentCameraProjectionFilePath", "Camera Projection File (*.cmp)"},
    {37, "CurrentCameraTransformationFilePath", "Camera Transformation File (*.cmt)"},
    {41, "LastFilePath", nullptr},
    {44, "CurrentFabricFilePath", "Fabric Files (*.zfab)"},
    {46, "LastFilePath", nullptr},
};

const SaveDialogEntry* FindSaveDialog(int code)
{
    for (const SaveDialogEntry& entry : kSaveDialogs) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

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

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
}

TRFileInfo& GarmentFileInfo()
{
    return Library::Instance().GetRecentFileInfo(Library::kRecentGarment);
}

// What the failed writer is told to the user with: the writers of these
// files report nothing themselves.
void ShowSaveFailure(const QString& path)
{
    ShowInformationMessage(QObject::tr("Failed to save - ") + path);
}

}  // namespace

void FileDispatcher::ShowNoWritePermission(QString& folder)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (ShowMessageBox(tr("No write permission. Are you going to move on User Folder - %1 ?").arg(home),
                       kMessageQuestion) == kButtonYes)
        folder = DocumentsFolder();
}

QString FileDispatcher::AskForSavePath(int code, QString& folder, const QString& filter, const QString& defaultName,
                                       QString& selectedFilter, bool& existedBefore)
{
    for (;;) {
        QString answer;
        if (code == 30)
            answer = m_dialogs.GetExistingDirectory(tr("Save Folder"), folder);
        else
            answer = m_dialogs.GetSaveFileName(tr("Save File"), folder + defaultName, filter, selectedFilter);
        if (answer.isEmpty() || code == 30)
            return answer;
        // The write test makes an empty file where there was none: only such
        // a file may be taken away again when the save fails.
        existedBefore = QFileInfo::exists(answer);
        if (IsFileWritable(answer))
            return answer;
        ShowNoWritePermission(folder);
    }
}

bool FileDispatcher::SaveFileDialog(int code, bool inPlace, const QString& defaultName)
{
    if (Scene() == nullptr)
        return false;
    m_frame.PauseInteraction();
    m_window.SetView3DIconPanelsVisible(false);

    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    QString folder;
    QString filter;
    if (const SaveDialogEntry* entry = FindSaveDialog(code)) {
        folder = settings.value(QLatin1String(entry->key)).toString();
        if (folder.isEmpty())
            folder = GetApplicationDirPath();
        filter = entry->filter != nullptr ? QString::fromLatin1(entry->filter) : m_fileFilters;
    }
    if (inPlace)
        return SaveInPlace(settings, folder);

    QString selectedFilter =
        code == MainFrameBase::kFileTypePickByFilter ? QStringLiteral("Zpac File (*.zpac)") : QString();
    bool existedBefore = true;
    const QString answer = AskForSavePath(code, folder, filter, defaultName, selectedFilter, existedBefore);
    folder = FolderOf(answer);
    if (answer.isEmpty()) {
        m_frame.ResumeInteraction();
        m_window.SetView3DIconPanelsVisible(true);
        return false;
    }
    if (code == MainFrameBase::kFileTypePickByFilter)
        code = MainFrameBase::FileTypeFromFilter(selectedFilter);

    QString path = answer;
    bool result = true;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->Begin(true);
    result = RunSaveBranch(code, path, settings, folder, defaultName);
    settings.setValue(QStringLiteral("LastFilePath"), folder);
    if (result) {
        if (m_skipTitleAfterSave)
            m_skipTitleAfterSave = false;
        else
            SetFrameDockTitlesForFile(code, path);
    }
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->End();
    m_window.SetView3DIconPanelsVisible(true);
    m_frame.ResumeInteraction();

    if (result)
        ReloadLibraryBrowserFor(path);
    // Only the empty file the write test made goes: a file of the user's
    // that was there before stays as the writer (which writes aside) left it.
    if (code != 30 && !existedBefore) {
        const QFileInfo created(answer);
        if (created.isFile() && (!result || created.size() == 0))
            QFile::remove(answer);
    }
    return result;
}

void FileDispatcher::ReloadLibraryBrowserFor(const QString& path)
{
    const QString shown = m_window.GetLibraryBrowserFolder();
    if (!shown.isEmpty() && shown + QLatin1Char('/') == FolderOf(path))
        m_window.ReloadLibraryBrowser();
}

bool FileDispatcher::SaveInPlace(QSettings& settings, const QString& folder)
{
    QString path = GarmentFileInfo().GetFilePath();
    if (HasEnding(path, ".png") || HasEnding(path, ".pac") || HasEnding(path, ".dxf"))
        path = ReplaceFileExtension(path, QStringLiteral("zpac"));
    const bool result = SaveGarment(path, 29, true);
    // A garment that was not written keeps the file it came from.
    if (result)
        GarmentFileInfo().SetFile(path);
    settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    if (result) {
        if (m_skipTitleAfterSave)
            m_skipTitleAfterSave = false;
        else
            SetFrameDockTitlesForFile(29, path);
    }
    m_window.SetView3DIconPanelsVisible(true);
    m_frame.ResumeInteraction();
    if (result)
        ReloadLibraryBrowserFor(path);
    return result;
}

bool FileDispatcher::SaveGarmentByDialog(int code, QString& path, QSettings& settings, const QString& folder)
{
    if (HasEnding(path, ".png"))
        path = ReplaceFileExtension(path, code == 29 ? QStringLiteral("zpac") : QStringLiteral("pac"));
    const bool result = SaveGarment(path, code, false);
    if (result)
        GarmentFileInfo().SetFile(path);
    settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    return result;
}

bool FileDispatcher::RunSaveBranch(int code, QString& path, QSettings& settings, const QString& folder,
                                   const QString& defaultName)
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    View3DBase* scene = Scene();
    const auto remember = [&settings, &folder](const char* key) { settings.setValue(QLatin1String(key), folder); };
    // The writers of these files say nothing of a failure themselves.
    const auto reported = [&path](bool written) {
        if (!written)
            ShowSaveFailure(path);
        return written;
    };
    switch (code) {
    case 0:
    case 28:
    case 29: return SaveGarmentByDialog(code, path, settings, folder);
    case 2: {
        bool entireRegion = true;
        const bool accepted = m_optionDialogs.RunAnimationSave(entireRegion);
        remember("CurrentMotionFilePath");
        return !accepted || reported(avatar.SaveMotionFile(path, entireRegion));
    }
    case 3: remember("CurrentPoseFilePath"); return reported(avatar.SavePoseFile(path));
    case 4:
        if (!avatar.IsLoaded()) {
            ShowInformationMessage(tr("No Avatar Data"));
            return false;
        }
        remember("CurrentAvatarFilePath");
        return SaveAvatarStyleFile(path);
    case 8: {
        if (!HasClothAnimation()) {
            ShowInformationMessage(tr("No Animation Data"));
            return false;
        }
        bool entireRegion = true;
        const bool accepted = m_optionDialogs.RunAnimationSave(entireRegion);
        remember("CurrentAnimationFilePath");
        return !accepted || reported(scene->SaveAnimation(path, entireRegion));
    }
    case 9: remember("CurrentBoardFilePath"); return reported(library.SavePanFile(path));
    case 10: remember("CurrentPlacementFilePath"); return reported(library.SaveArrangementFile(path));
    case 11: remember("CurrentMeasureFilePath"); return reported(avatar.SaveMeasuresFile(path));
    case 12: remember("CurrentOBJFilePath"); return ExportObj(path);
    case 18: {
        remember("CurrentScreenCaptureFilePath");
        const QImage image = m_window.GrabView3D(scene->HasTransparentBackground());
        scene->RequestRedraw();
        return reported(SaveImageAside(image, path));
    }
    case 42: {
        remember("CurrentScreenCaptureFilePath");
        const int height = m_window.GetView3DHeight();
        const int width = static_cast<int>(height * 0.661764 * 3);
        QImage image(width, height, QImage::Format_RGB32);
        m_window.GrabMultiView3D(true, image);
        return reported(SaveImageAside(image, path));
    }
    case 20:
    case 21:
    case 22:
    case 24:
    case 25:
    case 26: return ExportClothAnimation(code, path, settings, folder);
    case 27: return SaveProject(path, folder, SaveAvatarStyleFile);
    case 30: return SaveTextureFolder(path);
    case 36:
    case 37: {
        remember(code == 36 ? "CurrentCameraProjectionFilePath" : "CurrentCameraTransformationFilePath");
        const Camera* camera = scene->GetCamera();
        if (camera == nullptr)
            return reported(false);
        return reported(code == 36 ? camera->SaveProjection(path) : camera->SaveTransformation(path));
    }
    case 44: remember("CurrentFabricFilePath"); return SaveFabric(path, folder, defaultName);
    case 46: {
        const bool grouped = m_window.IsStitchSelectionOfOnePattern() && m_window.IsGroupingModeChecked();
        // No stitch-group file format exists: nothing is written.
        if (grouped)
            remember("CurrentFabricFilePath");
        return grouped;
    }
    case 15: {
        // The DXF-AAMA writer refuses a garment without patterns and writes
        // aside, so a failure leaves the chosen file as it was.
        const bool written = m_frame.ExportDXF(path, false, false);
        if (!written)
            ShowInformationMessage(tr("Failed to export DXF file"));
        return written;
    }
    case 31: return WritePacxFile(path);
    default:
        // TCO files and unknown filters have no writer.
        return true;
    }
}

bool FileDispatcher::WritePacxFile(const QString& path)
{
    // As the command line writes it: the editor's patterns with the avatar,
    // their GIDs kept in the frame's list for the next write.
    View2DBase* view = m_frame.GetView2D();
    PatternEditor* editor = view != nullptr ? view->m_Editor : nullptr;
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

bool FileDispatcher::ExportObj(const QString& path)
{
    ImportExportOptions options;
    View3DBase* scene = Scene();
    if (!m_optionDialogs.RunImportExportOptions(ImportExportOptions::kExportObj, scene->GetRoot(), options))
        return true;
    return m_writers.ExportObj(path, options.shapes, nullptr, 0, 0, options);
}

bool FileDispatcher::ExportClothAnimation(int code, const QString& path, QSettings& settings, const QString& folder)
{
    Library& library = Library::Instance();
    AnimationController& motion = library.GetMotionController();
    std::vector<DeformableBodyAnimation*> animations;
    motion.GetClothAnimations(animations);
    if (library.GetClothController() == nullptr || animations.empty()) {
        ShowInformationMessage(tr("No Animation Data"));
        return true;
    }
    const char* key = code == 20                 ? "CurrentOBJAnimationFilePath"
                      : code == 21 || code == 22 ? "CurrentMayaCacheFilePath"
                      : code == 24               ? "CurrentPointCacheFilePath"
                                                 : "CurrentMDDFilePath";
    settings.setValue(QLatin1String(key), folder);
    // The sequence writer writes numbered files beside the chosen name.
    if (code == 20 && QFileInfo::exists(path))
        QFile::remove(path);

    const int mode = code == 20                 ? ImportExportOptions::kExportObjAnimation
                     : code == 21 || code == 22 ? ImportExportOptions::kExportMayaCache
                     : code == 24               ? ImportExportOptions::kExportPointCache
                                                : ImportExportOptions::kExportMddCache;
    ImportExportOptions options;
    if (!m_optionDialogs.RunImportExportOptions(mode, Scene()->GetRoot(), options))
        return true;
    if (code == 20)
        options.zip = false;

    std::unique_ptr<DeformableBodyAnimation> animation;
    uint64_t first = 0;
    uint64_t last = 0;
    if (options.entireRegion) {
        animation = m_writers.SampleClothAnimation(animations, motion.GetClothAnimationStart(),
                                                   motion.GetClothAnimationEnd());
        if (animation != nullptr && !animation->GetFrameTimes().empty())
            last = animation->GetFrameTimes().size() - 1;
    } else {
        animation = m_writers.SampleClothAnimation(animations, motion.GetStartTime(), motion.GetEndTime());
        if (animation == nullptr || !motion.GetClothFrameRange(first, last, animation.get())) {
            ShowInformationMessage(tr("Invalid Play Region! Please reset the start and end time."));
            return true;
        }
    }
    if (animation == nullptr)
        return false;
    switch (code) {
    case 20: return m_writers.ExportObj(path, {}, animation.get(), first, last, options);
    case 21:
    case 22: return m_writers.ExportMayaCache(path, animation.get(), first, last, options, code == 21, 1.0f);
    case 24: return m_writers.ExportPointCache2(path, animation.get(), first, last, options);
    default: return m_writers.ExportMdd(path, animation.get(), first, last, options, 1.0f, code == 25);
    }
}

bool FileDispatcher::SaveTextureFolder(const QString& chosenFolder)
{
    std::set<Image*> images;
    CollectGarmentTextureImages(images);
    const QFileInfo chosen(chosenFolder);
    const QString folder = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName();
    if (CopyTextureFilesToFolder(folder, images))
        return true;
    ShowInformationMessage(tr("Failed to save images"));
    return false;
}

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
    if (QFileInfo(folder + defaultName).baseName() != baseName) {
        fabric->SetName(baseName);
        m_frame.UpdateFabricName(fabric);
        m_frame.ShowProperties(fabric);
    }
    return true;
}

bool FileDispatcher::SaveGarment(const QString& path, int, bool keepStateNumber)
{
    PatternEditor* editor = Editor();
    if (editor != nullptr && editor->GetPatterns().empty()) {
        ShowInformationMessage(tr("Failed to save because there are no patterns"));
        return false;
    }
    const int32_t stateBefore = editor != nullptr ? editor->GetGarmentState() : 0;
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

bool FileDispatcher::IsModified()
{
    const PatternEditor* editor = Editor();
    return (editor != nullptr && editor->IsModified()) || m_fileInfoChanged;
}

int FileDispatcher::AskToSaveGarment()
{
    m_frame.PauseInteraction();
    int answer = kButtonOverwrite;
    if (IsModified()) {
        const QString current = GarmentFileInfo().GetFilePath();
        const bool neverSaved = current.isEmpty() || current == QLatin1String("NULL");
        answer = ShowMessageBox(tr("File not saved. Do you want to save?"),
                                neverSaved ? kMessageSaveAs : kMessageOverwriteSaveAs);
        if (answer == kButtonOverwrite) {
            QString resolved = current;
            const bool found = ResolveFilePath(resolved);
            const bool writable = found && IsFileWritable(resolved);
            if (found && !writable)
                ShowMessageBox(tr("No write permission."), kMessageInformation);
            if (!SaveFileDialog(29, writable, QString()))
                answer = kButtonCancel;
        } else if (answer == kButtonSaveAs) {
            QString folder = FolderOf(current);
            QString selectedFilter;
            QString path;
            bool existed = true;
            for (;;) {
                path = m_dialogs.GetSaveFileName(tr("Save File"), folder, QStringLiteral("Garment File (*.zpac *.png)"),
                                                 selectedFilter);
                if (path.isEmpty())
                    break;
                existed = QFileInfo::exists(path);
                if (IsFileWritable(path))
                    break;
                ShowNoWritePermission(folder);
            }
            const PatternEditor* editor = Editor();
            const int state = editor != nullptr ? editor->GetGarmentState() : 0;
            if (path.isEmpty() || !SaveGarment(path, state, true)) {
                // The caller must not replace a garment that was not saved.
                answer = kButtonCancel;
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
    m_fileFilters =
        QStringLiteral("Zpac File (*.zpac);;Pac file with texture (*.pac *.png);;Pac file (*.pac);;") +
        QStringLiteral("Project file (*.Raze);;PACX File (*.Pacx);;TCO File (*.tco);;") +
        QStringLiteral("Avatar Style (*.avt);;Pose File (*.pos);;Motion File (*.mtn);;Animation File (*.anm);;");
    SaveFileDialog(MainFrameBase::kFileTypePickByFilter, false, QString());
}

void FileDispatcher::OnExport()
{
    m_fileFilters = QStringLiteral("DXF File (*.dxf *.aam *.aama);;OBJ File (*.obj);;") +
                    QStringLiteral("OBJ Sequence (*.obj);;Maya Cache File(2009 and Below) (*.mc);;Maya Cache "
                                   "File(2010 and Above) (*.mc);;") +
                    QStringLiteral("Point Cache File (*.pc2);;MDD Cache File (*.mdd);;");
    SaveFileDialog(MainFrameBase::kFileTypePickByFilter, false, QString());
}

void FileDispatcher::OnSaveGSTP()
{
    m_fileFilters = QStringLiteral("GSTP File (*.gstp);;");
    SaveFileDialog(46, false, QString());
}

void FileDispatcher::OnFileSaveCloth()
{
    const PatternEditor* editor = Editor();
    if (editor != nullptr && editor->GetPatterns().empty()) {
        ShowInformationMessage(tr("Failed to save because there are no patterns"));
        return;
    }
    SaveFileDialog(29, false, QString());
}

void FileDispatcher::OnFileSaveover()
{
    if (Scene() == nullptr || Editor() == nullptr || !IsModified())
        return;
    QString current = GarmentFileInfo().GetFilePath();
    const bool writable = ResolveFilePath(current) && IsFileWritable(current);
    // A DXF is an exchange file: overwriting it would turn it into a garment.
    const bool inPlace = writable && GetFileExtension(current).compare(QLatin1String("dxf"), Qt::CaseInsensitive) != 0;
    SaveFileDialog(29, inPlace, QString());
    m_fileInfoChanged = false;
}

void FileDispatcher::OnFileSaveAllGarmentRelatedTextures()
{
    SaveFileDialog(30, false, QString());
}

void FileDispatcher::OnFileSavePACX() {}

void FileDispatcher::OnFileSaveTCO()
{
    SaveFileDialog(32, false, QString());
}

void FileDispatcher::OnFileSavePose()
{
    SaveFileDialog(3, false, QString());
}

void FileDispatcher::OnFileSaveAvatar()
{
    SaveFileDialog(4, false, QString());
}

void FileDispatcher::OnFileSaveMotion()
{
    SaveFileDialog(2, false, QString());
}

void FileDispatcher::OnFileSaveAnimation()
{
    SaveFileDialog(8, false, QString());
}

void FileDispatcher::OnFileSave3DScreen()
{
    SaveFileDialog(18, false, QString());
}

void FileDispatcher::OnFileSaveMultiViewCapture()
{
    SaveFileDialog(42, false, QString());
}

void FileDispatcher::OnFileSaveProject()
{
    SaveFileDialog(27, false, QString());
}

void FileDispatcher::OnFileSaveCameraProjection()
{
    SaveFileDialog(36, false, QString());
}

void FileDispatcher::OnFileSaveCameraTransformation()
{
    SaveFileDialog(37, false, QString());
}

void FileDispatcher::OnExportClothOBJ()
{
    m_skipTitleAfterSave = true;
    SaveFileDialog(12, false, QString());
}

void FileDispatcher::OnExportOBJAnimation()
{
    SaveFileDialog(20, false, QString());
}

void FileDispatcher::OnExportMayaCache2009AndBelow()
{
    SaveFileDialog(21, false, QString());
}

void FileDispatcher::OnExportMayaCache2010AndAbove()
{
    SaveFileDialog(22, false, QString());
}

void FileDispatcher::OnExportPointCache()
{
    SaveFileDialog(24, false, QString());
}

void FileDispatcher::OnExportMayaMaxMDDCache()
{
    SaveFileDialog(25, false, QString());
}

void FileDispatcher::OnExportLightWaveMDDCache()
{
    SaveFileDialog(26, false, QString());
}

void FileDispatcher::OnExportDxf()
{
    SaveFileDialog(15, false, QString());
}
