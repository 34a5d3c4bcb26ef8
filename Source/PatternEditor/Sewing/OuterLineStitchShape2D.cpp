/*
 * Builds, copies and stores a stitch that follows part of a shape's outline. A copy finds its
 * lines by their position on the new shape's outline, then takes over the source's properties.
 * Write produces the layout that ReadNewer expects, while Read sends records before version 82 to
 * a reader with a different field order. The readers fill the object as they go, so after a false
 * result it may be partly changed.
 */
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QFileInfo>

namespace Tandrel {
namespace {

// Returns false so that a reader can report the damage and fail in one statement.
bool RefuseStitch(const char* what)
{
    std::fprintf(stderr, "Outline stitch record: %s; the record is damaged.\n", what);
    return false;
}

// The line at the same outline position on the other shape; null when
// either shape lacks it.
Line* LineAtSamePlace(const Shape2D* from, const Line* line, const Shape2D* to)
{
    if (from == nullptr || to == nullptr || line == nullptr)
        return nullptr;
    // Lines correspond by index alone: the third line of one shape maps to the third of the other,
    // whatever their geometry. A shape with fewer lines gives null.
    const int32_t index = from->GetLineIndex(line);
    const LineList& lines = to->GetLines();
    return index >= 0 && static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

OuterLineStitchShape2D::OuterLineStitchShape2D()
{
    InitPropertyDefaults();
    InitDefaults();
}

OuterLineStitchShape2D::OuterLineStitchShape2D(Shape2D* shape, const OuterLineStitchShape2D& source, bool rebuild)
    : StitchShape2D(source)
{
    InitPropertyDefaults();
    InitDefaults();
    const ParametricLine& span = source.GetSpan();
    // The source's line pointers belong to its own shape, so they are looked up again on the new
    // one; the parameters and direction carry over unchanged.
    Set(shape, LineAtSamePlace(span.m_pShape, span.m_pStartLine, shape),
               LineAtSamePlace(span.m_pShape, span.m_pEndLine, shape), span.m_StartT, span.m_EndT, span.m_Direction);
    m_Color = span.m_Color;

    // A copy starts with its own face and detail choices.
    const int32_t face = m_Face;
    // The assignment below overwrites the whole property, so these two values are set aside first
    // and put back afterwards.
    const bool showDetail = m_ShowDetail;
    StitchProperty::operator=(source);
    m_Face = face;
    m_ShowDetail = showDetail;
    m_Flip = source.m_Flip;
    m_ExtendStart = source.m_ExtendStart;
    m_ExtendEnd = source.m_ExtendEnd;
    m_StartExtensionDirection = source.m_StartExtensionDirection;
    m_EndExtensionDirection = source.m_EndExtensionDirection;
    // Comes last so that it works from the final span, properties and extension settings.
    if (rebuild)
        Rebuild();
}

OuterLineStitchShape2D::~OuterLineStitchShape2D() = default;

void OuterLineStitchShape2D::InitDefaults()
{
    SetType(kElementTypeStitchShape2D);
    SetName(QStringLiteral("Stitch_%1").arg(GetId()));
    m_Flip = false;
    m_ExtendStart = false;
    m_ExtendEnd = false;
    m_StartExtensionDirection = vec2();
    m_EndExtensionDirection = vec2();
}

// The side is ignored: either one is given the front material.
Material* OuterLineStitchShape2D::GetMaterial(uint32_t /*faceSide*/) { return GetFaceMaterial(kFront); }

void OuterLineStitchShape2D::UpdateTextureCoordinates(uint32_t /*faceSide*/)
{
    if (Material2D::GetFaceTexture(kFront) != nullptr)
        ComputeStripTextureCoordinates();
}

// ---- Records ----------------------------------------------------------------------------

bool OuterLineStitchShape2D::Write(FILE* file) const
{
    // The order here is the record format and must match ReadNewer step by step. The extension
    // directions are not stored. The chain stops at the first failed write.
    return WriteStitchProperty(file) && ParametricLine::Write(file) && Mesh2D::Write(file) && WriteBool(file, m_Flip) &&
           WriteBool(file, m_ExtendStart) && WriteBool(file, m_ExtendEnd);
}

bool OuterLineStitchShape2D::Read(FILE* file, uint32_t version, Shape2D* shape, const QString& folder)
{
    if (shape == nullptr)
        return RefuseStitch("the stitch has no shape to lie on");
    return version >= 82 ? ReadNewer(file, version, shape, folder) : ReadBefore82(file, version, shape, folder);
}

bool OuterLineStitchShape2D::ReadNewer(FILE* file, uint32_t version, Shape2D* shape, const QString& folder)
{
    if (!ReadStitchProperty(file, folder, version))
        return false;
    if (!ReadOnShape(file, version, shape))
        return RefuseStitch("the span is damaged");
    if (!Mesh2D::Read(file, version))
        return RefuseStitch("the strip mesh is damaged");
    if (!ReadBool(file, m_Flip) || !ReadBool(file, m_ExtendStart) || !ReadBool(file, m_ExtendEnd))
        return RefuseStitch("the stitch flags are cut short");
    return true;
}

// Fields were added by version, and each test must match what such a record holds: a version 79
// record has the flip flag but neither preset name nor corner and extension flags.
bool OuterLineStitchShape2D::ReadBefore82(FILE* file, uint32_t version, Shape2D* shape, const QString& folder)
{
    if (!ReadOnShape(file, version, shape))
        return RefuseStitch("the span is damaged");
    if (!ReadFrontMaterialChecked(file, folder, version))
        return false;
    if (!ReadTriangles(file, version))
        return RefuseStitch("the strip triangles are damaged");
    // This flag sits between the triangles and the vertices, so a failure here drops the triangles
    // already read rather than keep half a mesh.
    bool locked = false;
    if (!ReadBool(file, locked)) {
        Mesh2D::Reset();
        return RefuseStitch("the front material flag is cut short");
    }
    if (FaceMaterial* front = GetFaceMaterialOrNull(kFront))
        front->SetAspectRatioLocked(locked);
    if (!ReadVertices(file))
        return RefuseStitch("the strip vertices are damaged");

    if (version >= 81) {
        QString presetName;
        if (!ReadString(file, presetName))
            return RefuseStitch("the preset name is cut short");
        // A named preset past the built-in default lends its whole value,
        // materials included; the record's own sizes and flags follow it.
        const int32_t preset = Library::Instance().FindStitchPreset(presetName);
        // An index of 0 or below leaves the property as it stands.
        if (preset > 0)
            static_cast<StitchProperty&>(*this) = Library::Instance().GetStitchPresets()[static_cast<size_t>(preset)];
    }
    if (version >= 79 && !ReadBool(file, m_Flip))
        return RefuseStitch("the flip flag is cut short");
    // Read into locals first, so a record cut short among the three sizes changes none of them.
    float offset = 0.0f;
    float thickness = 0.0f;
    float period = 0.0f;
    if (!ReadF32(file, offset) || !ReadF32(file, thickness) || !ReadF32(file, period))
        return RefuseStitch("the stitch sizes are cut short");
    m_Offset = offset;
    m_Thickness = thickness;
    m_Period = period;
    // Older records skip these flags, which then keep the values they already had.
    if (version >= 80 &&
        (!ReadBool(file, m_CurvedCorner) || !ReadBool(file, m_ExtendStart) || !ReadBool(file, m_ExtendEnd)))
        return RefuseStitch("the corner and extension flags are cut short");
    return true;
}

}  // namespace Tandrel
