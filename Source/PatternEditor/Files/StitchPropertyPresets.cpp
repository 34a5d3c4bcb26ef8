// Stitch preset files: a ".STP" file is the common header, with a swatch as
// its thumbnail, around a zip that holds the ".ss" body and the pictures.
#include "PatternEditor/Sewing/StitchProperty.h"

#include "Common/FileCloser.h"
#include "Common/FileHeader.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/ZipUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>
#include <memory>

namespace Tandrel {
namespace {

// The body file version that old preset files without header stand for.
constexpr uint32_t kHeaderlessVersion = 83;
// Textures of a kind from here on are not part of a stitch picture.
constexpr int32_t kPictureKindLimit = 9;

QString StitchPresetText(const char* text) { return QCoreApplication::translate("StitchProperty", text); }

using FileHandle = std::unique_ptr<FILE, FileCloser>;

// A temporary folder of this run, removed with everything in it when the
// work is done.
class ScratchFolder {
public:
    ScratchFolder() : m_path(CreateRandomTempFolder()) {}
    ~ScratchFolder()
    {
        if (!m_path.isEmpty())
            RemoveFolderTree(m_path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

// The file of the last picture of the material: the picture the stitch is
// drawn with. Empty when it has none.
QString GetTexturePath(const Material* material)
{
    QString path;
    if (material == nullptr)
        return path;
    for (const Texture* texture : material->GetTextureList()) {
        if (texture != nullptr && texture->GetKind() < kPictureKindLimit && !texture->GetFilePath().isEmpty())
            path = texture->GetFilePath();
    }
    return path;
}

bool EndsWithCaseless(const QString& text, const char* tail) { return text.endsWith(QLatin1String(tail), Qt::CaseInsensitive); }

bool IsPicture(const QString& path)
{
    return EndsWithCaseless(path, ".png") || EndsWithCaseless(path, ".jpg") || EndsWithCaseless(path, ".bmp");
}

// The swatch the header shows, recoloured as the stitch shows its picture;
// a plain white one when the picture is missing.
QPixmap MakeThumbnail(const Material* front)
{
    QString imagePath;
    vec3 color(1.0f, 1.0f, 1.0f);
    bool recolour = false;
    if (front != nullptr) {
        if (const Texture* texture = front->GetTexture(Texture::kBaseColor))
            imagePath = texture->GetFilePath();
        color = front->GetColor();
        recolour = front->IsDesaturated();
    }
    if (const std::unique_ptr<QPixmap> swatch = Library::MakeStitchSwatch(imagePath, color, recolour))
        return *swatch;
    QPixmap plain(16, 16);
    plain.fill(Qt::white);
    return plain;
}

}  // namespace

bool StitchProperty::SavePreset(const QString& path) const
{
    // Everything is built in a private folder; the preset file is replaced
    // only by the header's own complete write.
    const ScratchFolder scratch;
    const QString bodyPath = scratch.Path().isEmpty()
                                 ? QString()
                                 : scratch.Path() + ReplaceFileExtension(GetFileNameFromPath(path), QStringLiteral("ss"));
    FileHandle body(bodyPath.isEmpty() ? nullptr : std::fopen(QFile::encodeName(bodyPath).constData(), "wb"));
    if (!body) {
        ShowInformationMessage(StitchPresetText("Failed to save Stitch Preset.(.ss)"));
        return false;
    }
    const bool written = WriteI32(body.get(), kRecordVersion) && Write(body.get());
    const bool closed = std::fclose(body.release()) == 0;
    if (!written || !closed) {
        ShowInformationMessage(StitchPresetText("Failed to save Stitch Preset.(.ss)"));
        return false;
    }

    QStringList files{bodyPath};
    QStringList pictures;
    // A stitch without a texture has no picture of its own to store.
    const QString texturePath = GetTexturePath(GetFaceMaterialOrNull(kFront));
    if (!texturePath.isEmpty())
        pictures.append(texturePath);
    AddImageVariantPaths(pictures);
    for (const QString& picture : pictures) {
        const QFileInfo info(picture);
        if (info.isFile() && info.isReadable() && !files.contains(picture))
            files.append(picture);
    }

    const QString archivePath = scratch.Path() + GetFileNameFromPath(path);
    if (!CreateZipArchive(archivePath, files)) {
        ShowInformationMessage(StitchPresetText("Failed to save stitch preset while compressing."));
        return false;
    }
    FileHeader header(path, kHeaderAccessQFile, kFileTypeSTP, QStringLiteral("w"));
    header.SetThumbnail(MakeThumbnail(GetFaceMaterialOrNull(kFront)));
    if (!header.SetBodyFromFile(archivePath) || !header.Write()) {
        ShowMessageBox(StitchPresetText("Failed to save stitch preset(.STP)"), kMessageWarning);
        return false;
    }
    return true;
}

bool StitchProperty::ReadOlderPresetBody(FILE* file, const QString& folder, uint32_t version)
{
    if (!ReadFrontMaterialChecked(file, folder, version))
        return false;
    float offset = 0.0f;
    float thickness = 0.0f;
    float length = 0.0f;
    float threadThickness = m_ThreadThickness;
    bool curvedCorner = false;
    if (!ReadF32(file, offset) || !ReadF32(file, thickness) || !ReadF32(file, length) ||
        (version >= 215 && !ReadF32(file, threadThickness)) || !ReadBool(file, curvedCorner))
        return false;
    float space = m_Space;
    int32_t face = m_Face;
    std::array<int32_t, kBlockWords> block = m_Block;
    if (version >= 212) {
        face = 1;
        if (!ReadF32(file, space) || (version >= 216 && !ReadI32(file, face)))
            return false;
        for (int32_t& word : block) {
            if (!ReadI32(file, word))
                return false;
        }
    }
    m_Offset = offset;
    m_Thickness = thickness;
    m_Length = length;
    m_ThreadThickness = threadThickness;
    m_CurvedCorner = curvedCorner;
    m_Period = length;
    if (version >= 212) {
        m_Space = space;
        m_Face = face;
        m_Block = block;
        m_Period = m_Length + m_Space;
    }
    return true;
}

bool StitchProperty::LoadPreset(const QString& path)
{
    // Every refusal is said once: the newer-version notice, or the failure.
    bool reported = false;
    const auto refuse = [&reported]() {
        if (!reported)
            ShowInformationMessage(StitchPresetText("Failed to load stitch preset"));
        reported = true;
        return false;
    };
    // The archive: the header's body copied aside, or the file itself for
    // the old presets without header.
    const ScratchFolder archiveFolder;
    QString archivePath = path;
    bool headerless = true;
    {
        FileHeader header(path, kHeaderAccessQFile);
        if (header.IsValid() && header.GetType() == kFileTypeSTP) {
            headerless = false;
            QByteArray bytes;
            if (archiveFolder.Path().isEmpty() || !header.ReadBody(bytes))
                return refuse();
            archivePath = archiveFolder.Path() + GetFileNameFromPath(path);
            QFile copy(archivePath);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush())
                return refuse();
        }
    }
    // An archive that cannot be opened loads nothing.
    if (!QFile(archivePath).open(QIODevice::ReadOnly))
        return refuse();

    QStringList files;
    QString folder;
    if (!ExtractZipArchive(archivePath, files, folder, true))
        refuse();

    QString image;
    for (const QString& file : files) {
        if (IsPicture(file)) {
            image = file;
            break;
        }
    }
    const QString imageFolder = image.isEmpty() ? folder : GetFolderPath(image);
    bool result = true;
    bool bodyRead = false;
    const QString fileName = GetFileNameFromPath(path);
    const QString presetName = fileName.left(fileName.size() - 4);
    for (const QString& file : files) {
        if (!EndsWithCaseless(file, ".ss"))
            continue;
        if (!image.isEmpty()) {
            const QString name = GetFileNameFromPath(image);
            SetImagePath(imageFolder + name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.') +
                         name.section(QLatin1Char('.'), -1));
        }
        FileHandle body(std::fopen(QFile::encodeName(file).constData(), "rb"));
        int32_t version = static_cast<int32_t>(kHeaderlessVersion);
        if (!body || (!headerless && !ReadI32(body.get(), version))) {
            result = false;
            continue;
        }
        if (version > kRecordVersion) {
            ShowInformationMessage(StitchPresetText("The STP file was made on the higher version of the software"));
            reported = true;
            result = false;
            continue;
        }
        const uint32_t v = version < 0 ? 0u : static_cast<uint32_t>(version);
        bool ok = false;
        if (v > 218) {
            ok = Read(body.get(), imageFolder, v);
        } else {
            QString typeName;
            ok = (headerless || v < 212 || ReadString(body.get(), typeName)) &&
                 ReadOlderPresetBody(body.get(), imageFolder, v);
            if (ok)
                m_TypeName = typeName;
        }
        if (!ok) {
            std::fprintf(stderr, "Stitch preset: the body of %s is damaged.\n", QFile::encodeName(path).constData());
            result = false;
            continue;
        }
        bodyRead = true;
        SetPresetName(presetName);
        if (m_TypeName.isEmpty())
            m_TypeName = presetName;
    }
    // An archive without a body holds no preset; a refused preset leaves no
    // pictures behind.
    if (!result || !bodyRead) {
        if (!folder.isEmpty())
            RemoveFolderTree(folder);
        return refuse();
    }
    ApplyTypeImage();
    Rebuild();
    Library::Instance().AddStitchPreset(*this);
    return true;
}

}  // namespace Tandrel
