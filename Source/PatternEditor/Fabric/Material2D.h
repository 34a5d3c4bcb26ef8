#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>

namespace Tandrel {

class FaceMaterial;
class Image;
class Material;
class Texture;

// The three face materials of a cloth, by face side (0 front, 1 back, 2
// side), each slot holding one count on its face material. A missing back or
// side face reads as the front face. Fabrics and stitch properties are
// Material2Ds.
//
// Copies never share face materials: copying gives the target face objects
// of its own (a shallow copy shares only their textures). A face material is
// held by several sets only when it was stored in them with SetFaceMaterial.
class Material2D {
public:
    static constexpr uint32_t kFront = 0;
    static constexpr uint32_t kBack = 1;
    static constexpr uint32_t kSide = 2;
    static constexpr uint32_t kFaceCount = 3;

    // A new front face and no back or side face.
    Material2D();
    Material2D(const Material2D&) = delete;
    // A deep copy of the other's faces (own textures).
    Material2D& operator=(const Material2D& other);
    virtual ~Material2D();

    // Stitch classes recompute their texture coordinates and render buffers.
    virtual void UpdateTextureCoordinates(uint32_t faceSide);
    virtual void UpdateRenderBuffers(uint32_t faceSide);

    // The face material of the side, the front one when the side has none
    // (or is not a side).
    FaceMaterial* GetFaceMaterial(uint32_t faceSide) const;
    // The slot itself; null when empty or not a side.
    FaceMaterial* GetFaceMaterialOrNull(uint32_t faceSide) const;
    // Releases the old face material and stores this one with a count (null
    // empties the slot).
    void SetFaceMaterial(uint32_t faceSide, FaceMaterial* material);
    Texture* GetFaceTextureOfKind(int kind, uint32_t faceSide) const;
    // The base colour texture of the side's face material.
    virtual Texture* GetFaceTexture(uint32_t faceSide);
    bool HasDistinctBack() const;
    // The base colour and normal-map pictures of every face.
    void CollectTextureImages(std::set<Image*>& images) const;

    // The material's values into the front face, its textures shared.
    void CopyFrontFrom(Material* material);
    // Face by face: an existing face material is overwritten in place (its
    // other holders see the change), a missing one is made; a face the other
    // lacks is released. The other must exist.
    void CopyFrom(const Material2D* other, bool deep);

    // One face block for each face present, front, back, side.
    void WriteFaces(FILE* file) const;
    // Fresh face materials read from the file: the front always, the back
    // and side when asked; fabric files and garment files have their own
    // version scales.
    void ReadFaces(FILE* file, const QString& searchFolder, int version, bool fabricFile, bool readBack,
                   bool readSide);
    // Old garment layouts that stored only the front material.
    void ReadFrontMaterial(FILE* file, const QString& searchFolder, int version);
    void ReadFrontLock(FILE* file);
    void ReadFrontMaterialAndLock(FILE* file, const QString& searchFolder, int version);

private:
    void ReleaseSlot(uint32_t faceSide);
    void ReleaseSlots();

    std::array<FaceMaterial*, kFaceCount> m_faces = {nullptr, nullptr, nullptr};
};

}  // namespace Tandrel
