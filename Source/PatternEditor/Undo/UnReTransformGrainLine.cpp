#include "PatternEditor/Undo/UnReTransformGrainLine.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

namespace Tandrel {

UnReTransformGrainLine::UnReTransformGrainLine(Editor2D* editor, const std::vector<Pattern*>& patterns,
                                               const std::vector<float>& angles)
    : UnReFunctionCloth(editor)
{
    // Angles that do not pair up with the patterns would turn the wrong
    // grain lines; such a record changes nothing.
    if (!trAssert(angles.size() == patterns.size(), kUndoFunctionsSource, __LINE__))
        return;
    m_patterns = patterns;
    for (Pattern* pattern : m_patterns)
        m_handles.emplace_back(pattern);
    m_angles = angles;
    SelectInSceneTree(m_patterns.empty() ? nullptr : m_patterns.front());
}

Pattern* UnReTransformGrainLine::LivePattern(size_t i) const
{
    return m_handles[i].Get() != nullptr ? m_patterns[i] : nullptr;
}

void UnReTransformGrainLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = LivePattern(i);
        if (pattern == nullptr)
            continue;
        GrainLine& grainLine = pattern->GetGrainLine();
        const float angle = grainLine.GetAngle();
        grainLine.SetAngle(pattern->GetWorldAngle(), m_angles[i]);
        m_angles[i] = angle;
        pattern->UpdateSolverGrainDirection();
    }
    // The bending blends follow the grain angles of every pattern at once.
    if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth())
        cloth->UpdateBendingDirections();
    SelectInSceneTree(m_patterns.empty() ? nullptr : LivePattern(0));
}

}  // namespace Tandrel
