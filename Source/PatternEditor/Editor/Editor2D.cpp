/*
 * Runs the undo history as one list of owned records and a position, m_curStackPos, the index of
 * the last record in effect, or -1 for none. Pushing cuts off everything above the position; undo
 * and redo move it down and up one record at a time, and the step functions repeat that across a
 * group enclosed by an opening record and a closing mark. The range functions replay records
 * without moving the position, while the removal functions correct it as records disappear.
 */
#include "PatternEditor/Editor/Editor2D.h"

#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UpdateLevel.h"
#include "PatternEditor/UndoScene/UnReFunctionAvatar.h"

#include <algorithm>
#include <cstddef>

namespace Tandrel {

namespace {

// Keeps an index on the same record after one is removed: with 2 removed, 5 becomes 4 and 1 stays.
// If the indexed record itself goes, the index falls to the one below, from 0 to -1.
void Decrement(int& position, int removed)
{
    if (position >= removed)
        --position;
}

}  // namespace

Editor2D::~Editor2D()
{
    ReleaseGridList();
    DeleteAllUndoRecords();
}

void Editor2D::DeleteAllUndoRecords()
{
    // Topmost first, like every other drop: each record knows from its own
    // state whether the model still holds what it created.
    for (auto it = m_undoStack.rbegin(); it != m_undoStack.rend(); ++it)
        delete *it;
    m_undoStack.clear();
    m_curStackPos = -1;
}

void Editor2D::PushUndo(UnReFunction* record)
{
    if (record == nullptr)
        return;
    // The undone records go before the new one arrives, topmost first: with 5 records and position
    // 2, records 4 and 3 are deleted. From here on the stack owns the new record.
    while (static_cast<int>(m_undoStack.size()) > m_curStackPos + 1) {
        delete m_undoStack.back();
        m_undoStack.pop_back();
    }
    m_undoStack.push_back(record);
    ++m_curStackPos;
    AfterPush();
}

void Editor2D::Undo()
{
    if (!CanUndoNow() || m_curStackPos < 0)
        return;
    UndoTop();
}

void Editor2D::UndoStep()
{
    // The group's opening record, when the position is on its closing mark
    // and no other mark lies between them.
    int opening = -1;
    if (m_curStackPos >= 0 && m_undoStack[static_cast<size_t>(m_curStackPos)]->IsClosingMark()) {
        for (int i = m_curStackPos - 1; i >= 0; --i) {
            const UnReFunction* record = m_undoStack[static_cast<size_t>(i)];
            if (record->StartsSynchronisation())
                opening = i;
            // Meeting another closing mark first leaves opening at -1, and then a single record is
            // undone.
            if (record->StartsSynchronisation() || record->IsClosingMark())
                break;
        }
    }
    // With the opening record at 3 and the closing mark at 6, records 6, 5, 4 and 3 are undone and
    // the position ends at 2.
    do {
        const int before = m_curStackPos;
        Undo();
        // Undo may refuse, which leaves the position as it was; without this exit the loop would
        // never end.
        if (m_curStackPos == before)
            return;
    } while (m_curStackPos >= opening && opening >= 0);
}

void Editor2D::RedoStep()
{
    const int next = m_curStackPos + 1;
    // Stays -1 when no complete group starts at the next record, so the loop below redoes just
    // one.
    int closing = -1;
    if (next < static_cast<int>(m_undoStack.size()) && m_undoStack[static_cast<size_t>(next)]->StartsSynchronisation()) {
        for (int i = next + 1; i < static_cast<int>(m_undoStack.size()); ++i) {
            const UnReFunction* record = m_undoStack[static_cast<size_t>(i)];
            if (record->IsClosingMark())
                closing = i;
            if (record->IsClosingMark() || record->StartsSynchronisation())
                break;
        }
    }
    do {
        const int before = m_curStackPos;
        Redo();
        // Redo refuses during a drag or at the end of the stack, and the unchanged position ends
        // the step.
        if (m_curStackPos == before)
            return;
    } while (m_curStackPos < closing);
}

// Undoes without asking CanUndoNow, which is the difference from Undo.
void Editor2D::UndoTop()
{
    if (m_curStackPos < 0)
        return;
    Library::Instance().FinishClothStep();
    UnReFunction* record = m_undoStack[static_cast<size_t>(m_curStackPos)];
    record->Undo(this);
    record->SetApplied(false);
    // The position drops after the record has run, and Redo raises it before, so in both
    // directions it is the record's own index while the record works.
    --m_curStackPos;
    AfterUndoRedo(record);
    StartOverOperation();
}

void Editor2D::Redo()
{
    if (IsDragInProgress() || m_curStackPos + 1 >= static_cast<int>(m_undoStack.size()))
        return;
    Library::Instance().FinishClothStep();
    ++m_curStackPos;
    UnReFunction* record = m_undoStack[static_cast<size_t>(m_curStackPos)];
    record->Redo(this);
    record->SetApplied(true);
    AfterUndoRedo(record);
    StartOverOperation();
}

void Editor2D::AfterUndoRedo(UnReFunction* record)
{
    if (!record->RefreshesPanels())
        return;
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->UpdateSceneTreeSelection();
}

// Goes from the newest record down, the reverse of RedoRange, and leaves m_curStackPos alone: a
// caller that wants the former state back has to replay the same range with the same onlyHeavy.
// Skipped records keep their applied flag.
void Editor2D::UndoRange(int from, int downTo, bool onlyHeavy)
{
    const int last = static_cast<int>(m_undoStack.size()) - 1;
    for (int i = std::min(from, last); i >= downTo && i >= 0; --i) {
        UnReFunction* record = m_undoStack[static_cast<size_t>(i)];
        if (record->StartsSynchronisation() || (onlyHeavy && record->GetUpdateLevel() <= kUpdateOverlays))
            continue;
        record->Undo(this);
        record->SetApplied(false);
    }
}

void Editor2D::RedoRange(int from, int upTo, bool onlyHeavy)
{
    const int last = static_cast<int>(m_undoStack.size()) - 1;
    // Both ends are clamped to the stack, so a range reaching past it is cut short and an empty
    // one does nothing.
    for (int i = std::max(from, 0); i <= upTo && i <= last; ++i) {
        UnReFunction* record = m_undoStack[static_cast<size_t>(i)];
        if (record->StartsSynchronisation() || (onlyHeavy && record->GetUpdateLevel() <= kUpdateOverlays))
            continue;
        record->Redo(this);
        record->SetApplied(true);
    }
}

// Deletes the records that drop accepts and shifts the stack position and both of the caller's
// indices, so that they still refer to the same records.
template <typename Drop>
void Editor2D::RemoveRecords(Drop drop, int& first, int& second)
{
    size_t i = 0;
    while (i < m_undoStack.size()) {
        UnReFunction* record = m_undoStack[i];
        if (!drop(record)) {
            ++i;
            continue;
        }
        // The next record slides into slot i, so i does not advance here. Erasing before deleting
        // keeps a dangling pointer out of the stack.
        m_undoStack.erase(m_undoStack.begin() + static_cast<std::ptrdiff_t>(i));
        delete record;
        const int removed = static_cast<int>(i);
        Decrement(m_curStackPos, removed);
        Decrement(first, removed);
        Decrement(second, removed);
    }
}

void Editor2D::RemoveNonAvatarRecords(int& first, int& second)
{
    // The cast also recognises classes derived from UnReFunctionAvatar, so those records are kept
    // too.
    RemoveRecords([](const UnReFunction* record) { return dynamic_cast<const UnReFunctionAvatar*>(record) == nullptr; },
                  first, second);
}

void Editor2D::RemoveAvatarRecords(int& first, int& second)
{
    RemoveRecords([](const UnReFunction* record) { return dynamic_cast<const UnReFunctionAvatar*>(record) != nullptr; },
                  first, second);
}

void Editor2D::SetMode(int mode)
{
    // Runs while m_mode still holds the old mode, so the operation is reset under the mode it
    // began in.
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
