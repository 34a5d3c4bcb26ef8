/*
 * Builds and maintains a 2D outline of points and lines, along with its stitches, selection state
 * and elastic line settings. Working lists hold the outline in index order, while parallel stores
 * adopt the same objects and are cleared with them on release. A geometry update runs as a chain:
 * line samples, outline parameters in world space, bounding boxes up to a pattern parent, then
 * stitches. Elastic edits walk the selected lines in list order, pass each value to the line
 * together with the current cloth's springs if there are any, and then refresh the cloth.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Ingredient/Cloth/GarmentCloth.h"

#include "Cloth/Solver/DeforTandrelSpring.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Undo/OwningList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLineWithNormalMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tandrel {
namespace {

const vec3 kPatternColour(0.2f, 0.2f, 0.2f);
const vec3 kInternalShapeColour(0.55f, 0.2f, 0.2f);
const vec3 kHoleColour(0.2f, 0.2f, 0.55f);
const vec4 kDefaultStrokeColour(50.0f / 255.0f, 5.0f / 255.0f, 105.0f / 255.0f, 1.0f);

}  // namespace

// ---- Construction and destruction ----------------------------------------------------

Shape2D::Shape2D() : m_Lines(&m_Points), m_LineStore(&m_Points) { InitDefaults(false); }

// Both line lists are bound to this object's own point list, not to the source's, before any line
// is copied.
Shape2D::Shape2D(Shape2D& source, bool mirror, const vec2& offset, Transformer2D* newParent,
                 bool skipOuterLineStitches)
    : m_Lines(&m_Points), m_LineStore(&m_Points)
{
    InitFromShape(source, mirror, offset, newParent, skipOuterLineStitches);
}

Shape2D::Shape2D(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes, Transformer2D* parent,
                 bool closed, bool hole, const std::vector<uint32_t>& lineGids,
                 const std::vector<uint32_t>& lineLinkIds)
    : m_Lines(&m_Points), m_LineStore(&m_Points)
{
    InitFromOutline(positions, pointTypes, parent, closed, hole, lineGids, lineLinkIds, false);
}

Shape2D::Shape2D(const std::vector<vec2>& positions, const std::vector<int32_t>& kinds, Transformer2D* parent,
                 bool closed, bool hole)
    : m_Lines(&m_Points), m_LineStore(&m_Points)
{
    InitFromPoints(positions, kinds, parent, closed, hole);
}

Shape2D::Shape2D(const std::vector<vec2>& positions, Transformer2D* parent, bool closed, bool hole)
    : m_Lines(&m_Points), m_LineStore(&m_Points)
{
    InitFromPositions(positions, parent, closed, hole);
}

Shape2D::Shape2D(const Shape2D& source, const vec2& axisStart, const vec2& axisEnd, Transformer2D* parent)
    : m_Lines(&m_Points), m_LineStore(&m_Points)
{
    MirrorFrom(source, axisStart, axisEnd, parent);
}

Shape2D::~Shape2D() { ReleaseContents(); }

// Empties the working lists before the stores that adopted the same objects, so that no list is
// left with pointers to released elements. The pointers are reset as well, which makes a second
// call harmless.
void Shape2D::ReleaseContents()
{
    m_Points.clear();
    m_Lines.clear();
    m_OuterLineStitches.clear();
    m_Memos.Clear(true);
    m_PointStore.Clear(true);
    m_LineStore.Clear(true);
    m_OuterLineStitchStore.Clear(true);
    delete m_pNormalMapSeam;
    m_pNormalMapSeam = nullptr;
    m_HasNormalMapSeam = false;
    // The picked pointers refer to elements of the lists cleared above and must not outlive them.
    m_pPickedPoint = nullptr;
    m_pPickedLine = nullptr;
    m_pPickedOuterLineStitch = nullptr;
}

// With keep, the element's type and name and the fold strength and angle stay as they are;
// everything else below is reset in both cases.
void Shape2D::InitDefaults(bool keep)
{
    if (!keep) {
        Initialize(kElementTypeShape2D, QStringLiteral("Shape2D"));
        m_FoldStrength = 1.0f;
        m_FoldAngle = 0.0f;
    }
    m_pPickedPoint = nullptr;
    m_pPickedLine = nullptr;
    m_pPickedOuterLineStitch = nullptr;
    m_PickedStitchPart = 0;
    SetVisible(true);
    m_Hole = false;
    m_PointsHidden = false;
    m_FoldRendering = true;
    m_Marked = false;
    m_ModificationMode = 7;
    m_SegmentParameters.clear();
    m_SplitPositions.clear();
    // Chooses by element type and m_Hole, so both must be set before this call.
    ResetColor();
    m_StrokeWidth = 1.0f;
    m_StrokeColor = kDefaultStrokeColour;
    m_LineStyle = 0;
    m_SketchPointsHidden = false;
    m_Arrow = false;
    m_ArrowClip = false;
    m_pLinkedElement = nullptr;
    m_LinkedElementIndex = 0;
    m_MirrorSourceId = 0;
    m_HasNormalMapSeam = false;
    // Deleting null is allowed, so this works on a new shape as well as on one that already has a
    // seam.
    delete m_pNormalMapSeam;
    m_pNormalMapSeam = nullptr;
    m_SplitLabelMode = false;
    m_Locked = false;
}

// Copies in a fixed order: plain values and placement, points, lines bound to those points, picked
// elements, the new placement, and last the stitches and derived geometry. The source is not const
// because its children are renumbered first.
void Shape2D::InitFromShape(Shape2D& source, bool mirror, const vec2& offset, Transformer2D* newParent,
                            bool skipOuterLineStitches)
{
    InitDefaults(false);
    // The copied lines find their end points by index.
    source.ReindexChildren();

    m_SketchPointsHidden = source.m_SketchPointsHidden;
    m_Arrow = source.m_Arrow;
    m_pLinkedElement = source.m_pLinkedElement;
    m_StrokeColor = source.m_StrokeColor;
    m_LineStyle = source.m_LineStyle;
    m_StrokeWidth = source.m_StrokeWidth;
    SetIndex(source.GetIndex());
    SetName(source.GetName());
    m_GID = source.m_GID;
    SetLocalMatrix(source.GetLocalMatrix());
    // The qualified call skips this class's own Select, which would select every point, line and
    // child; the finer selection state is left to the copied elements.
    if (source.IsSelected())
        Element::Select();

    m_Points.CopyFrom(source.m_Points);
    // Needs the copied points in place, since the new lines are attached to this shape's list.
    m_Lines.CopyFrom(source.m_Lines, &m_Points);

    m_PickedPosition = source.m_PickedPosition;
    m_PickedParameter = source.m_PickedParameter;
    // The pick is carried over by index, because the source's pointer would refer to a line of the
    // other shape. An index outside the copied list leaves the pick null.
    if (source.m_pPickedLine != nullptr && source.m_pPickedLine->m_Index < m_Lines.size())
        m_pPickedLine = m_Lines[source.m_pPickedLine->m_Index];
    if (const Point* picked = source.m_pPickedPoint) {
        // Kind 0 is looked up by index in the point list; other kinds are searched for among the
        // lines' control points.
        if (picked->m_Kind == 0) {
            if (picked->m_Index < m_Points.size())
                m_pPickedPoint = m_Points[picked->m_Index];
        } else {
            // A picked control point: the copy's first selected control point
            // of a line being edited by its control points.
            for (const Line* line : m_Lines) {
                if (!line->m_ControlPointMode)
                    continue;
                const auto it = std::find_if(line->m_ControlPointList.begin(), line->m_ControlPointList.end(),
                                             [](const Point* point) { return point->m_Selected; });
                if (it != line->m_ControlPointList.end()) {
                    m_pPickedPoint = *it;
                    break;
                }
            }
        }
    }

    m_Hole = source.m_Hole;
    m_PointsHidden = source.m_PointsHidden;
    m_FoldRendering = source.m_FoldRendering;
    m_Color = source.m_Color;
    m_FoldStrength = source.m_FoldStrength;
    m_FoldAngle = source.m_FoldAngle;
    m_Locked = source.m_Locked;

    if (newParent != nullptr) {
        // Re-centre on the box centre, then express the placement in the new
        // parent's frame. The points move by what the placement gains, so
        // that they stay where they were whatever the old translation.
        UpdateBoundingRectangle(true);
        const vec2 centre = m_BoundingRectangle.GetCenter();
        const mat3 before = GetLocalMatrix();
        mat3 local = before;
        local[6] = centre.x;
        local[7] = centre.y;
        SetLocalMatrix(local);
        // The new placement applied to a moved point equals the old placement applied to the
        // original one. With an old translation of (10, 0), a box centre of (25, 5) and no
        // rotation, the point (15, 5) becomes (0, 0) and still lies at (25, 5).
        TransformPoints(local.Inverse() * before);
        mat3 parentInverse;
        newParent->GetInverseWorldMatrix(parentInverse);
        // Multiplying by the parent's inverse cancels the parent's world matrix, so the shape
        // keeps its world position once it hangs under that parent.
        SetLocalMatrix(parentInverse * GetLocalMatrix());
    }
    if (mirror) {
        // The placement may have changed above, so the box is measured again before its centre
        // serves as the mirror axis. With the centre at x 25, a point at x 30 lands at x 20.
        UpdateBoundingRectangle(true);
        ScaleAboutPoint(vec2(-1.0f, 1.0f), m_BoundingRectangle.GetCenter());
    }
    Translate(offset);

    // Hands the copied points and lines to the stores, which release them when the shape is
    // destroyed.
    RefreshStores();
    if (!skipOuterLineStitches) {
        for (const OuterLineStitchShape2D* stitch : source.m_OuterLineStitches)
            m_OuterLineStitches.push_back(new OuterLineStitchShape2D(this, *stitch, true));
        // The stitches were created after the stores were refreshed, so they need to be adopted
        // separately.
        AdoptIntoOwningList(m_OuterLineStitches, m_OuterLineStitchStore);
    }
    // Comes after the stitches are added, because a full update also rebuilds them.
    UpdateGeometry(true);
    ResetColor();
}

// Brings the stores in line with the working lists. The line store also takes over the point list
// and segment length, so both line lists work with the same settings. Call it after replacing or
// adding elements in the working lists.
void Shape2D::RefreshStores()
{
    AdoptIntoOwningList(m_Points, m_PointStore);
    AdoptIntoOwningList(m_Lines, m_LineStore);
    m_LineStore.SetPointList(m_Lines.GetPointList());
    m_LineStore.SetSegmentLength(m_Lines.GetSegmentLength());
    AdoptIntoOwningList(m_OuterLineStitches, m_OuterLineStitchStore);
}

// ---- Kind and lookups ------------------------------------------------------------------

bool Shape2D::IsEditableShape() const
{
    return GetType() == kElementTypePattern || GetType() == kElementTypeShape2D;
}

bool Shape2D::IsPatternOrHole() const { return GetType() == kElementTypePattern || m_Hole; }

Pattern* Shape2D::AsPattern() { return GetType() == kElementTypePattern ? dynamic_cast<Pattern*>(this) : nullptr; }

const Pattern* Shape2D::AsPattern() const
{
    return GetType() == kElementTypePattern ? dynamic_cast<const Pattern*>(this) : nullptr;
}

Line* Shape2D::FindLineByGid(uint32_t gid) const
{
    const auto it = std::find_if(m_Lines.begin(), m_Lines.end(), [gid](const Line* line) { return line->m_GID == gid; });
    return it != m_Lines.end() ? *it : nullptr;
}

int32_t Shape2D::GetLineIndex(const Line* line) const
{
    return static_cast<int32_t>(m_Lines.IndexOf(line));
}

// Counts the shape itself as level 1 and adds one for each ancestor below the pattern editor: a
// shape directly under the editor has level 1, one inside a pattern there has level 2.
int32_t Shape2D::GetNestingLevel() const
{
    int32_t level = 1;
    for (const Transformer* node = GetParent(); node != nullptr && node->GetType() != kElementTypePatternEditor;
         node = node->GetParent())
        ++level;
    return level;
}

// Gives -1 both when the parent is not a pattern and when the pattern does not list this shape
// among its internal shapes.
int32_t Shape2D::GetIndexInPattern() const
{
    const auto* pattern = dynamic_cast<const Pattern*>(GetParent());
    if (pattern == nullptr)
        return -1;
    const auto& shapes = pattern->GetInternalShapes();
    const auto it = std::find(shapes.begin(), shapes.end(), this);
    return it != shapes.end() ? static_cast<int32_t>(it - shapes.begin()) : -1;
}

// ---- Geometry chain ------------------------------------------------------------------------

mat3 Shape2D::GetWorld2D() const
{
    mat3 world;
    GetWorldMatrix(world);
    return world;
}

mat3 Shape2D::GetInverseWorld2D() const
{
    mat3 inverse;
    GetInverseWorldMatrix(inverse);
    return inverse;
}

// Samples come first because the bounding box reads them for curves. Without full, the stitches
// keep their earlier geometry.
void Shape2D::UpdateGeometry(bool full)
{
    m_Lines.UpdateAllSamples();
    m_Lines.UpdateOutlineParameters(GetWorld2D());
    UpdateBoundingRectangle(true);
    if (!full)
        return;
    // Stitches are rebuilt only while a pattern editor exists, and their detailed lines are
    // replaced only when there is a scene shader too.
    if (Library::Instance().FindPatternEditor() == nullptr)
        return;
    if (Library::Instance().GetSceneShader() != nullptr) {
        for (OuterLineStitchShape2D* stitch : m_OuterLineStitches)
            stitch->ReplaceDetailedLines();
    }
    for (OuterLineStitchShape2D* stitch : m_OuterLineStitches)
        stitch->Rebuild();
}

// Measures the box in world space while tracking the y range in local space for the grain line.
// With recursive the children are measured first; otherwise their stored boxes are used as they
// stand.
void Shape2D::UpdateBoundingRectangle(bool recursive)
{
    BoundingRectangle& box = m_BoundingRectangle;
    box.SetEmpty();
    const mat3 world = GetWorld2D();
    float yMax = -FLT_MAX;
    float yMin = FLT_MAX;
    const auto extend = [&](const vec2& local) {
        box.Extend(world.TransformPoint2D(local));
        yMax = std::max(yMax, local.y);
        yMin = std::min(yMin, local.y);
    };
    for (const Point* point : m_Points)
        extend(point->m_Position);
    for (const Line* line : m_Lines) {
        if (line->m_CurveType == kCurveQuadratic) {
            // The control point bounds the curve.
            if (!line->m_ControlPointList.empty())
                extend(line->m_ControlPointList.front()->m_Position);
        } else if (line->IsCurve()) {
            // Other curves can bulge beyond their end points, so their samples are measured
            // instead; these must be up to date.
            for (const Point& sample : line->m_Samples)
                extend(sample.m_Position);
        }
    }
    // Saved before the children are added, so these two corners describe this outline alone.
    box.m_OwnMax = box.m_Max;
    box.m_OwnMin = box.m_Min;

    std::vector<Shape2D*> children;
    for (Transformer* child : GetChildren()) {
        if (auto* shape = dynamic_cast<Shape2D*>(child))
            children.push_back(shape);
    }
    if (recursive) {
        // A child that finishes its update also refreshes its pattern parent, so for a pattern
        // this same box is rebuilt from within the loop. Extending it by the children again
        // afterwards does not change it.
        for (Shape2D* child : children)
            child->UpdateBoundingRectangle(true);
    }
    for (const Shape2D* child : children) {
        box.Extend(child->m_BoundingRectangle.m_Min);
        box.Extend(child->m_BoundingRectangle.m_Max);
    }
    // Passes the change upwards. The parent is called without recursion; otherwise parent and
    // child would call each other endlessly.
    if (auto* parent = dynamic_cast<Shape2D*>(GetParent()); parent != nullptr && parent->GetType() == kElementTypePattern)
        parent->UpdateBoundingRectangle(false);
    // Without any points the limits keep their starting values, yMax stays below yMin, and the
    // grain line is left alone.
    if (GetType() == kElementTypePattern && yMax >= yMin) {
        if (auto* pattern = dynamic_cast<Pattern*>(this)) {
            GrainLine& grain = pattern->GetGrainLine();
            // The length uses local y, so turning the pattern does not alter it: points from local
            // y 10 to 40 give 30 at every angle. The centre is in world space and takes the
            // internal shapes into account.
            grain.SetLength(yMax - yMin);
            grain.SetCenter(box.GetCenter());
            grain.UpdateGeometry(GetWorldAngle());
        }
    }
}

vec2 Shape2D::GetBoundingBoxCenter()
{
    UpdateBoundingRectangle(true);
    return m_BoundingRectangle.GetCenter();
}

// Only a pattern passes the update on. Its internal shapes are called with recursive set, but stop
// after their own lines unless they are patterns themselves.
void Shape2D::UpdateLineTransforms(bool recursive)
{
    m_Lines.UpdateOutlineParameters(GetWorld2D());
    if (!recursive || GetType() != kElementTypePattern)
        return;
    if (auto* pattern = dynamic_cast<Pattern*>(this)) {
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                shape->UpdateLineTransforms(true);
        }
    }
}

vec2 Shape2D::GetWorldOrigin() const
{
    const mat3 world = GetWorld2D();
    // Elements 6 and 7 of the matrix hold the translation.
    return {world[6], world[7]};
}

// Accepts the drag corners in any order and counts touching edges as inside. It reads the stored
// bounding box, which therefore has to be current.
bool Shape2D::IsInsideDragRectangle(const vec2& a, const vec2& b, float inset) const
{
    const vec2 low(std::min(a.x, b.x), std::min(a.y, b.y));
    const vec2 high(std::max(a.x, b.x), std::max(a.y, b.y));
    const vec2 shrunkMin = m_BoundingRectangle.m_Min + vec2(inset, inset);
    const vec2 shrunkMax = m_BoundingRectangle.m_Max - vec2(inset, inset);
    // An inset larger than half the box swaps the shrunken corners, so they are sorted again: a
    // side from 0 to 10 with inset 6 gives 6 and 4, tested as 4 to 6.
    const vec2 boxMin(std::min(shrunkMin.x, shrunkMax.x), std::min(shrunkMin.y, shrunkMax.y));
    const vec2 boxMax(std::max(shrunkMin.x, shrunkMax.x), std::max(shrunkMin.y, shrunkMax.y));
    return low.x <= boxMin.x && boxMax.x <= high.x && low.y <= boxMin.y && boxMax.y <= high.y;
}

// Builds one box around the points of all selected shapes under the same parent, so the anchor
// belongs to the whole selection among siblings. This shape counts only if it is selected itself.
// Curves contribute just their points, not their bulge.
vec2 Shape2D::GetSelectionAnchorPoint(int32_t code) const
{
    BoundingRectangle box;
    box.SetEmpty();
    const auto extendByShape = [&box](const Shape2D& shape) {
        const mat3 world = shape.GetWorld2D();
        for (const Point* point : shape.m_Points)
            box.Extend(world.TransformPoint2D(point->m_Position));
    };
    if (const Transformer* parent = GetParent()) {
        for (const Transformer* child : parent->GetChildren()) {
            const auto* shape = dynamic_cast<const Shape2D*>(child);
            if (shape != nullptr && shape->IsSelected())
                extendByShape(*shape);
        }
    } else if (IsSelected()) {
        extendByShape(*this);
    }
    return GetBoxAnchorPoint(code, box.m_Min, box.m_Max);
}

// ---- Selection ----------------------------------------------------------------------------------

bool Shape2D::IsSelected() const { return HasSelection(); }

void Shape2D::Select()
{
    SelectAllPointsAndLines();
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->Select();
    }
}

void Shape2D::Unselect()
{
    m_Points.UnselectAll();
    m_Lines.UnselectAll();
    m_BoundingRectangle.m_ActiveHandle = -1;
    for (OuterLineStitchShape2D* stitch : m_OuterLineStitches)
        stitch->Unselect();
    for (Transformer* child : GetChildren()) {
        if (child != nullptr)
            child->Unselect();
    }
}

// A single selected point, line or control point is enough. Children are not consulted, so
// selecting something in an internal shape does not make its pattern count as selected.
bool Shape2D::HasSelection() const
{
    if (std::any_of(m_Points.begin(), m_Points.end(), [](const Point* point) { return point->m_Selected; }))
        return true;
    if (m_Lines.HasSelectedLine())
        return true;
    return std::any_of(m_Lines.begin(), m_Lines.end(), [](const Line* line) {
        return std::any_of(line->m_ControlPointList.begin(), line->m_ControlPointList.end(),
                           [](const Point* point) { return point->m_Selected; });
    });
}

bool Shape2D::IsEntirelySelected(bool recursive) const
{
    if (!m_Points.AreAllSelected() || !m_Lines.AreAllSelected())
        return false;
    if (!recursive)
        return true;
    for (const Transformer* child : GetChildren()) {
        const auto* shape = dynamic_cast<const Shape2D*>(child);
        // Locked children are ignored, so they cannot keep the whole from counting as selected.
        // Children are asked without recursion, which limits the check to one level.
        if (shape != nullptr && !shape->IsLocked() && !shape->IsEntirelySelected(false))
            return false;
    }
    return true;
}

void Shape2D::SelectAllPointsAndLines()
{
    m_Points.SelectAll();
    m_Lines.SelectAll();
}

// Measures through the world matrix, so scaling of the shape or its parents enters the length.
float Shape2D::GetSelectedLinesLength() const
{
    const mat3 world = GetWorld2D();
    float length = 0.0f;
    for (const Line* line : m_Lines) {
        if (line->m_Selected)
            length += line->GetLength(world);
    }
    return length;
}

// ---- Line properties ------------------------------------------------------------------------

void Shape2D::ClearLineMeshIndices()
{
    for (Line* line : m_Lines)
        line->ClearMeshIndices();
}

// Returns the lines in outline order. The value lists of the elastic getters and setters are
// matched to lines by this order.
std::vector<Line*> Shape2D::CollectSelectedLines() const
{
    std::vector<Line*> lines;
    for (Line* line : m_Lines) {
        if (line->m_Selected)
            lines.push_back(line);
    }
    return lines;
}

// Returns a pointer into the cloth's own array, so changes made through it reach the cloth
// directly. Null means that there are no springs to update.
std::vector<DeforTandrelSpring>* Shape2D::FindCurrentSprings() const
{
    // Only the current cloth's springs follow elastic edits; any other cloth
    // takes the lines' values when it is built.
    const Pattern* pattern = FindOwningPattern(const_cast<Shape2D*>(this));
    if (pattern == nullptr || !pattern->IsInClothController())
        return nullptr;
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    if (cloth == nullptr || !cloth->IsClothBuilt() || cloth->GetSpringArray().empty())
        return nullptr;
    return &cloth->GetSpringArray();
}

void Shape2D::RefreshOwningClothSprings() const
{
    // A line edit only ever shortens the springs it reaches; starting them
    // over lets an unticked or less elastic line relax its springs as well.
    const Pattern* pattern = FindOwningPattern(const_cast<Shape2D*>(this));
    if (GarmentCloth* cloth = pattern != nullptr ? pattern->GetClothController() : nullptr)
        cloth->RefreshElasticSprings(true);
}

const std::vector<vec2>& Shape2D::GetPatternMeshPositions() const
{
    // The function returns a reference, so a shape without a pattern needs an empty list that
    // outlives the call.
    static const std::vector<vec2> kNone;
    const Pattern* pattern = FindOwningPattern(const_cast<Shape2D*>(this));
    return pattern != nullptr ? pattern->GetMeshPositions() : kNone;
}

void Shape2D::GetSelectedLinesElastic(std::vector<bool>& out) const
{
    out.clear();
    for (const Line* line : CollectSelectedLines())
        out.push_back(line->IsElastic());
}

void Shape2D::GetSelectedLinesElasticStrength(std::vector<int32_t>& out) const
{
    out.clear();
    // Strengths are stored a million times larger than the whole numbers exchanged here: 3
    // corresponds to a stored 3000000.
    for (const Line* line : CollectSelectedLines())
        out.push_back(static_cast<int32_t>(line->GetElasticStrength() / 1000000.0f));
}

// Unlike the other getters, this gives a single value, the summed elastic length of all selected
// lines in display units, or an empty list when no line is selected.
void Shape2D::GetSelectedLinesElasticLength(std::vector<float>& out) const
{
    out.clear();
    const std::vector<Line*> lines = CollectSelectedLines();
    if (lines.empty())
        return;
    const mat3 world = GetWorld2D();
    float length = 0.0f;
    for (const Line* line : lines)
        length += line->GetElasticLength(world);
    out.push_back(Library::Instance().ToDisplayUnit(length));
}

void Shape2D::GetSelectedLinesElasticRatio(std::vector<int32_t>& out) const
{
    out.clear();
    // Percentages are whole numbers; a stored 0.53 is 52.99998 in single
    // precision, so round instead of truncating to show what was set.
    for (const Line* line : CollectSelectedLines())
        out.push_back(static_cast<int32_t>(std::lround(line->GetElasticRatio() * 100.0f)));
}

void Shape2D::SetSelectedLinesElastic(bool elastic)
{
    SetSelectedLinesElasticValues(std::vector<bool>(CollectSelectedLines().size(), elastic));
}

void Shape2D::SetSelectedLinesElasticValues(std::vector<bool> values)
{
    std::vector<DeforTandrelSpring>* springs = FindCurrentSprings();
    size_t j = 0;
    for (Line* line : CollectSelectedLines()) {
        // With fewer values than selected lines, the remaining lines keep their setting.
        if (j >= values.size())
            break;
        line->SetElastic(values[j++], springs);
    }
    if (springs != nullptr)
        RefreshOwningClothSprings();
}

void Shape2D::SetSelectedLinesElasticStrength(int32_t strength)
{
    ApplyElasticStrengthToSelectedLines(static_cast<float>(strength) * 1000000.0f);
}

void Shape2D::SetSelectedLinesElasticStrengthValues(std::vector<int32_t> values)
{
    std::vector<float> strengths;
    strengths.reserve(values.size());
    for (const int32_t value : values)
        strengths.push_back(static_cast<float>(value) * 1000000.0f);
    ApplyElasticStrengthValues(std::move(strengths));
}

void Shape2D::SetSelectedLinesElasticLength(float length)
{
    // The wanted total is turned into one ratio for all selected lines: lines of 200 and 300 with
    // a wanted length of 400, in the same unit, each get 0.8. The lower bound prevents division by
    // zero when nothing is selected or the lines have no length.
    const float current = std::max(GetSelectedLinesLength(), 1e-5f);
    ApplyElasticRatioToSelectedLines(Library::Instance().FromDisplayUnit(length) / current);
}

void Shape2D::SetSelectedLinesElasticLengthValues(std::vector<float> values)
{
    const float current = std::max(GetSelectedLinesLength(), 1e-5f);
    for (float& value : values)
        value = Library::Instance().FromDisplayUnit(value) / current;
    ApplyElasticRatioValues(std::move(values));
}

void Shape2D::SetSelectedLinesElasticRatio(int32_t percent)
{
    // 80 percent becomes the ratio 0.8.
    ApplyElasticRatioToSelectedLines(static_cast<float>(percent) / 100.0f);
}

void Shape2D::SetSelectedLinesElasticRatioValues(std::vector<int32_t> values)
{
    std::vector<float> ratios;
    ratios.reserve(values.size());
    for (const int32_t value : values)
        ratios.push_back(static_cast<float>(value) / 100.0f);
    ApplyElasticRatioValues(std::move(ratios));
}

void Shape2D::ApplyElasticStrengthValues(std::vector<float> values)
{
    std::vector<DeforTandrelSpring>* springs = FindCurrentSprings();
    const std::vector<vec2>& meshPositions = GetPatternMeshPositions();
    size_t j = 0;
    for (Line* line : CollectSelectedLines()) {
        // The check's result also ends the loop, so too short a list is reported and never read
        // past its end.
        if (!trAssert(j < values.size(), kShape2DSource, __LINE__))
            break;
        line->SetElasticStrength(meshPositions, values[j++], springs);
    }
    RefreshOwningClothSprings();
}

void Shape2D::ApplyElasticRatioValues(std::vector<float> values)
{
    std::vector<DeforTandrelSpring>* springs = FindCurrentSprings();
    const std::vector<vec2>& meshPositions = GetPatternMeshPositions();
    size_t j = 0;
    for (Line* line : CollectSelectedLines()) {
        if (j >= values.size())
            break;
        line->SetElasticRatio(meshPositions, values[j++], springs);
    }
    RefreshOwningClothSprings();
}

void Shape2D::ApplyElasticStrengthToSelectedLines(float strength)
{
    // Repeats the value once per selected line, so the list always matches the loop in
    // ApplyElasticStrengthValues.
    ApplyElasticStrengthValues(std::vector<float>(CollectSelectedLines().size(), strength));
}

void Shape2D::ApplyElasticRatioToSelectedLines(float ratio)
{
    ApplyElasticRatioValues(std::vector<float>(CollectSelectedLines().size(), ratio));
}

// Covers every line of the outline, selected or not, and does nothing unless the shape's pattern
// belongs to the current cloth.
void Shape2D::ResetElasticSprings()
{
    if (std::vector<DeforTandrelSpring>* springs = FindCurrentSprings()) {
        for (const Line* line : m_Lines)
            line->ResetElasticSprings(*springs);
    }
}

// Feeds each line its own stored values again, this time with the current springs, so the line
// settings stay the same. Without springs there is nothing to carry over.
void Shape2D::ReapplyElasticValues()
{
    std::vector<DeforTandrelSpring>* springs = FindCurrentSprings();
    if (springs == nullptr)
        return;
    const std::vector<vec2>& meshPositions = GetPatternMeshPositions();
    for (Line* line : m_Lines) {
        line->SetElastic(line->IsElastic(), springs);
        line->SetElasticRatio(meshPositions, line->GetElasticRatio(), springs);
        line->SetElasticStrength(meshPositions, line->GetElasticStrength(), springs);
    }
}

// The type takes precedence: a pattern gets the pattern colour even if m_Hole is set.
void Shape2D::ResetColor()
{
    if (GetType() == kElementTypePattern)
        m_Color = kPatternColour;
    else if (m_Hole)
        m_Color = kHoleColour;
    else
        m_Color = kInternalShapeColour;
}

// ---- Scene tree ---------------------------------------------------------------------------------

void Shape2D::ReindexChildren()
{
    // Points and lines are not part of the child list, so they are numbered separately. Copying a
    // shape relies on these indices.
    Transformer::ReindexChildren();
    m_Points.RenumberPoints();
    m_Lines.RenumberLines();
}

void Shape2D::UpdateChildren()
{
    // The shape's own geometry is brought up to date before the base class goes on to the
    // children.
    UpdateGeometry(true);
    Transformer::UpdateChildren();
}

}  // namespace Tandrel
