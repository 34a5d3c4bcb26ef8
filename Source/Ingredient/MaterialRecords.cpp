// The material record of garment, stitch and fabric files, and MTL output.
#include "Ingredient/Material.h"

#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"

#include <cstdio>
#include <memory>

namespace Tandrel {

namespace {

// The smallest texture record of each form: an empty string field and the
// 56 bytes of values; two quotes and fourteen one-digit numbers.
constexpr uint64_t kMinBinaryTextureBytes = 4 + 56;
constexpr uint64_t kMinTextTextureBytes = 2 + 14 * 2;

void WriteColor(FILE* file, const vec4& color)
{
    WriteF32(file, color.x);
    WriteF32(file, color.y);
    WriteF32(file, color.z);
    WriteF32(file, color.w);
}

void ReadColor(FILE* file, vec4& color)
{
    ReadF32(file, color.x);
    ReadF32(file, color.y);
    ReadF32(file, color.z);
    ReadF32(file, color.w);
}

// The record's callers tell a damaged record by the stream's end-of-file
// state, as with a short read: a bad count sends the stream to its end.
void MarkStreamEnded(FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    std::fgetc(file);
}

}  // namespace

void Material::Write(FILE* file) const
{
    WriteColor(file, m_frontAmbient);
    WriteColor(file, m_backAmbient);
    WriteColor(file, m_frontDiffuse);
    WriteColor(file, m_backDiffuse);
    WriteColor(file, m_frontSpecular);
    WriteColor(file, m_backSpecular);
    WriteColor(file, m_frontEmission);
    WriteColor(file, m_backEmission);
    WriteF32(file, m_frontShininess);
    WriteF32(file, m_backShininess);
    WriteI32(file, m_blendSource);
    WriteI32(file, m_blendDestination);
    WriteColor(file, m_transparencyColor);
    WriteI32(file, m_transparencyMode);
    WriteF32(file, m_color.x);
    WriteF32(file, m_color.y);
    WriteF32(file, m_color.z);
    WriteF32(file, m_ambientFactor);
    WriteF32(file, m_diffuseFactor);
    WriteF32(file, 0.0f);
    WriteI32(file, static_cast<int32_t>(m_textures.size()));
    for (const Texture* texture : m_textures)
        texture->Write(file);
    WriteF32(file, m_desaturation ? 1.0f : 0.0f);
    WriteI32(file, m_bumpIntensity);
    WriteI32(file, m_shadowIntensity);
    WriteI32(file, m_shadowBrightness);
    WriteF32(file, static_cast<float>(m_bumpMode));
}

void Material::Read(FILE* file, const QString& searchFolder, int version)
{
    if (version <= 49)
        ReadText(file, searchFolder, version);
    else if (version <= 73)
        ReadBinary(file, searchFolder, version, false, kColorsOnly);
    else if (version <= 202)
        ReadBinary(file, searchFolder, version, false, kWithBaseColor);
    else
        ReadBinary(file, searchFolder, version, false, kAll);
}

void Material::ReadFab(FILE* file, const QString& searchFolder, int version)
{
    ReadBinary(file, searchFolder, version, true, kAll);
}

void Material::ReadReset(FILE* file, const QString& searchFolder, int version)
{
    InitDefaults();
    Read(file, searchFolder, version);
}

void Material::ReadBinary(FILE* file, const QString& searchFolder, int version, bool binaryTextures,
                          RecordFields fields)
{
    ReadColor(file, m_frontAmbient);
    ReadColor(file, m_backAmbient);
    ReadColor(file, m_frontDiffuse);
    ReadColor(file, m_backDiffuse);
    ReadColor(file, m_frontSpecular);
    ReadColor(file, m_backSpecular);
    ReadColor(file, m_frontEmission);
    ReadColor(file, m_backEmission);
    ReadF32(file, m_frontShininess);
    ReadF32(file, m_backShininess);
    ReadI32(file, m_blendSource);
    ReadI32(file, m_blendDestination);
    ReadColor(file, m_transparencyColor);
    ReadI32(file, m_transparencyMode);
    if (fields != kColorsOnly) {
        ReadF32(file, m_color.x);
        ReadF32(file, m_color.y);
        ReadF32(file, m_color.z);
        ReadF32(file, m_ambientFactor);
        ReadF32(file, m_diffuseFactor);
        float reserved = 0.0f;
        ReadF32(file, reserved);
    }
    int32_t count = 0;
    ReadI32(file, count);
    ReleaseTextures();
    // A count the rest of the file cannot hold is damage: read no further.
    if (count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinBinaryTextureBytes)) {
        MarkStreamEnded(file);
        return;
    }
    ReadTextures(file, searchFolder, version, binaryTextures, count);
    if (fields != kAll)
        return;

    float desaturation = m_desaturation ? 1.0f : 0.0f;
    float bumpMode = static_cast<float>(m_bumpMode);
    ReadF32(file, desaturation);
    ReadI32(file, m_bumpIntensity);
    ReadI32(file, m_shadowIntensity);
    ReadI32(file, m_shadowBrightness);
    ReadF32(file, bumpMode);
    m_desaturation = desaturation == 1.0f;
    m_bumpMode = bumpMode == 0.0f ? kBumpOff : (bumpMode == 1.0f ? kBumpGenerated : kBumpImage);
    RebuildAfterRead();
}

void Material::ReadText(FILE* file, const QString& searchFolder, int version)
{
    const ScopedCNumericLocale cLocale;
    std::fscanf(file,
                " Material: %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f "
                "%f %f %f %f %f %d %d %f %f %f %f %d\n",
                &m_frontAmbient.x, &m_frontAmbient.y, &m_frontAmbient.z, &m_frontAmbient.w, &m_backAmbient.x,
                &m_backAmbient.y, &m_backAmbient.z, &m_backAmbient.w, &m_frontDiffuse.x, &m_frontDiffuse.y,
                &m_frontDiffuse.z, &m_frontDiffuse.w, &m_backDiffuse.x, &m_backDiffuse.y, &m_backDiffuse.z,
                &m_backDiffuse.w, &m_frontSpecular.x, &m_frontSpecular.y, &m_frontSpecular.z, &m_frontSpecular.w,
                &m_backSpecular.x, &m_backSpecular.y, &m_backSpecular.z, &m_backSpecular.w, &m_frontEmission.x,
                &m_frontEmission.y, &m_frontEmission.z, &m_frontEmission.w, &m_backEmission.x, &m_backEmission.y,
                &m_backEmission.z, &m_backEmission.w, &m_frontShininess, &m_backShininess, &m_blendSource,
                &m_blendDestination, &m_transparencyColor.x, &m_transparencyColor.y, &m_transparencyColor.z,
                &m_transparencyColor.w, &m_transparencyMode);
    if (version <= 42) {
        // The opacity lived in the transparency colour's alpha.
        m_frontDiffuse.w = m_transparencyColor.w;
        m_transparencyColor.w = 1.0f;
        m_blendSource = 770;
        m_blendDestination = 771;
    }
    if (version <= 45 && m_frontAmbient.x == 0.4f && m_frontAmbient.y == 0.4f && m_frontAmbient.z == 0.4f
        && m_frontDiffuse.x == 0.65f && m_frontDiffuse.y == 0.65f && m_frontDiffuse.z == 0.65f) {
        m_frontDiffuse.x = 0.85f;
        m_frontDiffuse.y = 0.85f;
        m_frontDiffuse.z = 0.85f;
    }
    int count = 0;
    std::fscanf(file, " TextureCount: %d", &count);
    SkipLineEnd(file);
    ReleaseTextures();
    if (count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinTextTextureBytes)) {
        MarkStreamEnded(file);
        return;
    }
    ReadTextures(file, searchFolder, version, false, count);
}

void Material::ReadTextures(FILE* file, const QString& searchFolder, int version, bool binary, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        auto texture = std::make_unique<Texture>(file, searchFolder, version, binary, Texture::kPreviewWidth,
                                                 Texture::kPreviewHeight);
        // A picture that was not found, or got no GL texture, drops the slot.
        if (texture->GetImage() == nullptr || texture->GetImage()->GetGLTexture() < 0)
            continue;
        Texture* kept = texture.release();
        Library::Instance().AddTextureToList(kept);
        AddTexture(kept);
    }
}

void Material::RebuildAfterRead()
{
    // Both looks are made from the one base picture: it is decoded once.
    const Image::StepScope steps;
    if (m_desaturation) {
        if (Texture* base = GetTexture(Texture::kBaseColor))
            base->SetTextureColor(255, 255, 255, m_shadowIntensity, m_shadowBrightness, 0);
    }
    if (m_bumpMode == kBumpGenerated) {
        UpdateGeneratedNormalMap(m_bumpIntensity);
    } else if (m_bumpMode == kBumpImage) {
        if (const Texture* normal = GetTexture(Texture::kNormalMap))
            m_bumpImagePath = normal->GetFilePath();
    }
}

void Material::WriteMTL(FILE* file, bool specularFromTextures, bool opacityFromTextures, bool withBump,
                        bool nameOnly, std::set<QString>& referencedFiles) const
{
    const ScopedCNumericLocale cLocale;
    std::fprintf(file, "newmtl %s\n", ToLocal8Bit(GetName()).constData());
    std::fprintf(file, "Ka %f %f %f\n", m_frontAmbient.x, m_frontAmbient.y, m_frontAmbient.z);
    std::fprintf(file, "Kd %f %f %f\n", m_frontDiffuse.x, m_frontDiffuse.y, m_frontDiffuse.z);
    std::fprintf(file, "Ks %f %f %f\n", m_frontSpecular.x, m_frontSpecular.y, m_frontSpecular.z);
    std::fprintf(file, "Ns %f\n", m_frontShininess);
    std::fputs("illum 2\n", file);
    if (m_transparencyMode == kOpacity)
        std::fprintf(file, "d %f\n", GetOpacity());
    for (const Texture* texture : m_textures)
        texture->WriteMTLMaps(file, withBump, nameOnly, referencedFiles);
    if (!specularFromTextures && !opacityFromTextures)
        return;

    // Sorted, each file once; the slots that name their own map line are left out.
    std::set<QString> specular;
    std::set<QString> opacity;
    for (const Texture* texture : m_textures) {
        const QString path = texture->GetFilePath();
        if (path.isEmpty())
            continue;
        if (specularFromTextures)
            specular.insert(path);
        if (opacityFromTextures && texture->GetImage()->GetBPP() == 32)
            opacity.insert(path);
    }
    for (const Texture* texture : m_textures) {
        if (texture->GetKind() == Texture::kSpecular)
            specular.erase(texture->GetFilePath());
        if (texture->GetKind() == Texture::kOpacity)
            opacity.erase(texture->GetFilePath());
    }
    const auto writeMaps = [&](const std::set<QString>& paths, const char* keyword) {
        for (const QString& path : paths) {
            referencedFiles.insert(path);
            const QString name = nameOnly ? GetFileNameFromPath(path) : path;
            std::fprintf(file, "%s %s\n", keyword, ToLocal8Bit(name).constData());
        }
    };
    writeMaps(specular, "map_Ks");
    writeMaps(opacity, "map_d");
}

}  // namespace Tandrel
