// The shape's edge band on the cloth, and the picking of its outline
// stitches in the 2D window.
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Texture.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"
#include "PatternEditor/Model/Shape2D.h"

namespace Tandrel {
namespace {

bool IsThickDisplay(const GarmentCloth& cloth)
{
    return cloth.GetDisplayMode() == ClothControllerDisplayState::kModeThick;
}

}  // namespace

void Shape2D::RebuildNormalMapStrip()
{
    // The shape owns its strip, so the old one is deleted before the pointer is replaced. On the
    // first build the pointer may be null, which delete accepts.
    delete m_pNormalMapSeam;
    m_pNormalMapSeam = new SeamLineWithNormalMap(m_Lines, m_Hole);
    m_HasNormalMapSeam = true;
}

// Refits the strip to the pattern's present mesh: front geometry, then the back in thick display,
// then material coordinates. Does nothing until a strip, a cloth, a pattern and a render shape
// with position data all exist.
void Shape2D::UpdateNormalMapStrip3D()
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    Pattern* pattern = FindOwningPattern(this);
    if (!m_HasNormalMapSeam || m_pNormalMapSeam == nullptr || cloth == nullptr || pattern == nullptr)
        return;
    const MatShape* renderShape = pattern->GetRenderShape();
    if (renderShape == nullptr || renderShape->GetShape() == nullptr ||
        renderShape->GetShape()->GetPositionData() == nullptr)
        return;
    m_pNormalMapSeam->UpdateFrontGeometry(*pattern);
    if (IsThickDisplay(*cloth))
        m_pNormalMapSeam->UpdateBackGeometry(pattern->GetCurrentVertexPositions(true));
    m_pNormalMapSeam->UpdateMaterialCoordinates(pattern->GetTextureMatrix(0), IsThickDisplay(*cloth));
}

// Refreshes only the material coordinates, from the texture matrix of the given side. The geometry
// is left alone, so no cloth or render shape is needed.
void Shape2D::UpdateNormalMapStripCoordinates(uint32_t faceSide)
{
    Pattern* pattern = FindOwningPattern(this);
    if (!m_HasNormalMapSeam || m_pNormalMapSeam == nullptr || pattern == nullptr)
        return;
    m_pNormalMapSeam->UpdateMaterialCoordinates(pattern->GetTextureMatrix(faceSide));
}

void Shape2D::DrawNormalMapStripMapOnly(glShader* shader, Texture* texture)
{
    if (shader == nullptr || !m_HasNormalMapSeam || m_pNormalMapSeam == nullptr)
        return;
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    // Without a cloth the strip is still drawn, as not thick.
    m_pNormalMapSeam->DrawNormalMapOnly(shader, texture, cloth != nullptr && IsThickDisplay(*cloth));
}

bool Shape2D::PickOutlineStitch(const vec2& point, float tolerance)
{
    // Once a stitch is picked, later calls only choose its part and return true however far away
    // the point is. Part 1 is the start, 2 the end and 3 anything else; the start wins when both
    // ends are within the tolerance.
    if (OuterLineStitchShape2D* picked = m_pPickedOuterLineStitch) {
        // The stitch's end points are compared in the shape's own space, so the point is brought
        // there first and the tolerance is measured in that space too. HitTest below gets the
        // point untransformed.
        const vec2 q = GetInverseWorld2D().TransformPoint2D(point);
        const auto near = [&](const vec2& a, const vec2& b) {
            return Distance(a, q) < tolerance || Distance(b, q) < tolerance;
        };
        if (near(picked->GetStartPoint(), picked->GetStripStartPosition()))
            m_PickedStitchPart = 1;
        else if (near(picked->GetEndPoint(), picked->GetStripEndPosition()))
            m_PickedStitchPart = 2;
        else
            m_PickedStitchPart = 3;
        return true;
    }
    // The first stitch in list order that reports a hit wins, even if a later one lies nearer.
    for (OuterLineStitchShape2D* stitch : m_OuterLineStitches) {
        if (stitch == nullptr)
            continue;
        float parameter = 0.0f;
        Line* line = nullptr;
        const int32_t code = stitch->HitTest(point, tolerance, parameter, line);
        if (code == 0)
            continue;
        m_PickedStitchPart = code;
        m_pPickedOuterLineStitch = stitch;
        // A hit without a line leaves the previously picked line and parameter as they were.
        if (line != nullptr) {
            m_pPickedLine = line;
            m_PickedParameter = parameter;
        }
        return true;
    }
    return false;
}

}  // namespace Tandrel
