#pragma once

#include "PatternEditor/Editor2D.h"

namespace Tandrel {

// The 2D pattern editor (element type 1): the one garment editing surface,
// a child of the scene root, holding the document's undo stack.
class PatternEditor : public Editor2D {
public:
    PatternEditor();

    // Whether a synchronisation group is open on the undo stack.
    bool IsSyncOn() const { return m_syncOn; }
    void SetSyncOn(bool on) { m_syncOn = on; }
    // The undo position at which the cloth was last synchronised.
    int GetSyncStackPosition() const { return m_syncStackPos; }
    void SetSyncStackPosition(int position) { m_syncStackPos = position; }
    // The largest update level of the records between the position and the
    // synchronised position; 0 when they are equal.
    int MaxUpdateLevelTo(int position) const;
    // Brings the cloth up to date with the patterns. Nothing to rebuild
    // (level 2 or less) only marks the editor synchronised; a rebuild needs
    // the cloth preparation, which this editor does not have, and fails.
    virtual bool Synchronize(bool force, bool withProgress);

    // Every pattern below the editor forgets its cloth controller.
    void ClearClothLinks();
    // Deletes the avatar-side records of the undo stack; the others keep
    // their order and the current position follows them.
    void RemoveAvatarUndoRecords();

private:
    bool m_syncOn = false;
    int m_syncStackPos = 0;
};

}  // namespace Tandrel
