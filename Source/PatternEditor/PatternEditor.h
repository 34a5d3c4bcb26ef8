#pragma once

#include "PatternEditor/Editor2D.h"
#include "PatternEditor/ElementSelectionState.h"
#include "PatternEditor/StitchProperty.h"
#include "PatternEditor/SubLayer.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Fabric;
class FabricShape2D;
class Pattern;
class PatternList;
class SeamLinePairList;

// The 2D pattern editor (element type 1): the one garment editing surface,
// a child of the scene root, holding the document's undo stack.
class PatternEditor : public Editor2D {
public:
    // Bits of the display flag word the lock commands change.
    static constexpr int32_t kFlagPatternCreation = 0x1;
    static constexpr int32_t kFlagPatternLock = 0x100;
    static constexpr int32_t kFlagInnerShapeLock = 0x200;

    PatternEditor();

    // Whether the 3D cloth follows every 2D edit.
    bool IsSyncOn() const { return m_syncOn; }
    void SetSyncOn(bool on) { m_syncOn = on; }
    // The undo position at which the cloth was last synchronised.
    int GetSyncStackPosition() const { return m_syncStackPos; }
    void SetSyncStackPosition(int position) { m_syncStackPos = position; }
    // The undo position at the last save or load of the garment; -1 none.
    int GetSavedStackPosition() const { return m_savedStackPos; }
    void MarkSaved() { m_savedStackPos = m_curStackPos; }
    // Whether records were done or undone since the last save or load.
    bool IsModified() const { return m_curStackPos >= 0 && m_curStackPos != m_savedStackPos; }

    // The largest update level of the records done or undone between the
    // position and the synchronised position; 0 when they are equal.
    int MaxUpdateLevelTo(int position) const;
    // The same over ApplyUpdateLevel, which marks the shapes; then every
    // pattern is raised to its inner shapes' and print textures' levels,
    // and the result also covers the patterns. The position becomes the
    // synchronised one.
    int ApplyUpdateLevels(int position);
    // The current position becomes the synchronised one and every pending
    // level is cleared.
    void MarkSynchronized();
    // Brings the cloth up to date with the patterns. Nothing to rebuild
    // (level 2 or less) only marks the editor synchronised; a rebuild needs
    // the cloth preparation, which this editor does not have, and fails.
    virtual bool Synchronize(bool force, bool withProgress);
    // Rebuilds the stitches of every seam-line pair after an undo or redo.
    virtual void RebuildSeamStitches() {}

    // Every pattern below the editor forgets its cloth controller.
    void ClearClothLinks();
    // Deletes the avatar-side records, or the garment records, of the undo
    // stack; the others keep their order and every position follows them.
    void RemoveAvatarUndoRecords();
    void RemoveGarmentUndoRecords();

    int32_t GetDisplayFlags() const { return m_displayFlags; }
    void SetDisplayFlags(int32_t flags) { m_displayFlags = flags; }
    // Which of two overlapping patterns lies over the other.
    std::vector<SubLayer>& GetSubLayers() { return m_subLayers; }
    const std::vector<SubLayer>& GetSubLayers() const { return m_subLayers; }
    // The patterns hung under the editor, in child order.
    std::vector<Pattern*> CollectPatterns() const;

    // The pattern section and then the seam section of a garment stream,
    // the pieces hung under the editor and the seams on them. A refused seam
    // section takes out again what the pattern section added (pieces and the
    // fabrics made for old streams), so the document stays as it was. False
    // when either section is refused.
    bool LoadGarmentSections(FILE* file, uint32_t version, const QString& sourcePath, PatternList& patterns,
                             SeamLinePairList& seams);

    // The stitch values the next new outline stitch (outline true) or seam
    // stitch starts from.
    StitchProperty& GetCurrentStitchProperty(bool outline)
    {
        return outline ? m_currentOutlineStitchProperty : m_currentSeamStitchProperty;
    }
    // The stitch that follows the pointer while a stitch is being placed
    // takes the values; the editor without one keeps nothing.
    virtual void SetTemporaryStitchProperty(const StitchProperty& /*value*/, bool /*outline*/) {}

protected:
    // Undo is also refused while exactly one mouse button is held in the 2D view.
    bool CanUndoNow() const override;
    void AfterPush() override;
    void AfterUndoRedo(UnReFunction* record) override;

private:
    void RefreshPanels();

    bool m_syncOn = false;
    int m_syncStackPos = -1;
    int m_savedStackPos = -1;
    int32_t m_displayFlags = kFlagPatternCreation;
    std::vector<SubLayer> m_subLayers;
    StitchProperty m_currentOutlineStitchProperty;
    StitchProperty m_currentSeamStitchProperty;

public:
    // ---- Fabric assignment ------------------------------------------------------

    // Gives the shapes the fabric, with one undo step (also when every shape
    // had it already).
    void AssignFabric(const std::vector<FabricShape2D*>& shapes, Fabric* fabric);
    // Loads a fabric file for the shapes: an equal fabric of the document is
    // used when there is one, else the loaded fabric joins the document's
    // list; the shapes whose fabric differs take it, with one undo step that
    // puts selectionBefore back. False, with nothing changed and no step,
    // when the file does not load.
    bool LoadFabricOntoShapes(const QString& path, const std::vector<FabricShape2D*>& shapes,
                              const std::vector<ElementSelectionState>& selectionBefore);
};

}  // namespace Tandrel
