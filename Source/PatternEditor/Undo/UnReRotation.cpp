/*
 * Undoes and redoes a rotation by turning the recorded shapes about the stored pivot by the
 * negative or positive angle. No earlier positions are kept, so a run is relative to where the
 * shapes are and undo and redo must alternate. The update level depends on the kinds of shape in
 * the snapshot.
 */
#include "PatternEditor/Undo/UnReRotation.h"

#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

UnReRotation::UnReRotation(Editor2D* editor, int /*transformKind*/, std::vector<ShapePointLine> snapshot,
                           float angle, const vec2& pivot)
    : UnReFunctionCloth(editor), m_shapePointLines(std::move(snapshot)), m_angle(angle), m_pivot(pivot)
{
    NotifyFirstShape(m_shapePointLines);
}

void UnReRotation::Turn(Editor2D* editor, float angle)
{
    SwapSyncFlag(editor);
    for (const ShapePointLine& entry : m_shapePointLines) {
        if (entry.m_pShape != nullptr)
            entry.m_pShape->Rotate2D(angle, m_pivot);
    }
}

void UnReRotation::Undo(Editor2D* editor)
{
    Turn(editor, -m_angle);
}

void UnReRotation::Redo(Editor2D* editor)
{
    Turn(editor, m_angle);
}

// Computes the record's level as the highest entry level and, with mark set, also raises the
// pending level of the shapes. A shape gets the level of its own kind, not the record's: a pattern
// turned together with another shape is marked 2, the other shape 6, and 6 is returned. A null
// entry fails the cast and counts as 6.
int UnReRotation::Walk(bool mark) const
{
    int level = 0;
    for (const ShapePointLine& entry : m_shapePointLines) {
        Shape2D* shape = entry.m_pShape;
        const int entryLevel = dynamic_cast<Pattern*>(shape) != nullptr ? kUpdatePatternsRotated : kUpdateNewCloth;
        level = std::max(level, entryLevel);
        if (mark && shape != nullptr)
            shape->m_pendingUpdateLevel = std::max(shape->m_pendingUpdateLevel, entryLevel);
    }
    return level;
}

int UnReRotation::GetUpdateLevel() const
{
    return Walk(false);
}

int UnReRotation::ApplyUpdateLevel()
{
    return Walk(true);
}

int UnReRotation::Print(FILE* file) const
{
    UnReFunction::Print(file);
    return std::fprintf(file, "- shapePointLineListSize: %d\n", static_cast<int>(m_shapePointLines.size()));
}

}  // namespace Tandrel
