#pragma once

#include "Ingredient/Transformer2D.h"

#include <cstdio>
#include <vector>

namespace Tandrel {

class UnReFunction;

// A 2D editing surface with its undo stack: the pattern editor and the
// sketch editors. The stack owns its records. The bodies here are the
// sketch editor's; the pattern editor adds the cloth synchronisation.
class Editor2D : public Transformer2D {
public:
    Editor2D() = default;
    Editor2D(const Editor2D&) = delete;
    Editor2D& operator=(const Editor2D&) = delete;
    ~Editor2D() override;

    // Drops the redo records above the current position (topmost first),
    // appends the record and advances the position onto it. Null is ignored.
    void PushUndo(UnReFunction* record);
    // Take back or re-apply the record at the position; nothing during a
    // drag, before the first record or past the last one.
    void Undo();
    void Redo();

    // Replays records from..downTo (Undo) or from..upTo (Redo) without
    // moving the position, skipping the synchronisation records and, when
    // onlyHeavy, every record that needs no cloth rebuild.
    void UndoRange(int from, int downTo, bool onlyHeavy);
    void RedoRange(int from, int upTo, bool onlyHeavy);
    // Delete the garment records (those that are not avatar-side), or the
    // avatar-side ones; the current position and the two given positions
    // follow the records that stay.
    void RemoveNonAvatarRecords(int& first, int& second);
    void RemoveAvatarRecords(int& first, int& second);

    // "stack size: %d, curStackPos: %d\n", then "[index] " and each record's
    // own line, in stack order. The file stays open.
    void PrintUndoHistory(FILE* file) const;

    // Starts over the current operation, then stores the edit mode.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Drops whatever operation is half done.
    virtual void StartOverOperation() {}
    // Shows the 2D selection in the 3D view.
    virtual void SyncPickedTo3D() {}

    const std::vector<UnReFunction*>& GetUndoStack() const { return m_undoStack; }
    // Index of the last applied record; -1 when none is.
    int GetCurrentStackPosition() const { return m_curStackPos; }

    // The 2D view's drags in progress (set by a press, cleared on release).
    void SetSelectButtonDown(bool down) { m_selectButtonDown = down; }
    void SetPanButtonDown(bool down) { m_panButtonDown = down; }
    void SetPopupButtonDown(bool down) { m_popupButtonDown = down; }
    bool IsDragInProgress() const { return m_selectButtonDown || m_panButtonDown || m_popupButtonDown; }

protected:
    // Whether Undo may run now; Redo looks at the drags only.
    virtual bool CanUndoNow() const { return !IsDragInProgress(); }
    // What follows a push, once the record is on the stack.
    virtual void AfterPush() {}
    // What follows an undo or redo of the record, the position moved.
    virtual void AfterUndoRedo(UnReFunction* record);
    // The undo step itself, without the refusals.
    void UndoTop();

    std::vector<UnReFunction*> m_undoStack;
    int m_curStackPos = -1;
    int m_mode = 23;

private:
    template <typename Drop>
    void RemoveRecords(Drop drop, int& first, int& second);

    bool m_selectButtonDown = false;
    bool m_panButtonDown = false;
    bool m_popupButtonDown = false;
};

}  // namespace Tandrel
