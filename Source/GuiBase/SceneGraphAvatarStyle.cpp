#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Common/AvatarStyleRecords.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace Tandrel {

namespace {

// A record file is one line of short names; anything larger is not one.
constexpr qint64 kMaxRecordFileBytes = 1 << 20;

// Said for every style that cannot be unpacked or read, so that a damaged
// file never looks as if it had opened.
constexpr const char* kUnreadableStyle = "Failed to read the avatar style file.";

QString StyleText(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text);
}

// folder + name, or "NULL" after the part's message when no file is found.
QString ResolvePart(const QByteArray& name, const QString& folder, const char* missingMessage, bool keepUnresolved)
{
    if (name == "NULL")
        return QStringLiteral("NULL");
    QString path = folder + QString::fromLocal8Bit(name);
    if (!ResolveFilePath(path)) {
        ShowInformationMessage(StyleText(missingMessage));
        return keepUnresolved ? folder + QString::fromLocal8Bit(name) : QStringLiteral("NULL");
    }
    return path;
}

// The part is there and is not already the file its record names.
bool IsNewPart(const QString& path, Library::RecentFile record)
{
    const QFileInfo file(path);
    return path != QLatin1String("NULL") && file.exists() &&
           !Library::Instance().GetRecentFileInfo(record).IsSameFile(file);
}

}  // namespace

bool SceneGraph::LoadAvatarStyle(const QString& path, bool add, bool quietPose)
{
    QString work = path;
    QString copyFolder;
    if (CopyToTempIfNotWritable(path, work) && work != path)
        copyFolder = work;
    const auto cleanUp = [&copyFolder] {
        if (!copyFolder.isEmpty())
            RemoveFolderTree(copyFolder);
    };

    QString archive = work;
    QString bodyFolder;
    {
        FileHeader header(work, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("r"));
        if (header.IsValid()) {
            QByteArray body;
            const QString bodyPath = MakeRandomTempFilePath(work);
            QFile bodyFile(bodyPath);
            if (bodyPath.isEmpty() || !header.ReadBody(body) || !bodyFile.open(QIODevice::ReadWrite) ||
                bodyFile.write(body) != body.size()) {
                if (!bodyPath.isEmpty())
                    RemoveFolderTree(bodyPath);
                ShowInformationMessage(StyleText(kUnreadableStyle));
                cleanUp();
                return false;
            }
            bodyFile.close();
            archive = bodyPath;
            bodyFolder = bodyPath;
        }
    }

    QStringList files;
    QString folder;
    QString recordPath = archive;
    char signature[2] = {0, 0};
    if (ReadFileSignature(archive, signature) && signature[0] == 'P' && signature[1] == 'K') {
        // A headed body is unpacked into its own folder, a bare archive
        // into a fresh one.
        const bool besideBody = !bodyFolder.isEmpty();
        if (!ExtractZipArchive(archive, files, folder, !besideBody) || files.isEmpty()) {
            if (!besideBody && !folder.isEmpty())
                RemoveFolderTree(folder);
            if (!bodyFolder.isEmpty())
                RemoveFolderTree(bodyFolder);
            ShowInformationMessage(StyleText(kUnreadableStyle));
            cleanUp();
            return false;
        }
        recordPath = files.front();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    }

    AvatarStyleRecords records;
    {
        QFile recordFile(recordPath);
        if (!LocateFile(recordPath) || !recordFile.open(QIODevice::ReadOnly) ||
            recordFile.size() > kMaxRecordFileBytes) {
            ShowInformationMessage(StyleText(kUnreadableStyle));
            cleanUp();
            return false;
        }
        const AvatarStyleRecords::ReadResult result = records.Read(recordFile.readAll());
        if (result != AvatarStyleRecords::ReadResult::kRead) {
            ShowInformationMessage(AvatarStyleRecords::MessageFor(result));
            cleanUp();
            return false;
        }
    }

    const QString model = ResolvePart(records.m_model, folder, "Invalid Avatar file path.", false);
    const QString hair = ResolvePart(records.m_accessories[0], folder, "Invalid Avatar Hair file path.", false);
    const QString leftShoe = ResolvePart(records.m_accessories[1], folder, "Invalid Avatar Left Shoe file path.", false);
    const QString rightShoe =
        ResolvePart(records.m_accessories[2], folder, "Invalid Avatar Right Shoe file path.", false);
    const QString size = ResolvePart(records.m_size, folder, "Invalid Avatar Size file path.", true);
    const QString boards = ResolvePart(records.m_boards, folder, "Invalid Arrangement Bounding Volume file path.", true);
    const QString points = ResolvePart(records.m_points, folder, "Invalid Arrangement Point file path.", true);
    const QString pose = ResolvePart(records.m_pose, folder, "Invalid Pose file path.", true);
    const QString measures = records.m_version > 1 && records.m_measures != "NULL"
                                 ? folder + QString::fromLocal8Bit(records.m_measures)
                                 : QStringLiteral("NULL");

    Library& library = Library::Instance();
    // A style never names another style as its model: that would load itself.
    if (model == QLatin1String("NULL") || !QFileInfo::exists(model) || model.toLower().endsWith(QLatin1String(".avt")) ||
        library.GetRecentFileInfo(Library::kRecentAvatar).IsSameFile(QFileInfo(model))) {
        ShowMessageBox(StyleText("No Avatar!!!"), kMessageWarning);
        cleanUp();
        return false;
    }

    const ModelImportParameters& p = records.m_modelParameters;
    LoadAvatar(model, p.m_scale, p.m_autoUnit, p.m_axes[0], p.m_axes[1], p.m_axes[2], p.m_negate[0], p.m_negate[1],
               p.m_negate[2], add);
    library.GetRecentFileInfo(Library::kRecentAvatar).SetFile(model);
    if (MainFrameBase* frame = library.GetMainFrame())
        frame->SyncAvatarEditorSelection(model, hair, leftShoe);
    Avatar& avatar = library.GetAvatar();
    avatar.SetSkinOffset(records.m_properties[0]);
    avatar.SetStaticFriction(records.m_properties[1]);
    avatar.SetKineticFriction(records.m_properties[2]);

    const std::pair<const QString*, Library::RecentFile> accessories[] = {
        {&hair, Library::kRecentHair}, {&leftShoe, Library::kRecentShoe1}, {&rightShoe, Library::kRecentShoe2}};
    for (const auto& [file, record] : accessories) {
        if (IsNewPart(*file, record)) {
            LoadAccessory(*file, p.m_scale, p.m_autoUnit, p.m_axes[0], p.m_axes[1], p.m_axes[2], p.m_negate[0],
                          p.m_negate[1], p.m_negate[2]);
            library.GetRecentFileInfo(record).SetFile(*file);
        }
    }
    if (IsNewPart(size, Library::kRecentAvatarSize)) {
        avatar.LoadSizeFile(size, true);
        library.GetRecentFileInfo(Library::kRecentAvatarSize).SetFile(size);
    }
    if (IsNewPart(boards, Library::kRecentPan)) {
        library.LoadPanFile(boards, false);
        library.GetRecentFileInfo(Library::kRecentPan).SetFile(boards);
    }
    if (IsNewPart(points, Library::kRecentArrangement)) {
        library.LoadArrangementFile(points, false);
        library.GetRecentFileInfo(Library::kRecentArrangement).SetFile(points);
    }
    if (IsNewPart(pose, Library::kRecentPose)) {
        if (library.GetMainFrame() != nullptr && library.GetMainFrame()->GetScene3D() != nullptr)
            LoadAvatarMotion(pose, false, quietPose, add);
        library.GetRecentFileInfo(Library::kRecentPose).SetFile(pose);
    }
    if (IsNewPart(measures, Library::kRecentMeasures)) {
        avatar.LoadMeasuresFile(measures, false);
        library.GetRecentFileInfo(Library::kRecentMeasures).SetFile(measures);
    }
    library.GetRecentFileInfo(Library::kRecentAvatarStyle).SetFile(path);
    cleanUp();
    if (m_camera != nullptr)
        m_camera->SetFrontView(3000.0f);
    return true;
}

}  // namespace Tandrel
