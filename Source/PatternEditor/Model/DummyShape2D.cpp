/*
 * Builds reference outlines from positions, from typed points, or as a copy or mirror image of
 * another one, and reads them from garment files. Each building constructor runs a base
 * initialiser, sets the parent and the dummy type, and then applies the common defaults. Reading
 * links the parent first and then takes one of two paths by file version: a text record before
 * version 50, or the base shape record with the dummy fields behind it.
 */
#include "PatternEditor/Model/DummyShape2D.h"

#include "Common/InterfaceColors.h"
#include "Common/RecordIO.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Transformer2D.h"

namespace Tandrel {
namespace {

bool RefuseDummyShape(const char* what)
{
    std::fprintf(stderr, "Dummy shape record: %s; the record is damaged.\n", what);
    return false;
}

vec3 DummyShapeColour()
{
    return vec3(DummyShapeColor[0], DummyShapeColor[1], DummyShapeColor[2]);
}

}  // namespace

DummyShape2D::DummyShape2D()
{
    ApplyDummyDefaults();
}

DummyShape2D::DummyShape2D(const std::vector<vec2>& positions, Transformer2D* parent, int32_t dummyType, bool closed,
                           bool hole)
{
    InitFromPositions(positions, parent, closed, hole);
    SetParent(parent);
    m_DummyType = dummyType;
    // Must stay after the initialiser, which stamps the plain shape's type and colour. It also
    // switches the hole flag off, so the hole argument has effect only while the outline is built.
    ApplyDummyDefaults();
}

DummyShape2D::DummyShape2D(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes,
                           Transformer2D* parent, int32_t dummyType, bool closed, bool hole)
{
    InitFromPoints(positions, pointTypes, parent, closed, hole);
    SetParent(parent);
    m_DummyType = dummyType;
    ApplyDummyDefaults();
}

DummyShape2D::DummyShape2D(DummyShape2D& source, Transformer2D* parent, bool mirror, const vec2& offset)
{
    InitFromShape(source, mirror, offset, nullptr, false);
    SetParent(parent);
    // The type is carried over by hand, whereas the defaults below set the source layer to 0.
    m_DummyType = source.m_DummyType;
    ApplyDummyDefaults();
}

DummyShape2D::DummyShape2D(const DummyShape2D& source, const vec2& axisStart, const vec2& axisEnd,
                           Transformer2D* parent)
{
    MirrorFrom(source, axisStart, axisEnd, parent);
    SetParent(parent);
    m_DummyType = source.m_DummyType;
    ApplyDummyDefaults();
}

DummyShape2D::~DummyShape2D() = default;

void DummyShape2D::ApplyDummyDefaults()
{
    // The shape initialisers stamp the plain shape's type and colour.
    SetType(kElementTypeDummyShape2D);
    SetPointsHidden(true);
    SetHole(false);
    SetFoldRendering(false);
    SetModificationMode(0);
    m_SourceLayer = 0;
    SetColor(DummyShapeColour());
}

bool DummyShape2D::Read(FILE* file, uint32_t version, Shape2D* pattern, const QString& folder,
                        uint32_t foldIndexBase)
{
    // Old files too: the shape's world frame and its owning pattern come
    // through the parent link.
    SetParent(pattern);
    if (version < 50)
        return ReadOldText(file, version, pattern);
    if (!Shape2D::Read(file, version, pattern, folder, foldIndexBase))
        return false;
    if (!ReadI32(file, m_DummyType))
        return RefuseDummyShape("the dummy type is cut short");
    // Files from version 50 to 64 end with the dummy type, so the layer keeps the value it had
    // before reading.
    if (version >= 65 && !ReadI32(file, m_SourceLayer))
        return RefuseDummyShape("the source layer is cut short");
    // Replaces whatever colour the shape record brought in, and the next line does the same for
    // point visibility.
    SetColor(DummyShapeColour());
    SetPointsHidden(true);
    return true;
}

bool DummyShape2D::ReadOldText(FILE* file, uint32_t version, Shape2D* pattern)
{
    // The whole record is text, the outline's numbers included.
    ScopedCNumericLocale cLocale;
    // The lines present depend on the version. Version 42 has colour, hole and outline; 45 has
    // colour, hole, fold and outline; 49 has dummy type, hole, fold and outline. Up to 48 no dummy
    // type is stored, so the member keeps its current value, and the colour comes from the file.
    if (version <= 48) {
        vec3 colour;
        if (std::fscanf(file, "Color: %f %f %f\n", &colour.x, &colour.y, &colour.z) != 3)
            return RefuseDummyShape("the colour line is damaged");
        SetColor(colour);
    } else {
        int type = 0;
        if (std::fscanf(file, "DummyType: %d\n", &type) != 1)
            return RefuseDummyShape("the dummy type line is damaged");
        m_DummyType = type;
        SetColor(DummyShapeColour());
    }
    int flag = 0;
    if (std::fscanf(file, "IsHole: %d\n", &flag) != 1)
        return RefuseDummyShape("the hole line is damaged");
    // Unlike the constructors, an old record can leave the hole flag on, and from version 43 fold
    // rendering too.
    SetHole(flag != 0);
    if (version >= 43) {
        if (std::fscanf(file, "Folded: %d\n", &flag) != 1)
            return RefuseDummyShape("the fold line is damaged");
        SetFoldRendering(flag != 0);
    }
    SetPointsHidden(true);
    SetModificationMode(0);
    // The outline follows the flag lines directly, so each of them must have been consumed for the
    // stream to stand at its start.
    if (!ReadOldOutlineText(file, version, pattern))
        return RefuseDummyShape("the outline is damaged");
    return true;
}

}  // namespace Tandrel
