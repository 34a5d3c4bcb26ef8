/*
 * Moves whole shapes or single points by a recorded displacement, with sign -1 for undo and 1 for
 * redo. Positions are not stored: each run adds to the current ones, so undo and redo must
 * alternate to return to the same place. Whole shapes use the common offset, points their own
 * displacement from the entry. A separate walk over the same entries finds the update level and,
 * if asked, marks the shapes with it.
 */
#include "PatternEditor/Undo/UnReTranslation.h"

#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

namespace {

// A world displacement taken into the shape's frame (linear part only).
void MovePoint(Point& point, const mat3& toLocal, const vec2& d)
{
    // For a quarter turn with rows (0, -1) and (1, 0), d = (2, 0) adds (0, 2) to the point. The
    // matrix's translation is left out because a displacement has no place.
    point.m_Position.x += toLocal(0, 0) * d.x + toLocal(0, 1) * d.y;
    point.m_Position.y += toLocal(1, 0) * d.x + toLocal(1, 1) * d.y;
}

}  // namespace

UnReTranslation::UnReTranslation(Editor2D* editor, int /*transformKind*/, std::vector<ShapePointLine> snapshot,
                                 const vec2& offset, int32_t moveMode, bool updateStitch)
    : UnReFunctionCloth(editor)
    , m_shapePointLines(std::move(snapshot))
    , m_updateStitch(updateStitch)
    , m_offset(offset)
    , m_moveMode(moveMode)
{
    // Reads the member, because the snapshot parameter has been moved from.
    NotifyFirstShape(m_shapePointLines);
}

void UnReTranslation::Replay(Editor2D* editor, float sign)
{
    SwapSyncFlag(editor);
    for (const ShapePointLine& entry : m_shapePointLines) {
        Shape2D* shape = entry.m_pShape;
        if (entry.m_EntirelySelected) {
            if (shape != nullptr)
                shape->Move(m_offset * sign);
            continue;
        }
        if (!trAssert(shape != nullptr, __FILE__, __LINE__))
            continue;
        // A partly selected print texture stays where it is.
        if (shape->GetType() == kElementTypePrintTexture)
            continue;
        mat3 toLocal;
        shape->GetInverseWorldMatrix(toLocal);
        const std::vector<vec2>& displacements = entry.m_Displacements;
        size_t k = 0;
        for (Point* point : entry.m_SelectionA) {
            if (!trAssert(k < displacements.size(), __FILE__, __LINE__))
                break;
            MovePoint(*point, toLocal, displacements[k++] * sign);
        }
        // Displacements hold the values of A first, then those of B. With three points in A, B
        // starts at index 3, even if the loop above stopped early.
        k = entry.m_SelectionA.size();
        for (Point* point : entry.m_SelectionB) {
            if (!trAssert(k < displacements.size(), __FILE__, __LINE__))
                break;
            MovePoint(*point, toLocal, displacements[k++] * sign);
        }
        shape->UpdateGeometry(true);
    }
}

void UnReTranslation::Undo(Editor2D* editor)
{
    Replay(editor, -1.0f);
}

void UnReTranslation::Redo(Editor2D* editor)
{
    Replay(editor, 1.0f);
}

int UnReTranslation::Walk(bool mark) const
{
    int level = 0;
    for (const ShapePointLine& entry : m_shapePointLines) {
        Shape2D* shape = entry.m_pShape;
        // The cast gives null for a null shape too, so such an entry counts as new cloth.
        const bool wholePattern = entry.m_EntirelySelected && dynamic_cast<Pattern*>(shape) != nullptr;
        const int entryLevel = wholePattern ? kUpdatePatternsMoved : kUpdateNewCloth;
        level = std::max(level, entryLevel);
        // The maximum keeps a higher level that is already pending on the shape.
        if (mark && shape != nullptr)
            shape->m_pendingUpdateLevel = std::max(shape->m_pendingUpdateLevel, entryLevel);
    }
    return level;
}

int UnReTranslation::GetUpdateLevel() const
{
    return Walk(false);
}

int UnReTranslation::ApplyUpdateLevel()
{
    return Walk(true);
}

int UnReTranslation::Print(FILE* file) const
{
    UnReFunction::Print(file);
    return std::fprintf(file, "- dv: %f %f, shapePointLineSize: %d, TPLMode: %d, bUpdateStitch: %d\n", m_offset.x,
                        m_offset.y, static_cast<int>(m_shapePointLines.size()), m_moveMode,
                        m_updateStitch ? 1 : 0);
}

}  // namespace Tandrel
