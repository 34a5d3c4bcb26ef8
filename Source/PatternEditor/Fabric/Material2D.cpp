/*
 * Keeps the face materials of a cloth in slots by side and passes copying and file access on to
 * them. Slots change through SetFaceMaterial and ReleaseSlot, which keep the reference counts in
 * step with the pointers. Lookups through GetFaceMaterial fall back to the front face, while
 * copying, writing and image collection work on the slots themselves and so see which are empty.
 */
#include "PatternEditor/Fabric/Material2D.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"

namespace Tandrel {

Material2D::Material2D()
{
    SetFaceMaterial(kFront, new FaceMaterial);
}

Material2D& Material2D::operator=(const Material2D& other)
{
    // Without this test a self-assignment would clone each face's textures from the very face
    // being overwritten.
    if (&other != this)
        CopyFrom(&other, true);
    return *this;
}

Material2D::~Material2D()
{
    ReleaseSlots();
}

void Material2D::UpdateTextureCoordinates(uint32_t) {}

void Material2D::UpdateRenderBuffers(uint32_t) {}

void Material2D::ReleaseSlot(uint32_t faceSide)
{
    FaceMaterial*& slot = m_faces[faceSide];
    if (slot == nullptr)
        return;
    FaceMaterial* released = slot;
    // The slot is emptied before the count drops, so it never points at a face this set no longer
    // holds.
    slot = nullptr;
    released->MinusRefer();
}

void Material2D::ReleaseSlots()
{
    for (uint32_t side = 0; side < kFaceCount; ++side)
        ReleaseSlot(side);
}

FaceMaterial* Material2D::GetFaceMaterial(uint32_t faceSide) const
{
    FaceMaterial* material = GetFaceMaterialOrNull(faceSide);
    // Side 1 without a back face and side 7 both give the front face; the result is null only when
    // the front slot is empty too.
    return material != nullptr ? material : m_faces[kFront];
}

FaceMaterial* Material2D::GetFaceMaterialOrNull(uint32_t faceSide) const
{
    return faceSide < kFaceCount ? m_faces[faceSide] : nullptr;
}

void Material2D::SetFaceMaterial(uint32_t faceSide, FaceMaterial* material)
{
    if (faceSide >= kFaceCount)
        return;
    // Counted before the old one is released: storing the face already
    // there must not pass its count through 0.
    if (material != nullptr)
        material->PlusRefer();
    ReleaseSlot(faceSide);
    m_faces[faceSide] = material;
}

Texture* Material2D::GetFaceTextureOfKind(int kind, uint32_t faceSide) const
{
    const FaceMaterial* material = GetFaceMaterial(faceSide);
    return material != nullptr ? material->GetTexture(kind) : nullptr;
}

Texture* Material2D::GetFaceTexture(uint32_t faceSide)
{
    return GetFaceTextureOfKind(Texture::kBaseColor, faceSide);
}

bool Material2D::HasDistinctBack() const
{
    // Compares pointers, not values: a separate back object with the same values as the front
    // still counts as distinct.
    return m_faces[kBack] != nullptr && m_faces[kBack] != m_faces[kFront];
}

void Material2D::CollectTextureImages(std::set<Image*>& images) const
{
    for (const FaceMaterial* face : m_faces) {
        if (face == nullptr)
            continue;
        for (int kind : {Texture::kBaseColor, Texture::kNormalMap}) {
            const Texture* texture = face->GetTexture(kind);
            if (texture != nullptr && texture->GetImage() != nullptr)
                images.insert(texture->GetImage());
        }
    }
}

void Material2D::CopyFrontFrom(Material* material)
{
    FaceMaterial* front = m_faces[kFront];
    // The base class copy is named explicitly, so the front face keeps its own texture size, angle
    // and lock.
    if (material != nullptr && front != nullptr)
        front->Material::CopyFrom(*material);
}

void Material2D::CopyFrom(const Material2D* other, bool deep)
{
    if (!trAssert(other != nullptr, __FILE__, __LINE__))
        return;
    for (uint32_t side = 0; side < kFaceCount; ++side) {
        const FaceMaterial* source = other->m_faces[side];
        if (source == nullptr) {
            ReleaseSlot(side);
            continue;
        }
        if (m_faces[side] == nullptr)
            SetFaceMaterial(side, new FaceMaterial);
        m_faces[side]->CopyFrom(source, deep);
    }
}

void Material2D::WriteFaces(FILE* file) const
{
    // An empty slot leaves no mark in the file, so whoever calls ReadFaces must know from
    // elsewhere which blocks follow.
    for (const FaceMaterial* face : m_faces) {
        if (face != nullptr)
            face->WriteFaceBlock(file);
    }
}

void Material2D::ReadFaces(FILE* file, const QString& searchFolder, int version, bool fabricFile, bool readBack,
                           bool readSide)
{
    // Emptying all slots first leaves the sides that are not wanted empty, and other holders of
    // the old faces keep them unchanged.
    ReleaseSlots();
    const bool wanted[kFaceCount] = {true, readBack, readSide};
    for (uint32_t side = 0; side < kFaceCount; ++side) {
        if (!wanted[side])
            continue;
        auto* face = new FaceMaterial;
        SetFaceMaterial(side, face);
        if (fabricFile)
            face->ReadFab(file, searchFolder, version);
        else
            face->Read(file, searchFolder, version);
    }
}

void Material2D::ReadFrontMaterial(FILE* file, const QString& searchFolder, int version)
{
    FaceMaterial* front = m_faces[kFront];
    if (!trAssert(front != nullptr, __FILE__, __LINE__))
        return;
    // Unlike ReadFaces, this reads into the existing front face, so other holders of it see the
    // new values.
    front->ReleaseTextures();
    front->ReadReset(file, searchFolder, version);
}

void Material2D::ReadFrontLock(FILE* file)
{
    FaceMaterial* front = m_faces[kFront];
    if (!trAssert(front != nullptr, __FILE__, __LINE__))
        return;
    // Starts from the current lock, so the face keeps it if the read stores nothing.
    bool locked = front->IsAspectRatioLocked();
    ReadBool(file, locked);
    front->SetAspectRatioLocked(locked);
}

void Material2D::ReadFrontMaterialAndLock(FILE* file, const QString& searchFolder, int version)
{
    ReadFrontMaterial(file, searchFolder, version);
    ReadFrontLock(file);
}

}  // namespace Tandrel
