// Building a shape's outline from runs of points, and mirrored shapes.
#include "PatternEditor/Model/Shape2D.h"

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "PatternEditor/Model/Pattern.h"

#include <algorithm>
#include <cstdio>

namespace Tandrel {
namespace {

// A range test, so it relies on the known curve types lying between kCurveQuadratic and kCurveArc
// in the enum.
bool IsKnownCurveType(int32_t type) { return type >= kCurveQuadratic && type <= kCurveArc; }

// Types outside the known range stand for corners; an open outline starts
// and ends at a corner. False when anything had to change.
bool NormaliseTypes(std::vector<int32_t>& types, bool closed)
{
    bool ok = true;
    for (int32_t& type : types) {
        if (type != kCurveStraight && !IsKnownCurveType(type)) {
            type = kCurveStraight;
            ok = false;
        }
    }
    if (!closed && !types.empty()) {
        for (int32_t* end : {&types.front(), &types.back()}) {
            if (*end != kCurveStraight) {
                *end = kCurveStraight;
                ok = false;
            }
        }
    }
    return ok;
}

// A list shorter than the lines is allowed: the lines past its end get id 0.
uint32_t IdAt(const std::vector<uint32_t>& ids, size_t k) { return k < ids.size() ? ids[k] : 0; }

}  // namespace

// Builds the outline even from damaged input and returns false to report it. Surplus positions or
// types are cut to the shorter list, unknown types become corners, and a line count that differs
// from the number of line GIDs also gives false.
bool Shape2D::InitFromOutline(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes,
                              Transformer2D* parent, bool closed, bool hole, const std::vector<uint32_t>& lineGids,
                              const std::vector<uint32_t>& lineLinkIds, bool keep)
{
    // With keep set, the present contents are released before InitDefaults runs.
    if (keep)
        ReleaseContents();
    InitDefaults(keep);
    m_Hole = hole;

    const size_t n = std::min(positions.size(), pointTypes.size());
    bool ok = positions.size() == pointTypes.size();
    std::vector<int32_t> types(pointTypes.begin(), pointTypes.begin() + static_cast<std::ptrdiff_t>(n));
    ok = NormaliseTypes(types, closed) && ok;
    // The point records only corner (0) or curve point (1); the exact curve type travels in the
    // types list to BuildOutlineLines.
    for (size_t i = 0; i < n; ++i)
        m_Points.push_back(new Point(positions[i], false, types[i] > 0 ? 1 : 0));
    ok = FinishOutline(std::move(types), parent, closed, false, &lineGids, &lineLinkIds) && ok;
    if (!ok) {
        std::fprintf(stderr, "Shape2D: damaged outline import: %zu positions, %zu point types, %zu lines built for %zu line ids.\n",
                     positions.size(), pointTypes.size(), m_Lines.size(), lineGids.size());
    }
    return ok;
}

bool Shape2D::InitFromPoints(const std::vector<vec2>& positions, const std::vector<int32_t>& kinds,
                             Transformer2D* parent, bool closed, bool hole)
{
    return InitFromPointsWithSizePositions(positions, kinds, parent, closed, hole, {});
}

bool Shape2D::InitFromPositions(const std::vector<vec2>& positions, Transformer2D* parent, bool closed, bool hole)
{
    return InitFromPoints(positions, std::vector<int32_t>(positions.size(), kCurveStraight), parent, closed, hole);
}

// Missing kinds are filled in as corners and surplus ones ignored, but either makes the result
// false. Size positions are matched to points by index, and points past the end of that list get
// none.
bool Shape2D::InitFromPointsWithSizePositions(const std::vector<vec2>& positions, const std::vector<int32_t>& kinds,
                                              Transformer2D* parent, bool closed, bool hole,
                                              const std::vector<std::vector<vec2>>& sizePositions)
{
    InitDefaults(false);
    std::vector<int32_t> pointKinds(positions.size(), kCurveStraight);
    std::copy_n(kinds.begin(), std::min(kinds.size(), positions.size()), pointKinds.begin());
    for (size_t i = 0; i < positions.size(); ++i) {
        auto* point = new Point(positions[i], false, pointKinds[i]);
        if (i < sizePositions.size())
            point->m_SizePositions = sizePositions[i];
        m_Points.push_back(point);
    }
    m_Hole = hole;
    return BuildLinesFromPoints(pointKinds, parent, closed) && kinds.size() == positions.size();
}

bool Shape2D::BuildLinesFromPoints(const std::vector<int32_t>& kinds, Transformer2D* parent, bool closed)
{
    std::vector<int32_t> types(kinds);
    types.resize(m_Points.size(), kCurveStraight);
    bool ok = NormaliseTypes(types, closed);
    // The corrected types are written back because FinishOutline and DropCurvePoints decide by
    // m_Kind; a point taken as a corner here must not be dropped there.
    for (size_t i = 0; i < m_Points.size(); ++i)
        m_Points[i]->m_Kind = types[i];
    ok = FinishOutline(std::move(types), parent, closed, true, nullptr, nullptr) && ok;
    if (!ok)
        std::fprintf(stderr, "Shape2D: point kinds did not describe an outline; unknown ones were taken as corners.\n");
    return ok;
}

// Shared last stage of every build. Lines are made while the curve points are still in m_Points,
// since the types and line indices count them; only then are those points dropped and the shape
// placed. The line count is checked only when GIDs are given.
bool Shape2D::FinishOutline(std::vector<int32_t> types, Transformer2D* parent, bool closed, bool anyCurveKind,
                            const std::vector<uint32_t>* gids, const std::vector<uint32_t>* linkIds)
{
    static const std::vector<uint32_t> kNoIds;
    m_Points.RenumberPoints();
    m_Lines.SetPointList(&m_Points);
    const size_t built = BuildOutlineLines(types, closed, anyCurveKind, gids != nullptr ? *gids : kNoIds,
                                           linkIds != nullptr ? *linkIds : kNoIds);
    bool ok = gids == nullptr || built == gids->size();
    // A line must not end at a point about to be dropped as a curve point:
    // such a point stays as a corner.
    for (Line* line : m_Lines) {
        for (Point* end : {line->m_pStartPoint, line->m_pEndPoint}) {
            if (end != nullptr && end->m_Kind != 0) {
                end->m_Kind = 0;
                ok = false;
            }
        }
    }
    DropCurvePoints();
    PlaceInParent(parent);
    RefreshStores();
    UpdateGeometry(true);
    ResetColor();
    return ok;
}

size_t Shape2D::BuildOutlineLines(const std::vector<int32_t>& types, bool closed, bool anyCurveKind,
                                  const std::vector<uint32_t>& gids, const std::vector<uint32_t>& linkIds)
{
    const size_t n = std::min(m_Points.size(), types.size());
    if (n < 2)
        return 0;
    const auto isCurve = [&](size_t i) { return types[i] != kCurveStraight; };
    // Outlines continue a run over spline, Bezier and arc points only (a
    // quadratic has one control point); points with kinds over any curve kind.
    const auto continuesRun = [&](size_t i) {
        return anyCurveKind ? isCurve(i) : types[i] >= kCurveSpline && types[i] <= kCurveArc;
    };
    // k counts the lines made and also indexes the ids, so GIDs and link ids must be in line
    // order, not point order.
    size_t k = 0;
    size_t c = 0;
    size_t b = 1;
    for (size_t step = 0; step < n; ++step) {
        size_t d = 0;
        if (isCurve(c)) {
            // The line starts at the point before the run; for a run that begins at point 0, that
            // is the last point of the list.
            const size_t s = c == 0 ? n - 1 : c - 1;
            while (b != 0 && continuesRun(b))
                b = (b + 1) % n;
            if (b == 0 || b < c) {
                // The run reaches the end of the list: the outline's last line.
                const size_t end = closed ? 0 : n - 2;
                m_Lines.push_back(new Line(m_Points, static_cast<uint32_t>(s), static_cast<uint32_t>(end), types[c],
                                           false, IdAt(gids, k), IdAt(linkIds, k), 0));
                ++k;
                break;
            }
            m_Lines.push_back(new Line(m_Points, static_cast<uint32_t>(s), static_cast<uint32_t>(b), types[c], false,
                                       IdAt(gids, k), IdAt(linkIds, k), 0));
            ++k;
            d = (b + 1) % n;
        } else {
            // If b is a curve point, no line is added yet: the next step has it as c and starts
            // the line from the corner before it.
            if (!isCurve(b)) {
                m_Lines.push_back(new Line(m_Points[c], m_Points[b], false, IdAt(gids, k), IdAt(linkIds, k)));
                ++k;
            }
            d = (b + 1) % n;
        }
        // d is the next b. A closed outline is done when it comes round to 1, as the step with b
        // at 0 has then added the closing line; an open one is done when it wraps to 0.
        if (d == (closed ? 1u : 0u))
            break;
        c = b;
        b = d;
    }
    return k;
}

void Shape2D::DropCurvePoints()
{
    // The first point stays whatever its kind.
    for (size_t i = 1; i < m_Points.size();) {
        if (m_Points[i]->m_Kind != 0) {
            delete m_Points[i];
            // The next point moves into slot i, so i does not advance. Renumbering waits until the
            // loop is over.
            m_Points.erase(m_Points.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    m_Points.RenumberPoints();
}

// Moves the shape's origin without moving its outline: the matrix gains the translation that the
// points lose. Without a parent, points from x 10 to 30 have their centre at 20, so the matrix
// gets 20 and the points run from -10 to 10. The parent only supplies matrices; the shape is not
// attached to it here.
void Shape2D::PlaceInParent(Transformer2D* parent)
{
    mat3 local = GetLocalMatrix();
    vec2 translation;
    if (parent != nullptr) {
        const mat3& parentLocal = parent->GetLocalMatrix();
        translation = vec2(parentLocal[6], parentLocal[7]);
    } else {
        // The box is measured before the points are shifted, as its centre is the shift.
        UpdateBoundingRectangle(true);
        translation = m_BoundingRectangle.GetCenter();
    }
    local[6] = translation.x;
    local[7] = translation.y;
    SetLocalMatrix(local);
    TransformPoints(mat3::Translation2D(-translation.x, -translation.y));
    if (parent != nullptr) {
        mat3 parentInverse;
        parent->GetInverseWorldMatrix(parentInverse);
        // The matrix so far is in world terms; the parent's inverse world matrix makes it relative
        // to the parent.
        SetLocalMatrix(parentInverse * GetLocalMatrix());
    }
}

// Rebuilds this shape as the source's reflection in the axis, then copies its settings and line
// elasticity. The two axis points must differ, or the axis has no direction.
void Shape2D::MirrorFrom(const Shape2D& source, const vec2& axisStart, const vec2& axisEnd, Transformer2D* parent)
{
    const mat3 world = source.GetWorld2D();
    const vec2 axis = (axisEnd - axisStart).Normalized();
    const auto mirror = [&](const vec2& local) {
        const vec2 p = world.TransformPoint2D(local);
        // Twice the foot on the axis minus the point is its mirror image: with the y axis, (3, 4)
        // has its foot at (0, 4) and goes to (-3, 4). This happens in world space.
        return ProjectPointOnLine2D(axisStart, axis, p) * 2.0f - p;
    };
    const bool closed = !source.m_Lines.empty() && source.m_Lines.IsClosed();
    std::vector<vec2> positions;
    std::vector<int32_t> kinds;
    std::vector<std::vector<vec2>> sizePositions;
    const auto append = [&](const Point* point) {
        if (point == nullptr)
            return;
        positions.push_back(mirror(point->m_Position));
        kinds.push_back(static_cast<int32_t>(point->m_Kind));
        std::vector<vec2> sizes;
        for (const vec2& size : point->m_SizePositions)
            sizes.push_back(mirror(size));
        sizePositions.push_back(std::move(sizes));
    };
    // Each line adds its start and control points but not its end, which the next line adds as its
    // start. Only the last line of an open outline adds its end, so corners are not doubled: A-B,
    // B-C gives A, B, C. Control points come from the lines because FinishOutline drops them from
    // m_Points.
    for (size_t i = 0; i < source.m_Lines.size(); ++i) {
        const Line* line = source.m_Lines[i];
        append(line->m_pStartPoint);
        for (const Point* control : line->m_ControlPointList)
            append(control);
        if (!closed && i + 1 == source.m_Lines.size())
            append(line->m_pEndPoint);
    }
    InitFromPointsWithSizePositions(positions, kinds, parent, closed, source.m_Hole, sizePositions);

    // Copied after the rebuild, because that begins with InitDefaults.
    m_Hole = source.m_Hole;
    m_PointsHidden = source.m_PointsHidden;
    m_FoldRendering = source.m_FoldRendering;
    m_Color = source.m_Color;
    m_FoldStrength = source.m_FoldStrength;
    m_FoldAngle = source.m_FoldAngle;
    m_Locked = source.m_Locked;

    // Lines are paired by index, so elasticity and ids are copied only when both shapes have the
    // same number of lines.
    if (!m_Lines.empty() && m_Lines.size() == source.m_Lines.size()) {
        const Pattern* pattern = FindOwningPattern(const_cast<Shape2D*>(&source));
        if (trAssert(pattern != nullptr, kShape2DSource, __LINE__)) {
            std::vector<DeforTandrelSpring>* springs = FindCurrentSprings();
            const std::vector<vec2>& meshPositions = pattern->GetMeshPositions();
            for (size_t i = 0; i < m_Lines.size(); ++i) {
                const Line* from = source.m_Lines[i];
                Line* to = m_Lines[i];
                to->SetElastic(from->IsElastic(), springs);
                to->SetElasticRatio(meshPositions, from->GetElasticRatio(), springs);
                to->SetElasticStrength(meshPositions, from->GetElasticStrength(), springs);
                // The new line's GID is the source line's link id, not its GID.
                to->m_GID = from->m_LinkId;
            }
        }
    }
    m_MirrorSourceId = source.m_GID;
    // FinishOutline already updated the geometry, but before the settings and elasticity above
    // were copied.
    UpdateGeometry(true);
}

}  // namespace Tandrel
