/*
 * Carries the editor's settings, size switch, selection walks and drag previews, and its drawing
 * of the avatar behind the patterns. Display and stitch setters write straight into the editor or
 * its two temporary stitches. For a drag, RefreshPatterns collects the selected shapes and
 * BuildTransformPreview turns them into clones, while the selected shapes themselves stay where
 * they are. The avatar outline works in two steps: UpdateAvatarSilhouette only marks it stale and
 * asks for a repaint, and BuildAvatarSilhouette, which needs a current GL context, then draws it
 * directly or compiles a display list.
 */
#include <GL/glew.h>

#include "PatternEditor/Editor/PatternEditor.h"

#include "Avatar/Avatar.h"
#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/DummyShape2D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

#include <QString>
#include <cmath>

namespace Tandrel {

namespace {

// Compared in world coordinates with a strict less-than: a new point 0.5 away from an existing one
// is refused, one 0.6 away is accepted.
constexpr float kMinimumPointGap = 0.55f;

// The outline points and control points of a shape take their positions of
// the size when they keep one.
void ApplySizePositions(Shape2D& shape, int index)
{
    // The sign test comes before the cast, because a negative index would turn into a huge
    // unsigned one. A point with three stored positions takes the third for index 2 and keeps its
    // present position for index 3 or -1.
    const auto apply = [index](Point* point) {
        if (point != nullptr && index >= 0 && static_cast<size_t>(index) < point->m_SizePositions.size())
            point->m_Position = point->m_SizePositions[static_cast<size_t>(index)];
    };
    for (Point* point : shape.GetPoints())
        apply(point);
    for (Line* line : shape.GetLines()) {
        if (line == nullptr)
            continue;
        // Control points hang on the lines and are not reached through the loop over the outline
        // points, so without this pass the curves would keep the bend of the former size.
        for (Point* point : line->m_ControlPointList)
            apply(point);
    }
    // Runs once after every point has been placed, so that the geometry is not computed from a mix
    // of two sizes.
    shape.UpdateGeometry(true);
}

}  // namespace

// ---- Switches -------------------------------------------------------------------------

void PatternEditor::SetShowBaseLines(bool show)
{
    // The member and the display bits must change together; both bits follow the one switch.
    m_ShowBaseLines = show;
    SetDisplayBit(kShowBaseLines | kShowBaseLineMarks, show);
}

void PatternEditor::SetStitchProperty(const StitchProperty& property)
{
    // The property is kept even when the temporary stitch is absent. The assignment through the
    // base reference replaces only the StitchProperty part of the stitch and leaves the rest of
    // the object alone.
    m_StitchProperty = property;
    if (trAssert(m_TempOutlineStitch != nullptr, __FILE__, __LINE__))
        static_cast<StitchProperty&>(*m_TempOutlineStitch) = m_StitchProperty;
}

void PatternEditor::SetSeamStitchProperty(const StitchProperty& property)
{
    m_SeamStitchProperty = property;
    if (trAssert(m_TempSeamStitchPair != nullptr, __FILE__, __LINE__))
        static_cast<StitchProperty&>(*m_TempSeamStitchPair) = m_SeamStitchProperty;
}

void PatternEditor::SetTempStitchProperty(bool outline, const StitchProperty& property)
{
    // Writes only the temporary stitch. The kept m_StitchProperty and m_SeamStitchProperty do not
    // change, so a later SetStitchProperty or SetSeamStitchProperty overwrites what was set here.
    StitchProperty* target = outline ? static_cast<StitchProperty*>(m_TempOutlineStitch.get())
                                     : static_cast<StitchProperty*>(m_TempSeamStitchPair.get());
    if (target != nullptr)
        *target = property;
}

namespace {

// The two stitch classes meet only in their StitchProperty base, hence the casts on both branches.
// A null argument stays null through the cast, which is what the callers test.
StitchProperty* ChooseTempStitch(bool outline, OuterLineStitchShape2D* stitch, SeamLineStitchShape2DPair* pair)
{
    return outline ? static_cast<StitchProperty*>(stitch) : static_cast<StitchProperty*>(pair);
}

}  // namespace

void PatternEditor::SetTempStitchOffset(bool outline, float display)
{
    if (StitchProperty* target = ChooseTempStitch(outline, m_TempOutlineStitch.get(), m_TempSeamStitchPair.get()))
        target->SetOffset(display);
}

void PatternEditor::SetTempStitchLength(bool outline, float display)
{
    if (StitchProperty* target = ChooseTempStitch(outline, m_TempOutlineStitch.get(), m_TempSeamStitchPair.get()))
        target->SetStitchLength(display);
}

void PatternEditor::SetTempStitchThickness(bool outline, float display)
{
    if (StitchProperty* target = ChooseTempStitch(outline, m_TempOutlineStitch.get(), m_TempSeamStitchPair.get()))
        target->SetThickness(display);
}

void PatternEditor::SetTempStitchThreadThickness(bool outline, float display)
{
    if (StitchProperty* target = ChooseTempStitch(outline, m_TempOutlineStitch.get(), m_TempSeamStitchPair.get()))
        target->SetThreadThickness(display);
}

void PatternEditor::SetTempStitchType(bool outline, int32_t type)
{
    // The corner type applies to the outline stitch only; with outline false the call changes
    // nothing.
    if (outline && m_TempOutlineStitch != nullptr)
        m_TempOutlineStitch->SetCornerType(type);
}

void PatternEditor::SetTempStitchName(bool outline, const QString& name)
{
    if (StitchProperty* target = ChooseTempStitch(outline, m_TempOutlineStitch.get(), m_TempSeamStitchPair.get()))
        target->SetPresetName(name);
}

// ---- View operations -------------------------------------------------------------------

void PatternEditor::SyncPickedTo3D()
{
    MainFrameBase* frame = GetMainFrame();
    if (View3DBase* scene = frame != nullptr ? frame->GetScene3D() : nullptr)
        scene->SyncPickedFromSelection();
}

void PatternEditor::SetCurrentSize(int index)
{
    // Without size data nothing is touched, neither the points nor the current size index.
    if (!m_Patterns.HasSizes()) {
        ShowInformationMessage(QStringLiteral("No size data."));
        return;
    }
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        // The pattern's own outline and each internal shape keep separate position lists, so each
        // is moved and has its geometry updated on its own.
        ApplySizePositions(*pattern, index);
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                ApplySizePositions(*shape, index);
        }
    }
    m_Patterns.SetCurrentSizeIndex(index);
}

void PatternEditor::CollectPatterns(std::vector<Shape2D*>& out)
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        // A selected internal shape counts also when its pattern is not selected.
        if (pattern->IsSelected())
            out.push_back(pattern);
        // A pattern selected as a whole stands for its children too. Listing them as well would
        // give the same parts to the preview twice.
        if (pattern->IsEntirelySelected(true))
            continue;
        for (Transformer* child : pattern->GetChildren()) {
            auto* shape = dynamic_cast<Shape2D*>(child);
            if (shape != nullptr && shape->IsSelected())
                out.push_back(shape);
        }
    }
}

void PatternEditor::RefreshPatterns()
{
    // m_PreviewShapes points at the clones in m_PreviewPatterns or at parts inside them, so it is
    // emptied first and without deleting; the second list then frees the clones.
    m_PreviewShapes.Clear(false);
    m_PreviewPatterns.Clear(true);
    std::vector<Shape2D*> selected;
    CollectPatterns(selected);
    BuildTransformPreview(selected);
}

void PatternEditor::BuildTransformPreview(const std::vector<Shape2D*>& list)
{
    // Stays -1 when the picked shape is not in the list.
    m_PickedPreviewIndex = -1;
    // The clone made for each owning pattern, so that the parts of one
    // pattern share one clone.
    std::vector<std::pair<Pattern*, Pattern*>> cloned;
    const auto cloneOf = [&](Pattern* owner) -> Pattern* {
        for (const auto& [source, clone] : cloned) {
            if (source == owner)
                return clone;
        }
        // The index must be current before parts are looked up: a child finds its counterpart in
        // the clone by its index in the parent.
        owner->ReindexChildren();
        auto* clone = new Pattern(*owner, false, vec2(0.0f, 0.0f), false, false, false, true);
        m_PreviewPatterns.push_back(clone);
        cloned.emplace_back(owner, clone);
        return clone;
    };

    for (Shape2D* shape : list) {
        if (shape == nullptr)
            continue;
        // The size before the push is the place this shape's preview will take, because each shape
        // that is not null adds exactly one entry below. For the list A, null, B with B picked,
        // the index is 1.
        if (shape == m_PickedShape)
            m_PickedPreviewIndex = static_cast<int32_t>(m_PreviewShapes.size());
        const int32_t type = shape->GetType();
        Pattern* owner = FindOwningPattern(shape);
        // A whole pattern is previewed by its clone. If one of its parts was listed earlier,
        // cloneOf returns the clone already made for that part.
        if (type == kElementTypePattern && owner == shape) {
            m_PreviewShapes.push_back(cloneOf(owner));
            continue;
        }
        const bool part = type == kElementTypeShape2D || type == kElementTypePrintTexture ||
                          type == kElementTypeDummyShape2D;
        if (part && owner != nullptr) {
            Pattern* clone = cloneOf(owner);
            Shape2D* counterpart = nullptr;
            if (type == kElementTypeDummyShape2D) {
                // Dummy shapes are matched by their place in the owner's dummy list rather than by
                // child index. The second bound keeps the loop inside the clone's list should that
                // be shorter.
                const DummyShape2DList& source = owner->GetDummyShapes();
                for (size_t i = 0; i < source.size() && i < clone->GetDummyShapes().size(); ++i) {
                    if (source[i] == shape)
                        counterpart = clone->GetDummyShapes()[i];
                }
            } else {
                const uint32_t index = shape->GetIndexInParent();
                counterpart = dynamic_cast<Shape2D*>(clone->GetChild(index));
            }
            if (counterpart != nullptr) {
                m_PreviewShapes.push_back(counterpart);
                continue;
            }
        }
        // Reached by other element types, by parts without an owning pattern, and by parts whose
        // counterpart was not found. The shape gets a stand-alone copy, which keeps the
        // one-entry-per-shape rule that m_PickedPreviewIndex relies on.
        auto* copy = new Pattern(*shape, false, vec2(0.0f, 0.0f), false);
        m_PreviewPatterns.push_back(copy);
        m_PreviewShapes.push_back(copy);
    }
}

void PatternEditor::MarkSelectedParts()
{
    for (Pattern* pattern : m_Patterns) {
        if (pattern != nullptr)
            pattern->MarkSelectedParts();
    }
}

void PatternEditor::UnselectSubtree()
{
    // Base lines, seam pairs with their stitches, and dummy shapes sit in lists of their own, so
    // they are walked here before the base class handles the tree.
    for (DummyShape2D* baseLine : m_BaseLines) {
        if (baseLine != nullptr)
            baseLine->Unselect();
    }
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        pair->Unselect();
        for (SeamLineStitchShape2DPair* stitch : pair->m_StitchPairs) {
            if (stitch != nullptr)
                stitch->Unselect();
        }
    }
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        for (DummyShape2D* dummy : pattern->GetDummyShapes()) {
            if (dummy != nullptr)
                dummy->Unselect();
        }
    }
    Transformer::UnselectSubtree();
}

// Searches depth first: the editor itself, then the seam line pairs, then the children. The first
// match wins, and null means that the id is unknown here.
Element* PatternEditor::FindById(uint32_t id)
{
    if (id == GetId())
        return this;
    for (SeamLinePair* pair : m_SeamLinePairs) {
        if (pair == nullptr)
            continue;
        if (Element* found = pair->FindById(id))
            return found;
    }
    for (Transformer* child : GetChildren()) {
        if (child == nullptr)
            continue;
        if (Element* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

// Splits the picked line at the picked position. Returns false and changes nothing when no line is
// picked, the shape is neither a pattern nor an internal shape, the line is a Bezier curve, or the
// position is too close to an existing point.
bool PatternEditor::AddPointOnPickedLine()
{
    Shape2D* shape = m_PickedShape;
    if (shape == nullptr || shape->GetPickedLine() == nullptr)
        return false;
    const int32_t type = shape->GetType();
    if (type != kElementTypePattern && type != kElementTypeShape2D)
        return false;
    Line* line = shape->GetPickedLine();
    if (line->m_CurveType == kCurveBezier)
        return false;

    mat3 world;
    shape->GetWorldMatrix(world);
    const vec2 position = world.TransformPoint2D(shape->GetPickedPosition());
    // On a spline only the two ends of the picked line count, so a position near some other
    // outline point is accepted. On the remaining curve types every outline point of the shape is
    // checked.
    if (line->m_CurveType == kCurveSpline) {
        if (line->m_pStartPoint == nullptr || line->m_pEndPoint == nullptr)
            return false;
        if (Distance(position, world.TransformPoint2D(line->m_pStartPoint->m_Position)) < kMinimumPointGap ||
            Distance(position, world.TransformPoint2D(line->m_pEndPoint->m_Position)) < kMinimumPointGap)
            return false;
    } else {
        for (const Point* point : shape->GetPoints()) {
            if (point != nullptr && Distance(position, world.TransformPoint2D(point->m_Position)) < kMinimumPointGap)
                return false;
        }
    }

    // The new point is a corner: the picked line is split there, on trial
    // first, and the split is recorded.
    return SplitLineAtCurvePoints(shape);
}

void PatternEditor::GetHandleScaleStatus(vec2& percent, vec2& size)
{
    percent = vec2(0.0f, 0.0f);
    size = vec2(0.0f, 0.0f);
    if (m_HoveredShape == nullptr)
        return;
    // The factors come from the selection's bounds and the mouse travel since the press, then are
    // applied to the hovered shape's own box. Factors of 1.5 and 1 on a box of 200 by 100 give 150
    // and 100 percent and a size of 300 by 100.
    const vec2 factors = m_SelectionBounds.ComputeHandleScale(GetPickedHandlePosition(), m_MousePos - m_PressPos);
    percent = factors * 100.0f;
    const BoundingRectangle& box = m_HoveredShape->GetBoundingRectangle();
    size = vec2((box.m_Max.x - box.m_Min.x) * factors.x, (box.m_Max.y - box.m_Min.y) * factors.y);
}

bool PatternEditor::CanEnterSeamLength()
{
    if (m_mode == ModeEditSewing) {
        const int32_t part = m_SeamLinePairs.GetPickedHit();
        return m_PickedShape != nullptr && m_PickedShape->GetPickedLine() != nullptr && IsSelectButtonDown() &&
               (part == 1 || part == 2);
    }
    // An odd number of drawn points is required: 1 or 3 pass, 0 or 2 do not.
    if (m_mode == ModeFreeSewing)
        return m_DrawnPoints.size() % 2 == 1 && m_HoveredShape != nullptr;
    return false;
}

bool PatternEditor::IsBarePopupInEditSewing()
{
    if (m_mode != ModeEditSewing || Library::Instance().GetCurrentMouseButtons() != 2)
        return false;
    // One missing piece is enough: no picked shape, no picked line on it, or a picked hit of 0
    // among the seam pairs.
    return m_PickedShape == nullptr || m_PickedShape->GetPickedLine() == nullptr ||
           m_SeamLinePairs.GetPickedHit() == 0;
}

void PatternEditor::UpdateAvatarSilhouette()
{
    // No GL here: a load from the command line or a menu runs between
    // paints, when the current context may be another window's, or this
    // one's with the painter's vertex arrays still bound.
    m_AvatarSilhouetteStale = true;
    if (PatternEditor* editor = Library::Instance().FindPatternEditor())
        editor->RefreshView2D();
}

void PatternEditor::BuildAvatarSilhouette()
{
    // A size slider changes the avatar before every paint while it is
    // dragged: a list compiled then is thrown away by the next step and
    // costs more than drawing the meshes once. The list waits for a paint
    // without change.
    const bool changed = m_AvatarSilhouetteStale;
    // The flag is read and cleared in one go, so a following call without a new change takes the
    // compiling branch. The old list is released on both branches, as it shows the avatar before
    // the change.
    m_AvatarSilhouetteStale = false;
    ++m_BackdropRevision;
    ReleaseAvatarSilhouette();
    Avatar& avatar = Library::Instance().GetAvatar();
    if (avatar.GetRoot() == nullptr)
        return;
    if (!changed) {
        m_AvatarSilhouetteList = glGenLists(1);
        if (m_AvatarSilhouetteList == 0) {
            if (!m_SilhouetteFailureReported) {
                m_SilhouetteFailureReported = true;
                std::fprintf(stderr, "PatternEditor: the avatar outline list cannot be made; it is not drawn\n");
            }
            return;
        }
        // GL_COMPILE only records and puts nothing on the screen; the list still has to be called
        // by whoever paints. On the changed branch the drawing below goes straight to the screen
        // and the list stays 0.
        glNewList(m_AvatarSilhouetteList, GL_COMPILE);
    }
    const bool xRay = avatar.IsXRay();
    // The outline is drawn with X-ray off, and the setting is put back afterwards because the
    // avatar is shared through the Library.
    if (xRay)
        avatar.SetXRay(false);
    const float grey = 187.0f / 255.0f;
    glColor3f(grey, grey, grey);
    avatar.GetRoot()->DrawGeometry(0);
    if (xRay)
        avatar.SetXRay(true);
    if (!changed)
        glEndList();
}

void PatternEditor::ReleaseAvatarSilhouette()
{
    // glDeleteLists needs a current context. The name is cleared either way, so a repeated call
    // issues no GL command.
    if (m_AvatarSilhouetteList != 0 && HasCurrentGLContext())
        glDeleteLists(m_AvatarSilhouetteList, 1);
    m_AvatarSilhouetteList = 0;
    ++m_BackdropRevision;
}

}  // namespace Tandrel
