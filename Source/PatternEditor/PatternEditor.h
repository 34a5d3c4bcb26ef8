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

    // Every pattern below the editor forgets its cloth controller.
    void ClearClothLinks();
    // Deletes the avatar-side records of the undo stack; the others keep
    // their order and the current position follows them.
    void RemoveAvatarUndoRecords();

private:
    bool m_syncOn = false;
};

}  // namespace Tandrel
