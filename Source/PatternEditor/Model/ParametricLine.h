#pragma once

#include "Ingredient/Element.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace Tandrel {

class Line;
class Pattern;
class PatternList;
class Shape2D;
class Shape2DList;
class Transformer;

// A span along one shape's outline, from a local parameter on a start line to
// one on an end line, along (direction true) or against the outline order.
// Seam sides and topstitches are spans. Besides the live parameters taken from
// the lines, the span keeps a stored pair of outline parameters that its owner
// sets; queries with useStored read that pair and measure lengths along the
// boundary points (LineList segment length) instead of the outline.
class ParametricLine : public Element {
public:
    ParametricLine();
    ParametricLine(const ParametricLine& other);
    ParametricLine& operator=(const ParametricLine& other);
    ~ParametricLine() override;

    bool IsSelected() const override { return m_SelectionState != 0; }
    void Select() override;
    void Unselect() override;

    // ---- Setting ---------------------------------------------------------------------

    void Reset();
    void Set(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT, bool direction);
    void Init(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT, bool direction);
    // The span on the target shape at the source shape's place in the source
    // list, on the lines at the same list indices; colour and stored pair are
    // not copied. False (span reset) when the source list lacks the shape or
    // the target shape lacks a line.
    bool InitFromShapeCopy(const Shape2DList& source, const ParametricLine& span, const Shape2DList& target);
    // The same for a copied pattern set: the target pattern at the source
    // span's owning pattern's place, and its internal shape at the same place
    // when the span lies on one. False (span reset) when a place or a line
    // has no counterpart.
    bool InitFromPatternCopy(const PatternList& source, const ParametricLine& span, const PatternList& target);
    void SetEnd(bool start, Line* line, float t);
    void MoveEnds(bool moveStart, bool moveEnd, float delta);
    void Reverse();
    void SetStoredStart(float x);
    void SetStoredEnd(float x);
    // An end exactly on a line junction is held by the line on the span's
    // inner side.
    void NormalizeEnds();

    // ---- Queries ---------------------------------------------------------------------

    Pattern* GetPattern() const;
    Pattern* GetPattern() override { return std::as_const(*this).GetPattern(); }
    vec2 GetStartPoint() const;
    vec2 GetEndPoint() const;
    float GetStartParameter(bool useStored) const;
    float GetEndParameter(bool useStored) const;
    bool IsValid(bool useStored) const;
    bool IsWholeOutline(bool useStored) const;
    float GetSpanFraction(bool useStored) const;
    // The way from a to b in the direction, in [0, 1).
    static float WrapSpan(float a, float b, bool direction);
    bool ContainsParameter(float x, bool inclusive, bool useStored) const;
    bool ContainsRange(float a, float b, bool useStored) const;
    float GetLength(bool useStored) const;
    float GetParameterAt(float fraction, bool useStored) const;
    void EvaluateAt(vec2& out, float fraction) const;
    // 1 start, 2 end, 3 inside (parameter x), 0 nothing; the point in world coordinates.
    int32_t HitTest(const vec2& point, float x, float tolerance, bool useStored) const;
    bool IsInsideRect(const vec2& min, const vec2& max) const;

    // ---- Drawing (immediate-mode GL, under the shape's world matrix) -----------------

    // The span in the line colour and width with its two end markers; an
    // invalid span shows only its start marker (size 6).
    void Draw(float startPointSize, float endPointSize, const vec3& startColor, const vec3& endColor, float lineWidth,
              const vec3& lineColor, float alpha) const;
    // Both end markers in the start colour.
    void DrawUniform(float startPointSize, float endPointSize, const vec3& startColor, float lineWidth,
                     const vec3& lineColor, float alpha) const;

    // ---- Records ---------------------------------------------------------------------

    bool Write(FILE* file) const;
    // False on a damaged record (path naming no shape, line index out of
    // range, file ending early); the span is then reset.
    bool Read(FILE* file, uint32_t version, Transformer* container, uint32_t indexOffset);
    bool ReadOnShape(FILE* file, uint32_t version, Shape2D* shape);

    // ---- Members ---------------------------------------------------------------------

    Shape2D* m_pShape = nullptr;
    Line* m_pStartLine = nullptr;
    Line* m_pEndLine = nullptr;
    float m_StartT = 0.0f;
    float m_EndT = 1.0f;
    bool m_Direction = true;
    vec3 m_Color;
    int32_t m_SelectionState = 0;
    bool m_WholeLoop = true;
    float m_StoredStart = 0.0f;
    float m_StoredEnd = 0.0f;

private:
    void CopyFields(const ParametricLine& other);
    // The span's shape becomes target, its lines the target's lines at the
    // source lines' indices; false when the target lacks one.
    bool TakeOverLines(const ParametricLine& span, Shape2D* target);
    // The GL walk along the outline from the start to the end.
    void DrawOutlineWalk() const;
    bool IsClosedOutline() const;
    bool ReadTail(FILE* file, uint32_t version, bool binary);

    // --- seams ---
public:
    // Both valid on one shape, and the other's start, end or middle lies
    // strictly inside this span, or this one's inside the other.
    bool Overlaps(const ParametricLine* other, bool useStored) const;
    // --- end seams ---
};

// Selects the spans (state 3). Without toggle everything else is unselected
// first when asked, or when any span of the list is not yet selected; with
// toggle each selected span is unselected and every other selected.
void SelectParametricLines(const std::vector<ParametricLine*>& spans, bool toggle, bool unselectEverything);

}  // namespace Tandrel
