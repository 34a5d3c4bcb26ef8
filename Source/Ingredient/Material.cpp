/*
 * Keeps a surface's colours, transparency and textures together and turns them into fixed-function
 * GL state and shader flags when something is drawn. Colour setters mostly rewrite the front
 * values, the ones Apply sends to GL. Textures sit in one ordered list whose position is also the
 * texture unit, and the material holds a reference count on its entries while the Library keeps
 * the objects. A new base colour texture set through SetTexture runs RefreshDerivedTextures, which
 * redoes the desaturated picture and the normal map from the stored settings. Code that changes
 * those settings therefore stores them first and refreshes afterwards.
 */
#include <GL/glew.h>

#include "Ingredient/Material.h"

#include "Common/PathUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/GL/TranslucentBlend.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace Tandrel {

namespace {

constexpr int kGlFront = 0x0404;
constexpr int kGlBack = 0x0405;
constexpr int kGlFrontAndBack = 0x0408;

// Texture units that get a code in the fog-end flags.
constexpr int kCodedTextureUnits = 8;
// After binding this unit the texture loop stops.
constexpr int kLastBoundTextureUnit = 8;

// GL_FRONT_AND_BACK passes this test and AppliesToBack, so the face setters test both in turn
// instead of choosing one. A face value outside the three constants passes neither, and the setter
// changes nothing.
bool AppliesToFront(int face)
{
    return face == kGlFront || face == kGlFrontAndBack;
}

bool AppliesToBack(int face)
{
    return face == kGlBack || face == kGlFrontAndBack;
}

// Truncates before clamping: 0.5 gives 127.5 and so 127, 1.2 gives 306 and so 255, and a negative
// channel gives 0.
int ToChannel(float value)
{
    return std::clamp(static_cast<int>(value * 255.0f), 0, 255);
}

// Alpha is fixed at 255, so a colour shown on the property page does not carry the opacity; that
// goes through GetOpacityPercent.
QColor ToQColor(const vec4& color)
{
    return QColor(ToChannel(color.x), ToChannel(color.y), ToChannel(color.z), 255);
}

vec3 FromQColor(const QColor& color)
{
    return {static_cast<float>(color.red()) / 255.0f, static_cast<float>(color.green()) / 255.0f,
            static_cast<float>(color.blue()) / 255.0f};
}

// Leaves w alone. For the front diffuse colour w is the opacity, so recolouring through here
// cannot change how transparent the material is.
void SetRgb(vec4& target, const vec3& rgb)
{
    target.x = rgb.x;
    target.y = rgb.y;
    target.z = rgb.z;
}

void SetGlMaterial(const vec4& ambient, const vec4& diffuse, const vec4& specular, const vec4& emission,
                   float shininess)
{
    // The address of x is passed as an array of four floats, so vec4 must keep x, y, z and w next
    // to each other in that order.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &ambient.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &diffuse.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &emission.x);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

// The fixed looks of the selection and the special draw modes: colours, the
// fog-start flag and no texture codes.
void ApplyFixedLook(const vec4& ambient, const vec4& diffuse, const vec4& specular, float shininess, bool fogStart,
                    glShader* shader)
{
    // Emission goes in as zero because GL keeps material state between draws; otherwise the glow
    // of the material drawn before would show in the fixed look.
    SetGlMaterial(ambient, diffuse, specular, vec4(0.0f, 0.0f, 0.0f, 0.0f), shininess);
    if (shader != nullptr) {
        SetFogStartFlag(fogStart);
        EncodeFlagsInFogEnd(shader, 0, nullptr);
        shader->SetNormalMap(false);
    }
    glDisable(GL_TEXTURE_2D);
}

// The fog-end code of a texture kind; -1 for kinds without one.
int TextureCode(int32_t kind)
{
    switch (kind) {
    case Texture::kBaseColor:
        return 0;
    case Texture::kAmbient:
        return 1;
    case Texture::kDiffuse:
        return 2;
    case Texture::kSpecular:
        return 3;
    case Texture::kOpacity:
        return 4;
    default:
        return -1;
    }
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------

Material::Material()
{
    SetType(kElementTypeMaterial);
    InitDefaults();
}

Material::Material(Texture* texture)
{
    SetType(kElementTypeMaterial);
    InitDefaults();
    AddTexture(texture);
}

// The base part is built afresh with Element() and not copied. InitDefaults gives the new object
// its own default name first, which CopyFrom then replaces with the other's name.
Material::Material(const Material& other) : Element()
{
    SetType(kElementTypeMaterial);
    InitDefaults();
    CopyFrom(other);
}

// Gives up the counts without purging. Textures that are no longer referenced are left to a later
// DeleteUnreferencedTextures.
Material::~Material()
{
    ReleaseTextures();
}

void Material::InitDefaults()
{
    // The type is the constructor's: a face material read afresh stays one.
    SetName(QStringLiteral("Material%1").arg(GetId()));
    // Worked through: the grey is 209/255, about 0.82. Ambient becomes 0.82 * 216/255, about 0.69,
    // and diffuse 0.82 * 233/255, about 0.75. The factors are stored too, so that SetColor can
    // repeat the same products for another colour.
    const float base = 209.0f / 255.0f;
    m_color = vec3(base, base, base);
    m_ambientFactor = 216.0f / 255.0f;
    m_diffuseFactor = 233.0f / 255.0f;
    const vec3 ambient = m_color * m_ambientFactor;
    const vec3 diffuse = m_color * m_diffuseFactor;
    m_frontAmbient = vec4(ambient, 1.0f);
    m_backAmbient = vec4(ambient, 1.0f);
    m_frontDiffuse = vec4(diffuse, 1.0f);
    m_backDiffuse = vec4(diffuse, 1.0f);
    m_frontSpecular = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    m_backSpecular = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    m_frontEmission = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    m_backEmission = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    m_frontShininess = 5.0f;
    m_backShininess = 5.0f;
    m_blendSource = GL_SRC_ALPHA;
    m_blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    m_transparencyColor = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    m_transparencyMode = kOpacity;
    m_bumpImagePath.clear();
    m_bumpMode = kBumpOff;
    m_bumpIntensity = 0;
    m_desaturation = false;
    m_shadowIntensity = 0;
    m_shadowBrightness = 0;
}

Material* Material::GetMaterial(uint32_t)
{
    return this;
}

// ---- Copies and equality -------------------------------------------------------------

void Material::CopyValues(const Material& other)
{
    SetName(other.GetName());
    m_color = other.m_color;
    m_frontAmbient = other.m_frontAmbient;
    m_backAmbient = other.m_backAmbient;
    m_ambientFactor = other.m_ambientFactor;
    m_frontDiffuse = other.m_frontDiffuse;
    m_backDiffuse = other.m_backDiffuse;
    m_diffuseFactor = other.m_diffuseFactor;
    m_frontSpecular = other.m_frontSpecular;
    m_backSpecular = other.m_backSpecular;
    m_frontEmission = other.m_frontEmission;
    m_backEmission = other.m_backEmission;
    m_frontShininess = other.m_frontShininess;
    m_backShininess = other.m_backShininess;
    m_blendSource = other.m_blendSource;
    m_blendDestination = other.m_blendDestination;
    m_transparencyColor = other.m_transparencyColor;
    m_transparencyMode = other.m_transparencyMode;
    m_bumpMode = other.m_bumpMode;
    m_bumpIntensity = other.m_bumpIntensity;
    m_desaturation = other.m_desaturation;
    m_shadowIntensity = other.m_shadowIntensity;
    m_shadowBrightness = other.m_shadowBrightness;
}

void Material::CopyFrom(const Material& other)
{
    if (&other == this)
        return;
    CopyValues(other);
    // The other's counts are taken before ours are given up, so a texture
    // both lists hold never passes through 0.
    const std::vector<Texture*> shared = other.m_textures;
    for (Texture* texture : shared)
        texture->PlusRefer();
    ReleaseTextures();
    m_textures = shared;
}

// Builds separate Texture objects, so a later change of kind or picture on the clone's texture
// does not go through an object the source also lists. The self test matters: without it
// ReleaseTextures would empty the very list the loop is about to read.
Material* Material::CloneFrom(const Material& other)
{
    if (&other == this)
        return this;
    CopyValues(other);
    ReleaseTextures();
    for (const Texture* texture : other.m_textures) {
        // A slot without picture has nothing to share; its copy would be
        // dropped below anyway.
        if (texture == nullptr || texture->GetImage() == nullptr)
            continue;
        auto* copy = new Texture(*texture);
        // The copy is still owned by this function at this point. It is either handed to the
        // Library's list and then counted by the material, or deleted here before anything else
        // refers to it.
        if (copy->GetImage() != nullptr && copy->GetImage()->GetGLTexture() >= 0) {
            Library::Instance().AddTextureToList(copy);
            AddTexture(copy);
        } else {
            delete copy;
        }
    }
    return this;
}

// Floats are compared exactly. Textures are compared position by position, so the same two
// textures in swapped order make the materials unequal. The name, the bump image path and the
// shadow settings take no part.
bool Material::IsEqual(const Material& other) const
{
    if (m_color != other.m_color || m_frontAmbient != other.m_frontAmbient
        || m_ambientFactor != other.m_ambientFactor || m_backAmbient != other.m_backAmbient
        || m_frontDiffuse != other.m_frontDiffuse || m_diffuseFactor != other.m_diffuseFactor
        || m_backDiffuse != other.m_backDiffuse || m_frontSpecular != other.m_frontSpecular
        || m_backSpecular != other.m_backSpecular || m_frontEmission != other.m_frontEmission
        || m_backEmission != other.m_backEmission || m_frontShininess != other.m_frontShininess
        || m_backShininess != other.m_backShininess || m_blendSource != other.m_blendSource
        || m_blendDestination != other.m_blendDestination || m_transparencyColor != other.m_transparencyColor
        || m_transparencyMode != other.m_transparencyMode || m_textures.size() != other.m_textures.size()
        || m_bumpIntensity != other.m_bumpIntensity || m_bumpMode != other.m_bumpMode)
        return false;
    const QString tempFolder = GetTempFolderPath();
    const auto inTemp = [&tempFolder](const QString& path) {
        // The test for an empty folder is needed because startsWith is true for an empty prefix,
        // which would make every path count as temporary.
        return !tempFolder.isEmpty() && !path.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(tempFolder);
    };
    for (size_t i = 0; i < m_textures.size(); ++i) {
        const Texture& a = *m_textures[i];
        const Texture& b = *other.m_textures[i];
        const QString pathA = a.GetFilePath();
        const QString pathB = b.GetFilePath();
        // Copies unpacked into different temporary folders are one picture.
        const bool sameFile = inTemp(pathA) && inTemp(pathB)
                                  ? GetFileNameFromPath(pathA) == GetFileNameFromPath(pathB)
                                  : pathA == pathB;
        if (!sameFile || a.GetKind() != b.GetKind())
            return false;
    }
    return true;
}

// ---- Colours ---------------------------------------------------------------------------

void Material::SetColor(const vec3& color)
{
    m_color = color;
    m_ambientFactor = std::clamp(m_ambientFactor, 0.0f, 1.0f);
    SetRgb(m_frontAmbient, color * m_ambientFactor);
    m_diffuseFactor = std::clamp(m_diffuseFactor, 0.0f, 1.0f);
    SetRgb(m_frontDiffuse, color * m_diffuseFactor);
    UpdateOwnerFabricThumbnail();
}

void Material::SetEmission(const vec4& color)
{
    m_frontEmission = color;
    m_backEmission = color;
}

void Material::SetFaceAmbient(int face, const vec4& color)
{
    if (AppliesToFront(face))
        m_frontAmbient = color;
    if (AppliesToBack(face))
        m_backAmbient = color;
}

// Unlike the other face setters this one goes through SetRgb, because the alpha in the given
// colour must not overwrite the opacity kept in w.
void Material::SetFaceDiffuse(int face, const vec4& color)
{
    if (AppliesToFront(face))
        SetRgb(m_frontDiffuse, color.Xyz());
    if (AppliesToBack(face))
        SetRgb(m_backDiffuse, color.Xyz());
}

void Material::SetFaceSpecular(int face, const vec4& color)
{
    if (AppliesToFront(face))
        m_frontSpecular = color;
    if (AppliesToBack(face))
        m_backSpecular = color;
}

void Material::SetFaceEmission(int face, const vec4& color)
{
    if (AppliesToFront(face))
        m_frontEmission = color;
    if (AppliesToBack(face))
        m_backEmission = color;
}

void Material::SetFaceShininess(int face, float value, bool isExponent)
{
    float exponent = 0.0f;
    if (!isExponent) {
        exponent = (1.0f - std::clamp(value, 0.0f, 1.0f)) * 128.0f;
        if (exponent <= 0.0f)
            exponent = 1.0f;
    } else if (value <= 0.0f) {
        exponent = 1.0f;
    } else if (value >= 128.0f) {
        exponent = 128.0f;
    } else {
        exponent = value;
    }
    if (AppliesToFront(face))
        m_frontShininess = exponent;
    if (AppliesToBack(face))
        m_backShininess = exponent;
}

void Material::SetTransparency(int mode, int sourceFactor, int destinationFactor, const vec4& color)
{
    m_transparencyMode = mode;
    m_blendSource = sourceFactor;
    m_blendDestination = destinationFactor;
    // Both of these modes read the front diffuse alpha, so the colour's alpha goes there and its
    // RGB is ignored. NeedsBlending reads that alpha in opposite senses: 0 is clear under kOpacity
    // and solid under kDiffuseAsTransparency.
    if (mode == kOpacity || mode == kDiffuseAsTransparency)
        m_frontDiffuse.w = color.w;
    else
        m_transparencyColor = color;
}

// ---- Property page accessors ------------------------------------------------------------

QColor Material::GetColorAsQColor() const
{
    return ToQColor(vec4(m_color, 1.0f));
}

void Material::SetColorFromQColor(const QColor& color)
{
    SetColor(FromQColor(color));
}

int Material::GetAmbientIntensity() const
{
    return static_cast<int>(m_ambientFactor * 255.0f);
}

// Recomputes the front ambient colour from the base colour, which replaces a colour set directly
// by SetAmbientQColor. An input of 51 gives the factor 0.2; inputs outside 0 to 255 are clamped.
void Material::SetAmbientIntensity(int value)
{
    m_ambientFactor = std::clamp(static_cast<float>(value) / 255.0f, 0.0f, 1.0f);
    SetRgb(m_frontAmbient, m_color * m_ambientFactor);
}

int Material::GetDiffuseIntensity() const
{
    return static_cast<int>(m_diffuseFactor * 255.0f);
}

void Material::SetDiffuseIntensity(int value)
{
    m_diffuseFactor = std::clamp(static_cast<float>(value) / 255.0f, 0.0f, 1.0f);
    SetRgb(m_frontDiffuse, m_color * m_diffuseFactor);
}

QColor Material::GetAmbientQColor() const
{
    return ToQColor(m_frontAmbient);
}

// Writes the result colour and leaves m_ambientFactor as it was. The next SetColor or
// SetAmbientIntensity computes the front value again from m_color, so a colour set here lasts
// until then.
void Material::SetAmbientQColor(const QColor& color)
{
    m_frontAmbient = vec4(FromQColor(color), 1.0f);
    m_backAmbient = m_frontAmbient;
}

QColor Material::GetDiffuseQColor() const
{
    return ToQColor(m_frontDiffuse);
}

// Goes through SetRgb on both sides to keep the opacity, where the ambient, specular and emission
// setters write alpha 1.
void Material::SetDiffuseQColor(const QColor& color)
{
    SetRgb(m_frontDiffuse, FromQColor(color));
    SetRgb(m_backDiffuse, FromQColor(color));
}

QColor Material::GetSpecularQColor() const
{
    return ToQColor(m_frontSpecular);
}

void Material::SetSpecularQColor(const QColor& color)
{
    m_frontSpecular = vec4(FromQColor(color), 1.0f);
    m_backSpecular = m_frontSpecular;
}

QColor Material::GetEmissionQColor() const
{
    return ToQColor(m_frontEmission);
}

void Material::SetEmissionQColor(const QColor& color)
{
    m_frontEmission = vec4(FromQColor(color), 1.0f);
    m_backEmission = m_frontEmission;
}

int Material::GetShininessInt() const
{
    return static_cast<int>(m_frontShininess);
}

void Material::SetShininessInt(int value)
{
    const float exponent = value <= 0 ? 1.0f : (value >= 128 ? 128.0f : static_cast<float>(value));
    m_frontShininess = exponent;
    m_backShininess = exponent;
}

// The division is truncated, so an opacity of 0.505 reads as 50.
int Material::GetOpacityPercent() const
{
    return static_cast<int>(GetOpacity() / 0.01f);
}

void Material::SetOpacityPercent(int value)
{
    SetOpacity(static_cast<float>(value * 0.01));
}

void Material::SetDiffuseMap(Texture* texture)
{
    SetMapOfKind(texture, Texture::kDiffuse);
}

void Material::SetAmbientMap(Texture* texture)
{
    SetMapOfKind(texture, Texture::kAmbient);
}

void Material::SetSpecularMap(Texture* texture)
{
    SetMapOfKind(texture, Texture::kSpecular);
}

void Material::SetMapOfKind(Texture* texture, int kind)
{
    if (texture == nullptr) {
        RemoveAllTextures();
        return;
    }
    // The kind must be set before SetTexture, which uses it to find the slot to replace. It is
    // stored in the texture object, so other materials listing the same object see the new kind as
    // well.
    texture->SetKind(kind);
    SetTexture(texture);
}

// ---- Textures ----------------------------------------------------------------------------

Texture* Material::GetTexture(int kind) const
{
    for (Texture* texture : m_textures) {
        if (texture != nullptr && texture->GetKind() == kind)
            return texture;
    }
    return nullptr;
}

// A texture already in the list is not counted or placed a second time, but a base colour one
// still refreshes the derived looks. That lets a caller pass the same object again after its
// picture has changed.
void Material::SetTexture(Texture* texture)
{
    if (texture == nullptr)
        return;
    const bool listed = std::find(m_textures.begin(), m_textures.end(), texture) != m_textures.end();
    if (!listed) {
        const auto sameKind = std::find_if(m_textures.begin(), m_textures.end(), [texture](const Texture* entry) {
            return entry != nullptr && entry->GetKind() == texture->GetKind();
        });
        texture->PlusRefer();
        // The replacement keeps the old position, so the texture units of the other entries do not
        // shift.
        if (sameKind != m_textures.end()) {
            Texture* previous = *sameKind;
            *sameKind = texture;
            // Released after the slot has been overwritten, so the list no longer points at the
            // old texture if the Library lets go of it.
            Library::Instance().ReleaseTexture(previous);
            // Replacing a normal map marks the bump as coming from a picture. Appending one leaves
            // the mode alone. UpdateGeneratedNormalMap sets its own mode after calling SetTexture,
            // so generated maps end up as kBumpGenerated either way.
            if (texture->GetKind() == Texture::kNormalMap)
                m_bumpMode = kBumpImage;
        } else {
            m_textures.push_back(texture);
        }
    }
    // This does not loop: the refresh may call SetTexture again, but with a normal map, which does
    // not pass this test.
    if (texture->GetKind() == Texture::kBaseColor)
        RefreshDerivedTextures();
}

// Does not refresh the derived looks, unlike SetTexture. That suits CloneFrom, where the source's
// normal map is copied along with its base picture.
void Material::AddTexture(Texture* texture)
{
    if (texture == nullptr)
        return;
    texture->PlusRefer();
    m_textures.push_back(texture);
}

void Material::ReleaseTextures()
{
    std::vector<Texture*> released;
    // The list is emptied before the counts drop, so the material lists none of these textures
    // while they are being given up.
    released.swap(m_textures);
    for (Texture* texture : released) {
        if (texture != nullptr)
            texture->MinusRefer();
    }
}

void Material::RemoveAllTextures()
{
    ReleaseTextures();
    Library::Instance().DeleteUnreferencedTextures();
}

bool Material::RemoveTextures(int kind)
{
    // The base colour takes the other textures with it, its normal map included. The list is empty
    // afterwards, so the bump mode goes off and the result is true.
    if (kind == Texture::kBaseColor) {
        RemoveAllTextures();
        if (GetTexture(Texture::kNormalMap) == nullptr)
            m_bumpMode = kBumpOff;
        return HasNoNormalMapTexture();
    }
    return RemoveTexturesOfKindOnly(kind);
}

bool Material::RemoveTexturesOfKindOnly(int kind)
{
    std::vector<Texture*> kept;
    for (Texture* texture : m_textures) {
        if (texture != nullptr && texture->GetKind() == kind)
            texture->MinusRefer();
        else
            kept.push_back(texture);
    }
    // The list is replaced before the purge, which may delete the textures just given up; the
    // material must not point at them by then.
    m_textures = std::move(kept);
    Library::Instance().DeleteUnreferencedTextures();
    // This check runs whichever kind was removed. A bump mode that was only recorded, with no
    // normal map yet, is therefore reset too, and callers that want to keep a mode must set it
    // again after the removal.
    if (GetTexture(Texture::kNormalMap) == nullptr)
        m_bumpMode = kBumpOff;
    return HasNoNormalMapTexture();
}

bool Material::HasNoNormalMapTexture() const
{
    return GetTexture(Texture::kNormalMap) == nullptr;
}

void Material::AddAmbientMapFromDiffuseMap()
{
    if (GetTexture(Texture::kAmbient) != nullptr)
        return;
    const Texture* diffuse = GetTexture(Texture::kDiffuse);
    if (diffuse == nullptr || diffuse->GetImage() == nullptr)
        return;
    // A copy is needed because the kind belongs to the texture object: one object cannot stand in
    // the list as diffuse and ambient at once.
    auto* ambient = new Texture(*diffuse);
    ambient->SetKind(Texture::kAmbient);
    Library::Instance().AddTextureToList(ambient);
    AddTexture(ambient);
}

void Material::CollectTextureImages(std::set<Image*>& images) const
{
    for (int kind : {Texture::kBaseColor, Texture::kNormalMap}) {
        const Texture* texture = GetTexture(kind);
        if (texture != nullptr && texture->GetImage() != nullptr)
            images.insert(texture->GetImage());
    }
}

QString Material::GetTextureFilePath() const
{
    if (!trAssert(!m_textures.empty(), __FILE__, __LINE__))
        return QString();
    // Searches from the end, so the entry added last wins among those that qualify.
    for (auto it = m_textures.rbegin(); it != m_textures.rend(); ++it) {
        if (*it != nullptr && (*it)->GetKind() < 9)
            return (*it)->GetFilePath();
    }
    return QString();
}

// ---- Drawing ---------------------------------------------------------------------------

bool Material::NeedsBlending() const
{
    for (const Texture* texture : m_textures) {
        if (texture != nullptr && texture->GetImage() != nullptr && texture->GetImage()->GetBPP() == 32)
            return true;
    }
    const vec4& tc = m_transparencyColor;
    switch (m_transparencyMode) {
    case kOpacity:
        return GetOpacity() <= 0.99f;
    case kTransparencyColor:
        return tc.x >= 0.01f || tc.y >= 0.01f || tc.z >= 0.01f;
    case kDiffuseAsTransparency:
        return m_frontDiffuse.w >= 0.01f;
    case kInvertedTransparency:
        return tc.x <= 0.99f || tc.y <= 0.99f || tc.z <= 0.99f;
    default:
        return false;
    }
}

bool Material::LooksOpaque(bool useTextures) const
{
    // Stricter than NeedsBlending: an opacity of 0.995 needs no blending but still fails here. In
    // kDiffuseAsTransparency the answer is always false, since an alpha of 0.01 or more needs
    // blending and a smaller one is below 1.
    if (NeedsBlending() || m_frontDiffuse.w < 1.0f)
        return false;
    // A texture without its picture may still hold one with alpha in GL.
    return !useTextures || std::none_of(m_textures.begin(), m_textures.end(), [](const Texture* texture) {
        return texture == nullptr || texture->GetImage() == nullptr || texture->GetKind() == Texture::kOpacity;
    });
}

// Compares exactly, so an opacity of 0.001 is not fully transparent. The two modes that use the
// transparency colour do not count here.
bool Material::IsFullyTransparent() const
{
    return (m_transparencyMode == kOpacity && GetOpacity() == 0.0f)
           || (m_transparencyMode == kDiffuseAsTransparency && m_frontDiffuse.w == 1.0f);
}

// The highlight replaces the look in modes 0 and 2; modes 1 and 3 ignore it. A mode other than
// these four returns without touching GL. The normal look then goes from blend factors to material
// colours to textures, and the texture part differs with and without a shader.
void Material::Apply(int drawMode, bool highlighted, bool useTextures, glShader* shader)
{
    const bool normalMode = drawMode == 0 || drawMode == 2;
    if (normalMode && highlighted) {
        const vec4 selection(1.0f, 0.47f, 0.17f, 0.8f);
        ApplyFixedLook(selection, selection, vec4(1.0f, 1.0f, 1.0f, 0.8f), 10.0f, true, shader);
        return;
    }
    if (drawMode == 1) {
        const vec4 look(0.0f, 0.0f, 0.4f, 0.4f);
        ApplyFixedLook(look, look, vec4(0.0f, 0.0f, 0.0f, 0.0f), 10.0f, false, shader);
        return;
    }
    if (drawMode == 3) {
        ApplyFixedLook(vec4(0.58f, 0.59f, 0.91f, 1.0f), vec4(0.64f, 0.73f, 0.81f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f),
                       0.0f, true, shader);
        return;
    }
    if (!normalMode)
        return;

    if (NeedsBlending()) {
        BlendTranslucent(static_cast<GLenum>(m_blendSource), static_cast<GLenum>(m_blendDestination));
        if (shader != nullptr)
            SetFogStartFlag(m_transparencyMode != kOpacity);
    }
    SetGlMaterial(m_frontAmbient, m_frontDiffuse, m_frontSpecular, m_frontEmission, m_frontShininess);

    if (!useTextures) {
        if (shader != nullptr)
            EncodeFlagsInFogEnd(shader, 0, nullptr);
        glDisable(GL_TEXTURE_2D);
        return;
    }
    if (shader != nullptr) {
        // Shader state outlives a draw, so the normal map is switched off first and on again below
        // if the list holds one. Otherwise a material without a normal map would inherit the
        // setting of the one before.
        shader->SetNormalMap(false);
        int codes[kCodedTextureUnits];
        std::fill(std::begin(codes), std::end(codes), -1);
        const int count = static_cast<int>(m_textures.size());
        for (int i = 0; i < count; ++i) {
            Texture* texture = m_textures[static_cast<size_t>(i)];
            texture->Bind(i, shader);
            if (i < kCodedTextureUnits)
                codes[i] = TextureCode(texture->GetKind());
            if (texture->GetKind() == Texture::kNormalMap) {
                // The bump is announced in two ways: kind 1 has a uniform for it, while other
                // kinds take the shader's normal map switch together with the textureUnit uniform.
                if (shader->GetKind() == 1) {
                    shader->SetUniformInt("bUseBumpMap", 1);
                } else {
                    shader->SetNormalMap(true);
                    shader->SetUniformInt("textureUnit", 0);
                }
            }
            // With ten textures, positions 0 to 8 are bound and the tenth is left out, while codes
            // are passed for positions 0 to 7.
            if (i == kLastBoundTextureUnit)
                break;
        }
        // Codes exist for the first eight units only.
        EncodeFlagsInFogEnd(shader, std::min(count, kCodedTextureUnits), codes);
        return;
    }
    if (m_textures.empty()) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    for (size_t i = 0; i < m_textures.size(); ++i) {
        Texture* texture = m_textures[i];
        const Image* image = texture->GetImage();
        // Without a shader, a picture listed more than once is bound at its last position alone,
        // so it is not applied twice. For a list with pictures A, B, A, unit 0 is disabled and
        // units 1 and 2 are bound. Normal maps are disabled as well, since fixed-function
        // texturing would show them as colour.
        const bool shownLater = image != nullptr && std::any_of(m_textures.begin() + static_cast<long>(i) + 1,
                                                                m_textures.end(), [image](const Texture* later) {
                                                                    return later->GetImage() == image;
                                                                });
        if (shownLater || texture->GetKind() == Texture::kNormalMap) {
            // glActiveTexture is a function pointer loaded by GLEW and is null when the driver
            // lacks it. The unit has to be selected first, because glDisable acts on the active
            // unit.
            if (glActiveTexture != nullptr)
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glDisable(GL_TEXTURE_2D);
        } else {
            texture->Bind(static_cast<int>(i), nullptr);
        }
    }
}

// ---- Derived looks ------------------------------------------------------------------------

void Material::UpdateOwnerFabricThumbnail()
{
    // Collects the fabrics afresh on each call, and does nothing when no fabric uses this
    // material.
    std::set<Fabric*> fabrics;
    Library::Instance().CollectAllFabrics(fabrics);
    if (Fabric* owner = Library::FindMaterialOwner(fabrics, this))
        owner->UpdateThumbnail();
}

// The settings are stored even without a base colour texture, so that one set later picks them up
// in RefreshDerivedTextures. The tint is not stored: a refresh uses 255 for the three channels, so
// another tint lasts until then.
void Material::ApplyDesaturation(int red, int green, int blue, int intensity, int brightness, int last)
{
    if (Texture* base = GetTexture(Texture::kBaseColor))
        base->SetTextureColor(red, green, blue, intensity, brightness, last);
    m_shadowIntensity = intensity;
    m_shadowBrightness = brightness;
    m_desaturation = true;
}

// Intensity and brightness are kept although the look is off, so switching it on again through
// SetDesaturation gives the same result.
void Material::ClearDesaturation(int intensity, int brightness)
{
    if (Texture* base = GetTexture(Texture::kBaseColor))
        base->RestoreSharedImage();
    m_shadowIntensity = intensity;
    m_shadowBrightness = brightness;
    m_desaturation = false;
}

void Material::SetDesaturation(bool on)
{
    // With no picture to change, just the wish is recorded; SetTexture applies it once a base
    // colour texture arrives.
    if (GetTexture(Texture::kBaseColor) == nullptr) {
        m_desaturation = on;
        return;
    }
    if (on)
        ApplyDesaturation(255, 255, 255, m_shadowIntensity, m_shadowBrightness, 0);
    else
        ClearDesaturation(m_shadowIntensity, m_shadowBrightness);
    UpdateOwnerFabricThumbnail();
}

// The value is stored in any case, but the picture is recomputed only while the look is on, so
// changing it while off costs no picture work.
void Material::SetShadowIntensity(int value)
{
    m_shadowIntensity = value;
    if (m_desaturation && GetTexture(Texture::kBaseColor) != nullptr)
        ApplyDesaturation(255, 255, 255, m_shadowIntensity, m_shadowBrightness, 0);
}

void Material::SetShadowBrightness(int value)
{
    m_shadowBrightness = value;
    if (m_desaturation && GetTexture(Texture::kBaseColor) != nullptr)
        ApplyDesaturation(255, 255, 255, m_shadowIntensity, m_shadowBrightness, 0);
}

// Ends in kBumpGenerated with the given intensity on each path. An existing normal map is reworked
// in place when it was made from the current base picture; otherwise it is removed and a new one
// is built from a copy of the base texture.
void Material::UpdateGeneratedNormalMap(int intensity)
{
    Texture* base = GetTexture(Texture::kBaseColor);
    if (base == nullptr) {
        m_bumpMode = kBumpGenerated;
        m_bumpIntensity = intensity;
        return;
    }
    if (Texture* normal = GetTexture(Texture::kNormalMap)) {
        // Both the path and the image's normal map mark are needed: a separate bump picture has
        // another path, and a plain picture used as the bump lacks the mark. Reworking either in
        // place would not give a map made from the base colour.
        const bool generatedFromBase = normal->GetFilePath() == base->GetFilePath() && !m_textures.empty()
                                       && m_textures.front()->GetKind() != Texture::kNormalMap
                                       && normal->GetImage() != nullptr && normal->GetImage()->IsNormalMap();
        if (generatedFromBase) {
            normal->SetNormalMap(intensity);
            m_bumpMode = kBumpGenerated;
            m_bumpIntensity = intensity;
            return;
        }
        m_bumpMode = kBumpOff;
        RemoveTextures(Texture::kNormalMap);
    }
    auto* generated = new Texture(*base, 2);
    generated->SetNormalMap(intensity);
    // A copy that did not become a normal map (an intensity out of range, a
    // picture that is gone or no longer decodes) would take the base
    // colour's slot and start this again: drop it.
    if (generated->GetKind() != Texture::kNormalMap) {
        delete generated;
    } else {
        Library::Instance().AddTextureToList(generated);
        SetTexture(generated);
    }
    // Set again because RemoveTextures above may have switched the mode off. It also stays on when
    // the map could not be made, so the next base colour texture tries once more.
    m_bumpMode = kBumpGenerated;
    m_bumpIntensity = intensity;
}

void Material::RefreshDerivedTextures()
{
    // Both looks are made from the one base picture: it is decoded once.
    const Image::StepScope steps;
    if (m_desaturation) {
        if (Texture* base = GetTexture(Texture::kBaseColor))
            base->SetTextureColor(255, 255, 255, m_shadowIntensity, m_shadowBrightness, 0);
    }
    // A bump from its own picture does not depend on the base colour, so it is left alone. With
    // the bump off, a normal map still in the list is removed, so setting a base colour texture
    // also clears it.
    switch (m_bumpMode) {
    case kBumpGenerated:
        UpdateGeneratedNormalMap(m_bumpIntensity);
        break;
    case kBumpImage:
        break;
    default:
        if (GetTexture(Texture::kNormalMap) != nullptr)
            RemoveTextures(Texture::kNormalMap);
        break;
    }
}

// Switching on always means the generated map, even if a separate picture was in use before.
// Switching off keeps the intensity for the next time.
void Material::SetBumpEffect(bool on)
{
    if (on) {
        m_bumpMode = kBumpGenerated;
        RefreshDerivedTextures();
        return;
    }
    m_bumpMode = kBumpOff;
    if (GetTexture(Texture::kNormalMap) != nullptr)
        RemoveTextures(Texture::kNormalMap);
}

void Material::SetBumpIntensity(int value)
{
    m_bumpIntensity = value;
    if (GetTexture(Texture::kNormalMap) != nullptr && m_bumpMode == kBumpGenerated)
        UpdateGeneratedNormalMap(value);
}

// Not a plain question: without a base colour texture it switches the bump off and releases normal
// maps, which includes a purge. It therefore needs the GL context like the other releasing calls.
// IsBumpFromImage behaves the same way.
bool Material::IsBumpAutoGenerated()
{
    if (GetTexture(Texture::kBaseColor) == nullptr) {
        m_bumpMode = kBumpOff;
        RemoveTextures(Texture::kNormalMap);
    }
    return m_bumpMode == kBumpGenerated;
}

bool Material::IsBumpFromImage()
{
    if (GetTexture(Texture::kBaseColor) == nullptr) {
        m_bumpMode = kBumpOff;
        RemoveTextures(Texture::kNormalMap);
    }
    return m_bumpMode == kBumpImage;
}

// Passing false does not switch the bump off; it changes over to the separate picture.
// SetBumpFromImage mirrors this, and SetBumpEffect is the call that switches off.
void Material::SetBumpAutoGenerated(bool on)
{
    if (GetTexture(Texture::kBaseColor) == nullptr)
        return;
    if (on)
        ChooseBumpGeneration();
    else
        ChooseBumpImage();
}

void Material::SetBumpFromImage(bool on)
{
    if (GetTexture(Texture::kBaseColor) == nullptr)
        return;
    if (!on) {
        ChooseBumpGeneration();
        return;
    }
    // Clears the present normal map first, so a generated one does not stay on as the bump picture
    // when no separate file is remembered. The removal sets the mode to off, so ChooseBumpImage
    // has to come after it.
    RemoveTextures(Texture::kNormalMap);
    ChooseBumpImage();
}

void Material::ChooseBumpGeneration()
{
    const Texture* normal = GetTexture(Texture::kNormalMap);
    // Remembered before the refresh replaces the normal map. If it came from bump.png and the base
    // from base.png, bump.png is stored here, the refresh puts a generated map in its place, and
    // ChooseBumpImage can load bump.png again later.
    m_bumpImagePath = normal != nullptr ? normal->GetFilePath() : QString();
    m_bumpMode = kBumpGenerated;
    RefreshDerivedTextures();
}

void Material::ChooseBumpImage()
{
    // The mode is set before the refresh so that the refresh leaves the normal map alone and
    // redoes the desaturation at most.
    m_bumpMode = kBumpImage;
    RefreshDerivedTextures();
    const Texture* base = GetTexture(Texture::kBaseColor);
    // A remembered path equal to the base colour's file stands for a generated map and not for a
    // separate picture, so there is nothing to load.
    if (m_bumpImagePath.isEmpty() || (base != nullptr && m_bumpImagePath == base->GetFilePath()))
        return;
    if (Texture* bump = Library::Instance().LoadTexture(m_bumpImagePath, QString())) {
        bump->SetKind(Texture::kNormalMap);
        SetTexture(bump);
    } else {
        // Besides dropping the old map, this switches the bump mode off when the picture could not
        // be loaded.
        RemoveTextures(Texture::kNormalMap);
    }
}

// ---- Stitch pictures ------------------------------------------------------------------------

void Material::SetStitchSpace(const QString& sourcePath, float space, float length, float thickness)
{
    if (sourcePath.isEmpty() || !QFileInfo(sourcePath).isFile()) {
        std::fputs("Material::SetStitchSpace. Failed to find stitch source image file.", stderr);
        return;
    }
    Texture* base = GetTexture(Texture::kBaseColor);
    if (base == nullptr) {
        std::fputs("Material::SetStitchSpace. Failed to find global texture instance.", stderr);
        return;
    }
    const QString target = MakeGeneratedStitchImagePath(sourcePath, length, space, thickness);
    // The file serves as a cache: the target path is made from the source and the three values,
    // and an existing file is used without being generated again.
    if (!QFileInfo::exists(target))
        ImageLibrary::GenerateStitchImage(sourcePath, target, length, space, thickness);
    ImageLibrary& images = Library::Instance().GetImages();
    const int index = images.FindOrLoad(target, false);
    // This also catches a generation that left no usable file, since its result is not checked
    // above.
    if (index < 0) {
        std::fputs("Material::SetStitchSpace. Failed to change the stitch image.", stderr);
        return;
    }
    base->SetImage(images[static_cast<size_t>(index)]);
    // The texture object stays the same and only its picture changes, so SetTexture is not
    // involved and the desaturation and normal map must be refreshed here.
    RefreshDerivedTextures();
}

}  // namespace Tandrel
