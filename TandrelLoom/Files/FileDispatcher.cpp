#include "Files/FileDispatcher.h"

#include "Files/FileWindow.h"

#include "Common/FileTable/FileTable.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Cloth/ClothController.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

using namespace Tandrel;

FileDispatcher::FileDispatcher(MainFrameBase& frame, FileDialogs& dialogs, FileOptionDialogs& optionDialogs,
                               FileWindow& window, ClothExportWriters& writers)
    : m_frame(frame), m_dialogs(dialogs), m_optionDialogs(optionDialogs), m_window(window), m_writers(writers)
{
}

QString FileDispatcher::PathSettingsOrganisation()
{
    return ProductInfo::Instance().GetSettingsOrganisation();
}

void FileDispatcher::CollectGarmentTextureImages(std::set<Image*>& images)
{
    // The cloth's lists and the editor's: either may hold pieces the other
    // does not yet.
    Library& library = Library::Instance();
    if (ClothController* cloth = library.GetClothController()) {
        cloth->GetPatterns().CollectTextureImages(images);
        cloth->GetSeamLinePairs().CollectStitchTextureImages(images);
    }
    if (PatternEditor* editor = library.FindPatternEditor()) {
        editor->GetPatterns().CollectTextureImages(images);
        editor->GetSeamLinePairs().CollectStitchTextureImages(images);
    }
}

bool FileDispatcher::CopyTextureFilesToFolder(const QString& folder, const std::set<Image*>& images)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDir target(folder);
    bool ok = true;
    // Pictures shared by several images are copied once.
    std::map<QString, QFileInfo> copies;
    for (Image* image : images) {
        if (image == nullptr)
            continue;
        const QString source = image->GetPath();
        auto copy = copies.find(source);
        if (copy == copies.end()) {
            const QFileInfo from(source);
            if (source.isEmpty() || !from.isFile())
                continue;
            const QString to = target.absoluteFilePath(from.fileName());
            if (QFileInfo(to).canonicalFilePath() != from.canonicalFilePath()) {
                // A copy that fails half way must not leave a damaged picture
                // where a good one of that name was.
                const QString aside = to + QStringLiteral(".part");
                QFile::remove(aside);
                if (!QFile::copy(source, aside)) {
                    ok = false;
                    continue;
                }
                QFile::remove(to);
                if (!QFile::rename(aside, to)) {
                    QFile::remove(aside);
                    ok = false;
                    continue;
                }
            }
            copy = copies.emplace(source, QFileInfo(to)).first;
        }
        // The garment now refers to the copy.
        image->SetFile(copy->second.absoluteFilePath(), copy->second.lastModified());
    }
    return ok;
}

void FileDispatcher::SetDockTitlesForFile(FileCode code, const QString& path)
{
    const FileType* type = FindFileType(code);
    const DockTitle dock = type != nullptr ? type->dockTitle : DockTitle::None;
    QString name;
    GetFileName(path, name);
    if (dock == DockTitle::Pattern || dock == DockTitle::Both)
        m_window.SetPatternDockTitle(name);
    if (dock == DockTitle::Avatar || dock == DockTitle::Both)
        m_window.SetAvatarDockTitle(name);
}

void FileDispatcher::SetFrameDockTitlesForFile(FileCode code, const QString& path)
{
    // A project holds its garment inside: no garment file is current after it.
    if (code == kFileCodeProject)
        Library::Instance().GetRecentFileInfo(Library::kRecentGarment).SetFile(QStringLiteral("NULL"));
    SetDockTitlesForFile(code, path);
}

View3DBase* FileDispatcher::Scene()
{
    return m_frame.GetScene3D();
}

PatternEditor* FileDispatcher::Editor()
{
    View2DBase* view = m_frame.GetView2D();
    return view != nullptr ? view->GetEditor() : nullptr;
}
