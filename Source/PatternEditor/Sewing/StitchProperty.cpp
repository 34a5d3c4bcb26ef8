/*
 * Keeps a topstitch's settings in millimetres and turns each edit, preset or stored record into
 * consistent fields, a stitch texture and rebuilt geometry. Setters convert from the display unit,
 * update the fields that depend on each other, then run ApplyTypeImage where the picture is
 * affected and finish with Rebuild, both ending in virtual hooks that do nothing on a
 * free-standing value. Whole values go through SetProperty, which also updates the pattern editor.
 * Read must consume fields in exactly the order Write stores them, and it restores the derived
 * period and image path, which the record does not hold.
 */
#include "PatternEditor/Sewing/StitchProperty.h"

#include "Common/CurrentGLContext.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Image.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

#include <QFileInfo>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

namespace Tandrel {

namespace {

// These must stay the same strings ImageVariantSuffix returns, or AddImageVariantPaths would miss
// a picture that ApplyTypeImage can load. The order is the one in which the paths are listed.
const char* const kImageVariantSuffixes[] = {".verythin", ".thin", ".thick", ".verythick"};

// The parts are joined without a separator, so the application path has to end in one; callers
// likewise append a bare file name to the result.
QString PresetFolder() { return GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset/"); }

// The offsets of the inch-fraction list, in millimetres, from its second
// entry ("0\"") on.
constexpr float kInchFractionOffsets[] = {0.0f,   1.5875f, 3.175f, 4.7625f, 6.35f, 7.9375f,
                                          9.525f, 12.7f,   15.875f, 19.05f, 25.4f};

// The clearance every stored offset keeps from the edge.
constexpr float kOffsetClearance = 0.1f;

float ToDisplay(float millimetres) { return Library::Instance().ToDisplayUnit(millimetres); }
float FromDisplay(float value) { return Library::Instance().FromDisplayUnit(value); }

// Returns false so that a failing reader or writer can report and leave in one statement.
bool RefuseProperty(const char* what)
{
    std::fprintf(stderr, "Stitch property record: %s; the record is damaged.\n", what);
    return false;
}

}  // namespace

// The preset name and type name stay empty here, unlike after InitPropertyDefaults, which names
// the preset "Default".
StitchProperty::StitchProperty() : m_imagePath(PresetFolder() + QStringLiteral("Basic.png")) {}

// Builds an empty base and lets the assignment do the copying, so the list of fields exists only
// once. A field added to the class must be added to operator= or copies will silently lose it.
StitchProperty::StitchProperty(const StitchProperty& other) : Material2D()
{
    *this = other;
}

StitchProperty& StitchProperty::operator=(const StitchProperty& other)
{
    // The base copies the faces deep, so assigning a value to itself must not reach that step.
    if (this == &other)
        return *this;
    Material2D::operator=(other);
    m_TypeName = other.m_TypeName;
    m_Offset = other.m_Offset;
    m_Thickness = other.m_Thickness;
    m_Period = other.m_Period;
    m_Length = other.m_Length;
    m_Space = other.m_Space;
    m_ThreadThickness = other.m_ThreadThickness;
    m_CurvedCorner = other.m_CurvedCorner;
    m_Face = other.m_Face;
    m_ShowDetail = other.m_ShowDetail;
    m_Block = other.m_Block;
    m_imagePath = other.m_imagePath;
    m_presetName = other.m_presetName;
    return *this;
}

void StitchProperty::AddImageVariantPaths(QStringList& paths) const
{
    if (m_imagePath.isEmpty())
        return;
    paths.append(m_imagePath);
    for (const char* suffix : kImageVariantSuffixes) {
        const QString variant = InsertFileNameSuffix(m_imagePath, QLatin1String(suffix));
        if (variant != m_imagePath)
            paths.append(variant);
    }
}

// Repeats the initial values in the header, so the two have to change together. It neither
// rebuilds the geometry nor regenerates the texture; that is left to the caller.
void StitchProperty::InitPropertyDefaults()
{
    m_TypeName.clear();
    SetPresetName(QStringLiteral("Default"));
    SetImagePath(PresetFolder() + QStringLiteral("Basic.png"));
    // This is the stored offset: with the type cleared, GetOffset takes off the 0.1 clearance and
    // reports 4.9 mm.
    m_Offset = 5.0f;
    m_Thickness = 0.3f;
    m_Period = 3.0f;
    m_Length = 3.0f;
    m_Space = 0.0f;
    m_ThreadThickness = 0.3f;
    m_CurvedCorner = false;
    m_Face = 1;
    m_ShowDetail = false;
    m_Block.fill(0);
    // The corner and thread words hold the index plus one, so 1 is the first entry and
    // GetThreadIndex gives 0.
    m_Block[0] = 1;  // straight corner
    m_Block[2] = 1;  // spun polyester
}

// ---- Values in the display unit ----------------------------------------------------------

Material* StitchProperty::GetFrontMaterial() { return GetFaceMaterial(kFront); }

// The match is exact and case sensitive. Since the offset conversions depend on it, changing
// m_TypeName to or from these types changes what GetOffset reports for the same stored offset.
bool StitchProperty::IsZigzagLike() const
{
    return m_TypeName == QLatin1String("Zigzag") || m_TypeName == QLatin1String("Overlock");
}

// For a zigzag 2 mm wide, a shown offset of 5 mm is stored as 5 + 1 + 0.1 = 6.1 mm. The thickness
// must therefore be up to date before this is called.
void StitchProperty::SetOffset(float display)
{
    float t = FromDisplay(display);
    if (IsZigzagLike())
        t += 0.5f * m_Thickness;
    m_Offset = t + kOffsetClearance;
    Rebuild();
}

float StitchProperty::GetOffset() const
{
    float t = m_Offset;
    if (IsZigzagLike())
        t -= 0.5f * m_Thickness;
    return ToDisplay(t - kOffsetClearance);
}

void StitchProperty::SetThickness(float display)
{
    const float t = FromDisplay(display);
    if (IsZigzagLike()) {
        // The distance the user sees stays while the stored offset follows
        // the new half width.
        const float shown = GetOffset();
        // The shown offset had to be read with the old width. With a stored 6.1 and a width going
        // from 2 to 4, 5 mm is shown before and after, and 7.1 is stored.
        m_Thickness = t;
        SetOffset(shown);
    } else {
        m_Thickness = t;
    }
    ApplyTypeImage();
    Rebuild();
}

float StitchProperty::GetThickness() const { return ToDisplay(m_Thickness); }

void StitchProperty::SetThreadThickness(float display)
{
    // Straight stitches are as wide as their thread.
    if (!IsZigzagLike())
        SetThickness(display);
    m_ThreadThickness = FromDisplay(display);
    // SetThickness ran while the old thread thickness was still in place. ButtonHole is not
    // zigzag-like yet picks its picture by thread thickness, so the picture has to be chosen again
    // now.
    ApplyTypeImage();
    Rebuild();
}

float StitchProperty::GetThreadThickness() const { return ToDisplay(m_ThreadThickness); }

void StitchProperty::SetStitchLength(float display)
{
    m_Length = FromDisplay(display);
    // The period is the length plus the gap, for example 3 + 1 = 4 mm; SetSpace keeps the same
    // sum.
    m_Period = m_Length + m_Space;
    ApplyTypeImage();
    Rebuild();
}

float StitchProperty::GetStitchLength() const { return ToDisplay(m_Length); }

void StitchProperty::SetSpace(float display)
{
    m_Space = FromDisplay(display);
    m_Period = m_Length + m_Space;
    ApplyTypeImage();
    Rebuild();
}

float StitchProperty::GetSpace() const { return ToDisplay(m_Space); }

// The index is stored even when it has no offset in the table; then, as for entry 0, the current
// offset stays. Index 4 takes the fourth value, 4.7625 mm, which SetOffset stores as 4.8625 for a
// straight stitch.
void StitchProperty::SetStitchOffsetIndex(int32_t index)
{
    m_Block[kStitchOffsetIndexWord] = index;
    constexpr int32_t count = static_cast<int32_t>(std::size(kInchFractionOffsets));
    if (index >= 1 && index <= count)
        SetOffset(ToDisplay(kInchFractionOffsets[index - 1]));
}

void StitchProperty::SetCurvedCorner(bool curved)
{
    m_CurvedCorner = curved;
    Rebuild();
}

void StitchProperty::SetFrontTexture(Texture* texture)
{
    if (FaceMaterial* front = GetFaceMaterialOrNull(kFront))
        front->SetTexture(texture);
}

QString StitchProperty::ImageVariantSuffix(float threadThickness)
{
    // The lower bounds are compared in double precision, so a thickness
    // stored as the single-precision 0.2, 0.4 or 0.6 lies just above its
    // bound and takes the next picture; 1.0 and 1.5 are exact in both.
    const double t = threadThickness;
    // So 0.3 gives ".thin" and 0.5 the plain image, while a stored 0.2f already gives ".thin".
    // Above 1.5 the plain image is used again.
    if (t <= 0.2)
        return QStringLiteral(".verythin");
    if (t <= 0.4)
        return QStringLiteral(".thin");
    if (t <= 0.6)
        return QString();
    if (threadThickness <= 1.0f)
        return QStringLiteral(".thick");
    if (threadThickness <= 1.5f)
        return QStringLiteral(".verythick");
    return QString();
}

void StitchProperty::TakeOwnImageWhenMissing()
{
    // Without a current context the picture could not become a texture and
    // would be read only to be thrown away, on every change of the stitch.
    FaceMaterial* front = GetFaceMaterialOrNull(kFront);
    if (front == nullptr || m_imagePath.isEmpty() || !HasCurrentGLContext() || !QFileInfo(m_imagePath).isFile())
        return;
    // A texture object without an image counts as missing too.
    const Texture* own = front->GetTexture(Texture::kBaseColor);
    if (own != nullptr && own->GetImage() != nullptr)
        return;
    // The pointer stays owned here until the image has proved to have a GL texture, so a failed
    // load is deleted on return and never reaches the library's list.
    auto texture = std::make_unique<Texture>(m_imagePath, GetFolderPath(m_imagePath), Texture::kPreviewWidth,
                                             Texture::kPreviewHeight);
    if (texture->GetImage() == nullptr || texture->GetImage()->GetGLTexture() < 0)
        return;
    Texture* kept = texture.release();
    Library::Instance().AddTextureToList(kept);
    front->SetTexture(kept);
}

void StitchProperty::ApplyTypeImage()
{
    // Presets and garment records may name no picture of their own (one
    // written without a GL context keeps an empty texture slot).
    TakeOwnImageWhenMissing();
    const QString& type = m_TypeName;
    if (type == QLatin1String("Basic(Straight Stitch)") || type == QLatin1String("Basic") ||
        type == QLatin1String("Basic_Offset_0") || type == QLatin1String("Pick Stitch")) {
        SetStitchSpace(m_imagePath, m_Space, m_Length, m_Thickness);
        return;
    }
    if (type != QLatin1String("Zigzag") && type != QLatin1String("Overlock") && type != QLatin1String("ButtonHole"))
        return;
    QString path = m_imagePath;
    const QString suffix = ImageVariantSuffix(m_ThreadThickness);
    if (!suffix.isEmpty() && !path.isEmpty()) {
        // With a thread of 0.3, Zigzag.png becomes Zigzag.thin.png if that file exists; otherwise
        // the plain picture is kept.
        const QString variant = InsertFileNameSuffix(path, suffix);
        if (QFileInfo::exists(variant))
            path = variant;
    }
    // The zigzag-like pictures carry their own spacing.
    SetStitchSpace(path, 0.0f, m_Length, m_Thickness);
}

// ---- Whole values and presets -------------------------------------------------------------

void StitchProperty::SetProperty(StitchProperty value)
{
    // The owner's own Material2D part and fields take the value; the kind of
    // owner decides which current property of the editor follows it.
    const bool outline = dynamic_cast<OuterLineStitchShape2D*>(this) != nullptr;
    // Outline is tested first, and the same flag then selects the editor's outline or seam
    // property.
    const bool seam = !outline && dynamic_cast<SeamLineStitchShape2DPair*>(this) != nullptr;
    if (!trAssert(outline || seam, "Source/PatternEditor/StitchShape2D", AssertionCode::StitchOnOutlineOrSeam))
        return;
    *this = value;
    if (PatternEditor* editor = Library::Instance().FindPatternEditor()) {
        editor->GetCurrentStitchProperty(outline) = value;
        editor->SetTemporaryStitchProperty(value, outline);
    }
    // Has to follow the assignment, because the texture and the geometry are made from the new
    // fields.
    ApplyTypeImage();
    Rebuild();
}

void StitchProperty::SetSTPByIndex(int32_t index)
{
    const std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
    if (index == -1) {
        if (presets.empty()) {
            std::fputs("StitchProperty::SetSTPByIndex: Index error for STP\n", stderr);
            return;
        }
        SetProperty(presets.front());
        return;
    }
    // An index outside the list is ignored without a message.
    if (index < 0 || static_cast<size_t>(index) >= presets.size())
        return;
    // Choosing a preset never changes the face the stitch is shown on.
    StitchProperty chosen = presets[static_cast<size_t>(index)];
    chosen.m_Face = m_Face;
    SetProperty(std::move(chosen));
}

int32_t StitchProperty::FindPresetIndex() const { return Library::Instance().FindStitchPreset(m_presetName); }

// ---- Records ----------------------------------------------------------------------------

bool StitchProperty::Write(FILE* file) const
{
    // Checked before the first byte is written, so a stitch without a front leaves the stream
    // untouched.
    const FaceMaterial* front = GetFaceMaterial(kFront);
    if (front == nullptr)
        return RefuseProperty("the stitch has no front material to write");
    bool ok = WriteString(file, m_TypeName);
    front->Write(file);
    // The material's writer is checked through the stream's error flag. After a failure the
    // remaining fields are skipped.
    ok = ok && std::ferror(file) == 0 && WriteString(file, GetPresetName()) && WriteF32(file, m_Offset) &&
         WriteF32(file, m_Thickness) && WriteF32(file, m_Length) && WriteF32(file, m_ThreadThickness) &&
         WriteBool(file, m_CurvedCorner) && WriteF32(file, m_Space) && WriteI32(file, m_Face) &&
         WriteBool(file, m_ShowDetail);
    for (int32_t word : m_Block)
        ok = ok && WriteI32(file, word);
    return ok;
}

bool StitchProperty::ReadFrontMaterialChecked(FILE* file, const QString& folder, uint32_t version)
{
    if (GetFaceMaterialOrNull(kFront) == nullptr)
        SetFaceMaterial(kFront, new FaceMaterial);
    ReadFrontMaterial(file, folder, static_cast<int>(version));
    // The material reader reports nothing itself; a short read shows as the
    // end of the file.
    if (std::feof(file) || std::ferror(file))
        return RefuseProperty("the front material is cut short");
    return true;
}

bool StitchProperty::Read(FILE* file, const QString& folder, uint32_t version)
{
    QString typeName;
    if (version >= 212 && !ReadString(file, typeName))
        return RefuseProperty("the stitch type is cut short");
    // Stays empty for records older than 212, which store no type.
    m_TypeName = typeName;
    if (!ReadFrontMaterialChecked(file, folder, version))
        return false;
    QString presetName;
    if (!ReadString(file, presetName))
        return RefuseProperty("the preset name is cut short");
    SetPresetName(presetName);
    TakePresetTextureWhenMissing();

    float offset = 0.0f;
    float thickness = 0.0f;
    float length = 0.0f;
    // Records before 215 have no thread thickness, so the current one is kept.
    float threadThickness = m_ThreadThickness;
    bool curvedCorner = false;
    if (!ReadF32(file, offset) || !ReadF32(file, thickness) || !ReadF32(file, length) ||
        (version >= 215 && !ReadF32(file, threadThickness)) || !ReadBool(file, curvedCorner))
        return RefuseProperty("the stitch sizes are cut short");
    // Sizes are taken over only once all of them have been read, but the type, front material and
    // preset name have already changed if a later read fails.
    m_Offset = offset;
    m_Thickness = thickness;
    m_Length = length;
    m_Period = length;
    m_ThreadThickness = threadThickness;
    m_CurvedCorner = curvedCorner;

    if (version >= 212) {
        float space = 0.0f;
        // Versions 212 to 215 store no face and get the front.
        int32_t face = 1;
        bool showDetail = false;
        std::array<int32_t, kBlockWords> block {};
        if (!ReadF32(file, space) || (version >= 216 && !ReadI32(file, face)) ||
            (version >= 218 && !ReadBool(file, showDetail)))
            return RefuseProperty("the stitch spacing is cut short");
        for (int32_t& word : block) {
            if (!ReadI32(file, word))
                return RefuseProperty("the stitch option block is cut short");
        }
        m_Space = space;
        m_Period = m_Length + m_Space;
        m_Face = face;
        m_ShowDetail = showDetail;
        m_Block = block;
        // Must come before ResolveImagePath, which builds a fallback file name from the preset
        // name.
        if (GetPresetName() == QLatin1String("Default"))
            SetPresetName(QStringLiteral("Basic"));
        ResolveImagePath(folder);
    }
    // The preset name then decides the behaviour too: an old record naming "Zigzag" becomes
    // zigzag-like.
    if (m_TypeName.isEmpty())
        m_TypeName = GetPresetName();
    return true;
}

void StitchProperty::TakePresetTextureWhenMissing()
{
    FaceMaterial* front = GetFaceMaterialOrNull(kFront);
    if (front == nullptr)
        return;
    const Texture* own = front->GetTexture(Texture::kBaseColor);
    if (own != nullptr && own->GetImage() != nullptr)
        return;
    const int32_t index = Library::Instance().FindStitchPreset(GetPresetName());
    if (index < 0)
        return;
    const StitchProperty& preset = Library::Instance().GetStitchPresets()[static_cast<size_t>(index)];
    const FaceMaterial* presetFront = preset.GetFaceMaterialOrNull(kFront);
    Texture* texture = presetFront != nullptr ? presetFront->GetTexture(Texture::kBaseColor) : nullptr;
    // Released before the preset's texture is added, as releasing afterwards would drop that one
    // as well. A preset without a base texture leaves the front with none.
    front->ReleaseTextures();
    if (texture != nullptr)
        front->AddTexture(texture);
}

void StitchProperty::ResolveImagePath(const QString& folder)
{
    QString path = GetImagePath();
    const FaceMaterial* front = GetFaceMaterial(kFront);
    const Texture* texture = front != nullptr ? front->GetTexture(Texture::kBaseColor) : nullptr;
    if (texture != nullptr) {
        const QFileInfo image(texture->GetFilePath());
        // The base name ends at the first dot and the suffix starts after the last, so
        // Zigzag.thin.png becomes Zigzag.png, the plain image from which ApplyTypeImage derives
        // variants. The folder must end in a separator.
        path = folder + image.baseName() + QLatin1Char('.') + image.suffix();
    }
    if (!QFileInfo::exists(path))
        path = PresetFolder() + GetPresetName() + QStringLiteral(".png");
    if (!QFileInfo::exists(path))
        path = PresetFolder() + m_TypeName + QStringLiteral(".png");
    // The last candidate, named after the type, is stored whether or not it exists.
    SetImagePath(path);
}

}  // namespace Tandrel
