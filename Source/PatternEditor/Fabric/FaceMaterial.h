#pragma once

#include "Ingredient/Material.h"
#include "Math/vec2.h"

#include <QString>
#include <cstdio>

namespace Tandrel {

class Texture;

// The render material of one face of a cloth (front, back or cut edge),
// element type 36: a Material that also knows how large one repetition of
// its texture is on the cloth (millimetres), at what angle the texture lies,
// and whether its width and height are locked to each other.
//
// A new face material joins the document's material list; its users hold
// counts on it and the document's purge deletes it once nobody does.
class FaceMaterial : public Material {
public:
    FaceMaterial();
    FaceMaterial(const FaceMaterial&) = delete;
    FaceMaterial& operator=(const FaceMaterial&) = delete;
    ~FaceMaterial() override;

    vec2 GetTextureSize() const { return m_textureSize; }
    void SetTextureSize(const vec2& size) { m_textureSize = size; }
    float GetTextureWidth() const { return m_textureSize.x; }
    void SetTextureWidth(float width) { m_textureSize.x = width; }
    float GetTextureHeight() const { return m_textureSize.y; }
    void SetTextureHeight(float height) { m_textureSize.y = height; }
    float GetTextureAngle() const { return m_textureAngle; }
    void SetTextureAngle(float degrees) { m_textureAngle = degrees; }
    bool IsAspectRatioLocked() const { return m_aspectRatioLocked; }
    void SetAspectRatioLocked(bool locked) { m_aspectRatioLocked = locked; }

    using Material::CopyFrom;
    // deep: own copies of the textures (Material::CloneFrom); otherwise the
    // other's textures shared. Then angle, size and lock. The other must exist.
    void CopyFrom(const FaceMaterial* other, bool deep);

    // Null removes every texture; otherwise the texture becomes the base
    // colour texture.
    void SetDiffuseTexture(Texture* texture);
    Texture* GetDiffuseTexture() const;
    // Null removes the normal-map textures only; otherwise the texture
    // becomes the normal map.
    void SetNormalMapTexture(Texture* texture);
    Texture* GetNormalMapTexture() const;
    void SetTextureIfAny(Texture* texture);

    // One face block of a garment file: the 13 leading bytes from version
    // 217 on, then the material record of that version.
    void Read(FILE* file, const QString& searchFolder, int version);
    // One face block of a fabric file: the 13 leading bytes from version 3
    // on, then the full material record.
    void ReadFab(FILE* file, const QString& searchFolder, int version);
    // The face block as both readers take it at their newest version.
    void WriteFaceBlock(FILE* file) const;

private:
    // Element type 36, a place in the document's material list, the defaults.
    void InitDefaults();
    void ReadPlacement(FILE* file);

    vec2 m_textureSize = {1.0f, 1.0f};
    float m_textureAngle = 0.0f;
    bool m_aspectRatioLocked = false;
};

}  // namespace Tandrel
