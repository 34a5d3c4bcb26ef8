// The document's textures and materials: loading, MTL records, texture-slot
// changes of face materials, the searches behind them and the stitch presets.
#include "Ingredient/Library/Library.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/ColorByte.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/PictureDecoder.h"
#include "Common/ProductInfo.h"
#include "Common/TRAssert.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/Image.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/MtlMaterial.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "Ingredient/GL/TextureColorChangeHelper.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <algorithm>
#include <cstring>
#include <set>

namespace Tandrel {

namespace {

// The three builders are process-wide and shared by all documents. The operations below test a
// builder before calling it and finish without an undo record when none is set.
Library::FaceTextureRecordBuilder& FaceTextureBuilder()
{
    static Library::FaceTextureRecordBuilder builder;
    return builder;
}

Library::MaterialParameterRecordBuilder& MaterialParameterBuilder()
{
    static Library::MaterialParameterRecordBuilder builder;
    return builder;
}

Library::MeshTextureRecordBuilder& MeshTextureBuilder()
{
    static Library::MeshTextureRecordBuilder builder;
    return builder;
}

// The text must be a source string of the "Library" translation context. The path takes the place
// of %s after translation; a text without %s is shown as it is.
void ShowImageMessage(const char* text, const QString& path)
{
    ShowInformationMessage(QCoreApplication::translate("Library", text).replace(QStringLiteral("%s"), path));
}

}  // namespace

void Library::SetFaceTextureRecordBuilder(FaceTextureRecordBuilder builder)
{
    FaceTextureBuilder() = std::move(builder);
}

void Library::SetMaterialParameterRecordBuilder(MaterialParameterRecordBuilder builder)
{
    MaterialParameterBuilder() = std::move(builder);
}

void Library::SetMeshTextureRecordBuilder(MeshTextureRecordBuilder builder)
{
    MeshTextureBuilder() = std::move(builder);
}

// ---- Loading ------------------------------------------------------------------------------

Texture* Library::LoadTexture(const QString& path, const QString& searchFolder)
{
    // The unique_ptr owns the texture until it has proved usable, so a picture without an image or
    // with a negative GL name is destroyed on the early return and never enters the document's
    // list.
    auto texture = std::make_unique<Texture>(path, searchFolder, Texture::kPreviewWidth, Texture::kPreviewHeight);
    if (texture->GetImage() == nullptr || texture->GetImage()->GetGLTexture() < 0)
        return nullptr;
    Texture* loaded = texture.release();
    m_textures.push_back(loaded);

    // The folder and the recent file are recorded only after a successful load, so a failed path
    // does not become the place where the next dialog opens.
    QString folder;
    GetFolderOfFile(path, folder);
    // Where the texture rows' file dialogs look first.
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    settings.setValue(QStringLiteral("LastLoadedTextureImageFilePath"), folder);

    GetRecentFileInfo(kRecentTexture).SetFile(path);
    return loaded;
}

// Returns false when no picture was reloaded. Otherwise it works from materials to previews to
// fabric thumbnails, and appends the fabrics whose front picture changed to frontChanged without
// clearing it first.
bool Library::ReloadChangedTextures(std::vector<Fabric*>& frontChanged)
{
    std::vector<Image*> reloaded;
    GetImages().ReloadChanged(reloaded);
    if (reloaded.empty())
        return false;
    // A reloaded picture is plain again, whatever look it showed: the files
    // tell which textures showed one of them, derived looks included.
    std::set<QString> changedFiles;
    for (const Image* image : reloaded)
        changedFiles.insert(image->GetPath());
    // Compares file paths rather than image pointers, since a derived look may have an image of
    // its own but still names the same file.
    const auto showsChangedFile = [&changedFiles](const Texture* texture) {
        return texture != nullptr && texture->GetImage() != nullptr && changedFiles.contains(texture->GetFilePath());
    };
    // Every material of the document, fabric faces, stitches and scene
    // objects alike, derives its looks again from the new content. The list
    // is copied: deriving may purge and so change the document's lists.
    const std::vector<Material*> materials(GetMaterials().begin(), GetMaterials().end());
    for (Material* material : materials) {
        if (material == nullptr)
            continue;
        const std::vector<Texture*>& textures = material->GetTextureList();
        // The search through the material's texture list is finished before the refresh starts, so
        // the refresh may change that list without disturbing an iteration.
        if (std::any_of(textures.begin(), textures.end(), showsChangedFile))
            material->RefreshDerivedTextures();
    }
    // The texture list is read only now, after the materials have derived their looks, so the loop
    // runs over the textures that remain.
    for (Texture* texture : GetTextures()) {
        if (showsChangedFile(texture))
            texture->RefreshPreview();
    }
    for (int index = 0; index < GetFabricCount(); ++index) {
        Fabric* fabric = GetFabric(index);
        if (fabric == nullptr || !showsChangedFile(fabric->GetFaceTexture(Material2D::kFront)))
            continue;
        fabric->UpdateThumbnail();
        frontChanged.push_back(fabric);
    }
    return true;
}

// Returns a new material that is also entered in m_materials. Maps that are unnamed or fail to
// load are left out, so the result may have no texture at all.
Material* Library::CreateMaterialFromMtl(const MtlMaterial& record, bool singleTexture)
{
    auto* material = new Material;
    material->CloneFrom(record.m_material);
    struct Map {
        const QString& name;
        int kind;
    };
    // The order decides which map wins when singleTexture is set: the first one that loads becomes
    // the base color and the rest are ignored. With an ambient map that fails and a diffuse map
    // that loads, the diffuse picture is taken and specular and opacity are not tried. The entries
    // refer to the record's strings, so the record must outlive the array.
    const Map maps[] = {
        {record.m_ambientMap, Texture::kAmbient},
        {record.m_diffuseMap, Texture::kDiffuse},
        {record.m_specularMap, Texture::kSpecular},
        {record.m_opacityMap, Texture::kOpacity},
    };
    for (const Map& map : maps) {
        if (map.name.isEmpty())
            continue;
        Texture* texture = LoadTexture(map.name, record.m_folder);
        if (texture == nullptr)
            continue;
        texture->SetKind(singleTexture ? static_cast<int>(Texture::kBaseColor) : map.kind);
        material->AddTexture(texture);
        if (singleTexture)
            break;
    }
    m_materials.push_back(material);
    return material;
}

// ---- Texture slots ----------------------------------------------------------------------

bool Library::SetMaterialsTextureSlot(const std::vector<FaceMaterial*>& changed,
                                      const std::vector<FaceMaterial*>& unchanged, const QString& path,
                                      bool recordUndo, std::vector<Texture*>& previous, std::vector<Texture*>& added,
                                      int slot, uint32_t side)
{
    // On return previous and added run parallel to changed: entry i belongs to face i, and
    // previous holds null where the slot was empty. The unchanged faces are not altered here; they
    // are only handed to the undo builder.
    if (changed.empty() && unchanged.empty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    Texture* texture = LoadTexture(path, QString());
    if (texture == nullptr)
        return false;
    texture->SetKind(slot);
    // All faces are tested before the first one is altered, so a null entry refuses the call
    // without leaving some faces switched and others not.
    for (const FaceMaterial* material : changed) {
        if (!trAssert(material != nullptr, kLibrarySource, AssertionCode::LibraryTextureTargetMaterial))
            return false;
    }

    previous.clear();
    added.clear();
    // The former textures are gathered, and counted for undo, in a pass of their own before
    // SetTexture replaces them. A material listed twice therefore reports its true former texture
    // both times.
    for (const FaceMaterial* material : changed) {
        Texture* former = material->GetTexture(slot);
        previous.push_back(former);
        if (recordUndo && former != nullptr)
            former->PlusRefer();
    }
    for (FaceMaterial* material : changed) {
        material->SetTexture(texture);
        // One count is taken per face, not per texture: three changed faces give the new texture
        // three extra counts. The loops that hand the counts back run over the same lists and so
        // match one for one.
        if (recordUndo)
            texture->PlusRefer();
        added.push_back(texture);
    }

    if (recordUndo) {
        PatternEditor* editor = FindPatternEditor();
        const FaceTextureRecordBuilder& build = FaceTextureBuilder();
        UnReFunction* record =
            editor != nullptr && build ? build(editor, changed, unchanged, previous, added, slot, side) : nullptr;
        // From here the record answers for the counts taken above, so this path must return before
        // they are given back.
        if (record != nullptr) {
            editor->PushUndo(record);
            return true;
        }
        // Nobody keeps the record's counts: give them back.
        for (Texture* former : previous) {
            if (former != nullptr)
                former->MinusRefer();
        }
        for (Texture* taken : added)
            taken->MinusRefer();
        // Must follow the loops above, because a texture still holding a record's count would not
        // be seen as unreferenced.
        DeleteUnreferencedTextures();
        return true;
    }
    // Reached only without undo, as both outcomes of the undo branch have returned.
    std::vector<Fabric*> fabrics;
    FindFabricsByMaterials(std::vector<Material*>(changed.begin(), changed.end()), fabrics);
    for (Fabric* fabric : fabrics)
        fabric->UpdateThumbnail();
    return true;
}

bool Library::SetMaterialsTexture(const std::vector<FaceMaterial*>& changed,
                                  const std::vector<FaceMaterial*>& unchanged, const QString& path, bool recordUndo,
                                  std::vector<Texture*>& previous, std::vector<Texture*>& added, uint32_t side)
{
    return SetMaterialsTextureSlot(changed, unchanged, path, recordUndo, previous, added, Texture::kBaseColor, side);
}

// Sorts the faces of one side by whether the slot already shows this path, then leaves the change
// to SetMaterialsTextureSlot. The paths are compared as plain strings, so two spellings of one
// file count as different. One fabric without a face material on that side refuses the whole call
// before anything changes.
bool Library::SetFabricsTexture(const QString& path, const std::vector<Fabric*>& fabrics, int slot, uint32_t side)
{
    std::vector<FaceMaterial*> changed;
    std::vector<FaceMaterial*> unchanged;
    for (Fabric* fabric : fabrics) {
        FaceMaterial* material = fabric != nullptr ? fabric->GetFaceMaterial(side) : nullptr;
        if (!trAssert(material != nullptr, kLibrarySource, AssertionCode::LibraryFabricFaceMaterial))
            return false;
        const Texture* current = material->GetTexture(slot);
        if (current == nullptr || current->GetFilePath() != path)
            changed.push_back(material);
        else
            unchanged.push_back(material);
    }
    // Each fabric lands in one of the two lists, so both are empty only when no fabric was given.
    // That counts as success here, whereas SetMaterialsTextureSlot would return false.
    if (changed.empty() && unchanged.empty())
        return true;
    // A picture that does not load changes no face and must not be reported
    // as applied.
    std::vector<Texture*> previous;
    std::vector<Texture*> added;
    return SetMaterialsTextureSlot(changed, unchanged, path, true, previous, added, slot, side);
}

// sides[i] names the face of fabrics[i], so the lists must have equal length. A fabric may appear
// twice to cover two of its faces.
void Library::RemoveFabricsTexture(const std::vector<Fabric*>& fabrics, int kind, const std::vector<uint32_t>& sides)
{
    if (fabrics.empty())
        return;
    if (!trAssert(sides.size() == fabrics.size(), kLibrarySource, AssertionCode::LibraryRemoveTextureSides))
        return;
    std::vector<Material*> materials;
    std::vector<std::unique_ptr<Material>> before;
    for (size_t i = 0; i < fabrics.size(); ++i) {
        FaceMaterial* material = fabrics[i] != nullptr ? fabrics[i]->GetFaceMaterial(sides[i]) : nullptr;
        if (!trAssert(material != nullptr, __FILE__, __LINE__))
            return;
        materials.push_back(material);
        before.push_back(std::make_unique<Material>(*material));
    }
    // Removal waits until every face has been checked and copied. A missing face thus stops the
    // call with nothing removed, and a face listed twice has two copies that both still hold the
    // texture.
    for (Material* material : materials)
        material->RemoveTextures(kind);
    for (Fabric* fabric : fabrics)
        fabric->UpdateThumbnail();
    RefreshFabricList();

    PatternEditor* editor = FindPatternEditor();
    const MaterialParameterRecordBuilder& build = MaterialParameterBuilder();
    // The copies are moved only when the builder is really called. If it is not, before still owns
    // them and the clear below releases them.
    UnReFunction* record = editor != nullptr && build ? build(editor, materials, std::move(before), 0) : nullptr;
    if (record != nullptr) {
        editor->PushUndo(record);
        return;
    }
    // Without a record the copies go, and with them their texture counts.
    before.clear();
    // The copies must be gone first, since their counts would keep the removed textures in use.
    DeleteUnreferencedTextures();
}

// Returns false when no listed mesh has a material with a texture of this kind. Removal works per
// material, so meshes that were not listed but share one are changed too.
bool Library::RemoveMeshesTexture(const std::vector<MatMesh*>& meshes, int kind)
{
    std::vector<Material*> materials;
    for (MatMesh* mesh : meshes) {
        Material* material = mesh != nullptr ? mesh->GetMeshMaterial() : nullptr;
        // Meshes often share a material; listing it once gives it one copy and one removal.
        if (material != nullptr && material->GetTexture(kind) != nullptr &&
            std::find(materials.begin(), materials.end(), material) == materials.end())
            materials.push_back(material);
    }
    if (materials.empty())
        return false;
    // Every mesh that draws one of the materials loses the texture's
    // coordinate set, listed or not.
    std::vector<MatMesh*> drawing;
    // Keeps each mesh once, which matters below: on a second visit the saved channels would be
    // those already stripped, and undo would receive the wrong earlier state.
    const auto addDrawing = [&materials, &drawing](MatMesh* mesh) {
        if (mesh != nullptr &&
            std::find(materials.begin(), materials.end(), mesh->GetMeshMaterial()) != materials.end() &&
            std::find(drawing.begin(), drawing.end(), mesh) == drawing.end())
            drawing.push_back(mesh);
    };
    for (MatMesh* mesh : meshes)
        addDrawing(mesh);
    for (MatShape* shape : m_renderShapes) {
        // The null test sits in the loop condition, so an empty shape entry simply yields no
        // rounds.
        for (size_t i = 0; shape != nullptr && i < shape->GetMeshCount(); ++i)
            addDrawing(shape->GetMeshAt(i));
    }

    // The copies keep the removed textures alive for undo.
    std::vector<std::unique_ptr<Material>> before;
    for (const Material* material : materials)
        before.push_back(std::make_unique<Material>(*material));
    std::vector<std::vector<int32_t>> channelsBefore;
    for (MatMesh* mesh : drawing) {
        // Saved before the removal and in step with drawing, so channelsBefore[i] belongs to
        // drawing[i].
        channelsBefore.push_back(mesh->GetTextureChannels());
        mesh->RemoveTextureChannels(kind);
    }
    // Comes last because the choice of materials and their copies both depend on the textures
    // still being in place.
    for (Material* material : materials)
        material->RemoveTexturesOfKindOnly(kind);

    PatternEditor* editor = FindPatternEditor();
    const MeshTextureRecordBuilder& build = MeshTextureBuilder();
    UnReFunction* record = editor != nullptr && build
                               ? build(editor, materials, std::move(before), drawing, std::move(channelsBefore))
                               : nullptr;
    if (record != nullptr) {
        editor->PushUndo(record);
        return true;
    }
    before.clear();
    DeleteUnreferencedTextures();
    return true;
}

// ---- Searches ---------------------------------------------------------------------------

void Library::CollectAllFabrics(std::set<Fabric*>& fabrics)
{
    // Joins three sources: the document's fabric list, the editor's patterns and the cloth's
    // patterns. The set drops repeats, so a fabric reached by several ways appears once.
    fabrics.clear();
    for (Fabric* fabric : *m_fabricList) {
        if (fabric != nullptr)
            fabrics.insert(fabric);
    }
    const auto addPatternFabric = [&fabrics](Pattern* pattern) {
        if (pattern == nullptr)
            return;
        if (Fabric* fabric = pattern->GetFabric())
            fabrics.insert(fabric);
        // A print's fabric is its own and no fabric list holds it.
        for (Transformer* child : pattern->GetChildren()) {
            const auto* shape = dynamic_cast<const FabricShape2D*>(child);
            if (shape != nullptr && shape->HasFabric())
                fabrics.insert(shape->GetFabric());
        }
    };
    if (PatternEditor* editor = FindPatternEditor()) {
        // Children that are not patterns become null in the cast, and addPatternFabric skips null.
        for (Transformer* child : editor->GetChildren())
            addPatternFabric(dynamic_cast<Pattern*>(child));
    }
    if (GetGarmentCloth() != nullptr) {
        for (Pattern* pattern : GetGarmentCloth()->GetPatterns())
            addPatternFabric(pattern);
    }
}

// Matches by address, so a copy of a face material with equal values finds no owner. The set must
// hold no null, as its entries are used untested.
Fabric* Library::FindMaterialOwner(const std::set<Fabric*>& fabrics, const Material* material)
{
    if (material == nullptr)
        return nullptr;
    for (Fabric* fabric : fabrics) {
        for (uint32_t side = 0; side < Material2D::kFaceCount; ++side) {
            if (fabric->GetFaceMaterial(side) == material)
                return fabric;
        }
    }
    return nullptr;
}

// The result need not line up with the materials. One without an owner is skipped, and a fabric
// whose front and back are both given appears twice.
void Library::FindFabricsByMaterials(const std::vector<Material*>& materials, std::vector<Fabric*>& fabrics)
{
    fabrics.clear();
    std::set<Fabric*> all;
    CollectAllFabrics(all);
    for (const Material* material : materials) {
        if (Fabric* owner = FindMaterialOwner(all, material))
            fabrics.push_back(owner);
    }
}

// ---- Stitch presets -----------------------------------------------------------------------

void Library::AddStitchPreset(const StitchProperty& preset)
{
    // The name is the key: a preset whose name is already listed is dropped, and the listed one
    // keeps its values.
    const bool listed = std::any_of(m_stitchPresets.begin(), m_stitchPresets.end(), [&preset](const StitchProperty& p) {
        return p.GetPresetName() == preset.GetPresetName();
    });
    if (!listed)
        m_stitchPresets.push_back(preset);
}

// Builds a strip of ten copies of the shrunken, tinted stitch picture. An empty path or an absent
// file gives null silently, while a file that fails to decode also shows a message.
std::unique_ptr<QPixmap> Library::MakeStitchSwatch(const QString& imagePath, const vec3& color, bool recolour)
{
    if (imagePath.isEmpty() || !QFile::exists(imagePath))
        return nullptr;
    const PictureDecoder::Result decoded = PictureDecoder::DecodeFile(imagePath, PictureDecoder::Detection::Content);
    switch (decoded.status) {
    case PictureDecoder::Status::Decoded:
        break;
    case PictureDecoder::Status::Missing:
    case PictureDecoder::Status::UnknownFormat:
        ShowImageMessage(QT_TRANSLATE_NOOP("Library", "Unsupported Image File Type (%s)"), imagePath);
        return nullptr;
    case PictureDecoder::Status::TooLarge:
    case PictureDecoder::Status::Unreadable:
        ShowInformationMessage(decoded.message);
        return nullptr;
    default:
        ShowImageMessage(QT_TRANSLATE_NOOP("Library", "Image Loading Error!"), imagePath);
        return nullptr;
    }
    // The image made below uses this bitmap's memory without copying it, so converted must stay
    // alive as long as that image is read.
    const FreeImageBitmap converted(FreeImage_ConvertTo32Bits(decoded.bitmap.get()));
    if (!converted) {
        ShowImageMessage(QT_TRANSLATE_NOOP("Library", "Image Loading Error!"), imagePath);
        return nullptr;
    }
    // FreeImage stores the bottom row first and QImage expects the top row first; without the flip
    // the stitch would appear upside down.
    FreeImage_FlipVertical(converted.get());
    int width = static_cast<int>(FreeImage_GetWidth(converted.get()));
    int height = static_cast<int>(FreeImage_GetHeight(converted.get()));
    // Blue, green, red, alpha: ARGB32 in memory on little-endian machines.
    const QImage picture(FreeImage_GetBits(converted.get()), width, height,
                         static_cast<qsizetype>(FreeImage_GetPitch(converted.get())), QImage::Format_ARGB32);
    // Shrinks to a tenth only if both sides exceed 10, so neither can reach 0: 200 by 40 becomes
    // 20 by 4, 11 by 11 becomes 1 by 1, and 300 by 8 keeps its size.
    if (width > 10 && height > 10) {
        width /= 10;
        height /= 10;
    }
    QImage scaled = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    const int32_t size = static_cast<int32_t>(scaled.sizeInBytes());
    const int32_t pitch = static_cast<int32_t>(scaled.bytesPerLine());
    if (recolour) {
        // A separate copy of the pixels serves as the source, because the helper is given the
        // scaled image itself as the target.
        const std::vector<uint8_t> source(scaled.constBits(), scaled.constBits() + size);
        TextureColorChangeHelper helper(source.data(), scaled.bits(), size, width, height, pitch, 32);
        helper.ChangeColor(255, 255, 255, 0, 0, false);
    }
    // The components are reversed to match the byte order of a pixel, so index c below means the
    // same channel in tint and in pixel.
    const int tint[3] = {ColorByte(color.z), ColorByte(color.y), ColorByte(color.x)};  // blue, green, red
    for (int row = 0; row < height; ++row) {
        uint8_t* pixel = scaled.scanLine(row);
        for (int column = 0; column < width; ++column, pixel += 4) {
            // Multiplies each color byte by the tint and leaves alpha alone. White takes the tint
            // itself, and a byte of 200 under a tint of 128 gives 25600 / 255 = 100. Fully
            // transparent pixels are set to 0 so that no hidden color remains in them.
            for (int c = 0; c < 3; ++c)
                pixel[c] = pixel[3] == 0 ? 0 : static_cast<uint8_t>(std::clamp(tint[c] * pixel[c] / 255, 0, 255));
        }
    }
    // A new QImage starts with undefined pixels, so the loop has to write every byte. It does: ten
    // copies of width * 4 bytes fill exactly one row of width * 10 pixels. A picture 25 wide was
    // cut to 2 and yields a strip 20 wide.
    QImage strip(width * 10, height, QImage::Format_ARGB32);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = scaled.constScanLine(row);
        uint8_t* target = strip.scanLine(row);
        for (int repeat = 0; repeat < 10; ++repeat)
            std::memcpy(target + repeat * rowBytes, source, rowBytes);
    }
    return std::make_unique<QPixmap>(QPixmap::fromImage(strip));
}

}  // namespace Tandrel
