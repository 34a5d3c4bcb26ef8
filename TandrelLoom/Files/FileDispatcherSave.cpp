// The save dispatcher: every save and export command of the main window,
// the garment save, the save question and the modified test.
#include "Files/FileDispatcher.h"

#include "Files/FileDialogs.h"
#include "Files/FileHandlers.h"
#include "Files/FileWindow.h"

#include "Common/FileTable/FileRequest.h"
#include "Common/FileTable/FileTable.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

using namespace Tandrel;

namespace {

QString SaveFolderOf(const QString& path)
{
    QString folder;
    GetFolderOfFile(path, folder);
    return folder;
}

// The ending is given with its dot and case is ignored: "coat.PAC" matches ".pac", but "mypac"
// does not.
bool HasEnding(const QString& path, const char* ending)
{
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// The first extension a filter offers: "RAze" for "Project File (*.RAze)";
// empty when it offers none.
QString FirstExtensionOf(const QString& filter)
{
    // Built once and kept. For "Images (*.png *.jpg)" it captures "png"; for "(*.*)" it finds
    // nothing, because the second star is not a word character.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A reference to the library's own entry, so SetFile on it changes the path that later saves and
// save questions start from.
TRFileInfo& GarmentFileInfo()
{
    return Library::Instance().GetRecentFileInfo(Library::kRecentGarment);
}

}  // namespace

// Only Yes moves the folder. Any other answer leaves it, and the next dialog in AskForSavePath
// opens where the last one did.
void FileDispatcher::ShowNoWritePermission(QString& folder)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (ShowMessageBox(tr("No write permission. Are you going to move on User Folder - %1 ?").arg(home),
                       kMessageQuestion) == kButtonYes)
        folder = UserFilesFolder();
}

// Repeats the dialog until the user cancels, which gives an empty path, or names a file that can
// be written. The folder is changed in place when the user agrees to move.
QString FileDispatcher::AskForSavePath(FileCode code, QString& folder, const QString& filter, const QString& defaultName,
                                       QString& selectedFilter, bool& existedBefore)
{
    for (;;) {
        QString answer;
        if (code == kFileCodeTextureFolder)
            answer = m_dialogs.GetExistingDirectory(tr("Save Folder"), folder);
        else
            answer = m_dialogs.GetSaveFileName(tr("Save File"), folder + defaultName, filter, selectedFilter);
        // A chosen directory is returned without the extension and write tests below, and
        // existedBefore keeps the value the caller gave it.
        if (answer.isEmpty() || code == kFileCodeTextureFolder)
            return answer;
        // A name typed without an extension gets the one of the chosen kind.
        if (QFileInfo(answer).suffix().isEmpty() && !QFileInfo(answer).isDir()) {
            // With "(*.zpac)" chosen, "coat" becomes "coat.zpac". A name such as "coat.v2" already
            // has a suffix and is kept. If the dialog reports no chosen filter, the whole filter
            // text is used and its first extension wins.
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

// The common route of the save and export commands; true only when the writer succeeded. With
// inPlace set it shows no file dialog and hands over to SaveInPlace.
bool FileDispatcher::SaveFileDialog(FileCode code, bool inPlace, const QString& defaultName)
{
    if (Scene() == nullptr)
        return false;
    // The interaction is paused and the icon panels hidden from here, so each way out below must
    // undo both.
    m_frame.PauseInteraction();
    m_window.SetView3DIconPanelsVisible(false);

    QSettings settings(PathSettingsOrganisation(), QStringLiteral("Path"));
    QString folder;
    QString filter;
    const FileType* type = FindFileType(code);
    if (type != nullptr && type->save.key != nullptr) {
        // Passing false leaves out the program's own folders: a save starts in the remembered
        // folder or the user's.
        folder = StartFolder(settings, QLatin1String(type->save.key), false);
        filter = type->save.filter != nullptr ? QString::fromLatin1(type->save.filter) : m_fileFilters;
    }
    // SaveInPlace resumes the interaction and shows the panels itself, so nothing is left to undo
    // here.
    if (inPlace)
        return SaveInPlace(settings, folder);

    // The save list starts on the garment container.
    QString selectedFilter =
        code == kFileCodePickByFilter ? QString::fromLatin1(FindFileType(kFileCodeZpac)->listFilters[0]) : QString();
    // Starts as true so that a route which never reaches the write test cannot lead to a file
    // being removed below.
    bool existedBefore = true;
    const QString answer = AskForSavePath(code, folder, filter, defaultName, selectedFilter, existedBefore);
    folder = SaveFolderOf(answer);
    if (answer.isEmpty()) {
        m_frame.ResumeInteraction();
        m_window.SetView3DIconPanelsVisible(true);
        return false;
    }
    // Only now is the real type known. The writer, the titles and the cleanup below all go by this
    // code.
    if (code == kFileCodePickByFilter)
        code = FileCodeFromFilter(selectedFilter);

    // RunSaveBranch takes the path by non-const reference, so it may come back changed. The answer
    // stays as the name the write test touched, which is the one to clean up.
    QString path = answer;
    bool result = true;
    // Begin and End are paired by hand here, so no return may be put between them.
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
    if (code != kFileCodeTextureFolder && !existedBefore) {
        const QFileInfo created(answer);
        // A success that leaves the file at zero size wrote nothing under the chosen name, so that
        // leftover goes too. For a new "coat.obj", a failed export removes the file whatever its
        // size; had "coat.obj" been there before, it would not be touched.
        if (created.isFile() && (!result || created.size() == 0))
            QFile::remove(answer);
    }
    return result;
}

void FileDispatcher::ReloadLibraryBrowserFor(const QString& path)
{
    const QString shown = m_window.GetLibraryBrowserFolder();
    // The browser's folder is compared with a slash added, "D:/Lib" against "D:/Lib/". The match
    // is on the exact text, so another spelling of the same folder causes no reload.
    if (!shown.isEmpty() && shown + QLatin1Char('/') == SaveFolderOf(path))
        m_window.ReloadLibraryBrowser();
}

// Writes the garment to the path it is recorded under, with no file dialog. It finishes what
// SaveFileDialog began, so it must be called with the interaction paused and the panels hidden.
bool FileDispatcher::SaveInPlace(QSettings& settings, const QString& folder)
{
    QString path = GarmentFileInfo().GetFilePath();
    // SaveGarment writes the zpac format, so a garment that came from one of these files goes
    // beside it under the new ending: "coat.pac" is saved as "coat.zpac".
    if (HasEnding(path, ".png") || HasEnding(path, ".pac") || HasEnding(path, ".dxf"))
        path = ReplaceFileExtension(path, QStringLiteral("zpac"));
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

bool FileDispatcher::RunSaveBranch(FileCode code, QString& path, QSettings& settings, const QString& folder,
                                   const QString& defaultName)
{
    // Looked up by the code found after the dialog, which for a list dialog comes from the filter
    // the user picked.
    const FileType* type = FindFileType(code);
    // Unknown filters and types without a writer write nothing.
    if (type == nullptr || type->saveAction == nullptr)
        return RefuseSaveWithoutWriter(path);
    FileRequest request{code, settings, folder, path, false, defaultName};
    return RunFileAction(*this, type->saveAction, request);
}

// Refuses a garment without patterns before anything is written. With no editor at all that test
// is passed over and the frame is still asked to save.
bool FileDispatcher::SaveGarment(const QString& path, bool keepStateNumber)
{
    PatternEditor* editor = Editor();
    if (editor != nullptr && editor->GetPatterns().empty()) {
        ShowInformationMessage(tr("Failed to save because there are no patterns"));
        return false;
    }
    // Read before the state is changed below, so that a failed save can put it back.
    const int32_t stateBefore = editor != nullptr ? editor->GetGarmentState() : 0;
    // Callers that pass keepStateNumber as true leave the number as it is. The others set it
    // before the write and get the old one back only on failure.
    if (editor != nullptr && !keepStateNumber)
        editor->SetGarmentState(3);
    // The second path is the same name with a png ending: "coat.zpac" goes with "coat.png" in the
    // same folder.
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
    // The garment's name is in the file now.
    m_fileInfoChanged = false;
    return true;
}

// Either source is enough: changes in the editor, or file information changed since the last
// successful SaveGarment. Without an editor only the second counts.
bool FileDispatcher::IsModified()
{
    const PatternEditor* editor = Editor();
    return (editor != nullptr && editor->IsModified()) || m_fileInfoChanged;
}

// Returns the button that settles whether the caller may go on. Callers compare it with
// kButtonCancel alone, so a save that fails or is abandoned is turned into Cancel, and an
// unmodified garment returns kButtonOverwrite without a question.
int FileDispatcher::AskToSaveGarment()
{
    m_frame.PauseInteraction();
    int answer = kButtonOverwrite;
    if (IsModified()) {
        const QString current = GarmentFileInfo().GetFilePath();
        // The recorded path can also be the literal text "NULL", which counts as no file just as
        // an empty one does.
        const bool neverSaved = current.isEmpty() || current == QLatin1String("NULL");
        answer = ShowMessageBox(tr("File not saved. Do you want to save?"),
                                neverSaved ? kMessageSaveAs : kMessageOverwriteSaveAs);
        if (answer == kButtonOverwrite) {
            QString resolved = current;
            const bool found = ResolveFilePath(resolved);
            // The write test runs only on a path that was found, because it would create a file
            // that is missing.
            const bool writable = found && IsFileWritable(resolved);
            if (found && !writable)
                ShowMessageBox(tr("No write permission."), kMessageInformation);
            // Being writable decides between the two kinds of save: true overwrites in place,
            // while a file that is missing or read-only leads to the save dialog.
            if (!SaveFileDialog(kFileCodeZpac, writable, QString()))
                answer = kButtonCancel;
        } else if (answer == kButtonSaveAs) {
            // A garment never saved has no folder of its own yet.
            QString folder = neverSaved ? StartFolder(QSettings(PathSettingsOrganisation(), QStringLiteral("Path")),
                                                      QStringLiteral("CurrentPacFilePath"), false)
                                        : SaveFolderOf(current);
            QString selectedFilter;
            // Stays true when the dialog is cancelled; otherwise AskForSavePath reports whether
            // the file was there before its write test.
            bool existed = true;
            const QString path = AskForSavePath(kFileCodeZpac, folder,
                                                QString::fromLatin1(FindFileType(kFileCodeZpac)->save.filter),
                                                QString(), selectedFilter, existed);
            if (path.isEmpty() || !SaveGarment(path, true)) {
                // The caller must not replace a garment that was not saved.
                answer = kButtonCancel;
                // Takes away only a file that was not there before the dialog. One that the user
                // already had is left alone even though the save failed.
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
    // SaveFileDialog reads this member when the type has no filter of its own, so it has to be
    // filled first.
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
    // The same test as in SaveGarment, made earlier so that the user is not asked for a name that
    // could not be used.
    if (editor != nullptr && editor->GetPatterns().empty()) {
        ShowInformationMessage(tr("Failed to save because there are no patterns"));
        return;
    }
    SaveFileDialog(kFileCodeZpac, false, QString());
}

void FileDispatcher::OnFileSaveover()
{
    // An unmodified garment is not written again, and no message says so.
    if (Scene() == nullptr || Editor() == nullptr || !IsModified())
        return;
    QString current = GarmentFileInfo().GetFilePath();
    // The order matters: the path is resolved in place first, and the write test, which may create
    // a file, runs only if that succeeded.
    const bool writable = ResolveFilePath(current) && IsFileWritable(current);
    // A DXF is an exchange file: overwriting it would turn it into a garment.
    const bool inPlace = writable && GetFileExtension(current).compare(QLatin1String("dxf"), Qt::CaseInsensitive) != 0;
    // When the file cannot be overwritten, the same call shows the save dialog instead, so the
    // command still offers a way to save.
    SaveFileDialog(kFileCodeZpac, inPlace, QString());
}

void FileDispatcher::OnFileSaveAllGarmentRelatedTextures()
{
    // This code makes AskForSavePath pick a directory instead of a file name, and keeps
    // SaveFileDialog from removing anything afterwards.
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
    // Set before the dialog, so that a successful export leaves the dock titles as they are.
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
    // No title flag is set here, unlike in OnExportClothOBJ, so a successful export may also
    // change the dock titles.
    SaveFileDialog(kFileCodeDxf, false, QString());
}
