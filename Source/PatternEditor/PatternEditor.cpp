/*
 * Weighs the undo records between the current and the synchronised position to decide whether
 * synchronising just moves that position or fails. Separate passes unlink child patterns from
 * their cloth controller and compact the undo stack.
 */
#include "PatternEditor/PatternEditor.h"

#include "PatternEditor/Pattern.h"
#include "PatternEditor/UnReFunctionAvatar.h"

#include <algorithm>
#include <cstdio>

namespace Tandrel {

PatternEditor::PatternEditor()
{
    Initialize(kElementTypePatternEditor, QStringLiteral("PatternEditor"));
}

void PatternEditor::ClearClothLinks()
{
    for (Transformer* child : GetChildren()) {
        if (auto* pattern = dynamic_cast<Pattern*>(child))
            pattern->SetClothController(nullptr);
    }
}

void PatternEditor::RemoveAvatarUndoRecords()
{
    size_t kept = 0;
    int position = m_curStackPos;
    for (size_t i = 0; i < m_undoStack.size(); ++i) {
        UnReFunction* record = m_undoStack[i];
        if (dynamic_cast<UnReFunctionAvatar*>(record) != nullptr) {
            // Compares old indices with the member, which stays unchanged until the loop ends:
            // with avatar records at 1 and 4 and position 3, only the first counts, giving 2.
            if (static_cast<int>(i) < m_curStackPos)
                --position;
            delete record;
            continue;
        }
        m_undoStack[kept++] = record;
    }
    m_undoStack.resize(kept);
    m_curStackPos = position;
}

int PatternEditor::MaxUpdateLevelTo(int position) const
{
    const int count = static_cast<int>(m_undoStack.size());
    // Undo and redo read the same half-open range: positions 3 and 5, either way round, cover
    // records 3 and 4. Clamping turns -1 into 0.
    const int lower = std::clamp(std::min(position, m_syncStackPos), 0, count);
    const int upper = std::clamp(std::max(position, m_syncStackPos), 0, count);
    int level = 0;
    for (int i = lower; i < upper; ++i) {
        if (m_undoStack[static_cast<size_t>(i)] != nullptr)
            level = std::max(level, m_undoStack[static_cast<size_t>(i)]->GetUpdateLevel());
    }
    return level;
}

bool PatternEditor::Synchronize(bool /*force*/, bool /*withProgress*/)
{
    if (MaxUpdateLevelTo(m_curStackPos) <= 2) {
        m_syncStackPos = m_curStackPos;
        return true;
    }
    // The synchronised position stays put, so these records still count next time.
    std::fprintf(stderr, "PatternEditor::Synchronize: no cloth preparation to rebuild the cloth\n");
    return false;
}

}  // namespace Tandrel
