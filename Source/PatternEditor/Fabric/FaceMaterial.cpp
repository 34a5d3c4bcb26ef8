/*
 * Adds the placement of a texture on the cloth, its size, angle and aspect lock, to what the base
 * Material copies, reads and writes. Copying and reading hand the base its share and treat the
 * placement values separately. In a face block the placement precedes the material record, so
 * ReadPlacement and WriteFaceBlock must keep the same field order.
 */
#include "PatternEditor/Fabric/FaceMaterial.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"

namespace Tandrel {

FaceMaterial::FaceMaterial()
{
    InitDefaults();
}

FaceMaterial::~FaceMaterial() = default;

void FaceMaterial::InitDefaults()
{
    SetType(kElementTypeFaceMaterial);
    // The list gets the raw pointer already during construction, and the document's purge deletes
    // the object, so faces must be created with new.
    Library::Instance().GetMaterials().push_back(this);
    m_textureSize = vec2(1.0f, 1.0f);
    m_textureAngle = 0.0f;
    m_aspectRatioLocked = false;
}

void FaceMaterial::CopyFrom(const FaceMaterial* other, bool deep)
{
    if (!trAssert(other != nullptr, __FILE__, __LINE__))
        return;
    if (deep)
        CloneFrom(*other);
    else
        Material::CopyFrom(*other);
    m_textureAngle = other->m_textureAngle;
    m_textureSize = other->m_textureSize;
    m_aspectRatioLocked = other->m_aspectRatioLocked;
}

void FaceMaterial::SetDiffuseTexture(Texture* texture)
{
    if (texture == nullptr) {
        RemoveAllTextures();
        return;
    }
    // Lookups go by kind, so it is set before the texture is stored; this changes the caller's
    // object itself.
    texture->SetKind(Texture::kBaseColor);
    SetTexture(texture);
}

Texture* FaceMaterial::GetDiffuseTexture() const
{
    return GetTexture(Texture::kBaseColor);
}

void FaceMaterial::SetNormalMapTexture(Texture* texture)
{
    if (texture == nullptr) {
        RemoveTextures(Texture::kNormalMap);
        return;
    }
    texture->SetKind(Texture::kNormalMap);
    SetTexture(texture);
}

Texture* FaceMaterial::GetNormalMapTexture() const
{
    return GetTexture(Texture::kNormalMap);
}

void FaceMaterial::SetTextureIfAny(Texture* texture)
{
    if (texture != nullptr)
        SetTexture(texture);
}

void FaceMaterial::ReadPlacement(FILE* file)
{
    // The angle comes before the size in the stored block.
    ReadF32(file, m_textureAngle);
    ReadF32(file, m_textureSize.x);
    ReadF32(file, m_textureSize.y);
    ReadBool(file, m_aspectRatioLocked);
}

void FaceMaterial::Read(FILE* file, const QString& searchFolder, int version)
{
    // Version 216 goes straight to the material record and keeps the placement already held; 217
    // reads the placement first.
    if (version > 216)
        ReadPlacement(file);
    Material::Read(file, searchFolder, version);
}

void FaceMaterial::ReadFab(FILE* file, const QString& searchFolder, int version)
{
    if (version > 2)
        ReadPlacement(file);
    Material::ReadFab(file, searchFolder, version);
}

void FaceMaterial::WriteFaceBlock(FILE* file) const
{
    WriteF32(file, m_textureAngle);
    WriteF32(file, m_textureSize.x);
    WriteF32(file, m_textureSize.y);
    WriteBool(file, m_aspectRatioLocked);
    Material::Write(file);
}

}  // namespace Tandrel
