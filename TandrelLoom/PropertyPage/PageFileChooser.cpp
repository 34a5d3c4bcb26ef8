/*
 * Carries one Open or Save ask from dialog to use in a single call, holding no state between asks
 * beyond the folder in the settings.
 */
#include "PropertyPage/PageFileChooser.h"

#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Files/FileDialogs.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"

#include <QSettings>

void PageFileChooser::Choose(FileDialogs& dialogs, const Ask& ask, const std::function<void(const QString&)>& use)
{
    // Looked up once, so the frame resumed at the end is the one paused here.
    Tandrel::MainFrameBase* frame = Tandrel::Library::Instance().GetMainFrame();
    if (frame != nullptr)
        frame->PauseInteraction();
    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    QString folder = settings.value(ask.folderKey).toString();
    if (folder.isEmpty())
        folder = Tandrel::GetApplicationDirPath();
    QString selectedFilter;
    const QString path = ask.save ? dialogs.GetSaveFileName(ask.title, folder, ask.filter, selectedFilter)
                                  : dialogs.GetOpenFileName(ask.title, folder, ask.filter, selectedFilter);
    if (!path.isEmpty()) {
        QString chosenFolder;
        Tandrel::GetFolderOfFile(path, chosenFolder);
        settings.setValue(ask.folderKey, chosenFolder);
        // Runs after the folder is stored, so the folder is remembered whatever use makes of the
        // file.
        use(path);
    }
    if (frame != nullptr)
        frame->ResumeInteraction();
}
