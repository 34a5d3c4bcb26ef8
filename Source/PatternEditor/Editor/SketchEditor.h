#pragma once

#include "Math/mat4.h"
#include "Math/vec2.h"
#include "PatternEditor/Editor/Editor2D.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel {

class Camera;
class Comment;
class Shape2D;
class Shape2DList;
class ShapePointLine;
class UnReFunction;

// A layer of free drawing with comment notes (element type 2), hung under
// the hidden sketch root of the scene. Its strokes are its children, which
// it deletes with itself.
class SketchEditor : public Editor2D {
public:
    // Tool modes of the sketch window (GetMode).
    static constexpr int32_t kChangeToCurveMode = 10;
    static constexpr int32_t kCurvePointMode = 14;
    static constexpr int32_t kPasteMode = 17;
    static constexpr int32_t kPolylinePenMode = 22;
    static constexpr int32_t kFreePenMode = 23;
    static constexpr int32_t kCommentMode = 24;
    static constexpr int32_t kSketchEditMode = 25;
    static constexpr int32_t kSketchEditInsideMode = 26;

    // A stroke picked and moved as a whole: its points are hidden, or it is an arrow.
    static bool IsWholeStroke(const Shape2D& stroke);

    SketchEditor();
    // Remembers the scene camera and starts in the edit mode.
    SketchEditor(Camera* camera, int editMode);
    ~SketchEditor() override;

    // Selecting shows the comment notes, unselecting hides them.
    void Select() override;
    void Unselect() override;
    // Hides every note of the sketch.
    void HideComments();
    bool AreCommentsShown() const { return m_commentsShown; }
    // Unselects every stroke of the sketch.
    void UnselectShapes();

    const QImage& GetThumbnail() const { return m_thumbnail; }
    void SetThumbnail(const QImage& picture) { m_thumbnail = picture.copy(); }
    const mat4& GetCameraMatrix() const { return m_cameraMatrix; }
    void SetCameraMatrix(const mat4& matrix) { m_cameraMatrix = matrix; }

    // The sketch record: strokes, thumbnail (format, width, height, byte
    // count, bytes), 64-byte camera matrix, note count and notes. A leader
    // stroke stores the index of its note among the current notes.
    bool Write(FILE* file) const;
    // The record of that garment version (notes only above 77; leaders
    // attached to their notes above 86). False for a short or damaged
    // record; the sketch may then hold part of it and is meant to be dropped.
    bool Read(FILE* file, uint32_t version);

private:
    void InitializeSketch();
    // The 2D camera over the scene camera's viewport.
    void SetupSketchCamera();

    Camera* m_camera = nullptr;
    QImage m_thumbnail;
    mat4 m_cameraMatrix;
    bool m_commentsShown = false;

    // ---- Stroke list ---------------------------------------------------------------
public:
    // The sketch's current strokes, in drawing and picking order; the list
    // owns nothing (the strokes are children of the sketch).
    Shape2DList& GetShapes() { return *m_shapes; }
    const Shape2DList& GetShapes() const { return *m_shapes; }

private:
    std::unique_ptr<Shape2DList> m_shapes;

    // ---- Stroke store and added strokes --------------------------------------------
public:
    // Owns every stroke the sketch was read with or that an add-strokes
    // record handed over; the sketch frees them with itself, whether they
    // are still shown or were deleted by a step that stays done.
    Shape2DList& GetShapePool() { return *m_shapePool; }
    // Appends the new strokes to the stroke list and as children, selected,
    // in one undo step; afterwards every stroke is unselected (the step
    // keeps them selected on its after side). The step owns the strokes
    // until it hands them to the store.
    void AddShapes(const std::vector<Shape2D*>& shapes);
    void AddShape(Shape2D* shape);

private:
    std::unique_ptr<Shape2DList> m_shapePool;

    // ---- Notes and leader lines ------------------------------------------------------
    // Bodies in PatternEditor/SketchEditorComments.cpp.
public:
    // Size of a new note in pixels, and the box a new note keeps inside the view.
    static constexpr double kNewNoteWidth = 200.0;
    static constexpr double kNewNoteHeight = 100.0;
    static constexpr int kNoteClampWidth = 223;
    static constexpr int kNoteClampHeight = 137;

    // The note records come from the undo module; without a builder a note
    // operation records nothing.
    struct CommentRecordBuilders {
        std::function<UnReFunction*(SketchEditor* sketch, const std::vector<Comment*>& notesBefore,
                                    const std::vector<Comment*>& added)>
            addCommentList;
        std::function<UnReFunction*(SketchEditor* sketch, const std::vector<Comment*>& notesBefore)>
            deleteCommentList;
        std::function<UnReFunction*(SketchEditor* sketch, Comment* note, const QString& previousHtml)>
            changeTextComment;
    };
    static void SetCommentRecordBuilders(CommentRecordBuilders builders);

    // A new note, made, owned and freed by the sketch, becomes the current
    // one; a negative stacking puts it in front of the others. Unless
    // loading: one add record, then the text is asked for; accepted, a text
    // record follows; declined, the note is deleted again (a delete record).
    // Returns the note, null when it was declined.
    Comment* CreateComment(const QString& html, const vec2& modelPosition, double width, double height,
                           float stacking, bool loading);
    // Takes the note off the current notes with its leaders (their own
    // deletion step first), in one step; the note itself stays alive for
    // the step's undo.
    void DeleteComment(Comment* note);
    // Frees a note the sketch made that is no longer among its current
    // notes (an undone addition dropped from the history); a current note
    // or one the sketch did not make is left alone.
    void ReleaseComment(Comment* note);
    // The largest stacking of the notes, at least 0.
    float GetTopCommentZ() const;
    // The current notes, in stacking order of creation; the list owns nothing.
    std::vector<Comment*>& GetComments() { return m_Comments; }
    const std::vector<Comment*>& GetComments() const { return m_Comments; }
    Comment* GetCurrentComment() const { return m_CurrentComment; }
    void SetCurrentComment(Comment* note) { m_CurrentComment = note; }
    bool IsDrawingLeader() const { return m_DrawingLeader; }

    // The comment tool (mode 24). A press starts the box (four drawn
    // points); a drag stretches it; the release at a window position (y
    // from the top) of a view of that size makes the note there, clamped so
    // that a 223 x 137 box stays inside. Null when no box was started or the
    // text was declined.
    void PressCommentTool(const vec2& point);
    void DragCommentTool(const vec2& point);
    Comment* ReleaseCommentTool(int windowX, int windowY, int viewWidth, int viewHeight);

    // Every leader's first point goes where the segment from its free end to
    // its note's centre crosses the note's border; leaders ending inside
    // their note are hidden. Done before every overlay draw.
    void UpdateLeaders();
    // The leader being drawn from the current note: its second point follows
    // the border crossing of the segment from the pointer.
    void UpdateLeaderInProgress(const vec2& pointer);

private:
    // Notes made by the sketch, kept until the sketch goes: undo records
    // refer to them after they left the current notes.
    std::vector<std::unique_ptr<Comment>> m_CommentPool;
    std::vector<Comment*> m_Comments;
    Comment* m_CurrentComment = nullptr;
    bool m_DrawingLeader = false;
    int32_t m_SavedEditMode = 23;

    // ---- Pen strokes, clipboard and leaders ----------------------------------------
    // Bodies in PatternEditor/SketchEditorStrokes.cpp.
public:
    // Ends the tool's operation, a leader being drawn included.
    void StartOverOperation() override;
    // The drawn points as a closed stroke, or as an open one ending at the
    // press (a leader of the current note while one is drawn); one step.
    void CloseDrawnShape(Shape2D* picked) override;
    void FinishOpenDrawnShape(Shape2D* picked) override;
    // The free pen's points as one free-hand stroke (point kinds all corners);
    // nothing with fewer than two points.
    void CreateFreehandShape();
    // The strokes entirely selected, copied to the clipboard in list order.
    void Copy();
    // While the polyline pen has drawn points, takes back the last of them.
    // Otherwise removes the strokes the selection consumes and the selected
    // points of the others, closing their gaps; one step when anything
    // changed.
    void DeleteSelection();
    const Shape2DList& GetClipboard() const { return *m_Clipboard; }
    // The clipboard placed at the paste offset from its centre, mirrored
    // about the whole clipboard's centre when the mirror flag is set; one
    // step, then the sketch edit tool. Nothing with an empty clipboard.
    void PasteClipboard();
    // Where the paste puts the clipboard's centre, from that centre; the
    // paste tool follows the pointer with it.
    const vec2& GetPasteOffset() const { return m_PasteOffset; }
    void SetPasteOffset(const vec2& offset) { m_PasteOffset = offset; }

    // A leader starts from the note at the pressed point: the tool becomes
    // the polyline pen until the leader ends.
    void StartLeader(Comment* note, const vec2& point);
    // A press while a leader is drawn: the second press point doubles the
    // first, the next one ends the leader. False when no leader is drawn.
    bool PressLeaderPoint(const vec2& point);
    // Drops the leader being drawn and returns to the tool it started from.
    void CancelLeader();

private:
    std::unique_ptr<Shape2DList> m_Clipboard;
    vec2 m_PasteOffset;

    // ---- Picking, selection and moves of the edit tools ------------------------------
    // Bodies in PatternEditor/SketchEditorSelection.cpp.
public:
    // The stroke under the point within 4 pixels of the camera; the
    // tolerance is not used. A leader answers only by its free end, and any
    // other hit on a leader ends the search with none; other strokes answer
    // by a point or line, and with the interior flag (16) by holding the
    // point inside their closed outline. Every stroke's picks are cleared
    // first, and the hovered box handle.
    Shape2D* Pick(const vec2& point, float tolerance, bool clearPicks, int32_t pickFlags, Camera* camera) override;
    void CollectSelectedShapes(std::vector<Shape2D*>& out) override;
    // Renumbers every stroke, then the selected strokes in list order.
    void CollectPatterns(std::vector<Shape2D*>& out) override;
    // Preview copies of the selected strokes for a drag, owned by the
    // sketch until the next ones; the picked stroke's copy is remembered.
    void RefreshPatterns() override;
    void MarkSelectedParts() override;
    // The hovered stroke, its highlight and the cursor code.
    void PickAt(const vec2& point, int32_t& cursor, bool shiftHeld) override;
    // The parts inside the rubber band join the selection (replace it
    // without additive); one selection step when it changed.
    void ApplyPickToSelection(bool additive) override;
    // What a move by the offset changes of each selected stroke; moveMode 0
    // in the sketch edit tool, 2 in the curve-point tool.
    void CollectTransformTargets(std::vector<ShapePointLine>& out, const vec2& offset, int32_t moveMode);

private:
    std::unique_ptr<Shape2DList> m_PreviewPool;

    // ---- Drawing over the 3D view ----------------------------------------------------
    // Body in PatternEditor/SketchEditorOverlay.cpp.
public:
    // The sketch over a 3D view of that size: strokes (with the rubber band
    // in the edit tools), notes placed at their model positions, guide lines
    // or the insertion marker of the curve-point tool, the clipboard being
    // pasted, the pen in progress and the preview copies. With a current GL
    // context only.
    void DrawOverlay(int viewportWidth, int viewportHeight);
};

}  // namespace Tandrel
