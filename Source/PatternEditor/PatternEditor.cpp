#include "PatternEditor/PatternEditor.h"

#include "PatternEditor/Pattern.h"
#include "PatternEditor/UnReFunctionAvatar.h"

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

}  // namespace Tandrel
