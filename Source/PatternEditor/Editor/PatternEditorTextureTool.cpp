// The texture and grain-line tools of the pattern window: the drag steps
// after the press saved the start state, and the texture-scale dialog's
// preview, percentages and commit.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"

#include <cmath>

namespace Tandrel {

namespace {

// The grain line snaps to whole multiples of this many degrees with Shift...
constexpr float kGrainSnapStep = 45.0f;
// ...when it comes within this many of one.
constexpr float kGrainSnapReach = 5.0f;

void RebuildFrontMeshes(FabricShape2D& shape)
{
    if (auto* pattern = dynamic_cast<Pattern*>(&shape))
        pattern->BuildRenderMeshes(0);
    else
        shape.UpdateTextureCoordinates(0);
}

}  // namespace

std::vector<FabricShape2D*> PatternEditor::CollectTextureShapes(Shape2D* owner, bool sharing)
{
    std::vector<FabricShape2D*> shapes;
    if (owner == nullptr)
        return shapes;
    if (sharing) {
        Library::Instance().CollectShapesSharingFabric(owner, shapes);
    } else if (auto* fabricShape = dynamic_cast<FabricShape2D*>(owner)) {
        fabricShape->CollectSelectedSiblings(shapes);
    }
    return shapes;
}

void PatternEditor::DragTexture(Shape2D* owner, const vec2& position, const vec2& delta, int32_t handle)
{
    if (owner == nullptr)
        return;
    if (handle == TextureEdit::kMove) {
        m_TextureEdit.Place(m_MousePos, m_TextureEdit.GetAngle());
        for (FabricShape2D* shape : CollectTextureShapes(owner, false))
            if (FabricShape2D::HasTexturedFront(shape))
                shape->TranslateTexture(delta, 0);
        return;
    }
    if (handle == TextureEdit::kRotate) {
        const float b = m_TexturePivot.GetAngleTo(position);
        m_TexturePivot.SetAngle(b - m_TexturePressAngle + m_TextureEdit.GetAngle());
        size_t i = 0;
        for (FabricShape2D* shape : CollectTextureShapes(owner, false)) {
            if (!FabricShape2D::HasTexturedFront(shape))
                continue;
            if (i >= m_TextureStartAngles.size())
                break;
            const vec2 centre = shape == owner ? m_TextureEdit.GetPosition2D() : shape->GetBoundingBoxCenter();
            shape->RotateTexture(b + m_TextureStartAngles[i] - m_TexturePressAngle - shape->GetTextureAngle(), centre,
                                 0);
            ++i;
        }
        return;
    }
    m_TexturePivot.ScaleByHandle(handle, position);
    m_TextureScale = m_TexturePivot.GetScale();
    ScaleTexture(owner, m_TextureScale);
}

void PatternEditor::ScaleTexture(Shape2D* shape, const vec2& factors)
{
    size_t i = 0;
    for (FabricShape2D* each : CollectTextureShapes(shape, true)) {
        if (!trAssert(each->HasFabric(), __FILE__, __LINE__) || !FabricShape2D::HasTexturedFront(each))
            continue;
        if (each == shape && i < m_TextureStartSizes.size()) {
            const vec2 start = m_TextureStartSizes[i];
            const vec2 wanted(start.x * factors.x, start.y * factors.y);
            each->ScaleTexture(wanted - each->GetTextureSize(0), m_TextureEdit.GetPosition2D(), 0);
        } else {
            // The size belongs to the fabric: the others only follow it.
            each->UpdateTextureCoordinates(0);
        }
        ++i;
    }
}

void PatternEditor::GetTextureScalePercent(Shape2D* shape, vec2& percent, vec2& size)
{
    percent = size = vec2();
    if (shape == nullptr)
        return;
    // The press saved one size per textured shape sharing the fabric; the
    // shape's entry is its place among those.
    size_t i = 0;
    for (FabricShape2D* each : CollectTextureShapes(shape, true)) {
        if (!each->HasFabric() || !FabricShape2D::HasTexturedFront(each))
            continue;
        if (each != shape) {
            ++i;
            continue;
        }
        if (i >= m_TextureStartSizes.size())
            return;
        const vec2 start = m_TextureStartSizes[i];
        size = each->GetTextureSize(0);
        percent = vec2(start.x != 0.0f ? size.x / start.x * 100.0f : 0.0f,
                       start.y != 0.0f ? size.y / start.y * 100.0f : 0.0f);
        return;
    }
}

void PatternEditor::CommitTextureScale(Shape2D* shape)
{
    std::vector<FabricShape2D*> listed;
    std::vector<uint32_t> faces;
    for (FabricShape2D* each : CollectTextureShapes(shape, true)) {
        if (!trAssert(each->HasFabric(), __FILE__, __LINE__) || !FabricShape2D::HasTexturedFront(each))
            continue;
        listed.push_back(each);
        faces.push_back(0);
        RebuildFrontMeshes(*each);
    }
    PushUndo(new UnReTransformTexture(this, listed, m_TextureStartOffsets, m_TextureStartSizes, m_TextureStartAngles,
                                      faces));
}

void PatternEditor::DragGrainLine(Shape2D* owner, const vec2& position, int32_t handle)
{
    if (owner == nullptr || handle != TextureEdit::kRotate)
        return;
    float a = m_GrainLinePivot.GetAngleTo(position);
    const float d = a - m_GrainLinePressAngle;
    if ((Library::Instance().GetCurrentModifierKeys() & kShiftModifier) != 0) {
        const float k = std::round(d / kGrainSnapStep);
        if (std::fabs(d - kGrainSnapStep * k) < kGrainSnapReach)
            a = kGrainSnapStep * k + m_GrainLinePressAngle;
    }
    m_GrainLinePivot.SetAngle(a - m_GrainLinePressAngle + m_GrainLineEdit.GetAngle());
    std::vector<Pattern*> selected;
    CollectSelectedPatterns(selected);
    for (size_t i = 0; i < selected.size() && i < m_GrainLineStartAngles.size(); ++i) {
        Pattern* pattern = selected[i];
        pattern->RotateGrainLine(a + m_GrainLineStartAngles[i] - m_GrainLinePressAngle -
                                 pattern->GetGrainLine().GetAngle());
    }
}

}  // namespace Tandrel
