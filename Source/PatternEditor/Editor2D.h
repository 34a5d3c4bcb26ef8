#pragma once

#include "Ingredient/Transformer2D.h"

#include <cstdio>
#include <vector>

namespace Tandrel {

class UnReFunction;

// A 2D editing surface with its undo stack: the pattern editor and the
// sketch editors. The stack owns its records.
class Editor2D : public Transformer2D {
public:
    Editor2D() = default;
    Editor2D(const Editor2D&) = delete;
    Editor2D& operator=(const Editor2D&) = delete;
    ~Editor2D() override;

    // Drops the redo records above the current position, appends the record
    // and advances the position. Null is ignored.
    virtual void PushUndo(UnReFunction* record);

    // "stack size: %d, curStackPos: %d\n", then "[index] " and each record's
    // own line, in stack order. The file stays open.
    void PrintUndoHistory(FILE* file) const;

    // Starts over the current operation, then stores the edit mode.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Drops whatever operation is half done.
    virtual void StartOverOperation() {}

    const std::vector<UnReFunction*>& GetUndoStack() const { return m_undoStack; }
    // Number of records done (the redo records lie at and above it).
    int GetCurrentStackPosition() const { return m_curStackPos; }

protected:
    std::vector<UnReFunction*> m_undoStack;
    int m_curStackPos = 0;
    int m_mode = 23;
};

}  // namespace Tandrel
