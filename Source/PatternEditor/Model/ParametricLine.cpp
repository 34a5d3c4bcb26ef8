/*
 * Keeps a stretch of a shape's outline as two ends, each a line with a local parameter, plus a
 * direction, and answers questions about it in outline parameters from 0 to 1. Setters finish with
 * NormalizeEnds, so an end on a junction has one agreed form; the queries build on
 * GetStartParameter and GetEndParameter, which choose between the live ends and the stored pair.
 * On a closed outline a span may wrap through 0, and m_WholeLoop decides whether meeting ends mean
 * the whole outline or an invalid span. Copying to another shape and reading from a file both find
 * the lines again by their index.
 */
#include "PatternEditor/Model/ParametricLine.h"

#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tandrel {

namespace {

// Reset gives this colour, and it remains when a text record carries none.
const vec3 kDefaultSpanColor(0.7215686f, 0.1490196f, 0.2784314f);
// Records from this version on are binary; earlier ones are text read with fscanf.
constexpr uint32_t kFirstBinaryVersion = 50;
// Text records from this version on hold three colour values before the line indices.
constexpr uint32_t kFirstColorTextVersion = 13;

}  // namespace

ParametricLine::ParametricLine() { Reset(); }

ParametricLine::ParametricLine(const ParametricLine& other) : Element(other) { CopyFields(other); }

ParametricLine& ParametricLine::operator=(const ParametricLine& other)
{
    if (this != &other) {
        Element::Assign(other);
        CopyFields(other);
    }
    return *this;
}

ParametricLine::~ParametricLine() = default;

// The shape and line pointers are shared with the other span, not cloned, and the span deletes
// neither. To place a span on a copied shape use InitFromShapeCopy or InitFromPatternCopy, which
// look up the matching lines there.
void ParametricLine::CopyFields(const ParametricLine& other)
{
    m_pShape = other.m_pShape;
    m_pStartLine = other.m_pStartLine;
    m_pEndLine = other.m_pEndLine;
    m_StartT = other.m_StartT;
    m_EndT = other.m_EndT;
    m_Direction = other.m_Direction;
    m_Color = other.m_Color;
    m_SelectionState = other.m_SelectionState;
    m_WholeLoop = other.m_WholeLoop;
    m_StoredStart = other.m_StoredStart;
    m_StoredEnd = other.m_StoredEnd;
}

void ParametricLine::Select()
{
    Element::Select();
    m_SelectionState = 3;
}

void ParametricLine::Unselect()
{
    Element::Unselect();
    m_SelectionState = 0;
}

// ---- Setting ----------------------------------------------------------------------------------

void ParametricLine::Reset()
{
    // m_StartT, m_EndT and m_Direction keep their values here. Without lines the live parameter
    // getters return 0 whatever these hold, and Init overwrites them through Set.
    m_pShape = nullptr;
    m_pStartLine = nullptr;
    m_pEndLine = nullptr;
    m_SelectionState = 0;
    // With the flag on, a closed span whose ends meet counts as the whole outline; with it off,
    // IsValid rejects such a span.
    m_WholeLoop = true;
    m_Color = kDefaultSpanColor;
    m_StoredStart = 0.0f;
    m_StoredEnd = 0.0f;
}

void ParametricLine::Set(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT, bool direction)
{
    // The stored pair, the colour and m_WholeLoop are left alone; Init is the variant that resets
    // them first.
    m_pShape = shape;
    m_pStartLine = startLine;
    m_pEndLine = endLine;
    m_StartT = startT;
    m_EndT = endT;
    m_Direction = direction;
    NormalizeEnds();
}

void ParametricLine::Init(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT, bool direction)
{
    Reset();
    Set(shape, startLine, endLine, startT, endT, direction);
}

// Both shapes must be non-null. Indices are checked before any field is written, so a refusal
// leaves the span as the caller's Reset made it. The target needs at least as many lines as the
// larger index plus one: index 4 is refused on an outline of 4 lines.
bool ParametricLine::TakeOverLines(const ParametricLine& span, Shape2D* target)
{
    const int32_t start = span.m_pShape->GetLineIndex(span.m_pStartLine);
    const int32_t end = span.m_pShape->GetLineIndex(span.m_pEndLine);
    const auto count = static_cast<int32_t>(target->GetLines().size());
    if (start < 0 || end < 0 || start >= count || end >= count) {
        std::fprintf(stderr, "Span copy names line %d or %d of an outline of %d lines.\n", start, end, count);
        return false;
    }
    m_pShape = target;
    m_pStartLine = target->GetLines()[static_cast<size_t>(start)];
    m_pEndLine = target->GetLines()[static_cast<size_t>(end)];
    m_StartT = span.m_StartT;
    m_EndT = span.m_EndT;
    m_Direction = span.m_Direction;
    return true;
}

bool ParametricLine::InitFromShapeCopy(const Shape2DList& source, const ParametricLine& span, const Shape2DList& target)
{
    // The source span must be a different object, since this clears the shape pointer that the
    // search below reads.
    Reset();
    const auto it = std::find(source.begin(), source.end(), span.m_pShape);
    const auto index = static_cast<size_t>(it - source.begin());
    // When the shape is not found, index equals the source size, so the iterator is tested before
    // index is used on the target.
    if (it == source.end() || index >= target.size() || target[index] == nullptr)
        return false;
    // Children are renumbered before TakeOverLines asks the source shape for its line indices.
    for (Shape2D* shape : source)
        if (shape != nullptr)
            shape->ReindexChildren();
    return TakeOverLines(span, target[index]);
}

bool ParametricLine::InitFromPatternCopy(const PatternList& source, const ParametricLine& span,
                                         const PatternList& target)
{
    Reset();
    if (span.m_pShape == nullptr)
        return false;
    // The place is found in two steps, first the pattern, then the shape inside it. A span on
    // internal shape 1 of the third source pattern lands on internal shape 1 of target[2]; a span
    // on the pattern's own outline skips the second step.
    Pattern* owner = FindOwningPattern(span.m_pShape);
    const auto it = std::find(source.begin(), source.end(), owner);
    const auto index = static_cast<size_t>(it - source.begin());
    if (owner == nullptr || it == source.end() || index >= target.size() || target[index] == nullptr) {
        std::fprintf(stderr, "Span copy names a pattern outside the copied patterns.\n");
        return false;
    }
    Shape2D* shape = target[index];
    if (span.m_pShape != owner) {
        const Shape2DList& inner = owner->GetInternalShapes();
        const auto innerIt = std::find(inner.begin(), inner.end(), span.m_pShape);
        const auto innerIndex = static_cast<size_t>(innerIt - inner.begin());
        const Shape2DList& targetInner = target[index]->GetInternalShapes();
        if (innerIt == inner.end() || innerIndex >= targetInner.size() || targetInner[innerIndex] == nullptr) {
            std::fprintf(stderr, "Span copy names an internal shape the copied pattern lacks.\n");
            return false;
        }
        shape = targetInner[innerIndex];
    }
    for (Pattern* pattern : source)
        if (pattern != nullptr)
            pattern->ReindexChildren();
    return TakeOverLines(span, shape);
}

void ParametricLine::SetEnd(bool start, Line* line, float t)
{
    // Must run before the end is overwritten, because GetStartPoint and GetEndPoint read the old
    // line and parameter. Moving to another line at the same point, as at a junction, leaves the
    // flag off; a real change of position turns it on, after which meeting ends count as a full
    // turn on a closed outline.
    if (!m_WholeLoop && line != nullptr) {
        vec2 current = start ? GetStartPoint() : GetEndPoint();
        vec2 moved;
        line->Evaluate(moved, t);
        if (moved.x != current.x || moved.y != current.y)
            m_WholeLoop = true;
    }
    if (start) {
        m_pStartLine = line;
        m_StartT = t;
    } else {
        m_pEndLine = line;
        m_EndT = t;
    }
    // The new end may sit on a junction, where the holding line depends on the direction.
    NormalizeEnds();
}

void ParametricLine::MoveEnds(bool moveStart, bool moveEnd, float delta)
{
    if (m_pShape == nullptr)
        return;
    const LineList& lines = m_pShape->GetLines();
    const bool closed = lines.IsClosed();
    auto move = [&](Line*& line, float& t) {
        if (line == nullptr)
            return;
        float x = line->ToOutlineParameter(t) + delta;
        if (x >= 1.0f)
            x = closed ? x - 1.0f : 1.0f;
        else if (x < 0.0f)
            x = closed ? x + 1.0f : 0.0f;
        float found = 0.0f;
        // When no line is found at x, the end keeps its old line and parameter.
        if (Line* at = lines.FindLineAtParameter(x, found)) {
            line = at;
            t = found;
        }
    };
    if (moveStart)
        move(m_pStartLine, m_StartT);
    if (moveEnd)
        move(m_pEndLine, m_EndT);
    // A wrapped x of exactly 1 became 0 above; this puts the end back on the line on the span's
    // inner side.
    NormalizeEnds();
}

// The live ends still cover the same stretch: 0.2 to 0.6 forward has length 0.4, and so has 0.6 to
// 0.2 backward.
void ParametricLine::Reverse()
{
    std::swap(m_pStartLine, m_pEndLine);
    std::swap(m_StartT, m_EndT);
    m_Direction = !m_Direction;
}

void ParametricLine::SetStoredStart(float x)
{
    // On a closed outline 0 and 1 are one point, so the start takes the value from which the span
    // runs without wrapping. A forward span from the seam to 0.3 starts at 0, not 1; a backward
    // one from the seam to 0.7 starts at 1.
    if (IsClosedOutline()) {
        if (m_Direction && x == 1.0f)
            x = 0.0f;
        else if (!m_Direction && x == 0.0f)
            x = 1.0f;
    }
    m_StoredStart = x;
}

void ParametricLine::SetStoredEnd(float x)
{
    // The mirror rule of SetStoredStart: a forward span ends at 1 and a backward one at 0 when it
    // stops at the seam. From 0.7 forward to the seam is then 0.7 to 1, with lower value first.
    if (IsClosedOutline()) {
        if (m_Direction && x == 0.0f)
            x = 1.0f;
        else if (!m_Direction && x == 1.0f)
            x = 0.0f;
    }
    m_StoredEnd = x;
}

void ParametricLine::NormalizeEnds()
{
    if (m_pShape == nullptr)
        return;
    const LineList& lines = m_pShape->GetLines();
    const int32_t n = static_cast<int32_t>(lines.size());
    if (n == 0)
        return;
    const bool closed = lines.IsClosed();
    const auto indexOf = [&](const Line* line) { return m_pShape->GetLineIndex(line); };

    if (m_pStartLine != nullptr) {
        // A line the shape does not list gives a negative index and is left untouched.
        const int32_t i = indexOf(m_pStartLine);
        if (i >= 0 && m_Direction && m_StartT == 1.0f) {
            if (closed || i != n - 1) {
                m_pStartLine = lines[(i + 1) % n];
                m_StartT = 0.0f;
            }
        } else if (i >= 0 && !m_Direction && m_StartT == 0.0f) {
            if (closed || i != 0) {
                m_pStartLine = lines[(i + n - 1) % n];
                m_StartT = 1.0f;
            }
        }
    }
    if (m_pEndLine != nullptr) {
        const int32_t i = indexOf(m_pEndLine);
        if (i >= 0 && m_Direction && m_EndT == 0.0f) {
            if (closed || i != 0) {
                m_pEndLine = lines[(i + n - 1) % n];
                m_EndT = 1.0f;
            }
        } else if (i >= 0 && !m_Direction && m_EndT == 1.0f) {
            if (closed || i != n - 1) {
                m_pEndLine = lines[(i + 1) % n];
                m_EndT = 0.0f;
            }
        }
    }
}

// ---- Queries ----------------------------------------------------------------------------------

bool ParametricLine::IsClosedOutline() const { return m_pShape != nullptr && m_pShape->GetLines().IsClosed(); }

Pattern* ParametricLine::GetPattern() const
{
    // For a span on an internal shape this is the enclosing pattern, not the shape itself.
    return m_pShape != nullptr ? FindOwningPattern(m_pShape) : nullptr;
}

vec2 ParametricLine::GetStartPoint() const
{
    // In the shape's own coordinates; HitTest and IsInsideRect apply the world matrix. Without a
    // line the default point is returned.
    vec2 p;
    if (m_pStartLine != nullptr)
        m_pStartLine->Evaluate(p, m_StartT);
    return p;
}

vec2 ParametricLine::GetEndPoint() const
{
    vec2 p;
    if (m_pEndLine != nullptr)
        m_pEndLine->Evaluate(p, m_EndT);
    return p;
}

float ParametricLine::GetStartParameter(bool useStored) const
{
    if (useStored)
        return m_StoredStart;
    // A span without a start line reports 0, the same as a start at the outline's beginning, so
    // check IsValid first where the difference matters.
    return m_pStartLine != nullptr ? m_pStartLine->ToOutlineParameter(m_StartT) : 0.0f;
}

float ParametricLine::GetEndParameter(bool useStored) const
{
    if (useStored)
        return m_StoredEnd;
    return m_pEndLine != nullptr ? m_pEndLine->ToOutlineParameter(m_EndT) : 0.0f;
}

bool ParametricLine::IsValid(bool useStored) const
{
    if (m_pShape == nullptr || FindOwningPattern(m_pShape) == nullptr)
        return false;
    if (m_pStartLine == nullptr || m_pEndLine == nullptr)
        return false;
    const float s = GetStartParameter(useStored);
    const float e = GetEndParameter(useStored);
    // Meeting ends need m_WholeLoop. On a closed outline, 0 and 1 also meet, which the next test
    // covers. An open outline has no full turn, so there s == e fails at the end even with the
    // flag on.
    if (s == e && !m_WholeLoop)
        return false;
    const bool closed = IsClosedOutline();
    if (closed && !m_WholeLoop && ((s == 0.0f && e == 1.0f) || (s == 1.0f && e == 0.0f)))
        return false;
    if (closed)
        return true;
    return s != e;
}

bool ParametricLine::IsWholeOutline(bool useStored) const
{
    if (!IsClosedOutline() || !m_WholeLoop)
        return false;
    const float s = GetStartParameter(useStored);
    const float e = GetEndParameter(useStored);
    // Three spellings of meeting ends: the same value twice, or 0 and 1 in either order.
    return s == e || (s == 0.0f && e == 1.0f) || (s == 1.0f && e == 0.0f);
}

float ParametricLine::WrapSpan(float a, float b, bool direction)
{
    // Forward from 0.8 to 0.1 gives -0.7, and adding one turn makes it 0.3. Backward between the
    // same values gives 0.7.
    float d = direction ? b - a : a - b;
    if (d < 0.0f)
        d += 1.0f;
    trAssert(d >= 0.0f && d <= 1.0f, "Source/PatternEditor/ParametricLine", __LINE__);
    return d;
}

float ParametricLine::GetSpanFraction(bool useStored) const
{
    if (!IsValid(useStored))
        return 0.0f;
    // Asked before WrapSpan, which would return 0 for two equal ends where a full turn is meant.
    if (IsWholeOutline(useStored))
        return 1.0f;
    return WrapSpan(GetStartParameter(useStored), GetEndParameter(useStored), m_Direction);
}

bool ParametricLine::ContainsParameter(float x, bool inclusive, bool useStored) const
{
    // Needed first: with s == e the interval test below would accept at most the single point.
    if (IsWholeOutline(useStored))
        return true;
    const float s = GetStartParameter(useStored);
    const float e = GetEndParameter(useStored);
    // The span between lo and hi, or (wrapping through 0) outside them.
    const auto test = [inclusive](float v, float lo, float hi, bool wraps) {
        if (wraps)
            return inclusive ? (v >= lo || v <= hi) : (v > lo || v < hi);
        return inclusive ? (lo <= v && v <= hi) : (lo < v && v < hi);
    };
    // lo and hi are the interval's ends in forward order, whichever way the span runs. Forward
    // from 0.8 to 0.1 wraps, so 0.9 and 0.05 are inside and 0.5 is not; backward from 0.1 to 0.8
    // gives the same lo, hi and answer.
    const bool wraps = m_Direction ? s > e : s < e;
    const float lo = m_Direction ? s : e;
    const float hi = m_Direction ? e : s;
    if (test(x, lo, hi, wraps))
        return true;
    // The exclusive test needs no second try here: it answers for x as given.
    if (!inclusive || !IsClosedOutline())
        return false;
    // 0 and 1 name the same seam point of a closed outline.
    if (x != 0.0f && x != 1.0f)
        return false;
    // A closed span from 0.7 to 1 fails for x = 0 in the first test but holds its twin 1.
    return test(x == 0.0f ? 1.0f : 0.0f, lo, hi, wraps);
}

bool ParametricLine::ContainsRange(float a, float b, bool useStored) const
{
    // The middle is needed because both ends can lie in a wrapping span while the range leaves it.
    // For a span from 0.8 to 0.1, the range 0.05 to 0.9 has its ends inside, but its middle 0.475
    // is outside.
    return ContainsParameter(a, true, useStored) && ContainsParameter(b, true, useStored) &&
           ContainsParameter((a + b) * 0.5f, true, useStored);
}

float ParametricLine::GetLength(bool useStored) const
{
    if (m_pShape == nullptr)
        return 0.0f;
    const LineList& lines = m_pShape->GetLines();
    // An invalid span has fraction 0 and therefore length 0.
    return GetSpanFraction(useStored) * (useStored ? lines.GetSegmentLength() : lines.GetTotalLength());
}

float ParametricLine::GetParameterAt(float fraction, bool useStored) const
{
    const float s = GetStartParameter(useStored);
    // The two ends are returned as they are, without arithmetic, so they compare equal to the
    // getters and an end at 1 is not turned into 0.
    if (fraction == 0.0f)
        return s;
    if (fraction == 1.0f)
        return GetEndParameter(useStored);
    // Halfway along a forward span from 0.8 to 0.1: 0.3 * 0.5 = 0.15, so x is 0.95. At fraction
    // 0.9 the sum 1.07 wraps to 0.07.
    const float d = GetSpanFraction(useStored) * fraction;
    float x = m_Direction ? s + d : s - d;
    if (x < 0.0f)
        x += 1.0f;
    else if (x > 1.0f)
        x -= 1.0f;
    return x;
}

void ParametricLine::EvaluateAt(vec2& out, float fraction) const
{
    if (m_pShape == nullptr)
        return;
    // Uses the live ends; out is left untouched without a shape.
    m_pShape->GetLines().EvaluateAtOutlineParameter(out, GetParameterAt(fraction, false));
}

int32_t ParametricLine::HitTest(const vec2& point, float x, float tolerance, bool useStored) const
{
    if (m_pShape == nullptr)
        return 0;
    mat3 world;
    m_pShape->GetWorldMatrix(world);
    // The start is tested before the end, so it wins when both are within tolerance, as on a very
    // short span. The end points come from the live lines even with useStored, which affects just
    // the inside test at the bottom.
    if ((world.TransformPoint2D(GetStartPoint()) - point).Length() < tolerance)
        return 1;
    if ((world.TransformPoint2D(GetEndPoint()) - point).Length() < tolerance)
        return 2;
    return ContainsParameter(x, true, useStored) ? 3 : 0;
}

bool ParametricLine::IsInsideRect(const vec2& min, const vec2& max) const
{
    if (m_pShape == nullptr)
        return false;
    mat3 world;
    m_pShape->GetWorldMatrix(world);
    // Tests the two ends, not the outline between them; a point on the rectangle's border counts
    // as inside.
    for (const vec2& p : {world.TransformPoint2D(GetStartPoint()), world.TransformPoint2D(GetEndPoint())})
        if (p.x < min.x || p.y < min.y || p.x > max.x || p.y > max.y)
            return false;
    return true;
}

// ---- Records ----------------------------------------------------------------------------------

bool ParametricLine::Write(FILE* file) const
{
    if (m_pShape == nullptr)
        return false;
    // The nesting level doubles as the path count that ReadPath expects: 1 for a pattern, 2 for a
    // shape inside one. The field order from here on must match ReadPath and the binary branch of
    // ReadTail.
    const int32_t depth = m_pShape->GetNestingLevel();
    if (!trAssert(depth == 1 || depth == 2, "Source/PatternEditor/ParametricLine", __LINE__))
        return false;
    bool ok = WriteI32(file, depth);
    const Shape2D* pattern = m_pShape;
    if (depth == 2) {
        ok = ok && WriteI32(file, m_pShape->GetIndexInPattern());
        pattern = dynamic_cast<const Shape2D*>(m_pShape->GetParent());
    }
    // The outermost index comes last in the path. If the parent is no Shape2D, -1 is written,
    // which ResolvePath refuses on reading.
    ok = ok && WriteI32(file, pattern != nullptr ? pattern->GetIndex() : -1);
    ok = ok && WriteF32(file, m_Color.x) && WriteF32(file, m_Color.y) && WriteF32(file, m_Color.z);
    ok = ok && WriteI32(file, m_pShape->GetLineIndex(m_pStartLine));
    ok = ok && WriteI32(file, m_pShape->GetLineIndex(m_pEndLine));
    ok = ok && WriteF32(file, m_StartT) && WriteF32(file, m_EndT) && WriteU8(file, m_Direction ? 1 : 0);
    return ok;
}

namespace {

// A path count and its values, innermost shape first. A count of zero, or
// more than the rest of the file can hold, marks a damaged record.
bool ReadPath(FILE* file, uint32_t version, std::vector<int32_t>& path)
{
    int32_t count = 0;
    if (version >= kFirstBinaryVersion) {
        if (!ReadI32(file, count))
            return false;
    } else {
        // fscanf follows the numeric locale, so this scope is held around text reads.
        ScopedCNumericLocale cLocale;
        if (std::fscanf(file, "%d ", &count) != 1)
            return false;
    }
    // A binary value takes 4 bytes, a text value at least 2, a digit and its separator. The check
    // comes before resize, so a damaged count cannot cause a huge allocation.
    if (count <= 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), version >= kFirstBinaryVersion ? 4 : 2))
        return false;
    path.resize(static_cast<size_t>(count));
    for (int32_t& value : path) {
        if (version >= kFirstBinaryVersion) {
            if (!ReadI32(file, value))
                return false;
        } else {
            ScopedCNumericLocale cLocale;
            if (std::fscanf(file, "%d ", &value) != 1)
                return false;
        }
    }
    return true;
}

// Walks from the outermost shape inward. Path {2, 5} with indexOffset 10 takes the container's
// child 15 and then its internal shape 2. Each step but the last needs a Pattern, since internal
// shapes are looked up there; a wrong type or index gives null.
Shape2D* ResolvePath(Transformer* container, uint32_t indexOffset, const std::vector<int32_t>& path)
{
    if (container == nullptr || path.empty() || path.back() < 0)
        return nullptr;
    Shape2D* shape =
        dynamic_cast<Shape2D*>(container->GetChild(static_cast<size_t>(indexOffset) + static_cast<size_t>(path.back())));
    for (size_t k = path.size() - 1; k-- > 0 && shape != nullptr;) {
        auto* pattern = dynamic_cast<Pattern*>(shape);
        const int32_t index = path[k];
        if (pattern == nullptr || index < 0 || static_cast<size_t>(index) >= pattern->GetInternalShapes().size())
            return nullptr;
        shape = pattern->GetInternalShapes()[static_cast<size_t>(index)];
    }
    return shape;
}

}  // namespace

// m_pShape must be set beforehand, as the line indices are checked against its outline. The colour
// is read straight into the member, so a failure can leave it half changed; both callers then
// Reset.
bool ParametricLine::ReadTail(FILE* file, uint32_t version, bool binary)
{
    int32_t startIndex = -1;
    int32_t endIndex = -1;
    float startT = 0.0f;
    float endT = 0.0f;
    bool direction = true;
    if (binary) {
        uint8_t flag = 0;
        if (!ReadF32(file, m_Color.x) || !ReadF32(file, m_Color.y) || !ReadF32(file, m_Color.z) ||
            !ReadI32(file, startIndex) || !ReadI32(file, endIndex) || !ReadF32(file, startT) || !ReadF32(file, endT) ||
            !ReadU8(file, flag))
            return false;
        direction = flag != 0;
    } else {
        ScopedCNumericLocale cLocale;
        if (version >= kFirstColorTextVersion &&
            std::fscanf(file, "%f %f %f ", &m_Color.x, &m_Color.y, &m_Color.z) != 3)
            return false;
        int32_t flag = 0;
        if (std::fscanf(file, "%d %d %f %f %d ", &startIndex, &endIndex, &startT, &endT, &flag) != 5)
            return false;
        direction = flag != 0;
    }
    const LineList& lines = m_pShape->GetLines();
    if (startIndex < 0 || endIndex < 0 || static_cast<size_t>(startIndex) >= lines.size() ||
        static_cast<size_t>(endIndex) >= lines.size()) {
        std::fprintf(stderr, "Span record names line %d or %d of an outline of %zu lines.\n", startIndex, endIndex,
                     lines.size());
        return false;
    }
    // Must precede the clamp: a NaN fails both of its comparisons and would pass through.
    if (!std::isfinite(startT) || !std::isfinite(endT)) {
        std::fprintf(stderr, "Span record holds a parameter that is not a number.\n");
        return false;
    }
    m_pStartLine = lines[static_cast<size_t>(startIndex)];
    m_pEndLine = lines[static_cast<size_t>(endIndex)];
    // Local parameters lie on their lines.
    m_StartT = std::clamp(startT, 0.0f, 1.0f);
    m_EndT = std::clamp(endT, 0.0f, 1.0f);
    m_Direction = direction;
    return true;
}

bool ParametricLine::Read(FILE* file, uint32_t version, Transformer* container, uint32_t indexOffset)
{
    // On failure the span is reset but the file is not rewound, so the position is wherever
    // reading stopped.
    Reset();
    std::vector<int32_t> path;
    if (!ReadPath(file, version, path)) {
        std::fprintf(stderr, "Span record has a damaged shape path.\n");
        return false;
    }
    Shape2D* shape = ResolvePath(container, indexOffset, path);
    if (shape == nullptr) {
        std::fprintf(stderr, "Span record names a shape that does not exist.\n");
        return false;
    }
    // The container is non-null here, because ResolvePath returns null for a null one.
    container->ReindexChildren();
    m_pShape = shape;
    if (!ReadTail(file, version, version >= kFirstBinaryVersion)) {
        Reset();
        return false;
    }
    return true;
}

bool ParametricLine::ReadOnShape(FILE* file, uint32_t version, Shape2D* shape)
{
    Reset();
    std::vector<int32_t> path;
    // The path is read to move the file on to the tail and its values are not used; the span goes
    // on the given shape. This record is binary whatever the version.
    if (shape == nullptr || !ReadPath(file, kFirstBinaryVersion, path)) {
        std::fprintf(stderr, "Span record has a damaged shape path.\n");
        return false;
    }
    shape->ReindexChildren();
    m_pShape = shape;
    if (!ReadTail(file, version, true)) {
        Reset();
        return false;
    }
    return true;
}

bool ParametricLine::Overlaps(const ParametricLine* other, bool useStored) const
{
    if (other == nullptr || !IsValid(useStored) || !other->IsValid(useStored) || m_pShape != other->m_pShape)
        return false;
    // Strict tests keep touching spans apart: 0 to 0.5 and 0.5 to 1 do not overlap. The middle
    // catches two identical spans, whose ends are never strictly inside each other.
    const auto anyInside = [useStored](const ParametricLine& span, const ParametricLine& probe) {
        return span.ContainsParameter(probe.GetStartParameter(useStored), false, useStored) ||
               span.ContainsParameter(probe.GetEndParameter(useStored), false, useStored) ||
               span.ContainsParameter(probe.GetParameterAt(0.5f, useStored), false, useStored);
    };
    // Asked both ways, since a short span within a long one can miss all three of the long one's
    // probe points.
    return anyInside(*this, *other) || anyInside(*other, *this);
}

void SelectParametricLines(const std::vector<ParametricLine*>& spans, bool toggle, bool unselectEverything)
{
    if (!toggle) {
        // If the whole list is already selected and nothing forces a clear, other selected
        // elements keep their selection.
        const bool anyUnselected =
            std::any_of(spans.begin(), spans.end(), [](const ParametricLine* span) { return !span->IsSelected(); });
        if (unselectEverything || anyUnselected)
            Library::Instance().UnselectAll();
    }
    for (ParametricLine* span : spans) {
        // A span listed twice under toggle is flipped twice and ends as it began.
        if (toggle && span->IsSelected())
            span->Unselect();
        else
            span->Select();
    }
}

}  // namespace Tandrel
