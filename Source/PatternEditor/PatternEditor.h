#pragma once

#include "Ingredient/Action/PatternWindowAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/DummyShape2DList.h"
#include "PatternEditor/EdgeVoxel.h"
#include "PatternEditor/Editor2D.h"
#include "PatternEditor/ElementSelectionState.h"
#include "PatternEditor/LineEdge.h"
#include "PatternEditor/LineList.h"
#include "PatternEditor/PointList.h"
#include "PatternEditor/PrintTextureList.h"
#include "PatternEditor/SeamLine.h"
#include "PatternEditor/SeamLinePairList.h"
#include "PatternEditor/SegmentSetList.h"
#include "PatternEditor/StitchProperty.h"
#include "PatternEditor/SubLayer.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class QPainter;

namespace Tandrel {

class Element;
class Fabric;
class FabricShape2D;
class OuterLineStitchShape2D;
class ParametricLine;
class Pattern;
class PrintTexture;
class SeamLinePair;
class SeamLineStitchShape2DPair;
class Shape2D;
class ShapePointLine;
class View2DBase;

// The 2D pattern editor (element type 1): the one garment editing surface,
// a child of the scene root, holding the document's undo stack.
class PatternEditor : public Editor2D {
public:
    // Bits of the display flag word the lock commands change.
    static constexpr int32_t kFlagPatternCreation = 0x1;
    static constexpr int32_t kFlagPatternLock = 0x100;
    static constexpr int32_t kFlagInnerShapeLock = 0x200;

    // The view is the 2D window host; null for an editor without a window.
    explicit PatternEditor(View2DBase* view = nullptr);
    ~PatternEditor() override;

    // Whether the 3D cloth follows every 2D edit.
    bool IsSyncOn() const { return m_Synchronized; }
    void SetSyncOn(bool on) { m_Synchronized = on; }
    // The undo position at which the cloth was last synchronised.
    int GetSyncStackPosition() const { return m_SyncUndoPosition; }
    void SetSyncStackPosition(int position) { m_SyncUndoPosition = position; }
    // The undo position at the last save or load of the garment; -1 none.
    int GetSavedStackPosition() const { return m_SavedUndoPosition; }
    void MarkSaved() { m_SavedUndoPosition = m_curStackPos; }
    // Whether records were done or undone since the last save or load.
    bool IsModified() const { return m_curStackPos >= 0 && m_curStackPos != m_SavedUndoPosition; }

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

    // Every pattern of the editor forgets its cloth controller.
    void DetachPatternsFromCloth();
    // Deletes the avatar-side records, or the garment records, of the undo
    // stack; the others keep their order and every position follows them.
    void RemoveAvatarUndoRecords();
    void RemoveGarmentUndoRecords();

    int32_t GetDisplayFlags() const { return static_cast<int32_t>(m_DisplayFlags); }
    void SetDisplayFlags(int32_t flags) { m_DisplayFlags = static_cast<uint32_t>(flags); }
    // Which of two overlapping patterns lies over the other.
    std::vector<SubLayer>& GetSubLayers() { return m_subLayers; }
    const std::vector<SubLayer>& GetSubLayers() const { return m_subLayers; }
    // The patterns hung under the editor, in child order.
    std::vector<Pattern*> CollectPatterns() const;
    using Editor2D::CollectPatterns;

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
        return outline ? m_StitchProperty : m_SeamStitchProperty;
    }
    // The stitch that follows the pointer while a stitch is being placed
    // takes the values; the editor without one keeps nothing.
    virtual void SetTemporaryStitchProperty(const StitchProperty& value, bool outline);

protected:
    // Undo is also refused while exactly one mouse button is held in the 2D view.
    bool CanUndoNow() const override;
    void AfterPush() override;
    void AfterUndoRedo(UnReFunction* record) override;

private:
    void RefreshPanels();

    std::vector<SubLayer> m_subLayers;

    // --- editor object, modes, locks, picking and switches ---
public:
    // Edit modes (the tool of the 2D window).
    enum EditMode : int32_t {
        ModeCreatePolygon = 0,
        ModeCreateRectangle = 1,
        ModeCreateDart = 2,
        ModeCreateInnerPolygon = 3,
        ModeCreateInnerRectangle = 4,
        ModeSegmentSewing = 5,
        ModeFreeSewing = 6,
        ModeEditPattern = 7,
        ModeAddPoint = 8,
        ModeEditSewing = 9,
        ModeChangeToCurve = 10,
        ModeEditTexture = 11,
        ModeInsertPrintTexture = 13,
        ModeEditCurvePoint = 14,
        ModeCreateCircle = 15,
        ModeCreateInnerCircle = 16,
        ModePaste = 17,
        ModeInsertMemo = 18,
        ModeTransformShape = 19,
        ModeSetSubLayer = 31,
        ModeBoxSelectClothVertices = 32,
        ModeLassoSelectClothVertices = 33,
        ModeBoxPinClothVertices = 34,
        ModeLassoPinClothVertices = 35,
        ModeEditGrainLine = 36,
    };
    // Display bits.
    static constexpr uint32_t kShowPatternTexture = 0x01;
    static constexpr uint32_t kShowMesh = 0x02;
    static constexpr uint32_t kShowPointMarkers = 0x04;
    static constexpr uint32_t kShowCurvePointMarkers = 0x08;
    static constexpr uint32_t kShowPickingPoints = 0x10;
    static constexpr uint32_t kShowBaseLines = 0x40;
    static constexpr uint32_t kShowBaseLineMarks = 0x80;
    static constexpr uint32_t kShowGrainLines = 0x400;
    static constexpr uint32_t kDefaultDisplayFlags = 0xD5;

    // Lifecycle.
    void InitializeEditor();
    void ClearAll();
    // ClearAll, then the fabric list and the scene tree are rebuilt.
    void ClearAllAndRefresh();
    void StartOverOperation() override;
    // The pattern window's fixed GL state; run with its context current.
    void SetupGLState();
    // Made on the first paint with a current context: the grid list and
    // the fixed GL state.
    void EnsureGLResources();

    // Modes and locks.
    void SetEditMode(int32_t mode);
    int32_t GetEditMode() const { return m_mode; }
    void CancelOperation();
    void SetPatternLock(bool on);
    void SetInnerShapeLock(bool on);
    PatternWindowAction* GetAction() const { return m_Action.get(); }

    // Switches of the property page and the 2D window.
    void AddDisplayFlags(uint32_t bits) { m_DisplayFlags |= bits; }
    void RemoveDisplayFlags(uint32_t bits) { m_DisplayFlags &= ~bits; }
    void SetDisplayBit(uint32_t bit, bool on) { on ? AddDisplayFlags(bit) : RemoveDisplayFlags(bit); }
    bool HasDisplayBit(uint32_t bit) const { return (m_DisplayFlags & bit) != 0; }
    void SetShowBaseLines(bool show);
    void SetStitchProperty(const StitchProperty& property);
    void SetSeamStitchProperty(const StitchProperty& property);
    void SetTempStitchProperty(bool outline, const StitchProperty& property);
    void SetTempStitchOffset(bool outline, float display);
    void SetTempStitchLength(bool outline, float display);
    void SetTempStitchThickness(bool outline, float display);
    void SetTempStitchThreadThickness(bool outline, float display);
    void SetTempStitchType(bool outline, int32_t type);
    void SetTempStitchName(bool outline, const QString& name);
    OuterLineStitchShape2D* GetTempOutlineStitch() const { return m_TempOutlineStitch.get(); }
    SeamLineStitchShape2DPair* GetTempSeamStitchPair() const { return m_TempSeamStitchPair.get(); }

    // View operations.
    void RefreshView2D();
    void SyncPickedTo3D() override;
    void SetCurrentSize(int index) override;
    void CollectPatterns(std::vector<Shape2D*>& out) override;
    void RefreshPatterns() override;
    void BuildTransformPreview(const std::vector<Shape2D*>& list);
    void MarkSelectedParts() override;
    void UnselectSubtree() override;
    Element* FindById(uint32_t id) override;
    bool AddPointOnPickedLine() override;
    void GetHandleScaleStatus(vec2& percent, vec2& size);
    bool CanEnterSeamLength();
    bool IsBarePopupInEditSewing();
    void UpdateAvatarSilhouette();
    void ReleaseAvatarSilhouette();

    // Picking, selection and zoom.
    Element* Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera) override;
    void PickAt(const vec2& point, int32_t& cursor, bool shiftHeld) override;
    void ApplyPickToSelection(bool additive) override;
    void CollectSelectedShapes(std::vector<Shape2D*>& out) override;
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectedPatterns(std::vector<Pattern*>& out);
    void CollectTransformTargets(bool includePrintTextures, std::vector<std::unique_ptr<ShapePointLine>>& out,
                                 int32_t moveMode);
    bool SetPickedLineParameter(float t);
    Shape2D* FindPickedShapeOwner();
    bool HasTransformPreview() const { return !m_PreviewPatterns.empty() && !m_PreviewShapes.empty(); }
    void ZoomToShapes(const std::vector<Shape2D*>& shapes);
    void ZoomToAllPatterns();
    void ZoomToSelected();
    void ZoomAtPointer(int wheelDelta, const vec2& point);

    // Corner and curve point conversion.
    void ConvertPoint();
    bool SplitLineAtCurvePoints(Shape2D* shape);

    // One seam end re-anchored by a point conversion.
    struct SeamEndChange {
        SeamLinePair* pair = nullptr;
        ParametricLine* seamLine = nullptr;
        Line* oldLine = nullptr;
        float oldParameter = 0.0f;
        bool atStart = true;
    };
    // What a merge or a split changed, for its undo record.
    struct PointConversionEdit {
        enum Kind { kMerge, kSplit, kAddPoint };
        Kind kind = kMerge;
        Shape2D* shape = nullptr;
        PointList pointsBefore;
        LineList linesBefore;
        PointList newPoints;
        LineList newLines;
        LineList removedLines;
        // The curve point an added point became.
        Point* addedPoint = nullptr;
        std::vector<SeamEndChange> seamEnds;
        std::vector<SeamLinePair*> changedPairs;
        std::vector<ParametricLine*> changedSpans;
        std::vector<std::pair<float, float>> spanParametersBefore;
        std::vector<ElementSelectionState> before;
        std::vector<ElementSelectionState> after;
    };

    // Members (the Editor2D ones hold the garment lists and the pointer state).
    SegmentSetList m_SegmentSets;
    View2DBase* m_View = nullptr;
    bool m_ShowBaseLines = true;
    bool m_ShowLineLength = false;
    bool m_ShowSeamLineLength = false;
    bool m_ShowSeamLines = true;
    bool m_ShowStitchLines = false;
    StitchProperty m_StitchProperty;
    StitchProperty m_SeamStitchProperty;
    bool m_Synchronized = false;
    QString m_PrintTextureImagePath;
    bool m_ShowPatternNames = false;
    SeamLinePairList m_PendingSeamLinePairs;
    std::unique_ptr<PatternWindowAction> m_Action;
    PatternList m_ClipboardPatterns;
    Shape2DList m_ClipboardShapes;
    SeamLinePairList m_ClipboardSeamLinePairs;
    std::vector<SubLayer> m_ClipboardSubLayers;
    PrintTextureList m_ClipboardPrintTextures;
    uint32_t m_AvatarSilhouetteList = 0;
    PatternList m_PreviewPatterns;
    SeamLine m_DrawnSeamLine;
    std::unique_ptr<OuterLineStitchShape2D> m_TempOutlineStitch;
    std::unique_ptr<SeamLineStitchShape2DPair> m_TempSeamStitchPair;
    int32_t m_SewingStep = 0;
    float m_SeamDragStart = 0.0f;
    bool m_SeamDirectionSet = false;
    vec2 m_PastePosition;
    int32_t m_SeamCounter = 0;
    int m_SyncUndoPosition = -1;
    int m_SavedUndoPosition = -1;
    EdgeVoxel m_SnapVoxels;
    std::vector<LineEdge> m_SnapTargetEdges;
    std::vector<LineEdge> m_SnapMovingEdges;
    vec2 m_SnapOffset;
    PatternList m_RetiredPatterns;
    SeamLinePairList m_RetiredSeamLinePairs;
    std::vector<Fabric*> m_RetiredFabrics;
    uint32_t m_DisplayFlags = kDefaultDisplayFlags;
    DummyShape2DList m_BaseLines;
    Shape2D* m_SnapTargetShape = nullptr;

private:
    // Hands the changes of a point conversion to the undo stack.
    void PushPointConversion(PointConversionEdit edit);
    bool MergeAtCornerPoint(Shape2D* shape);
    void SetShapeLock(bool on, uint32_t bit, bool patterns);
    void ReleaseRetiredElements();
    // ClearAll without the document's cloth, purge and default fabric.
    void ClearEditorState();
    void ResetStitchPreviews();
    void LoadBasicStitchTexture();

    bool m_BasicTextureLoaded = false;
    bool m_SilhouetteFailureReported = false;
    bool m_BasicTextureTried = false;
    // --- end editor object, modes, locks, picking and switches ---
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

    // --- list changes ---
    // Bodies in PatternEditor/PatternEditorLists.cpp. Each operation is one
    // undo step that records whole lists before and after the change.
public:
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

    // --- end list changes ---

    // --- printing ---
    // Body in PatternEditor/PatternEditorPrint.cpp.
public:
    // Paints the patterns onto a page of that many pixels as the window's
    // camera frames them (its half width kept), in black hairlines.
    void PrintPatterns(QPainter& painter, int width, int height);
    // --- end printing ---

    // --- keyboard, nudge and drawn shapes ---
    // Bodies in PatternEditor/PatternEditorKeys.cpp and
    // PatternEditor/PatternEditorDrawnShapes.cpp.
public:
    // Shift and Control put a constrained drag back as the pointer left
    // it; an arrow key ends its nudge with one undo step.
    void OnKeyRelease(int key) override;
    // Moves the selection for good by the offset, as one UnReTranslation.
    // Nothing unless the first selected element is a shape.
    void CommitNudge(const vec2& offset);
    // The move snapshot of the selection: an entry per selected pattern and,
    // for a pattern not entirely selected, per selected child shape (a print
    // texture only when entirely selected), each with the displacements the
    // move gives its points.
    void CollectTransformTargets(std::vector<ShapePointLine>& out, const vec2& offset, int32_t moveMode);
    void CloseDrawnShape(Shape2D* shape) override;
    void FinishOpenDrawnShape(Shape2D* shape) override;
    // Split points on the picked line, every 1/n of it, or every piece (a
    // fraction of the line) from its start or its end. False, with the
    // previous points kept, when the first one falls near a line end.
    bool PreviewSplitByCount(uint32_t count);
    bool PreviewSplitByLength(float piece, bool fromEnd);

private:
    // Adds the drawn polyline to the shape's pattern when the pattern stays valid.
    void AddDrawnShape(Shape2D* shape, bool closed);
    // --- end keyboard, nudge and drawn shapes ---
};

}  // namespace Tandrel
