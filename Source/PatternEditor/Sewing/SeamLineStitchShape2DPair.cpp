/*
 * Keeps one topstitch tied to both sides of a seam: it binds the stitch to a fraction of each
 * side, copies it, selects it and stores it. SetSpan turns the two fractions into start and end
 * lines with local parameters on each side, and Rebuild then makes the strips from those spans.
 * Read takes spans and strips straight from the record and does not rebuild.
 */
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

#include "Common/RecordIO.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Tandrel {
namespace {

bool RefusePair(const char* what)
{
    std::fprintf(stderr, "Seam stitch record: %s; the record is damaged.\n", what);
    return false;
}

// One step into [0, 1]; clamped there should a damaged span reach beyond.
float WrapOnce(float x)
{
    if (x > 1.0f)
        x -= 1.0f;
    else if (x < 0.0f)
        x += 1.0f;
    // std::clamp lets NaN through, so a value that is not finite becomes 0 here.
    return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

SeamLineStitchShape2DPair::SeamLineStitchShape2DPair()
{
    InitPropertyDefaults();
    InitDefaults();
}

// Delegation runs InitDefaults first, so the new sides already refer to this pair's own settings.
// The assignment leaves the sides alone, which is why their spans are copied one by one
// afterwards; the strips are not copied and come from Rebuild.
SeamLineStitchShape2DPair::SeamLineStitchShape2DPair(SeamLinePair* seam, const SeamLineStitchShape2DPair& source,
                                                     bool rebuild)
    : SeamLineStitchShape2DPair()
{
    *this = source;
    // Set after the assignment, which has just put the source's seam here.
    m_pSeam = seam;
    for (size_t i = 0; i < m_Sides.size(); ++i)
        SetSideSpan(i, source.m_Sides[i].GetSpan());
    if (rebuild)
        Rebuild();
}

SeamLineStitchShape2DPair& SeamLineStitchShape2DPair::operator=(const SeamLineStitchShape2DPair& other)
{
    if (this == &other)
        return *this;
    // Taken aside so that the base assignment cannot change them. Element's part is not assigned
    // at all, so id and name stay this pair's own.
    const float threadThickness = m_ThreadThickness;
    const int32_t face = m_Face;
    const bool showDetail = m_ShowDetail;
    StitchProperty::operator=(other);
    m_ThreadThickness = threadThickness;
    m_Face = face;
    m_ShowDetail = showDetail;
    m_RangeStart = other.m_RangeStart;
    m_RangeEnd = other.m_RangeEnd;
    m_pSeam = other.m_pSeam;
    return *this;
}

SeamLineStitchShape2DPair::~SeamLineStitchShape2DPair() { Reset(); }

void SeamLineStitchShape2DPair::InitDefaults()
{
    SetType(kElementTypeStitchShape2D);
    SetName(QStringLiteral("Stitch_%1").arg(GetId()));
    m_pSeam = nullptr;
    m_RangeStart = 0.0f;
    m_RangeEnd = 1.0f;
    for (SeamStitchSide& side : m_Sides)
        side.SetStitchProperty(this);
}

void SeamLineStitchShape2DPair::Reset()
{
    m_RangeStart = 0.0f;
    m_RangeEnd = 1.0f;
    m_pSeam = nullptr;
    for (SeamStitchSide& side : m_Sides)
        side.ClearSide();
}


void SeamLineStitchShape2DPair::SetSideSpan(size_t index, const ParametricLine& span)
{
    m_Sides[index].GetSpan().Set(span.m_pShape, span.m_pStartLine, span.m_pEndLine, span.m_StartT, span.m_EndT,
                              span.m_Direction);
}

void SeamLineStitchShape2DPair::SetSpan(SeamLinePair* seam, float a, float b, bool noRebuild)
{
    // The seam is bound even when a check below returns early; range and spans then stay as they
    // were.
    m_pSeam = seam;
    if (seam == nullptr || seam->m_SideA.m_pShape == nullptr || seam->m_SideB.m_pShape == nullptr)
        return;
    // The range is a fraction of each side; anything else would name no
    // place on the outline.
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    m_RangeStart = std::clamp(std::min(a, b), 0.0f, 1.0f);
    m_RangeEnd = std::clamp(std::max(a, b), 0.0f, 1.0f);
    const SeamLine* sides[2] = {&seam->m_SideA, &seam->m_SideB};
    for (size_t i = 0; i < m_Sides.size(); ++i) {
        const SeamLine& side = *sides[i];
        if (a == 0.0f && b == 1.0f) {
            SetSideSpan(i, side);
            continue;
        }
        const float c = side.GetStartParameter(false);
        const float d = side.GetEndParameter(false);
        // Share of the outline covered in the side's own direction; a side that passes the
        // outline's start gives a negative difference. Going forward from 0.8 to 0.3 gives -0.5,
        // corrected to 0.5. A range of 0.25 to 0.75 then runs from 0.925 to 1.175, which wraps to
        // 0.175.
        float length = side.m_Direction ? d - c : c - d;
        if (length < 0.0f)
            length += 1.0f;
        // Equal ends stand for a side that goes once round the whole outline; a length of 0 would
        // put both stitch ends at one point.
        if (length == 0.0f)
            length = 1.0f;
        const float sign = side.m_Direction ? 1.0f : -1.0f;
        const float start = WrapOnce(c + sign * length * m_RangeStart);
        const float end = WrapOnce(c + sign * length * m_RangeEnd);
        float startT = 0.0f;
        float endT = 0.0f;
        const LineList& lines = side.m_pShape->GetLines();
        Line* startLine = lines.FindLineAtParameter(start, startT);
        Line* endLine = lines.FindLineAtParameter(end, endT);
        m_Sides[i].GetSpan().Set(side.m_pShape, startLine, endLine, startT, endT, side.m_Direction);
    }
    if (!noRebuild)
        Rebuild();
}

Material* SeamLineStitchShape2DPair::GetMaterial(uint32_t /*faceSide*/) { return GetFaceMaterial(kFront); }

void SeamLineStitchShape2DPair::Select()
{
    Element::Select();
    for (SeamStitchSide& side : m_Sides)
        side.GetSpan().m_SelectionState = 3;
}

void SeamLineStitchShape2DPair::Unselect()
{
    Element::Unselect();
    for (SeamStitchSide& side : m_Sides)
        side.GetSpan().Unselect();
}

bool SeamLineStitchShape2DPair::Write(FILE* file) const
{
    bool ok = StitchProperty::Write(file);
    for (const SeamStitchSide& side : m_Sides)
        ok = ok && side.GetSpan().Write(file) && side.Mesh2D::Write(file);
    return ok && WriteF32(file, m_RangeStart) && WriteF32(file, m_RangeEnd);
}

bool SeamLineStitchShape2DPair::Read(FILE* file, uint32_t version, SeamLinePair* seam, const QString& folder)
{
    m_pSeam = seam;
    if (!StitchProperty::Read(file, folder, version))
        return false;
    // Older records go from the settings straight to the range, and both sides stay as they are.
    if (version >= 82) {
        if (seam == nullptr)
            return RefusePair("the pair has no seam to lie on");
        Shape2D* shapes[2] = {seam->m_SideA.m_pShape, seam->m_SideB.m_pShape};
        for (size_t i = 0; i < m_Sides.size(); ++i) {
            if (!m_Sides[i].GetSpan().ReadOnShape(file, version, shapes[i]))
                return RefusePair("a side span is damaged");
            if (!m_Sides[i].Mesh2D::Read(file, version))
                return RefusePair("a side strip is damaged");
        }
    }
    // Read into locals so that a refused range leaves the members unchanged.
    float start = 0.0f;
    float end = 0.0f;
    if (!ReadF32(file, start) || !ReadF32(file, end))
        return RefusePair("the range is cut short");
    // The test is a negated "inside" check so that NaN, which fails every comparison, is refused
    // too.
    if (!(start >= 0.0f && start <= 1.0f && end >= 0.0f && end <= 1.0f))
        return RefusePair("the range lies outside the seam");
    m_RangeStart = start;
    m_RangeEnd = end;
    return true;
}

}  // namespace Tandrel
