#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Editor/CommentView.h"

#include <QGraphicsProxyWidget>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QGraphicsScene;

namespace Tandrel {

class Comment;
class DialogComment;
class SketchEditor;

// A comment note in the 3D window: the graphics item that carries the
// note's popup, placed where the sketch draws the note. It opens the text
// editor, starts leader lines, moves, resizes and raises the note, each
// edit one undo record of the note's sketch. Only the notes of the active
// sketch take input.
class CommentNoteItem : public QGraphicsProxyWidget, public CommentView {
    Q_OBJECT
public:
    // A press and release on the arrow closer than this cancels the leader.
    static constexpr float kLeaderCancelDistance = 10.0f;
    // Sizes a damaged file may give are brought into this range.
    static constexpr double kSmallestSide = 17.0;
    static constexpr double kLargestSide = 4096.0;

    // Adds itself to the scene and becomes the note's view.
    CommentNoteItem(Comment* note, QGraphicsScene* scene);
    ~CommentNoteItem() override;

    Comment* GetNote() const { return m_note; }
    DialogComment* GetPopup() const { return m_popup; }

    void NoteChanged() override;
    void NoteFreed() override;

    void ShowFrame();
    void HideFrame();

protected:
    void moveEvent(QGraphicsSceneMoveEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    // The note's sketch when it is the active one; input goes nowhere else.
    SketchEditor* ActiveSketch() const;
    void SetFrame(bool shown);
    void OnCloseRequested();
    // Runs the text editor over the note; OK records the change.
    void EditText(SketchEditor& sketch);
    // The sketch's world point under a scene point, clamped into the view.
    vec2 SketchPointAt(SketchEditor& sketch, const QPointF& scenePoint) const;
    // Keeps the model position up with a move of the item by the user.
    void StoreModelPosition();

    // A note freed while one of the item's handlers runs a nested event
    // loop (the text editor) deletes the item once that handler returned.
    class HandlerScope;
    int m_handlerDepth = 0;
    bool m_deleteWhenIdle = false;

    Comment* m_note = nullptr;
    DialogComment* m_popup = nullptr;
    QGraphicsScene* m_scene = nullptr;
    // Changes made from the note are not the user's: they move nothing back.
    bool m_syncing = false;
    bool m_pressed = false;
    bool m_hovered = false;
    QPointF m_pressScreenPosition;
    QPointF m_pressItemPosition;
    QSizeF m_pressSize;
    vec2 m_pressModelPosition;
};

}  // namespace Tandrel
