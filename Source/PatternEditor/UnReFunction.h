#pragma once

#include <cstdio>

namespace Tandrel {

class Editor2D;

// Base of every undo record. By itself it is the closing mark of a
// synchronisation group: its undo and redo only exchange the editor's
// synchronisation flag with the copy the record holds.
class UnReFunction {
public:
    // Takes a copy of the editor's synchronisation flag when the editor is
    // the pattern editor; false otherwise.
    explicit UnReFunction(Editor2D* editor);
    UnReFunction(const UnReFunction&) = delete;
    UnReFunction& operator=(const UnReFunction&) = delete;
    virtual ~UnReFunction();

    virtual void Undo(Editor2D* editor);
    virtual void Redo(Editor2D* editor);
    // How much of the 3D cloth the change invalidates (0 nothing, up to 7).
    virtual int GetUpdateLevel() const;
    virtual int ApplyUpdateLevel();
    // The record's line of the undo history: "O " or "X " (synchronisation
    // flag set or clear) and the record's class name. Returns the character
    // count of the last write.
    virtual int Print(FILE* file) const;

    bool IsSyncOn() const { return m_syncOn; }

protected:
    // Exchanges the record's flag with the pattern editor's.
    void SwapSyncFlag(Editor2D* editor);

private:
    bool m_syncOn = false;
};

}  // namespace Tandrel
