#pragma once

#include "Ingredient/Camera.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Editor2D.h"
#include "PatternEditor/SeamLinePairList.h"
#include "PatternEditor/StitchProperty.h"
#include "PatternEditor/SubLayer.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

class QPainter;

namespace Tandrel {

class Element;
class Fabric;
class ParametricLine;
class Pattern;
class PrintTexture;
class SeamLinePair;
class Shape2D;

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

    // --- list changes ---
    // Bodies in PatternEditor/PatternEditorLists.cpp. Each operation is one
    // undo step that records whole lists before and after the change.
public:
    // The garment's patterns and seams in order; neither list owns them
    // (the document counts them).
    PatternList& GetPatterns() { return m_patterns; }
    const PatternList& GetPatterns() const { return m_patterns; }
    SeamLinePairList& GetSeamLinePairs() { return m_seamLinePairs; }
    const SeamLinePairList& GetSeamLinePairs() const { return m_seamLinePairs; }
    // The window's orthographic camera: pattern plane to window pixels.
    Camera& GetCamera() { return m_camera; }
    const Camera& GetCamera() const { return m_camera; }

    // Appends the patterns (registered with the document, one reference
    // each, children of the editor), the seams (registered, one reference
    // each, stitches rebuilt), the sub-layers and the fabrics. What was
    // selected before is unselected; the added patterns end selected.
    void AddPatternsAndSeams(const std::vector<Pattern*>& patterns, const std::vector<SeamLinePair*>& seamLinePairs,
                             const std::vector<SubLayer>& subLayers, const std::vector<Fabric*>& fabrics);
    void AddPatterns(const std::vector<Pattern*>& patterns);
    // Appends the shapes to the pattern's internal shapes (children of the
    // pattern, selected) and the seams to the editor's.
    void AddInnerShapesAndSeams(Pattern* pattern, const std::vector<Shape2D*>& shapes,
                                const std::vector<SeamLinePair*>& seamLinePairs);
    void AddInnerShapes(Pattern* pattern, const std::vector<Shape2D*>& shapes);
    // Appends print textures to the pattern (children of it, selected).
    void AddPrintTexture(Pattern* pattern, PrintTexture* printTexture);
    void AddPrintTextures(Pattern* pattern, const std::vector<PrintTexture*>& printTextures);

    // Takes the pattern out of the editor, with the seams and sub-layers
    // left without it. Nothing for null; the operations that add to a
    // pattern do nothing without one either.
    void DeletePattern(Pattern* pattern);
    // Takes out the seams whose serial number (GID) is listed; a record is
    // pushed even when none matches.
    void DeleteSeamLinePairsBySerial(const std::vector<int32_t>& serials);

    // The element is one of the editor's patterns.
    bool ContainsPattern(const Element* element) const;
    // The seam side's shape lies under the editor and both its end lines
    // are lines of that shape's outline.
    bool IsSeamLineValid(const ParametricLine& seamLine) const;
    // Erases (never deletes) the seams with a side that is no longer valid.
    void RemoveInvalidSeamLinePairs();
    // Erases the sub-layers whose upper or lower pattern is not the editor's.
    void RemoveOrphanSubLayers();

private:
    PatternList m_patterns;
    SeamLinePairList m_seamLinePairs;
    Camera m_camera;
    // --- end list changes ---

    // --- printing ---
    // Body in PatternEditor/PatternEditorPrint.cpp.
public:
    // Paints the patterns onto a page of that many pixels as the window's
    // camera frames them (its half width kept), in black hairlines.
    void PrintPatterns(QPainter& painter, int width, int height);
    // --- end printing ---
};

}  // namespace Tandrel
