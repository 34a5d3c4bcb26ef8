#include "PatternEditor/Editor2D.h"

#include "PatternEditor/UnReFunction.h"

namespace Tandrel {

Editor2D::~Editor2D()
{
    for (UnReFunction* record : m_undoStack)
        delete record;
}

void Editor2D::PushUndo(UnReFunction* record)
{
    if (record == nullptr)
        return;
    for (size_t i = static_cast<size_t>(m_curStackPos); i < m_undoStack.size(); ++i)
        delete m_undoStack[i];
    m_undoStack.resize(static_cast<size_t>(m_curStackPos));
    m_undoStack.push_back(record);
    m_curStackPos = static_cast<int>(m_undoStack.size());
}

void Editor2D::SetMode(int mode)
{
    StartOverOperation();
    m_mode = mode;
}

void Editor2D::PrintUndoHistory(FILE* file) const
{
    std::fprintf(file, "stack size: %d, curStackPos: %d\n", static_cast<int>(m_undoStack.size()), m_curStackPos);
    for (size_t i = 0; i < m_undoStack.size(); ++i) {
        std::fprintf(file, "[%d] ", static_cast<int>(i));
        m_undoStack[i]->Print(file);
    }
}

}  // namespace Tandrel
