// Fabric bodies as fabric files and garment files store them, and the .fab
// and .zfab files.
#include "PatternEditor/Fabric/Fabric.h"

#include "Common/FileCloser.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/ZipUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <set>

namespace Tandrel {

namespace {

// Garment versions at which the stored fabric body changed.
constexpr uint32_t kGarmentNameVersion = 202;
// From this version up to the face block version, the body ends with the front texture's width,
// height and angle. Version 206 still has value 10 ahead of them, version 207 no longer does.
constexpr uint32_t kGarmentTailVersion = 206;
constexpr uint32_t kGarmentNoValue10Version = 207;
constexpr uint32_t kGarmentFaceBlockVersion = 217;
constexpr uint32_t kGarmentTwoFlagsVersion = 220;

// Fabric-file versions at which the body changed.
constexpr uint32_t kFabNoValue10Version = 2;
// Version 3 stores one flag that stands for both back and side, version 4 one for each. Older
// files have the front's aspect lock in that place and a texture tail at the end.
constexpr uint32_t kFabFaceBlockVersion = 3;
constexpr uint32_t kFabTwoFlagsVersion = 4;

// Files of programs older than 0.3.14 were opened in text mode.
bool IsBinaryProgramVersion(uint32_t major, uint32_t minor, uint32_t patch)
{
    return major >= 2 || minor >= 3 || patch >= 14;
}

// The 3D view's timer stops while a fabric file is read.
class InteractionPause {
public:
    // Uses the frame without a check, so the caller must have ruled out null. The destructor
    // resumes the view on every way out of the load; copying is barred because each copy would
    // resume it once more.
    explicit InteractionPause(MainFrameBase* frame) : m_frame(frame) { m_frame->PauseInteraction(); }
    ~InteractionPause() { m_frame->ResumeInteraction(); }
    InteractionPause(const InteractionPause&) = delete;
    InteractionPause& operator=(const InteractionPause&) = delete;

private:
    MainFrameBase* m_frame;
};

// The temporary folders of a .zfab load, removed when the load ends. Only
// the extracted pictures that the loaded fabric shows stay, since its
// textures reload them from there; the folder's other files go.
class ZFabLoadFolders {
public:
    ZFabLoadFolders() = default;
    ~ZFabLoadFolders()
    {
        for (const QString& folder : m_folders) {
            // Both sides are compared as canonical paths, since the same folder can be spelled in
            // several ways, for instance through a link or a relative part.
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            const auto keptHere = [&](const QString& kept) { return QFileInfo(kept).canonicalPath() == canonical; };
            if (std::none_of(m_kept.begin(), m_kept.end(), keptHere)) {
                RemoveFolderTree(folder);
                continue;
            }
            for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                    QDir::Hidden | QDir::System)) {
                // A folder with a kept picture stays, and so do its subfolders: QFile::remove
                // deletes files but not directories.
                if (!m_kept.contains(entry.canonicalFilePath()))
                    QFile::remove(entry.filePath());
            }
        }
    }
    ZFabLoadFolders(const ZFabLoadFolders&) = delete;
    ZFabLoadFolders& operator=(const ZFabLoadFolders&) = delete;

    void Add(const QString& folder)
    {
        if (!folder.isEmpty())
            m_folders.push_back(folder);
    }
    void Keep(const QString& file)
    {
        // The canonical path of a file that does not exist is empty, so a picture missing on disk
        // keeps no folder alive.
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!canonical.isEmpty())
            m_kept.push_back(canonical);
    }

private:
    QStringList m_folders;
    QStringList m_kept;
};

using OwnedStream = std::unique_ptr<FILE, FileCloser>;

// A stream that ended or failed inside a record.
bool StreamFailed(FILE* file)
{
    // The end-of-file flag is set only once a read runs past the end, so a body that stops exactly
    // at the last byte does not count as failed.
    return std::feof(file) != 0 || std::ferror(file) != 0;
}

bool ReadPhysicalBlock(FILE* file, PatternPhysicalProperty& property, bool withValue10)
{
    // Reads into a copy and assigns it only when every value has arrived, so a block cut short
    // leaves the property as it was. Starting from a copy also keeps the values the file does not
    // hold.
    PatternPhysicalProperty read(property);
    if (!ReadString(file, read.m_PresetName))
        return false;
    // The values have no tags and are known only by their place, so WritePhysical must walk the
    // same order. Index 0 is an unsigned integer, all others are floats.
    for (int index : PatternPhysicalProperty::kFabricOrder) {
        const bool ok = index == 0 ? ReadU32(file, read.m_Reserved0) : ReadF32(file, *read.FloatValue(index));
        if (!ok)
            return false;
    }
    if (withValue10 && !ReadF32(file, read.m_Reserved10))
        return false;
    property = read;
    return true;
}

}  // namespace

// ---- Bodies ------------------------------------------------------------------------

bool Fabric::WriteBody(FILE* file) const
{
    // The order name, two flags, faces, physical values is what ReadBody expects of a version 4
    // file. A change here needs a new file version and a branch there.
    if (file == nullptr)
        return false;
    WriteString(file, GetName());
    WriteBool(file, m_useBack);
    WriteBool(file, m_useSide);
    WriteFaces(file);
    WritePhysical(file);
    // The single results are not looked at above; a failed write leaves the stream's error flag
    // set, which this one check finds.
    return std::ferror(file) == 0;
}

bool Fabric::WritePhysical(FILE* file) const
{
    bool ok = WriteString(file, m_PresetName);
    for (int index : kFabricOrder)
        ok = ok && (index == 0 ? WriteU32(file, m_Reserved0) : WriteF32(file, *FloatValue(index)));
    return ok;
}

bool Fabric::ReadPhysical(FILE* file, uint32_t version)
{
    // Passing the fabric itself as its base class means that only the physical values are
    // replaced, not the name, flags or faces.
    return ReadPhysicalBlock(file, *this, version < kFabNoValue10Version);
}

bool Fabric::ReadPhysicalFromGarment(FILE* file, uint32_t version)
{
    return ReadPhysicalBlock(file, *this, version < kGarmentNoValue10Version);
}

// Fills this fabric step by step, so a false result can leave it half read. ReadFabricFile
// therefore calls it on a temporary one.
bool Fabric::ReadBody(FILE* file, const QString& searchFolder, uint32_t version)
{
    if (file == nullptr)
        return false;
    QString storedName;  // the fabric keeps its own name
    if (!ReadString(file, storedName))
        return false;
    bool useBack = false;
    bool useSide = false;
    bool frontLocked = false;
    // Files older than version 3 reach the last branch: both face flags stay false and the one
    // stored flag is the front's aspect lock, kept until the faces have been read.
    if (version >= kFabTwoFlagsVersion) {
        if (!ReadBool(file, useBack) || !ReadBool(file, useSide))
            return false;
    } else if (version == kFabFaceBlockVersion) {
        if (!ReadBool(file, useBack))
            return false;
        useSide = useBack;
    } else if (!ReadBool(file, frontLocked)) {
        return false;
    }
    m_useBack = useBack;
    m_useSide = useSide;
    ReadFaces(file, searchFolder, static_cast<int>(version), true, useBack, useSide);
    // ReadFaces is called for its effect alone, so the state of the stream has to tell whether the
    // faces were cut short.
    if (StreamFailed(file))
        return false;
    if (version < kFabFaceBlockVersion)
        GetFaceMaterial(kFront)->SetAspectRatioLocked(frontLocked);
    if (!ReadPhysical(file, version))
        return false;
    // Comes last because the old texture tail stands behind the physical values in the file, and a
    // missing stored size is replaced from the picture that ReadFaces has brought in.
    if (version < kFabFaceBlockVersion) {
        float width = 0.0f;
        float height = 0.0f;
        float angle = 0.0f;
        if (!ReadF32(file, width) || !ReadF32(file, height) || !ReadF32(file, angle))
            return false;
        ApplyOldTextureTail(width, height, angle);
    }
    return true;
}

void Fabric::ApplyOldTextureTail(float width, float height, float angle)
{
    FaceMaterial* front = GetFaceMaterial(kFront);
    // One zero is enough to discard all three values: 0 by 50 at 30 degrees becomes the picture's
    // size at angle 0, or 0 by 0 without a picture.
    if (width == 0.0f || height == 0.0f) {
        // No stored size: the picture's own size on the cloth, at its
        // resolution, or nothing without a picture.
        const Texture* texture = front->GetTexture(Texture::kBaseColor);
        const bool hasPicture = texture != nullptr && texture->GetImage() != nullptr;
        const vec2 size = hasPicture ? texture->GetSizeMm() : vec2(0.0f, 0.0f);
        width = size.x;
        height = size.y;
        angle = 0.0f;
    }
    front->SetTextureSize(vec2(width, height));
    SetFrontTextureAngle(angle);
}

bool Fabric::ReadFromGarment(FILE* file, const QString& searchFolder, uint32_t version)
{
    if (file == nullptr)
        return false;
    // Versions before 202 hold neither name nor flags, so the defaults set here stand for what
    // such a garment leaves out. They also mean that a failed read does not bring the former state
    // back.
    InitDefaults();
    if (version >= kGarmentNameVersion) {
        QString name;
        if (!ReadString(file, name))
            return false;
        Element::SetName(name);
    }
    bool useBack = false;
    bool useSide = false;
    bool frontLocked = false;
    // A version 210 body, for example, has the name, the lock flag, the faces, the physical values
    // without value 10 and the texture tail. Version 218 has one flag for back and side and no
    // tail.
    if (version >= kGarmentTwoFlagsVersion) {
        if (!ReadBool(file, useBack) || !ReadBool(file, useSide))
            return false;
    } else if (version >= kGarmentFaceBlockVersion) {
        if (!ReadBool(file, useBack))
            return false;
        useSide = useBack;
    } else if (version >= kGarmentNameVersion && !ReadBool(file, frontLocked)) {
        return false;
    }
    m_useBack = useBack;
    m_useSide = useSide;
    ReadFaces(file, searchFolder, static_cast<int>(version), false, useBack, useSide);
    if (StreamFailed(file))
        return false;
    if (version >= kGarmentNameVersion && version < kGarmentFaceBlockVersion)
        GetFaceMaterial(kFront)->SetAspectRatioLocked(frontLocked);
    if (!ReadPhysicalFromGarment(file, version))
        return false;
    if (version >= kGarmentTailVersion && version < kGarmentFaceBlockVersion) {
        float width = 0.0f;
        float height = 0.0f;
        float angle = 0.0f;
        if (!ReadF32(file, width) || !ReadF32(file, height) || !ReadF32(file, angle))
            return false;
        GetFaceMaterial(kFront)->SetTextureSize(vec2(width, height));
        SetFrontTextureAngle(angle);
    }
    return true;
}

// ---- Fabric files ----------------------------------------------------------------------

bool Fabric::SaveZFab(const QString& path)
{
    Library& library = Library::Instance();
    if (library.GetMainFrame() == nullptr)
        return false;

    // The fabric file's name is the entry name inside the archive; it is
    // written in a fresh private folder so that no file of the user's is
    // touched on the way.
    const QString workFolder = CreateRandomTempFolder();
    if (workFolder.isEmpty())
        return false;
    const QString fabPath = workFolder + GetFileNameFromPath(ReplaceFileExtension(path, QStringLiteral("fab")));
    // Every exit after this point has to go through finish, or the work folder stays behind on
    // disk.
    const auto finish = [&workFolder](bool result) {
        RemoveFolderTree(workFolder);
        return result;
    };
    {
        OwnedStream fab(OpenFileByMode(fabPath, "wb"));
        if (!fab)
            return finish(false);
        const bool written = WriteI32(fab.get(), static_cast<int32_t>(kFabricFileVersion)) && WriteBody(fab.get());
        // The stream is released before it is closed, so that its owner does not close it again.
        // Closing by hand gives the result of the last flush, and the archive needs the complete
        // file on disk.
        if (!written || std::fclose(fab.release()) != 0)
            return finish(false);
    }

    // The fabric file must be first in the list, because LoadZFab takes the first extracted file
    // as the fabric. Pictures that no longer exist are left out, and two images with one path are
    // packed once.
    QStringList files{fabPath};
    std::set<Image*> images;
    CollectTextureImages(images);
    for (const Image* image : images) {
        const QString& imagePath = image->GetPath();
        if (QFileInfo::exists(imagePath) && !files.contains(imagePath))
            files.push_back(imagePath);
    }
    // The archive is built beside the fabric file and becomes the body of
    // the header, which replaces the target only once it is complete.
    const QString zipPath = workFolder + QStringLiteral("body.zip");
    if (!CreateZipArchive(zipPath, files))
        return finish(false);

    const FaceMaterial* front = GetFaceMaterial(kFront);
    const Texture* texture = front->GetTexture(Texture::kBaseColor);
    const QString texturePath = texture != nullptr ? texture->GetFilePath() : QString();
    const bool recolour = texture != nullptr && texture->GetImage() != nullptr
                          && texture->GetImage()->IsColorAdjusted();
    const std::unique_ptr<QPixmap> swatch = Library::MakeFabricSwatch(texturePath, front->GetColor(), recolour);
    if (!swatch || swatch->isNull())
        return finish(false);

    FileHeader header(path, kHeaderAccessQFile, kFileTypeFAB, QStringLiteral("w"));
    header.SetThumbnail(*swatch);
    if (!header.SetBodyFromFile(zipPath) || !header.Write())
        return finish(false);
    library.GetRecentFileInfo(Library::kRecentFabric).SetFile(path);
    return finish(true);
}

bool Fabric::Load(const QString& path)
{
    MainFrameBase* frame = Library::Instance().GetMainFrame();
    if (frame == nullptr)
        return false;
    const InteractionPause pause(frame);
    // Lower case, so that "ZFAB" and "zfab" load alike; any other extension is refused.
    const QString extension = GetFileExtension(path).toLower();
    if (extension == QStringLiteral("fab"))
        return LoadFab(path);
    if (extension == QStringLiteral("zfab"))
        return LoadZFab(path);
    return false;
}

bool Fabric::LoadFab(const QString& path)
{
    FileHeader header(path, kHeaderAccessStdio, kFileTypeFAB, QStringLiteral("r"));
    // A file with a valid header holds the fabric in its body. One without is read from its first
    // byte as a bare fabric record.
    if (header.IsValid()) {
        FILE* body = nullptr;
        if (!header.GetBodyFile(&body))
            return false;
        return ReadFabricFile(body, path);  // the header closes its stream
    }
    OwnedStream file(OpenFileByMode(path, "rb"));
    if (!file)
        return false;
    return ReadFabricFile(file.get(), path);
}

bool Fabric::LoadZFab(const QString& path)
{
    // Declared first so that it is destroyed last: the header and streams below are closed by
    // then, and an open file could keep its folder from being removed on Windows.
    ZFabLoadFolders folders;
    QString working;
    if (CopyToTempIfNotWritable(path, working))
        folders.Add(GetFolderPath(working));
    if (working.isEmpty())
        working = path;

    FileHeader header(working, kHeaderAccessQFile, kFileTypeZFAB, QStringLiteral("r"));
    QString archive = working;
    bool besideArchive = false;
    // With a header, the body is copied out to a temporary file that serves as the archive.
    // Without one, the working file itself is taken as the archive.
    if (header.IsValid()) {
        archive = MakeRandomTempFilePath(working);
        if (archive.isEmpty())
            return false;
        folders.Add(GetFolderPath(archive));
        QByteArray body;
        QFile out(archive);
        if (!header.ReadBody(body) || !out.open(QIODevice::ReadWrite | QIODevice::Truncate))
            return false;
        const bool written = out.write(body) == body.size();
        out.close();
        if (!written)
            return false;
        besideArchive = true;
    }

    QStringList files;
    QString folder;
    const bool extracted = ExtractZipArchive(archive, files, folder, !besideArchive);
    // An archive copied out of a header lies in a temporary folder that is already listed, so only
    // a separate extraction folder is added here.
    if (!besideArchive)
        folders.Add(folder);
    // If extraction fails and the file does not begin with the zip signature, the archive itself
    // is read as a plain fabric file.
    QString fabricFile = archive;
    if (extracted) {
        if (files.isEmpty())
            return false;
        fabricFile = files.front();
    } else if (char signature[2] = {0, 0}; ReadFileSignature(archive, signature) && signature[0] == 'P'
                                            && signature[1] == 'K') {
        // A damaged archive is no fabric file: its bytes would read as a
        // version from the future.
        std::fprintf(stderr, "Fabric::Load: the fabric archive is damaged (%s)\n", path.toLocal8Bit().constData());
        return false;
    }
    LocateFile(fabricFile);

    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    uint32_t build = 0;
    if (header.IsValid())
        header.GetVersion(major, minor, patch, build);
    OwnedStream file(OpenFileByMode(fabricFile, IsBinaryProgramVersion(major, minor, patch) ? "rb" : "r"));
    // Gets the user's path and not the extracted file's, since that path is remembered as the
    // fabric's file and in the recent list, and the temporary one may soon be gone.
    if (!file || !ReadFabricFile(file.get(), path))
        return false;
    std::set<Image*> images;
    CollectTextureImages(images);
    // Reached only after a successful load. On any earlier return nothing has been kept, and every
    // temporary folder is removed whole.
    for (const Image* image : images)
        folders.Keep(image->GetPath());
    return true;
}

bool Fabric::ReadFabricFile(FILE* file, const QString& path)
{
    int32_t stored = 0;
    if (!ReadI32(file, stored))
        return false;
    // As an unsigned number a negative version becomes very large, -1 for instance 4294967295, and
    // is turned away below like a file of a higher version.
    const auto version = static_cast<uint32_t>(stored);
    if (version > kFabricFileVersion) {
        ShowInformationMessage(QStringLiteral("Failed to load because this file was created by higher version."));
        return false;
    }
    // Read aside and taken over whole, so that a damaged file changes nothing.
    QString folder;
    GetFolderOfFile(path, folder);
    Fabric read;
    if (!read.ReadBody(file, folder, version)) {
        std::fprintf(stderr, "Fabric::Load: the fabric file is damaged (%s)\n", path.toLocal8Bit().constData());
        return false;
    }
    AdoptReadFabric(read);
    if (version < kFabFaceBlockVersion)
        UpdateUsers(false);
    // The path and the recent list change only after the fabric has been taken over, so a failed
    // load leaves both alone.
    m_filePath = path;
    Library::Instance().GetRecentFileInfo(Library::kRecentFabric).SetFile(path);
    return true;
}

void Fabric::AdoptReadFabric(Fabric& source)
{
    m_useBack = source.m_useBack;
    m_useSide = source.m_useSide;
    for (uint32_t side = kFront; side < kFaceCount; ++side)
        SetFaceMaterial(side, source.GetFaceMaterialOrNull(side));
    // The casts pick the base class's assignment, which copies the physical values only; assigning
    // whole fabrics would reach beyond them. The name is not taken over, in line with ReadBody,
    // which reads the stored one and drops it.
    static_cast<PatternPhysicalProperty&>(*this) = static_cast<const PatternPhysicalProperty&>(source);
}

}  // namespace Tandrel
