#pragma once

#include "Ingredient/Element.h"
#include "Math/vec3.h"
#include "Math/vec4.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

namespace Tandrel {

class Image;
class Texture;
class glShader;

// How a surface looks when drawn (element type 35): the GL material colours
// (the front values colour both sides; the back values are stored, written
// and compared only), a transparency mode with blend factors, a list of
// textures by kind, and the settings of two derived looks rebuilt from the
// base colour texture's picture: a desaturation ("shadow") and a bump effect
// (a normal map generated from it, or a separate bump picture).
//
// The material owns counts on its textures, not the textures: they live in
// the document's texture list and may be shared with other materials.
// Operations that release textures, rebuild pictures or draw need the 3D
// view's GL context current.
class Material : public Element {
public:
    // Transparency modes: what decides blending.
    enum TransparencyMode : int32_t {
        kOpacity = 0,                 // front diffuse alpha, opaque above 0.99
        kTransparencyColor = 1,       // transparency colour, opaque below 0.01
        kDiffuseAsTransparency = 2,   // front diffuse alpha read as a transparency
        kInvertedTransparency = 3,    // transparency colour, opaque above 0.99
    };
    // Bump modes.
    enum BumpMode : int32_t { kBumpOff = 0, kBumpGenerated = 1, kBumpImage = 2 };

    Material();
    // Defaults, then the texture appended with one count when not null.
    explicit Material(Texture* texture);
    // Defaults, then CopyFrom (the other's textures shared).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material() override;

    // Every value to its default and the name "Material<id>"; the textures
    // and the element type are left alone.
    void InitDefaults();
    // The material itself, whatever the face.
    Material* GetMaterial(uint32_t faceSide) override;

    // ---- Copies and equality ------------------------------------------------------

    // Name and values (not the bump image path); the other's textures are
    // shared, each with one more count. Nothing for itself.
    void CopyFrom(const Material& other);
    // The same values, with own copies of the textures that share the
    // pictures; copies whose picture has no GL texture are dropped.
    Material* CloneFrom(const Material& other);
    // Colours, factors, shininess, blending, transparency, bump settings and
    // textures (file and kind; files in the temporary folder by name only).
    bool IsEqual(const Material& other) const;

    // ---- Colours ------------------------------------------------------------------

    const vec3& GetColor() const { return m_color; }
    // Front ambient and diffuse follow through their factors; the fabric
    // showing the material renews its swatch.
    void SetColor(const vec3& color);
    const vec4& GetEmission() const { return m_frontEmission; }
    void SetEmission(const vec4& color);
    // face: GL_FRONT (1028), GL_BACK (1029) or GL_FRONT_AND_BACK (1032);
    // others do nothing. Diffuse takes R, G and B only (the opacity stays).
    void SetFaceAmbient(int face, const vec4& color);
    void SetFaceDiffuse(int face, const vec4& color);
    void SetFaceSpecular(int face, const vec4& color);
    void SetFaceEmission(int face, const vec4& color);
    // A glossiness in [0, 1] or, with isExponent, the GL exponent; the
    // result lies in [1, 128].
    void SetFaceShininess(int face, float value, bool isExponent);
    float GetOpacity() const { return m_frontDiffuse.w; }
    void SetOpacity(float opacity) { m_frontDiffuse.w = opacity; }
    // Modes 0 and 2 take the colour's alpha as the opacity; the others take
    // the colour as the transparency colour.
    void SetTransparency(int mode, int sourceFactor, int destinationFactor, const vec4& color);

    const vec4& GetFrontAmbient() const { return m_frontAmbient; }
    const vec4& GetBackAmbient() const { return m_backAmbient; }
    const vec4& GetFrontDiffuse() const { return m_frontDiffuse; }
    const vec4& GetBackDiffuse() const { return m_backDiffuse; }
    const vec4& GetFrontSpecular() const { return m_frontSpecular; }
    const vec4& GetBackSpecular() const { return m_backSpecular; }
    const vec4& GetFrontEmission() const { return m_frontEmission; }
    const vec4& GetBackEmission() const { return m_backEmission; }
    float GetFrontShininess() const { return m_frontShininess; }
    float GetBackShininess() const { return m_backShininess; }
    float GetAmbientFactor() const { return m_ambientFactor; }
    float GetDiffuseFactor() const { return m_diffuseFactor; }
    int32_t GetBlendSourceFactor() const { return m_blendSource; }
    int32_t GetBlendDestinationFactor() const { return m_blendDestination; }
    const vec4& GetTransparencyColor() const { return m_transparencyColor; }
    int32_t GetTransparencyMode() const { return m_transparencyMode; }

    // ---- Property page accessors (QColor channels / 255, floats truncated) ------------

    QColor GetColorAsQColor() const;
    void SetColorFromQColor(const QColor& color);
    int GetAmbientIntensity() const;
    void SetAmbientIntensity(int value);
    int GetDiffuseIntensity() const;
    void SetDiffuseIntensity(int value);
    QColor GetAmbientQColor() const;
    void SetAmbientQColor(const QColor& color);
    QColor GetDiffuseQColor() const;
    void SetDiffuseQColor(const QColor& color);
    QColor GetSpecularQColor() const;
    void SetSpecularQColor(const QColor& color);
    QColor GetEmissionQColor() const;
    void SetEmissionQColor(const QColor& color);
    int GetShininessInt() const;
    void SetShininessInt(int value);
    int GetOpacityPercent() const;
    void SetOpacityPercent(int value);

    bool IsDesaturated() const { return m_desaturation; }
    void SetDesaturation(bool on);
    int GetShadowIntensity() const { return m_shadowIntensity; }
    void SetShadowIntensity(int value);
    int GetShadowBrightness() const { return m_shadowBrightness; }
    void SetShadowBrightness(int value);
    bool HasBumpEffect() const { return m_bumpMode == kBumpGenerated || m_bumpMode == kBumpImage; }
    void SetBumpEffect(bool on);
    // Both drop the bump first when there is no base colour texture.
    bool IsBumpAutoGenerated();
    void SetBumpAutoGenerated(bool on);
    int GetBumpIntensity() const { return m_bumpIntensity; }
    void SetBumpIntensity(int value);
    bool IsBumpFromImage();
    void SetBumpFromImage(bool on);
    int32_t GetBumpMode() const { return m_bumpMode; }
    const QString& GetBumpImagePath() const { return m_bumpImagePath; }
    // Null removes every texture of the material; otherwise the texture
    // takes the slot's kind and goes in by SetTexture.
    void SetDiffuseMap(Texture* texture);
    void SetAmbientMap(Texture* texture);
    void SetSpecularMap(Texture* texture);

    // ---- Textures -------------------------------------------------------------------

    std::vector<Texture*>& GetTextureList() { return m_textures; }
    const std::vector<Texture*>& GetTextureList() const { return m_textures; }
    // The first texture of the kind; null when none.
    Texture* GetTexture(int kind) const;
    // Replaces the texture of the same kind (the old one released through
    // the document) or appends; a kind-0 texture refreshes the derived looks.
    void SetTexture(Texture* texture);
    // Appends with one count, no checks.
    void AddTexture(Texture* texture);
    // Gives up every texture's count and empties the list; no purge.
    void ReleaseTextures();
    // The same, then the document purges unreferenced textures and images.
    void RemoveAllTextures();
    // The textures of one kind (kind 0: all); true when no normal map is left.
    bool RemoveTextures(int kind);
    // Removes the textures of exactly that kind, the base colour's included,
    // and leaves the others; true when no normal map is left.
    bool RemoveTexturesOfKindOnly(int kind);
    bool HasNoNormalMapTexture() const;
    void AddAmbientMapFromDiffuseMap();
    // The pictures of the base colour and normal-map textures.
    void CollectTextureImages(std::set<Image*>& images) const;
    // The file of the last texture of a kind below 9.
    QString GetTextureFilePath() const;

    // ---- Drawing and derived looks ----------------------------------------------------

    bool NeedsBlending() const;
    bool IsFullyTransparent() const;
    // Whether its normal look (Apply with draw mode 0 or 2, not highlighted)
    // gives alpha 1 wherever it is drawn lit: an opaque colour and no
    // picture that carries alpha or opacity.
    bool LooksOpaque(bool useTextures) const;
    // Sets the GL material (front values on both sides) and the textures for
    // draw mode 0 or 2 (normal), 1 and 3 (fixed looks); highlighted draws the
    // selection look. Never enables blending itself.
    void Apply(int drawMode, bool highlighted, bool useTextures, glShader* shader);
    void ApplyDesaturation(int red, int green, int blue, int intensity, int brightness, int last);
    void ClearDesaturation(int intensity, int brightness);
    void UpdateGeneratedNormalMap(int intensity);
    void RefreshDerivedTextures();

    // Points the base colour texture at the stitch picture generated from
    // the source for those values (written once into "Generated/").
    void SetStitchSpace(const QString& sourcePath, float space, float length, float thickness);

    // ---- Records ------------------------------------------------------------------------

    // The binary record, every field.
    void Write(FILE* file) const;
    // One record of a garment (or stitch) file of that version: the text
    // form up to version 49, then the binary fields the version carries.
    // Fields the version does not carry stay as they are.
    void Read(FILE* file, const QString& searchFolder, int version);
    // One full binary record of a fabric file.
    void ReadFab(FILE* file, const QString& searchFolder, int version);
    // Defaults (and the default name), then Read.
    void ReadReset(FILE* file, const QString& searchFolder, int version);
    // One Wavefront MTL material; referencedFiles collects the full paths of
    // the pictures named.
    void WriteMTL(FILE* file, bool specularFromTextures, bool opacityFromTextures, bool withBump, bool nameOnly,
                  std::set<QString>& referencedFiles) const;

private:
    // Which binary fields a reader takes.
    enum RecordFields { kColorsOnly, kWithBaseColor, kAll };
    // The value copy shared by CopyFrom and CloneFrom.
    void CopyValues(const Material& other);
    void ReadBinary(FILE* file, const QString& searchFolder, int version, bool binaryTextures, RecordFields fields);
    void ReadText(FILE* file, const QString& searchFolder, int version);
    void ReadTextures(FILE* file, const QString& searchFolder, int version, bool binary, int32_t count);
    // The derived looks after a record with the bump and shadow fields.
    void RebuildAfterRead();
    // The first fabric showing this material renews its swatch.
    void UpdateOwnerFabricThumbnail();
    void ChooseBumpGeneration();
    void ChooseBumpImage();
    void SetMapOfKind(Texture* texture, int kind);

    vec3 m_color;
    vec4 m_frontAmbient;
    vec4 m_backAmbient;
    float m_ambientFactor = 0.0f;
    vec4 m_frontDiffuse;
    vec4 m_backDiffuse;
    float m_diffuseFactor = 0.0f;
    vec4 m_frontSpecular;
    vec4 m_backSpecular;
    vec4 m_frontEmission;
    vec4 m_backEmission;
    float m_frontShininess = 0.0f;
    float m_backShininess = 0.0f;
    int32_t m_blendSource = 0;
    int32_t m_blendDestination = 0;
    vec4 m_transparencyColor;
    int32_t m_transparencyMode = kOpacity;
    std::vector<Texture*> m_textures;
    QString m_bumpImagePath;
    int32_t m_bumpMode = kBumpOff;
    int32_t m_bumpIntensity = 0;
    bool m_desaturation = false;
    int32_t m_shadowIntensity = 0;
    int32_t m_shadowBrightness = 0;
};

}  // namespace Tandrel
