// The open dispatcher: every open and import command of the main window.
#include "Files/FileDispatcher.h"

#include "Files/FileDialogs.h"
#include "Files/FileHandlers.h"

#include "Avatar/Avatar.h"
#include "Common/FileTable/FileRequest.h"
#include "Common/FileTable/FileTable.h"
#include "Common/MessageBox.h"
#include "Common/MessageFileScope.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

using namespace Tandrel;

namespace {

// The program's own folders of a kind of file, in its data tree.
struct KindFolder {
    // Compared exactly with the settings key StartFolder is asked for, so it must match the open
    // key in the file table letter for letter.
    const char* key;
    // Appended to GetApplicationDirPath() with no separator added between them. The closing slash
    // gives the same form as UserFilesFolder returns.
    const char* folder;
};
// Searched only when opening and only when no remembered folder exists. A key that is not listed
// here falls through to the user's own folder.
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

// A progress bracket that closes on every way out.
class ProgressBracket {
public:
    ProgressBracket()
    {
        // The manager may be null; the bracket then does nothing, here and in the destructor.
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

// Asks whether to save, works out the start folder and filter, then leaves the file dialog itself
// to LoadFileByType. The load's result is not looked at, so FinishOpenCommand also runs after a
// cancelled file dialog. Only Cancel at the save question skips it.
void FileDispatcher::OpenFileDialog(FileCode code, bool merge)
{
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    const FileType* type = FindFileType(code);
    // Merging adds to the current garment instead of replacing it, so no save question is put
    // then.
    if (type != nullptr && (type->needs & kAsksToSaveBeforeDialog) != 0 && !merge &&
        AskToSaveGarment() == kButtonCancel)
        return;
    QString folder;
    QString filter;
    // A row with an open key but no filter of its own takes m_fileFilters, so the menu command
    // must fill that member first, as OnFileLoad and OnImport do. Without a key, folder and filter
    // stay empty.
    if (type != nullptr && type->open.key != nullptr) {
        folder = StartFolder(settings, QLatin1String(type->open.key), true);
        filter = type->open.filter != nullptr ? QString::fromLatin1(type->open.filter) : m_fileFilters;
    }
    // Left empty on purpose: an empty path is what makes LoadFileByType show the dialog.
    QString path;
    LoadFileByType(code, merge, settings, folder, filter, path);
    FinishOpenCommand();
}

// The documents folder if it really is a directory, else the home folder. The result ends in a
// slash because callers append a file name directly to it.
QString FileDispatcher::UserFilesFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents + QLatin1Char('/');
    return QDir::homePath() + QLatin1Char('/');
}

// Tries the remembered folder, then the program's own folder for the kind, then the user's folder.
// Opening with "CurrentPoseFilePath" and nothing remembered gives the application folder plus
// "Model/Avatar/Pose/", if that is a directory. Saving passes opening as false and so is never
// steered into the program's data tree by the table.
QString FileDispatcher::StartFolder(const QSettings& pathSettings, const QString& key, bool opening)
{
    const QString remembered = pathSettings.value(key).toString();
    // A remembered folder may have been deleted or sit on a drive that is no longer there, so it
    // counts only while it exists.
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

void FileDispatcher::FinishOpenCommand()
{
    m_frame.ResetInteraction();
    m_frame.UnselectAllSketches();
    if (View2DBase* view = m_frame.GetView2D())
        view->RequestRedraw();
    if (View3DBase* scene = Scene())
        scene->RequestRedraw();
}

// Empty for a regular file, so an empty result means there is nothing to report. Otherwise the
// text tells a missing path from one that exists but is something else, such as a pipe or a
// device.
QString FileDispatcher::NotAFileText(const QString& path)
{
    if (QFileInfo(path).isFile())
        return QString();
    const QString kind = NonRegularFileKind(path);
    if (kind.isEmpty())
        return tr("File not found - ") + path;
    // The two-argument form of arg fills both places in one pass, so a path that itself contains
    // "%2" is shown unchanged.
    return tr("Not a file - %1 is %2").arg(path, kind);
}

// As a drop, a missing file is refused without a message, and the interaction is reset before
// loading.
bool FileDispatcher::OpenFile(const QString& path)
{
    return OpenByPath(path, FolderOf(path), true);
}

void FileDispatcher::OpenBrowserFile(const QString& path)
{
    OpenByPath(path, GetFolderPath(path), false);
}

// True means the request was taken, not that the file was read well; a failed read shows in
// m_lastLoadFailed. The folder comes by value because LoadFileByType overwrites it.
bool FileDispatcher::OpenByPath(const QString& path, QString folder, bool fromDrop)
{
    // The progress window processes events: a second request can arrive
    // while the first is still being read.
    if (m_isFileOpenProgress) {
        std::fputs("!!!m_isFileOpenProgress is true\n", stdout);
        std::fflush(stdout);
        return false;
    }
    // Set before the save question as well, since a message box also lets events through. Every
    // return from here on has to clear it, or all later opens by path would be refused.
    m_isFileOpenProgress = true;
    if (fromDrop && !QFileInfo::exists(path)) {
        m_isFileOpenProgress = false;
        return false;
    }
    // A named pipe or a device under a file's name would hold its reader
    // for ever.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        ShowInformationMessage(NotAFileText(path));
        m_isFileOpenProgress = false;
        return false;
    }
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    const FileCode code = FileCodeFromExtension(GetFileExtension(path));
    if (fromDrop)
        m_frame.ResetInteraction();
    const FileType* type = FindFileType(code);
    // This flag is separate from kAsksToSaveBeforeDialog, which OpenFileDialog tests, so a type
    // can ask on one route and not on the other.
    const bool replacesGarment = type != nullptr && (type->needs & kAsksToSaveByPath) != 0;
    // A load refused before it began (another one shows its progress) is no
    // open; a garment the user chose to keep is an answered one.
    bool taken = true;
    if (!replacesGarment || AskToSaveGarment() != kButtonCancel) {
        // The loader wants a path it may change, hence the copy. With a path already filled in it
        // shows no dialog, so an empty filter is enough.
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

// Merges without a save question and without touching m_isFileOpenProgress; a load already showing
// its progress is turned away inside LoadFileByType.
void FileDispatcher::AddFile(FileCode code, const QString& path)
{
    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    QString folder;
    QString openPath = path;
    LoadFileByType(code, true, settings, folder, QString(), openPath);
    FinishOpenCommand();
}

// Types unknown to the table pass, as do those without kNeedsAvatar. The warning is shown here, so
// the caller only has to stop.
bool FileDispatcher::CheckAvatarForType(FileCode code)
{
    const FileType* type = FindFileType(code);
    const bool needsAvatar = type != nullptr && (type->needs & kNeedsAvatar) != 0;
    if (!needsAvatar || Library::Instance().GetAvatar().IsLoaded())
        return true;
    ShowMessageBox(tr("No Avatars."), kMessageWarning);
    return false;
}

// Returns whether a load began: false for a refusal or a cancelled dialog, true even when the
// reader failed. The folder and path are written back with what the user chose.
bool FileDispatcher::LoadFileByType(FileCode code, bool merge, QSettings& settings, QString& folder,
                                    const QString& filter, QString& path)
{
    // Cleared before the early returns, so a refused load does not keep the failure of the one
    // before.
    m_lastLoadFailed = false;
    const TRProgressManager* progress = Library::Instance().GetProgressManager();
    if ((progress != nullptr && progress->IsShowing()) || Scene() == nullptr)
        return false;
    if (!CheckAvatarForType(code))
        return false;
    // The refusals above return before this pause; every return below it must resume the
    // interaction.
    m_frame.PauseInteraction();
    // A list dialog starts on the garment filter.
    QString selectedFilter =
        code == kFileCodePickByFilter ? QString::fromLatin1(FindFileType(kFileCodeGarment)->open.filter) : QString();
    if (path.isEmpty())
        path = m_dialogs.GetOpenFileName(tr("Open File"), folder, filter, selectedFilter);
    if (path.isEmpty()) {
        m_frame.ResumeInteraction();
        return false;
    }
    // From here the folder is that of the chosen file, no longer the dialog's start folder. Both
    // the reader and "LastFilePath" get this one.
    folder = FolderOf(path);
    // The filter picked in the list dialog decides the type here, not the file's extension.
    if (code == kFileCodePickByFilter)
        code = FileCodeFromFilter(selectedFilter);

    bool success = true;
    {
        // The inner block ends the message scope and then the progress bracket before the dock
        // titles are changed.
        const ProgressBracket bracket;
        const MessageFileScope naming(path);
        success = RunOpenBranch(code, merge, settings, folder, path);
        settings.setValue(QStringLiteral("LastFilePath"), folder);
    }
    m_lastLoadFailed = !success;
    if (success) {
        if (m_skipTitleAfterLoad)
            m_skipTitleAfterLoad = false;
        else
            SetDockTitlesForFile(code, path);
    }
    m_frame.ResumeInteraction();
    return true;
}

bool FileDispatcher::RunOpenBranch(FileCode code, bool merge, QSettings& settings, const QString& folder,
                                   const QString& path)
{
    const FileType* type = FindFileType(code);
    // A type without a reader loads nothing, and that is no failure.
    if (type == nullptr || type->openAction == nullptr)
        return true;
    // The request works on a local copy, so a path altered during the read does not reach
    // LoadFileByType, which sets the titles from its own.
    QString openPath = path;
    FileRequest request{code, settings, folder, openPath, merge, QString()};
    return RunFileAction(*this, type->openAction, request);
}

// ---- Open and import menu commands ----

void FileDispatcher::OnFileLoad()
{
    // Has to come before OpenFileDialog, which reads the member while it prepares the filter.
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
    // Tells LoadFileByType to leave the dock titles alone, so it must be set before the dialog is
    // opened.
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
    // Runs whatever came of the dialog, a cancelled one included.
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
    // An unmodified garment is answered with kButtonOverwrite and no question, so it goes straight
    // on to the dialog.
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
    // The cache imports pass merge as true, which also keeps OpenFileDialog from asking to save
    // the garment.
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
