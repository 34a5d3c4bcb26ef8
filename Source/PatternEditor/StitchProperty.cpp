/*
 * Keeps the settings of a stitch and moves them to and from a binary record. Write and Read must
 * agree on the order of the fields, and Read also takes older layouts, choosing the optional
 * fields by the version number. The front face material sits inside the record, so both directions
 * pass through it before the sizes. After a record of version 212 or later, Read looks for the
 * stitch picture by the material's texture, the preset name and the type name in turn. Damaged
 * input ends in one diagnostic line and a false result.
 */
#include "PatternEditor/StitchProperty.h"

#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/FaceMaterial.h"

#include <QFileInfo>

namespace Tandrel {

namespace {

const char* const kImageVariantSuffixes[] = {".verythin", ".thin", ".thick", ".verythick"};

// The folder is joined on without a separator, so GetApplicationDirPath must return a path that
// ends in a slash.
QString PresetFolder() { return GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset/"); }

// Always returns false, so a caller can report and leave in one statement.
bool RefuseProperty(const char* what)
{
    std::fprintf(stderr, "Stitch property record: %s; the record is damaged.\n", what);
    return false;
}

}  // namespace

StitchProperty::StitchProperty() : m_imagePath(PresetFolder() + QStringLiteral("Basic.png")) {}

// Copies through the assignment operator, so a new field has to be added to one list only.
StitchProperty::StitchProperty(const StitchProperty& other) : Material2D()
{
    *this = other;
}

StitchProperty& StitchProperty::operator=(const StitchProperty& other)
{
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
        // A name that comes back unchanged is skipped, so the image itself is not listed twice.
        const QString variant = InsertFileNameSuffix(m_imagePath, QLatin1String(suffix));
        if (variant != m_imagePath)
            paths.append(variant);
    }
}

// Repeats the initial values in the class definition, so a change to one must be made in the other
// too.
void StitchProperty::InitPropertyDefaults()
{
    m_TypeName.clear();
    SetPresetName(QStringLiteral("Default"));
    SetImagePath(PresetFolder() + QStringLiteral("Basic.png"));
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
    m_Block[0] = 1;  // straight corner
    m_Block[2] = 1;  // spun polyester
}

// ---- Records ----------------------------------------------------------------------------

bool StitchProperty::Write(FILE* file) const
{
    // Checked before the first byte goes out, so a refusal leaves the file untouched.
    const FaceMaterial* front = GetFaceMaterial(kFront);
    if (front == nullptr)
        return RefuseProperty("the stitch has no front material to write");
    bool ok = WriteString(file, m_TypeName);
    front->Write(file);
    // The material's write gives no result here, so the stream's error flag stands in for it.
    // After a failure the remaining writes are skipped. The period is not stored, as Read rebuilds
    // it from length and space.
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
    // The material reader fills an existing face, so a property without a front gets an empty one
    // first.
    if (GetFaceMaterialOrNull(kFront) == nullptr)
        SetFaceMaterial(kFront, new FaceMaterial);
    ReadFrontMaterial(file, folder, static_cast<int>(version));
    // The material reader reports nothing itself; a short read shows as the
    // end of the file.
    if (std::feof(file) || std::ferror(file))
        return RefuseProperty("the front material is cut short");
    return true;
}

// Values are read into locals and stored group by group once the group is complete. A failure
// later in the record therefore leaves the earlier groups already changed, and the caller should
// not use the property after a false result.
bool StitchProperty::Read(FILE* file, const QString& folder, uint32_t version)
{
    QString typeName;
    if (version >= 212 && !ReadString(file, typeName))
        return RefuseProperty("the stitch type is cut short");
    m_TypeName = typeName;
    if (!ReadFrontMaterialChecked(file, folder, version))
        return false;
    QString presetName;
    if (!ReadString(file, presetName))
        return RefuseProperty("the preset name is cut short");
    SetPresetName(presetName);

    float offset = 0.0f;
    float thickness = 0.0f;
    float length = 0.0f;
    // Starts from the present value, so a record older than 215, which has no such field, keeps
    // it.
    float threadThickness = m_ThreadThickness;
    bool curvedCorner = false;
    if (!ReadF32(file, offset) || !ReadF32(file, thickness) || !ReadF32(file, length) ||
        (version >= 215 && !ReadF32(file, threadThickness)) || !ReadBool(file, curvedCorner))
        return RefuseProperty("the stitch sizes are cut short");
    m_Offset = offset;
    m_Thickness = thickness;
    m_Length = length;
    // Holds for records before 212, which carry no space. Newer ones replace it below: length 3.0
    // and space 0.5 give a period of 3.5.
    m_Period = length;
    m_ThreadThickness = threadThickness;
    m_CurvedCorner = curvedCorner;

    if (version >= 212) {
        float space = 0.0f;
        // The defaults serve versions that lack the field: a version 214 record has a space but
        // neither face nor detail flag, so it gets face 1 and no detail.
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
        // Must come before ResolveImagePath, which builds a file name from the preset name.
        if (GetPresetName() == QLatin1String("Default"))
            SetPresetName(QStringLiteral("Basic"));
        ResolveImagePath(folder);
    }
    if (m_TypeName.isEmpty())
        m_TypeName = GetPresetName();
    return true;
}

void StitchProperty::ResolveImagePath(const QString& folder)
{
    QString path = GetImagePath();
    const FaceMaterial* front = GetFaceMaterial(kFront);
    const Texture* texture = front != nullptr ? front->GetTexture(Texture::kBaseColor) : nullptr;
    if (texture != nullptr) {
        // Only the file name of the texture is kept, and the folder must end in a slash. baseName
        // stops at the first dot, so a texture Zigzag.thin.png leads to Zigzag.png, the plain
        // image.
        const QFileInfo image(texture->GetFilePath());
        path = folder + image.baseName() + QLatin1Char('.') + image.suffix();
    }
    if (!QFileInfo::exists(path))
        path = PresetFolder() + GetPresetName() + QStringLiteral(".png");
    // The last choice is stored without a further test, so the image path may name a file that
    // does not exist.
    if (!QFileInfo::exists(path))
        path = PresetFolder() + m_TypeName + QStringLiteral(".png");
    SetImagePath(path);
}

}  // namespace Tandrel
