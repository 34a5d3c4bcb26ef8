#include "GuiBase/ProjectFileWriter.h"

#include "Avatar/Avatar.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/ProjectManifest.h"
#include "Common/ScopedTempFolder.h"
#include "Common/Utility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace Tandrel {

namespace {

const QString kNoPart = QStringLiteral("NULL");

// Adds the model file of a scene prop, and for an OBJ model its material
// files, to the members; false when the model file is gone.
bool AddScenePropFiles(const QString& modelPath, QStringList& members)
{
    if (!QFileInfo(modelPath).isFile())
        return false;
    members.append(modelPath);
    if (!modelPath.right(4).endsWith(QLatin1String(".obj"), Qt::CaseInsensitive))
        return true;
    const QString sameName = ReplaceFileExtension(modelPath, QStringLiteral("mtl"));
    if (QFileInfo(sameName).isFile()) {
        members.append(sameName);
        return true;
    }
    // Without a material file of its own name, every material file of its
    // folder goes along (the extension compared exactly).
    const QString folder = GetFolderPath(modelPath);
    const QStringList entries = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        if (GetFileExtension(entry) == QLatin1String("mtl") && entry.contains(QLatin1Char('.')))
            members.append(folder + entry);
    }
    return true;
}

}  // namespace

bool SaveProject(const QString& path, const QString& folder, const AvatarStyleWriter& writeAvatarStyle)
{
    Library& library = Library::Instance();
    const QString failure = QStringLiteral("Failed to save RAze file - ") + path;
    // The thumbnail is taken now, before any part changes the view.
    FileHeader header(path, kHeaderAccessQFile, kFileTypeRAZE, QStringLiteral("w"));
    const ScopedTempFolder work;
    if (!work.IsValid()) {
        ShowInformationMessage(failure);
        return false;
    }
    const auto memberPath = [&work, &path](const char* extension) {
        return work.GetPath() + ProjectPartFileName(path, QString::fromLatin1(extension));
    };
    bool ok = true;
    const QString manifestPath = memberPath("pwf");
    QStringList members{manifestPath};

    QString avatarPath = kNoPart;
    if (library.GetAvatar().IsLoaded()) {
        avatarPath = memberPath("avt");
        ok = writeAvatarStyle && writeAvatarStyle(avatarPath);
        members.append(avatarPath);
    }

    QString garmentPath = kNoPart;
    PatternEditor* editor = library.FindPatternEditor();
    MainFrameBase* frame = library.GetMainFrame();
    if (editor != nullptr && !editor->GetPatterns().empty()) {
        garmentPath = memberPath("zpac");
        const bool saved =
            frame != nullptr && frame->SaveZpac(garmentPath, ReplaceFileExtension(garmentPath, QStringLiteral("png")));
        ok = ok && saved;
        if (saved)
            frame->SetCurrentFileName(GetFileNameFromPath(garmentPath));
        members.append(garmentPath);
    }

    QString animationPath = kNoPart;
    AnimationController& motion = library.GetMotionController();
    if (motion.GetAnimationCount() > 0) {
        animationPath = memberPath("anm");
        // A motion that cannot be written leaves the project without it.
        if (motion.SaveAnimationFile(animationPath, true) && QFileInfo(animationPath).isFile())
            members.append(animationPath);
        else
            animationPath = kNoPart;
    }

    QString propNames;
    for (const auto& entry : library.GetScenePropFiles()) {
        const QString modelPath = entry.second.GetFilePath();
        if (!AddScenePropFiles(modelPath, members))
            continue;
        if (!propNames.isEmpty())
            propNames += QStringLiteral(", ");
        propNames += GetFileNameFromPath(modelPath);
    }
    if (propNames.isEmpty())
        propNames = kNoPart;

    // Nothing replaces the project unless every part due was written.
    if (!ok || !WriteProjectRecords(manifestPath, avatarPath, garmentPath, animationPath, propNames))
        return false;
    const QString zipPath = memberPath("zip");
    if (!CreateZipArchive(zipPath, members))
        return false;

    // The store of the remembered folders, where the project dialogs look.
    QSettings settings(ProductInfo::Instance().GetSettingsOrganisation(), QStringLiteral("Path"));
    settings.setValue(QStringLiteral("CurrentProjectFilePath"), folder);

    if (!header.SetBodyFromFile(zipPath) || !header.Write()) {
        ShowMessageBox(QStringLiteral("Failed to save RAze file"), kMessageWarning);
        return false;
    }
    if (!SaveProjectThumbnail(path))
        ShowMessageBox(QStringLiteral("Failed to save thumbnail image file"), kMessageWarning);
    return true;
}

}  // namespace Tandrel
