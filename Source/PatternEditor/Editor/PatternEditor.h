#pragma once

#include "PatternEditor/Drawing/BackdropCopy2D.h"
#include "PatternEditor/Editor/PatternWindowAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Model/DummyShape2DList.h"
#include "PatternEditor/Model/EdgeVoxel.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/LineEdge.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Model/PointList.h"
#include "PatternEditor/Fabric/PrintTextureList.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/Editor/TextureEdit.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class QPainter;
class QXmlStreamWriter;

namespace Tandrel {

class GarmentCloth;
class Element;
class Fabric;
class FabricShape2D;
class OuterLineStitchShape2D;
class ParametricLine;
class Pattern;
class PrintTexture;
class SeamLinePair;
class SeamLineStitchShape2DPair;
class OuterLineStitchShape2DList;
class SeamLineStitchShape2DPairList;
class Shape2D;
class ShapeOutlineState;
class ShapePointLine;
class UndoPatternAndShape;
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
    // Whether records that change the garment were done or undone since the
    // last save or load; selecting alone changes nothing a file keeps.
    bool IsModified() const;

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
    // Brings the cloth up to date with the patterns, doing what the largest
    // update level since the last synchronisation asks for: below 3 the
    // editor is only marked synchronised; 3 the cloth's sub-layers, 4 its
    // render shapes, 5 overlays and seam stitches on the existing meshes;
    // 6 and 7 the preparation pass and a new cloth. False when the user
    // declined (a cloth animation would be lost; asked unless force) or
    // the preparation failed; the old cloth then stays.
    virtual bool Synchronize(bool force, bool withProgress);
    // Rebuilds the stitches of every seam-line pair after an undo or redo.
    void RebuildSeamStitches();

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
    // Marks the avatar's grey outline for a rebuild at the next draw, where
    // the window's own context is current and in a known state.
    void UpdateAvatarSilhouette();
    void ReleaseAvatarSilhouette();

    // Picking, selection and zoom.
    Element* Pick(const vec2& point, float tolerance, bool wholeShape, int32_t pickFlags, Camera* camera) override;
    void PickAt(const vec2& point, int32_t& cursor, bool shiftHeld) override;
    void ApplyPickToSelection(bool additive) override;
    // The 3D window's tool shows its manipulator on the new selection.
    void ShowToolHandleIn3D() const;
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

    // One end of a seam side or outline stitch re-anchored by a point
    // conversion; pair is null for a stitch.
    struct SeamEndChange {
        SeamLinePair* pair = nullptr;
        ParametricLine* seamLine = nullptr;
        Line* oldLine = nullptr;
        float oldParameter = 0.0f;
        bool atStart = true;
    };
    // What a merge or a split changed, for its undo record.
    struct PointConversionEdit {
        enum Kind { kMerge, kSplit };
        Kind kind = kMerge;
        Shape2D* shape = nullptr;
        PointList pointsBefore;
        LineList linesBefore;
        PointList newPoints;
        LineList newLines;
        LineList removedLines;
        std::vector<SeamEndChange> seamEnds;
        std::vector<SeamLinePair*> changedPairs;
        // The seam sides and outline stitches a split re-anchors, with their
        // outline parameters and their ends as they were.
        std::vector<ParametricLine*> changedSpans;
        std::vector<std::pair<float, float>> spanParametersBefore;
        std::vector<ParametricLineForUndo> spansBefore;
        std::vector<ElementSelectionState> before;
        std::vector<ElementSelectionState> after;
    };

    // The view switches of the pattern window; the base lines' switch also
    // sets their display bits (SetShowBaseLines).
    bool GetShowBaseLines() const { return m_ShowBaseLines; }
    bool GetShowLineLength() const { return m_ShowLineLength; }
    void SetShowLineLength(bool show) { m_ShowLineLength = show; }
    bool GetShowSeamLineLength() const { return m_ShowSeamLineLength; }
    void SetShowSeamLineLength(bool show) { m_ShowSeamLineLength = show; }
    bool GetShowSeamLines() const { return m_ShowSeamLines; }
    void SetShowSeamLines(bool show) { m_ShowSeamLines = show; }
    bool GetShowStitchLines() const { return m_ShowStitchLines; }
    void SetShowStitchLines(bool show) { m_ShowStitchLines = show; }
    bool GetShowPatternNames() const { return m_ShowPatternNames; }
    void SetShowPatternNames(bool show) { m_ShowPatternNames = show; }

    // The picture the print-texture tool places next.
    const QString& GetPrintTextureImagePath() const { return m_PrintTextureImagePath; }
    void SetPrintTextureImagePath(const QString& path) { m_PrintTextureImagePath = path; }

    // The 2D window host; null for an editor without a window.
    View2DBase* GetView() const { return m_View; }
    // Drops the tool object of the current mode; the mode stays.
    void ReleaseAction() { m_Action.reset(); }

    // The seams the sewing tools are building, before they are committed,
    // and the running number the next committed seam is named after.
    SeamLinePairList& GetPendingSeamLinePairs() { return m_PendingSeamLinePairs; }
    const SeamLinePairList& GetPendingSeamLinePairs() const { return m_PendingSeamLinePairs; }
    void SetSewingStep(int32_t step) { m_SewingStep = step; }
    int32_t GetSeamCounter() const { return m_SeamCounter; }
    void SetSeamCounter(int32_t counter) { m_SeamCounter = counter; }
    // The working copy of the seam side the seam edit tool moves.
    SeamLine& GetDrawnSeamLine() { return m_DrawnSeamLine; }
    // The segment sets of the last seam check or preparation.
    const SegmentSetList& GetSegmentSets() const { return m_SegmentSets; }

    // What the copy commands keep for a paste, and where the paste tool puts it.
    PatternList& GetClipboardPatterns() { return m_ClipboardPatterns; }
    const PatternList& GetClipboardPatterns() const { return m_ClipboardPatterns; }
    const Shape2DList& GetClipboardShapes() const { return m_ClipboardShapes; }
    const SeamLinePairList& GetClipboardSeamLinePairs() const { return m_ClipboardSeamLinePairs; }
    const vec2& GetPastePosition() const { return m_PastePosition; }
    void SetPastePosition(const vec2& position) { m_PastePosition = position; }

    // The clones of the selection that a transform drag moves.
    const PatternList& GetPreviewPatterns() const { return m_PreviewPatterns; }

    // The snapping of dragged shapes: the offset it found last, the pattern
    // and the edges it snaps to, and the edges of what moves.
    const vec2& GetSnapOffset() const { return m_SnapOffset; }
    void SetSnapOffset(const vec2& offset) { m_SnapOffset = offset; }
    Shape2D* GetSnapTargetShape() const { return m_SnapTargetShape; }
    const std::vector<LineEdge>& GetSnapTargetEdges() const { return m_SnapTargetEdges; }
    std::vector<LineEdge>& GetSnapMovingEdges() { return m_SnapMovingEdges; }

private:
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
    // Set while a push whose synchronisation failed is being taken back.
    bool m_TakingBackFailedPush = false;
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
    bool m_AvatarSilhouetteStale = false;
    // The last full paint's backdrop, put back while nothing under it moved.
    BackdropCopy2D m_Backdrop;
    PatternList m_PreviewPatterns;
    SeamLine m_DrawnSeamLine;
    std::unique_ptr<OuterLineStitchShape2D> m_TempOutlineStitch;
    std::unique_ptr<SeamLineStitchShape2DPair> m_TempSeamStitchPair;
    // The line-length labels, kept between repaints so that a still window
    // draws them without sending them to GL again.
    std::unique_ptr<class TextBatch2D> m_LineLengthLabels;
    int32_t m_SewingStep = 0;
    float m_SeamDragStart = 0.0f;
    bool m_SeamDirectionSet = false;
    vec2 m_PastePosition;
    // Where on the screen the last press was: the seam menu of a context
    // click opens there at the release.
    vec2 m_PressScreenPoint;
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
    // Pieces, seams, sub-layers and fabrics built outside the editor (an OBJ
    // garment import) become the editor's, as one undoable addition.
    void TakeInPatterns(const std::vector<Pattern*>& patterns, const std::vector<SeamLinePair*>& seamLinePairs,
                        const std::vector<SubLayer>& subLayers, const std::vector<Fabric*>& fabrics);
    // Keeps one reference already taken on each element until the next
    // ClearAll (or the editor's end) releases it: for additions the model
    // still lists when the record that counted them goes.
    void RetainUntilCleared(const std::vector<Pattern*>& patterns, const std::vector<SeamLinePair*>& seamLinePairs,
                            const std::vector<Fabric*>& fabrics);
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

    // --- texture flips ---
    // Body in PatternEditor/PatternEditorTextures.cpp.
public:
    // Mirrors the fabric textures of the selected fabric shapes: direction
    // 1 negates the texture width, 0 the height, of every used face with a
    // picture of their fabrics, as one undo step. Nothing happens, and no
    // step is made, when no selected shape shows such a face.
    void FlipTexture(int direction);
    // Takes the textures off every used face of the selected patterns'
    // fabrics and off the front of the selected print textures' fabrics,
    // as one undo step.
    void DeleteTexture();
    // --- end texture flips ---

    // --- loading a garment into the editor ---
public:
    // Reads a garment file of that version into the editor, placed at the
    // offsets; the source tells where the garment comes from (3 the 3D
    // window's cloth load). False, with the editor unchanged, when nothing
    // was read. Garment reading is not wired here yet: nothing is read.
    virtual bool LoadPatterns(uint32_t version, bool askSize, const QString& path, float offsetX, float offsetY,
                              int32_t source, bool keepPlacement);
    // --- end loading a garment into the editor ---

    // --- seam check ---
    // Bodies in PatternEditor/PatternEditorSeamCheck.cpp (the junction pass in
    // PatternEditor/PatternEditorLineJunctions.cpp).
public:
    // Aligns both sides of every valid pair of the work list (the primary
    // pairs, then the third pairs) by splitting and merging m_SegmentSets.
    // A pair whose sides would share a set is refused with a message when
    // report is set and the pair is primary; otherwise pairs that cannot be
    // aligned are disabled. False when a pair was refused, or when the
    // outline segments turned out malformed (a line on stderr).
    bool CheckSeams(SeamLinePairList& work, const SeamLinePairList& primary, const SeamLinePairList& third,
                    bool report, bool useStored);
    // The commit check: span ends snapped, segments rebuilt and the pairs
    // checked with reporting. True when a problem was found and the user
    // told; the segment sets are emptied again either way.
    bool CheckSeamOverlap(SeamLinePairList& pairs);
    // The seam step of the cloth preparation: junctions, segments and sets
    // rebuilt, third receives the pairs made where outline lines coincide
    // (owned by the caller), work the editor's pairs followed by them, and
    // the seams checked without reporting. False when the outline segments
    // are malformed (a line on stderr).
    bool PrepareSeams(SeamLinePairList& third, SeamLinePairList& work);
    // Resets the junction data of every outline line, makes the ends of the
    // pairs' sides split points of their lines and lists the sides on the
    // lines they cover, then joins the lines of internal shapes that touch
    // or cross other lines. False when the junctions cannot be placed.
    bool FindLineJunctions(SeamLinePairList& seamLinePairs);

private:
    enum class SeamCheckResult { kPassed, kRefused, kBroken };
    SeamCheckResult RunSeamCheck(SeamLinePairList& work, const SeamLinePairList& primary,
                                 const SeamLinePairList& third, bool report, bool useStored);
    // Steps shared by the commit check and the preparation: junctions,
    // segments rebuilt with one set each, and the third pairs collected.
    bool RebuildSeamSegments(SeamLinePairList& pairs, SeamLinePairList& third);
    // --- end seam check ---

    // --- sewing ---
    // Bodies in PatternEditor/PatternEditorSewing.cpp and
    // PatternEditor/PatternEditorFreeSewing.cpp. manyToOne is whether Shift
    // is held: one first side is then sewn to several second sides.
public:
    // Segment sewing (mode 5), the pointer at point: the pending side being
    // chosen takes the outline line under it.
    void HoverSegmentSewing(const vec2& point, bool manyToOne);
    // A press in mode 5 fixes the hovered side; the second side of
    // one-to-one sewing commits the seam.
    void PressSegmentSewing(bool manyToOne);
    // Shift released in mode 5 or 6: the many-to-one set is committed.
    void FinishManyToOneSewing();
    // One undo step appending the pairs, after the seam check accepted them;
    // false (nothing changed) when it refused them: the caller deletes them.
    bool AddSeamLinePairs(SeamLinePairList& pairs);
    // A new pair sewing the whole outline of a to the whole outline of b,
    // appended to out (not committed).
    void SewWholeOutlines(Shape2D* a, Shape2D* b, std::vector<SeamLinePair*>& out);

    // Free sewing (mode 6), the pointer at point: the side being placed
    // follows it along the outline.
    void HoverFreeSewing(const vec2& point, bool manyToOne);
    // A press in mode 6; false when nothing editable lies under the point
    // or the press ended the operation without a seam.
    bool PressFreeSewing(const vec2& point, bool manyToOne);
    void UpdateFreeSeamLine(float snapTolerance, bool manyToOne);
    // After a press was appended to the drawn points. False when the
    // operation restarted or the last second side was dropped.
    bool AdvanceFreeSewing(bool manyToOne);
    // The side being placed gets the typed length, then the click counts as
    // pressed at point. False, with nothing changed, when the picked shape
    // has no outline length.
    bool SetFreeSeamLineLength(const vec2& point, float length, bool manyToOne);

    // Entry index (mod 23) of the seam colour table.
    static vec3 SeamColor(int32_t index);

private:
    // The one span over all first sides of the pending pairs: from the first
    // pair's first side to the last pair's (see DivideCombinedFirstSide).
    bool BuildCombinedFirstSide(SeamLine& out, bool lastButOne) const;
    // The one span over all first sides of the pending pairs, divided again
    // over their second sides (all, or all but the last). lastButOne: the
    // span ends with the last but one pair when the last pair's first side
    // is no valid span.
    void DivideCombinedFirstSide(bool excludeLast, float tolerance, bool lastButOne);
    // Divides over all pairs but the last, then removes the last.
    void DropLastPendingPair();
    bool AreAllPendingPairsValid(bool checkLengths) const;
    bool IsAnyPendingPairMarked() const;
    // Copies of the pending pairs, selected, committed; restarts.
    void CommitPendingPairs();
    void RefuseAbnormalSewing();
    Shape2D* PickSewingShape(const vec2& point);
    // Restricted to the start's outline while the end of a side is placed.
    Shape2D* PickFreeSewingShape(const vec2& point);
    float SewingPickTolerance() const;
    float SewingSnapTolerance() const;
    // The side the free sewing tool is placing.
    SeamLine* CurrentFreeSeamLine();
    void MarkLastPendingPair();
    // --- end sewing ---

    // --- seam line commands ---
    // Bodies in PatternEditor/PatternEditorSeamCommands.cpp. Each command
    // changes only the pairs whose state differs and records exactly those
    // in one undo step; nothing changed records nothing.
public:
    // The first side of every selected pair turns round.
    void ReverseSelectedSeamLines();
    void ShowSelectedSeamLines(bool show);
    void ShowSelectedSeams(bool show);
    // The pairs with a side on the pattern under the context menu.
    void ShowSeamLinesOfPickedPattern(bool show);
    void ShowAllSeamLines();
    void ActivateSelectedSeamLines(bool active);
    void ActivateSeamLinesOfPickedPattern(bool active);
    void ActivateAllSeamLines();
    // For the connected-seams menu; all false without a picked shape.
    bool AreConnectedSeamsAllActive() const;
    bool AreConnectedSeamsAllInactive() const;
    bool IsFirstConnectedSeamLineShown() const;

    // --- seam line edit ---
    // Bodies in PatternEditor/PatternEditorSeamEdit.cpp.
    // The current seam line takes the span of m_DrawnSeamLine unless the
    // seam check refuses it or the pair becomes abnormal; one undo step.
    // False when nothing was edited (only whether v is zero matters).
    bool CommitSeamLineEdit(const vec2& v);
    // The grabbed end of the edited span moves to give it the typed length,
    // then the edit is committed at point. False, with nothing changed, when
    // the picked shape has no outline length.
    bool SetEditedSeamLineLength(const vec2& point, float length);
    // --- end seam line commands and edit ---

    // --- base lines and print textures ---
    // Bodies in PatternEditor/PatternEditorLists.cpp.
public:
    // Takes every pattern's base lines out in one undo step, with the
    // notches of those patterns' outline lines; the rest of the selection
    // stays. Nothing, and no step, when no pattern has a base line.
    void DeleteAllBaseLines();
    // A print texture of that size centred on the position (when usePosition
    // is set) or on the last press, on the pattern the shape belongs to,
    // showing the image; a tag other than 0 becomes its serial number. One
    // undo step. False, with nothing changed, without such a pattern, on a
    // curved pattern, or when the print would leave the pattern invalid.
    bool CreatePrintTexture(Shape2D* shape, const QString& imagePath, float width, float height,
                            const vec2& position, bool usePosition, int32_t tag);
    // --- end base lines and print textures ---

    // --- cloth preparation and synchronisation ---
    // Bodies in PatternEditorOutlineValidation.cpp and PatternEditorSync.cpp
    // (the junction pass, declared with the seam check, in
    // PatternEditorLineJunctions.cpp).
public:
    // Checks the boundary-point outlines of every pattern but curved ones:
    // false, with the message text, at the first pattern whose outer lines
    // touch or cross. Internal lines touching or crossing a line are welded
    // to it on the way.
    bool ValidateOutlines(QString& message);
    // The preparation pass: validates the patterns and seams and rebuilds
    // segments, boundary points, seam segments and every pattern's mesh
    // (keepPositions and forcePlacement go to Pattern::GenerateMesh). False,
    // with sync off, when a check failed (the user was told) or a drawing
    // defeated it (a stderr line); the cloth is not touched either way.
    virtual bool PrepareForSimulation(bool keepPositions, bool forcePlacement);
    // The same pass for a garment read from a file, around the meshes the
    // file holds instead of new ones, so that its seams find their mesh
    // vertices. False, leaving the seams without segments, when a check
    // failed or a piece's mesh does not fit its outline.
    bool PrepareLoadedGarment();

    // The steps of the pass. True when a pattern showed its duplicated
    // points message.
    bool HasDuplicatePoints();
    // Every segment's inner point count from its length, then one count
    // per segment set.
    void UpdateSegmentPointCounts();
    // Outline lengths and boundary-point parameters, then the stored ends
    // of the valid pairs of the list from their covered segments.
    bool UpdateOutlineParameters(SeamLinePairList& pairs, bool useStored);
    // The seams inside each (not curved) pattern between segments whose
    // two ends other shapes share.
    void CollectAutomaticSeamPairs(SeamLinePairList& out);
    // One new segment set per segment of every pattern and internal shape.
    void RebuildSegmentSets();
    // Drops from both sides of every seam the segments either side lost to
    // the mesh; false when the sides cover different numbers of segments.
    bool RemoveMarkedSeamSegments();

private:
    // The pass with its own temporary seam lists; a failed pass leaves the
    // seams without segments. Without meshPieces the pieces keep the meshes
    // they have.
    bool PreparePieces(bool meshPieces, bool keepPositions, bool forcePlacement);
    bool RunPreparation(SeamLinePairList& third, SeamLinePairList& automatic, SeamLinePairList& work,
                        bool meshPieces, bool keepPositions, bool forcePlacement);
    // Every pattern was draped since it was last arranged and every seam
    // between sewable shapes is sewn in the cloth.
    bool WasFullySimulated() const;
    // --- end cloth preparation and synchronisation ---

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

    // --- mouse work of the pattern window ---
    // Bodies in PatternEditorMousePress.cpp, PatternEditorMouseMove.cpp,
    // PatternEditorMouseRelease.cpp, PatternEditorSnap.cpp,
    // PatternEditorTextureTool.cpp and PatternEditorDrop.cpp.
public:
    // Modifier bits of the window's key state.
    static constexpr int32_t kShiftModifier = 0x2000000;
    static constexpr int32_t kControlModifier = 0x4000000;
    // Codes the release returns for the host's pop-up menus.
    enum ContextMenu : int32_t {
        kMenuNone = 0,
        kMenuView = 1,
        kMenuPattern = 16,
        kMenuPoint = 18,
        kMenuLine = 19,
        kMenuSeam = 20,
        kMenuConnectedSeams = 26,
    };

    // A press (or, with doubleClick, the second call of a double-click) at
    // the pattern-plane position, which the editor may snap in place. The
    // cursor the host shows next comes back in cursorCode (left alone by
    // modes that set none); screenPoint places the seam choice menu.
    void OnMousePress(int32_t viewY, vec2& position, int32_t& cursorCode, bool doubleClick, const vec2& screenPoint);
    // A move; true when the window should be redrawn.
    bool OnMouseMove(int32_t viewY, const vec2& position, const vec2& delta, bool anyButtonDown, int32_t& cursorCode);
    // A release; the code of the pop-up menu the host may open.
    int32_t OnMouseRelease(const vec2& position);

    // Marks the seam-line pairs with a side under the position.
    void UpdateSeamHover(const vec2& position, float tolerance);
    // What the host's length dialog shows in modes 6 and 9; false when
    // there is nothing to measure.
    bool GetSeamLengthDialogValues(float& length, float& editedLength, vec2& midPoint);

    // The host's outline of a drawing tool made a pattern (one undo step);
    // kinds may be empty (all corners).
    void CreateDrawnPattern(const std::vector<vec2>& points, const std::vector<int32_t>& kinds);
    // The outline made an internal shape of the pattern under pickPoint
    // when the pattern stays valid; a dart is a hole.
    void CreateDrawnInnerShape(const vec2& pickPoint, const std::vector<vec2>& points,
                               const std::vector<int32_t>& kinds, bool hole);
    void AddPattern(Pattern* pattern);
    void AddInnerShape(Pattern* pattern, Shape2D* shape);
    // Rubber-band selection of whole patterns (texture and grain tools).
    void FinishRubberBandPatterns(bool add);

    // Snapping on also makes the picked shape's pattern the snap target
    // (its lines that stay), unless a target is built already. The window's
    // menu and the property row use the surface's setter: only the flag.
    void SetSnappingActive(bool active);
    // Snapping of dragged shapes and of the inner polygon tool's point.
    // allLines false leaves out what moves with the selection.
    void BuildSnapTarget(Shape2D* shape, bool allLines);
    // The target of a drag of the pattern's selection: what stays of that
    // pattern and the whole outline of every pattern nothing of which moves.
    void BuildDragSnapTarget(Shape2D* pattern);
    void CollectMovingEdges(Shape2D* pattern);
    vec2 ComputeSnapOffset(vec2& offset, int32_t handle, int32_t cursorKind, const vec2& delta, bool refine);
    vec2 SnapPointToTarget(vec2& offset, Shape2D* target, const vec2& point);
    // The snap tolerance of dragged shapes: 4 pixels within [0.55, 5].
    float SnapTolerance() const;
    void SnapToPattern(Shape2D* shape, vec2& point) override;

    // Texture (mode 11) and grain-line (mode 36) tools.
    void DragTexture(Shape2D* owner, const vec2& position, const vec2& delta, int32_t handle);
    void DragGrainLine(Shape2D* owner, const vec2& position, int32_t handle);
    void ScaleTexture(Shape2D* shape, const vec2& factors);
    // (0, 0) for both without a shape or a size saved for it by the press.
    void GetTextureScalePercent(Shape2D* shape, vec2& percent, vec2& size);
    void CommitTextureScale(Shape2D* shape);
    // Resize cursor 5 to 8 of a scaling handle seen at the angle (degrees).
    static int32_t ResizeCursorForAngle(float degrees);

    // Drops onto the pattern window and the 3D window.
    void DropFabric(Fabric* fabric, const vec2& dropPoint);
    void DropFabricFile(const QString& path, const vec2& dropPoint);
    void DropTextureFile(const QString& path, const vec2& dropPoint, uint32_t face);
    void ApplyStitchPresetFile(const QString& path);
    void AssignFabricToSelectedSiblings(Shape2D* shape, Fabric* fabric);
    void LoadFabricFileToSelectedSiblings(Shape2D* shape, const QString& path);

    // The texture and grain-line boxes; the sizes the texture tool's press
    // saved, one per shape it scales.
    const TextureEdit& GetTextureEdit() const { return m_TextureEdit; }
    TextureEdit& GetGrainLineEdit() { return m_GrainLineEdit; }
    TextureEdit& GetGrainLinePivot() { return m_GrainLinePivot; }
    std::vector<vec2>& GetTextureStartSizes() { return m_TextureStartSizes; }

private:
    TextureEdit m_TextureEdit;
    TextureEdit m_TexturePivot;
    vec2 m_TextureScale{1.0f, 1.0f};
    float m_TexturePressAngle = 0.0f;
    std::vector<vec2> m_TextureStartOffsets;
    std::vector<vec2> m_TextureStartSizes;
    std::vector<float> m_TextureStartAngles;
    TextureEdit m_GrainLineEdit;
    TextureEdit m_GrainLinePivot;
    float m_GrainLinePressAngle = 0.0f;
    std::vector<float> m_GrainLineStartAngles;

    // The press of each kind of tool.
    void PressSelect(int32_t& cursorCode);
    void PressCurvePoint(int32_t& cursorCode);
    void PressChangeToCurve(int32_t& cursorCode);
    void PressEditSewing(int32_t& cursorCode, const vec2& screenPoint);
    void PressTexture(int32_t& cursorCode);
    void PressGrainLine(int32_t& cursorCode);
    void PressPolygon(int32_t& cursorCode);
    void PressAddPoint(int32_t& cursorCode);
    // The drawing tools that must start inside a pattern; false (with the
    // message shown and the tool restarted) when the press is not.
    bool PressIsInsidePattern();
    // Unselects without Shift, then starts the rubber band at the press.
    void StartRubberBand(bool unselect);
    // Pushes a selection record when the states differ; otherwise the
    // object browser follows the first selected element.
    void RecordSelectionChange(const std::vector<ElementSelectionState>& before, bool syncBrowser);
    void AnchorPressToPickedPoint();
    void PrepareSnapTarget();
    // The patterns that own what is selected, in the order the selection
    // comes: the shapes that move with a drag.
    std::vector<Shape2D*> CollectSelectionOwners();
    // Enters the target edges into the snap grid.
    void HashSnapTargetEdges();
    void SelectPressedOwner(Shape2D* owner);
    int32_t HoverCursorOf(const Shape2D& shape) const;

    bool MoveSelectionTools(const vec2& position, bool firstMove, int32_t cursorKind, int32_t& cursorCode);
    bool MoveInnerPolygon(int32_t& cursorCode);
    void MoveAddPoint();
    bool MoveEditSewing(bool firstMove);
    bool MoveTextureTools(const vec2& position, const vec2& delta, int32_t& cursorCode);
    void MovePaste();

    int32_t ContextPick();
    void ReleaseTransform(const vec2& dragDelta, int32_t moveMode);
    void ReleaseTexture(const vec2& dragDelta);
    void ReleaseGrainLine(const vec2& dragDelta);

    // The drop target: the owner of the shape under the point, selected
    // alone when it was not; null, with the message, when there is none.
    Shape2D* PickDropTarget(const vec2& dropPoint, const QString& missingMessage);
    // The shapes sharing the owner's fabric (scale) or its selected
    // fabric siblings (move and turn), in that order.
    std::vector<FabricShape2D*> CollectTextureShapes(Shape2D* owner, bool sharing);
    // --- end mouse work of the pattern window ---

    // --- garment section, imports and old files ---
    // Bodies in PatternEditor/PatternEditorGarmentSection.cpp,
    // PatternEditor/PatternEditorLoading.cpp and
    // PatternEditor/PatternEditorOldSeamVertices.cpp.
public:
    // Where the patterns of a load come from.
    enum PatternSource : int32_t { kSourceGarment = 0, kSourceDxf = 1, kSourceAmx = 2, kSourcePacx = 3 };

    // Brings patterns, seams, sub-layers and fabrics into the editor from the
    // garment section of an open file (source 0, file positioned at the
    // section) or from the file at path (other sources), replacing the
    // editor's contents or appending to them. An import is one undo step.
    // The file is read before anything is replaced: false, with the user
    // told and the editor as it was, when it cannot be read. The DXF scale
    // and option go to the DXF reader; the particle distance to every piece
    // built from DXF or AMX pieces; askSize offers the size choice of graded
    // PACX documents (a cancelled choice changes nothing but the selection
    // and returns false). amxMarker is not read.
    bool LoadPatterns(FILE* file, int32_t version, bool append, const QString& path, float dxfScale,
                      float particleDistance, bool dxfOption, int32_t source, bool amxMarker, bool askSize);
    // Writes the pattern, seam and sub-layer blocks of the garment section.
    // False when a write failed; the caller marks the document saved
    // (MarkSaved) once the whole file is in place.
    bool SavePatterns(FILE* file);
    // Every pattern of the editor is bound to the controller; a null
    // controller is refused (assertion) and changes nothing.
    void SetClothController(GarmentCloth* controller);
    // The editor's part of a PACX document: the avatar (when asked and one
    // is loaded), one "Pattern" element per pattern, then "FabricList".
    bool WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids, bool withAvatar);
    // The avatar kind a PACX document names for an avatar file name.
    static QString AvatarKindOfFile(const QString& fileName);
    // Garments of version 83 and older: the mesh vertex lists of seams whose
    // first side lies on an internal shape are recomputed from the geometry.
    void RebuildInternalSeamVertices();
    // The column count of the grid a graded PACX import is laid out in: five,
    // or after a quarter turn a quarter of the pieces (more than five) or
    // one fewer than the pieces.
    static size_t PacxColumnCount(size_t pieceCount, bool turned);

    // What an exchange file brings into the editor, read before the editor
    // changes. Owns everything it holds until the load adopts it.
    struct ImportedPieces {
        ImportedPieces() = default;
        ImportedPieces(const ImportedPieces&) = delete;
        ImportedPieces& operator=(const ImportedPieces&) = delete;
        ~ImportedPieces();
        std::vector<Pattern*> patterns;
        std::vector<SeamLinePair*> seams;
        std::vector<SubLayer> subLayers;
        std::vector<Fabric*> fabrics;
        // Graded documents: their size names join the editor's.
        std::vector<QString> sizeNames;
        int32_t currentSizeIndex = 0;
        // A read DXF file: its pieces become patterns and base lines only
        // once the editor has been cleared or is being appended to.
        std::unique_ptr<class DxfImporter> dxf;
    };

protected:
    // Reads the DXF-AAMA, AMX or PACX file into imported. False, with the
    // user told, when the file cannot be read or the size choice was
    // cancelled; nothing of the editor changes either way.
    virtual bool ReadImportFile(int32_t source, const QString& path, float dxfScale, float particleDistance,
                                bool dxfOption, bool askSize, ImportedPieces& imported);
    // The pieces of a read PACX document: for a graded document of version
    // 2 or more the size and quarter turn are asked first (askSize), then
    // one pattern per valid instance, laid out in a grid when most of them
    // overlap. False when the size choice was declined.
    bool ImportPacxDocument(class PacxDocument& document, bool askSize, ImportedPieces& imported);
    // The readers of the three exchange formats behind ReadImportFile; each
    // tells the user of its own failure.
    bool ReadDxfImportFile(const QString& path, float dxfScale, bool dxfOption, ImportedPieces& imported);
    bool ReadAmxImportFile(const QString& path, float particleDistance, ImportedPieces& imported);
    bool ReadPacxImportFile(const QString& path, bool askSize, ImportedPieces& imported);

private:
    // The four blocks of the garment section appended to the editor; false,
    // with the user told and everything read taken out again, when the
    // section is damaged. newFabrics receives the fabrics the load added.
    bool ReadGarmentSection(FILE* file, int32_t version, const QString& path, bool append,
                            std::vector<Fabric*>& newFabrics);
    bool ReadSubLayerBlock(FILE* file, size_t firstPattern);
    // Hands the imported pieces, seams, sub-layers, fabrics and sizes to
    // the editor and the document; a read DXF file is built into patterns
    // of that particle distance (when it is usable) and base lines here.
    void AdoptImported(ImportedPieces& imported, float particleDistance, std::vector<Fabric*>& newFabrics);
    // The fix-ups of fabrics written before each pattern kept its own values.
    void SettleOldFabrics(int32_t version, size_t firstPattern, std::vector<Fabric*>& newFabrics);
    // Takes out what a load appended from the given list positions on.
    void TakeBackLoad(size_t firstPattern, size_t firstSeam, size_t firstSubLayer, std::vector<Fabric*>& newFabrics);
    // --- end garment section, imports and old files ---

    // --- refresh from a pattern CAD file ---
    // Bodies in PatternEditor/PatternEditorRefresh.cpp.
public:
    // "-r": the patterns refreshed in place from the PACX (a path ending in
    // "pacx", any case) or AMX file the pattern CAD system wrote again.
    // Whether anything changed. The product name is not used.
    bool RefreshFromFile(const QString& path, const QString& productName);
    // The two ways of RefreshFromFile, one per pattern CAD format.
    bool RefreshFromPacx(const QString& path);
    bool RefreshFromAmx(const QString& path);
    // The pattern takes the record's arrangement point (the last of that
    // name), offset ((offset - 50) x 2) and orientation where they differ; a
    // record not visible lists the pattern's GID in hidden. Each difference
    // sets changed.
    void UpdateArrangementFromAmx(Pattern* pattern, const struct AmxArrangement& record, bool& changed,
                                  std::vector<int32_t>& hidden);
    // Every pattern named by a record is updated from it; the patterns the
    // records hide are deleted, one step each. Whether anything changed.
    bool RefreshArrangementsFromAmx(const std::vector<struct AmxArrangement>& records);
    // --- end refresh from a pattern CAD file ---

    // --- imported base lines and DXF export ---
    // Bodies in PatternEditor/PatternEditorDxf.cpp.
public:
    // The editor's base lines: imported outlines that belong to no pattern.
    const DummyShape2DList& GetBaseLines() const { return m_BaseLines; }
    // Appends a base line; the editor owns it from then on.
    void AddImportedBaseLine(DummyShape2D* baseLine);
    // Writes every pattern as DXF-AAMA to a file beside the path that then
    // replaces it. False, leaving the path as it was, when there is no
    // pattern or anything fails.
    bool ExportDXF(const QString& path, bool outlineOnSewLayer, bool sampleCubicCurves);

private:
    DummyShape2DList m_ImportedBaseLineStore{true};
    // --- end imported base lines and DXF export ---

    // --- drawing the pattern window ---
    // Bodies in PatternEditor/PatternEditorDraw.cpp.
public:
    using Transformer2D::Draw;
    // The repaint of the window, of that many pixels, with its context
    // current; nothing at all while rendering is off.
    void Draw(int width, int height);
    void DrawPatternWindow(int width, int height);
    // The display mode the patterns are drawn in while that tool is active.
    static int32_t PatternDisplayModeFor(int32_t mode);
    // The sub-layer and cloth-vertex tools draw the patterns themselves.
    static bool IsActionDrawnMode(int32_t mode);

private:
    // Compiles the outline list marked stale by UpdateAvatarSilhouette.
    void BuildAvatarSilhouette();

    // The cleared window, the avatar's outline and the grid.
    void DrawBackdrop();
    void DrawBackdropLayers(bool avatarShown);
    void DrawTransformPreview();
    void DrawTopstitches();
    void DrawModeOverlay();
    void DrawCirclePreview(const vec3& colour);
    void DrawPendingSewing();
    // The texture tool's box and pivot (texture) or the grain-line tool's.
    void DrawTextureToolBoxes(bool texture);
    void DrawSeamEditOverlay();
    // "first / second" beside the pointer.
    void DrawSeamLengthLabel(float first, float second);
    void DrawClipboardPreview();
    void DrawDragDisplacement();
    // --- end drawing the pattern window ---

    // --- clipboard, paste and layer cloning ---
    // Bodies in PatternEditor/PatternEditorClipboard.cpp.
public:
    // Replaces the clipboard with copies of the selected patterns (with the
    // seams and sub-layers between them), internal shapes (with the seams
    // between the shapes of each pattern) and print textures. The document
    // does not change.
    void CopySelection();
    // The paste tool's release at the point: the first non-empty clipboard
    // list is added at m_PastePosition (mirrored with m_MirrorPaste), as one
    // undo step; shapes and print textures go into the pattern under the
    // point, when it stays valid. The tool then becomes edit mode 7.
    void PasteClipboard(const vec2& releasePoint);
    // Copies of the selected patterns, moved by (50, -50) and sewn outline
    // to outline and internal shape to internal shape to their sources, in
    // one undo step.
    void ClonePatternLayers();
    // The selected patterns' outlines and selected internal shapes as plain
    // shapes, for a paste into a pattern; no seams.
    void CopyAsInnerShapes();
    // The selected patterns, and each selected closed internal shape as a
    // new pattern, for a paste as patterns.
    void CopyAsPatterns();

    // The pairs of the editor whose two sides lie on the listed patterns
    // (or on the listed shapes), in list order; out is emptied first.
    void CollectSeamLinePairsBetweenPatterns(const std::vector<Pattern*>& patterns, SeamLinePairList& out) const;
    void CollectSeamLinePairsBetweenShapes(const std::vector<Shape2D*>& shapes, SeamLinePairList& out) const;
    // New pairs with each side moved from sources[i] to targets[i]; out is
    // emptied first and owns nothing (the caller takes the new pairs).
    static void RetargetSeamLinePairs(const PatternList& sources, const SeamLinePairList& pairs,
                                      const PatternList& targets, SeamLinePairList& out);
    static void RetargetShapeSeamLinePairs(const Shape2DList& sources, const SeamLinePairList& pairs,
                                           const Shape2DList& targets, SeamLinePairList& out);
    void CollectSubLayersBetweenPatterns(const std::vector<Pattern*>& patterns, std::vector<SubLayer>& out) const;
    static void RetargetSubLayers(const PatternList& sources, const std::vector<SubLayer>& subLayers,
                                  const PatternList& targets, std::vector<SubLayer>& out);
    // One whole-outline pair from each source to its clone, then one from
    // each internal shape to the clone's internal shape of the same index.
    void SewClonesToSources(const PatternList& sources, const PatternList& clones, std::vector<SeamLinePair*>& out);
    // The centre of the box over the list that a paste would add.
    vec2 GetClipboardCentre() const;

private:
    // The clipboard's internal shapes or print textures into the pattern
    // under the point, when every piece leaves it valid.
    void PasteIntoPattern(const vec2& releasePoint);
    // --- end clipboard, paste and layer cloning ---

    // --- deleting the selection ---
    // Bodies in PatternEditor/PatternEditorDelete.cpp.
public:
    // The Delete command: exactly one kind of thing per call, one undo step
    // (none for a drawn point, a dropped sewing side, or nothing to delete).
    int32_t DeleteSelection();
    // The model change behind a deletion of the selection: consumed
    // patterns go to removed, the other patterns' changed child lists and
    // partly deleted outlines to the captures.
    void DeleteSelectedParts(PatternList& removed, std::vector<UndoPatternAndShape>& captures,
                             std::vector<ShapeOutlineState>& outlineStates);
    // One internal shape out of its pattern, one undo step.
    void DeleteInnerShape(Pattern* pattern, Shape2D* shape);
    // Takes the selected curve control point out of the shape's outline,
    // one undo step, when the patterns stay valid. consumed tells that the
    // removal would leave the shape no outline: the caller deletes it.
    bool DeleteSelectedControlPoint(Shape2D* shape, bool& consumed);
    // Erases the selected outline stitches of every pattern and internal
    // shape and the selected stitch pairs of every seam, with the lists as
    // they were for the record.
    void DeleteSelectedStitches(std::vector<Shape2D*>& shapes, std::vector<OuterLineStitchShape2DList>& stitchesBefore,
                                std::vector<SeamLinePair*>& pairs,
                                std::vector<SeamLineStitchShape2DPairList>& stitchPairsBefore);
    bool HasSelectedStitch() const;

private:
    // Mode 14: the first selected curve control point of a selected pattern,
    // else of a selected internal shape; true when the command ended.
    bool DeleteSelectedControlPoints();
    // The selected parts of the patterns, tried on copies first; without
    // any, the boards or placements the main frame deletes.
    void DeleteSelectedPatternParts(std::vector<ElementSelectionState> before);
    // --- end deleting the selection ---

    // --- shape commands ---
    // Bodies in PatternEditor/PatternEditorShapeCommands.cpp.
public:
    // The selected closed internal shapes become holes (or internal shapes
    // again), one undo step, unless a pattern would become invalid.
    void ConvertInternalShapes(bool toHole);
    // The drawing buffer takes the outline the creation dialogs preview.
    void SetRectanglePreview(const vec2& centre, float width, float height);
    void SetDartPreview(const vec2& centre, float halfWidth, float halfHeight);
    // A note on the shape at the position of its own frame; no undo step.
    void AddMemo(Shape2D* shape, const QString& text, const vec2& position);
    // --- end shape commands ---

    // --- reflect, turn and typed transforms ---
    // Bodies in PatternEditor/PatternEditorTransforms.cpp. Each is one undo
    // step when the patterns stay valid, none otherwise.
public:
    // Scales the selection about the anchor of its box (10 its centre).
    void ScaleSelection(int32_t anchor, const vec2& scale);
    // Turns the selection by degrees about the centre of its box.
    void RotateSelection(float degrees);
    // Ends a drag of the picked shape at the typed distance along its
    // direction; draggedLength is how far the drag has moved it.
    void MoveSelectionByDistance(const vec2& direction, float distance, float draggedLength);
    // The document's selection snapshot of the editor: base lines, patterns
    // (with their own parts), the patterns' base lines, then the selected
    // seams and the selected seam topstitches.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;

private:
    // The first selected element when it is a shape; else null.
    Shape2D* FirstSelectedShape();
    void ClearWorkingSet();
    // The move of the records for good: whole shapes by their matrices,
    // the others by their selected parts.
    static void MoveTargets(const std::vector<ShapePointLine>& targets, const vec2& offset, int32_t moveMode);
    // --- end reflect, turn and typed transforms ---

    // --- unfold ---
    // Bodies in PatternEditor/PatternEditorUnfold.cpp.
public:
    // Mirrors the shape (the first selected one when null) across the line
    // (its picked line when null) so that the outline closes round both
    // halves; with undo as one step, else silently for an import.
    void UnfoldShape(Shape2D* shape, Line* line, bool withUndo);
    // --- end unfold ---

    // --- topstitch commands ---
    // Bodies in PatternEditor/PatternEditorTopstitch.cpp.
public:
    // One whole-outline topstitch on every selected shape, selected alone.
    void CreateStitchOnSelectedShapes();
    // Every topstitch of the picked shape and of the seams on it.
    void DeleteStitchLinesOfPickedShape();
    // The selected topstitches (of the picked shape and its seams only,
    // when there is one).
    void DeleteSelectedStitchLines();
    // The pairs with a side on the shape, in list order, each once.
    void CollectSeamLinePairsOnShape(const Shape2D* shape, std::vector<SeamLinePair*>& out) const;
    // Appends the selected topstitches: those of the outlines (each pattern,
    // then its internal shapes), then those of the seams, in list order.
    void CollectSelectedTopstitches(std::vector<Element*>& out) const;
    // --- end topstitch commands ---

    // --- sewing state seen by the 3D overlay ---
public:
    // The seam the sewing tools are building (the last pending pair), null
    // when none; and how many of its sides are placed so far.
    const SeamLinePair* GetTempSeamLinePair() const
    {
        return m_PendingSeamLinePairs.empty() ? nullptr : m_PendingSeamLinePairs.back();
    }
    int32_t GetSewingStep() const { return m_SewingStep; }
    // --- end sewing state seen by the 3D overlay ---

    // --- garment state ---
public:
    // The garment's state number, stored in garment files.
    int32_t GetGarmentState() const { return m_GarmentState; }
    void SetGarmentState(int32_t state) { m_GarmentState = state; }

private:
    int32_t m_GarmentState = 0;
    // --- end garment state ---
};

}  // namespace Tandrel
