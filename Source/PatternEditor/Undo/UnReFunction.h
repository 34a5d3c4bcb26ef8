#pragma once

#include "PatternEditor/Undo/UpdateLevel.h"

#include <cstdio>

namespace Tandrel {

class Editor2D;

// Base of every undo record. By itself it is the closing mark of a
// synchronisation group: its undo and redo only exchange the editor's
// synchronisation flag with the copy the record holds.
//
// Ownership of what an edit created: a record is born applied (the model
// holds the edit) and the stack, its range replays included, keeps that
// state up to date. A record destroyed while undone deletes what its edit
// created, since nothing in the model refers to it any more; destroyed
// while applied it leaves those objects to the model, handing them to an
// owning list where nothing else owns them.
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
    // How much of the 3D cloth the change invalidates: 0 nothing, 1 and 2
    // whole patterns moved (nothing to rebuild), 3 to 5 the existing cloth
    // is updated, 6 and 7 it is recreated.
    virtual int GetUpdateLevel() const;
    // Raises the pending level of the shapes the change touched and returns
    // the record's level.
    virtual int ApplyUpdateLevel();
    // The record's line of the undo history: "O " or "X " (synchronisation
    // flag set or clear) and the record's class name. Returns the character
    // count of the last write.
    virtual int Print(FILE* file) const;

    // True for the record that opens a synchronisation; range replays skip it.
    virtual bool StartsSynchronisation() const { return false; }
    // True for the plain record that closes a synchronisation group: it
    // changes nothing but the editor's synchronisation flag.
    bool IsClosingMark() const;
    // False for records that change only what is selected: the garment a
    // file holds is the same on either side of them.
    virtual bool ChangesGarment() const { return true; }

    bool IsSyncOn() const { return m_syncOn; }
    // Whether the editor refreshes its panels around the selection after
    // undoing or redoing this record.
    bool RefreshesPanels() const { return m_refreshPanels; }
    bool IsApplied() const { return m_applied; }
    // Kept by whoever runs the record's Undo and Redo (the stack).
    void SetApplied(bool applied) { m_applied = applied; }

protected:
    // Exchanges the record's flag with the pattern editor's.
    void SwapSyncFlag(Editor2D* editor);

    bool m_refreshPanels = false;

private:
    bool m_syncOn = false;
    bool m_applied = true;
};

}  // namespace Tandrel
