/*
 * Packs the current avatar into one container: it gathers the user's model, texture and accessory
 * files, has the library and avatar write their other parts to a temporary folder, zips the lot
 * and wraps the zip in a typed header. Two lists grow side by side, the paths to pack and the
 * records that name those files without folders. The part writers change the library's recent-file
 * entries, so these are copied first and put back right after the last part. Once the temporary
 * folder exists, each way out has to remove it.
 */
#include "GuiBase/AvatarStyleWriter.h"

#include "Avatar/Avatar.h"
#include "Common/AvatarStyleRecords.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace Tandrel {

namespace {

// The texture kinds whose images travel with the avatar.
constexpr int kPackedTextureKinds[] = {0, 1, 2, 3, 6};

// Records hold names without folders, for example "body.obj" for "D:/models/body.obj", since the
// user's folders mean nothing inside the archive.
QByteArray BareName(const QString& path)
{
    return GetFileNameFromPath(path).toLocal8Bit();
}

// An unset entry can be either empty or the literal text "NULL", so both are tested.
bool IsRecorded(const TRFileInfo& info)
{
    return info.GetFilePath() != QLatin1String("NULL") && !info.GetFilePath().isEmpty();
}

// Adds the model, the images its materials use and, for an .obj model, its material files.
void AddModelFiles(const QString& model, QStringList& members)
{
    members << model;
    // Several materials can share one image; the set packs it once.
    std::set<QString> images;
    std::map<uint32_t, MatShape*> shapes;
    Library::Instance().GetAvatar().CollectMatShapes(shapes);
    for (const auto& [id, shape] : shapes) {
        for (std::size_t m = 0; m < shape->GetMeshCount(); ++m) {
            const MatMesh* mesh = shape->GetMeshAt(m);
            const Material* material = mesh != nullptr ? mesh->GetMeshMaterial() : nullptr;
            if (material == nullptr)
                continue;
            for (const int kind : kPackedTextureKinds) {
                const Texture* texture = material->GetTexture(kind);
                // A material may name an image that is no longer on disk. It is left out, so the
                // archive is not asked for a missing file.
                if (texture != nullptr && QFileInfo::exists(texture->GetFilePath()))
                    images.insert(texture->GetFilePath());
            }
        }
    }
    for (const QString& image : images)
        members << image;
    if (!model.toLower().endsWith(QLatin1String(".obj")))
        return;
    // The material file named like the model is preferred: body.obj looks for body.mtl. Only if
    // that is absent are the folder's .mtl files all added, since one of them may belong to the
    // model.
    const QString mtl = ReplaceFileExtension(model, QStringLiteral("mtl"));
    if (QFileInfo::exists(mtl)) {
        members << mtl;
        return;
    }
    const QFileInfo modelInfo(model);
    for (const QFileInfo& file : QDir(modelInfo.absolutePath()).entryInfoList({QStringLiteral("*")}, QDir::Files)) {
        if (file.suffix().compare(QLatin1String("mtl"), Qt::CaseInsensitive) == 0)
            members << file.filePath();
    }
}

// An accessory and, for a shoe, its accessory map.
void AddAccessory(const TRFileInfo& info, bool withMap, QStringList& members, QByteArray& name)
{
    // Without a recorded accessory the name stays empty and nothing is packed.
    if (!IsRecorded(info))
        return;
    members << info.GetFilePath();
    if (withMap)
        members << ReplaceFileExtension(info.GetFilePath(), QStringLiteral("acc"));
    name = BareName(info.GetFilePath());
}

}  // namespace

// Works on the Library singleton's avatar. The target file is untouched until the archive is
// complete, so a failure before that leaves an earlier container as it was.
bool SaveAvatarStyleFile(const QString& path)
{
    Library& library = Library::Instance();
    Avatar& avatar = library.GetAvatar();
    if (!avatar.IsLoaded())
        return false;
    const QString extension = GetFileExtension(path).toLower();
    if (extension != QLatin1String("avt") && extension != QLatin1String("raze"))
        return false;
    // The container always ends in "avt": saving to anna.raze writes anna.avt beside it.
    const QString container = ReplaceFileExtension(path, QStringLiteral("avt"));

    // The parts made for the container live in a folder of their own, so no
    // file of the user's is replaced or removed on the way.
    const QString folder = CreateRandomTempFolder();
    if (folder.isEmpty())
        return false;
    // Joined without a separator, so this relies on the temporary folder's path ending in one.
    const QString base = folder + GetFileNameFromPath(container);
    // Names a part after the container: for anna.avt, part("pos") is anna.pos in the temporary
    // folder.
    const auto part = [&base](const char* suffix) { return ReplaceFileExtension(base, QLatin1String(suffix)); };
    // The common way out after the folder exists: it removes the folder and returns false, with a
    // message only when tell is set.
    const auto fail = [&folder](bool tell) {
        if (tell)
            ShowMessageBox(QCoreApplication::translate("AvatarStyle", "Failed to save AVT file"), kMessageWarning);
        RemoveFolderTree(folder);
        return false;
    };

    AvatarStyleRecords records;
    QStringList members;
    const TRFileInfo& model = library.GetRecentFileInfo(Library::kRecentAvatar);
    const QString recordPath = part("acs");
    if (IsRecorded(model)) {
        // Only the path is listed here. The record file itself is written further down, once the
        // names of the parts are known, and must exist before the archive is made.
        members << recordPath;
        AddModelFiles(model.GetFilePath(), members);
        records.m_model = BareName(model.GetFilePath());
    }
    AddAccessory(library.GetRecentFileInfo(Library::kRecentHair), false, members, records.m_accessories[0]);
    AddAccessory(library.GetRecentFileInfo(Library::kRecentShoe1), true, members, records.m_accessories[1]);
    AddAccessory(library.GetRecentFileInfo(Library::kRecentShoe2), true, members, records.m_accessories[2]);

    // The part writers note what they wrote in the records; those files are
    // gone again after packing, so the records keep naming the user's files.
    const Library::RecentFile partRecords[] = {Library::kRecentArrangement, Library::kRecentPan,
                                               Library::kRecentAvatarSize, Library::kRecentMeasures,
                                               Library::kRecentPose};
    // Copies, not references, because the writers below overwrite the library's own entries.
    std::vector<TRFileInfo> keptRecords;
    for (const Library::RecentFile record : partRecords)
        keptRecords.push_back(library.GetRecentFileInfo(record));
    const auto restoreRecords = [&] {
        for (std::size_t i = 0; i < keptRecords.size(); ++i)
            library.GetRecentFileInfo(partRecords[i]) = keptRecords[i];
    };
    // A part that could not be written is left out and its record name stays empty; the save goes
    // on without it.
    const auto addWritten = [&members](const QString& file, bool written, QByteArray& name) {
        if (written) {
            members << file;
            name = BareName(file);
        }
    };
    // Written when the user loaded an arrangement file or when arrangements exist without one.
    // Pans and measures follow the same rule.
    if (IsRecorded(library.GetRecentFileInfo(Library::kRecentArrangement)) || !library.GetArrangements().empty())
        addWritten(part("arr"), library.SaveArrangementFile(part("arr")), records.m_points);
    if (IsRecorded(library.GetRecentFileInfo(Library::kRecentPan)) || !library.GetPans().empty())
        addWritten(part("pan"), library.SavePanFile(part("pan")), records.m_boards);
    // Sizes need both a recorded size file and valid body data, unlike the parts above.
    if (IsRecorded(library.GetRecentFileInfo(Library::kRecentAvatarSize)) &&
        avatar.IsBodySpaceDataValid(avatar.GetBodySpace()))
        addWritten(part("avs"), avatar.SaveSizeFile(part("avs")), records.m_size);
    if (IsRecorded(library.GetRecentFileInfo(Library::kRecentMeasures)) || !avatar.GetMeasures().empty())
        addWritten(part("mea"), avatar.SaveMeasuresFile(part("mea")), records.m_measures);
    addWritten(part("pos"), avatar.SavePoseFile(part("pos")), records.m_pose);
    // Placed after the last part writer and before the first failure exit, so the entries are
    // restored whether or not the save succeeds.
    restoreRecords();

    const ImportSettings& settings = library.GetImportSettings();
    records.m_modelParameters = ModelImportParameters{
        settings.m_scale[0], settings.m_flags[0], settings.m_axes[0], settings.m_axisFlips[0]};
    records.m_properties = {avatar.GetSkinOffset(), avatar.GetStaticFriction(), avatar.GetKineticFriction()};
    QByteArray text;
    if (!records.Write(text))
        return fail(true);
    {
        // The inner scope closes the file, which flushes it to disk before the archive step reads
        // it. Comparing the written size catches a short write.
        QFile recordFile(recordPath);
        if (!recordFile.open(QIODevice::WriteOnly) || recordFile.write(text) != text.size())
            return fail(false);
    }

    const QString archive = folder + QStringLiteral("body.zip");
    if (!CreateZipArchive(archive, members))
        return fail(true);
    bool written = false;
    {
        // The header writes aside and replaces the container only when done.
        FileHeader header(container, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("w"));
        // Write is skipped when the archive could not be taken in as the body.
        written = header.SetBodyFromFile(archive) && header.Write();
    }
    if (!written)
        return fail(true);
    // Recorded only after success, with the path of the container actually written, not the one
    // passed in.
    library.GetRecentFileInfo(Library::kRecentAvatarStyle).SetFile(container);
    RemoveFolderTree(folder);
    return true;
}

}  // namespace Tandrel
