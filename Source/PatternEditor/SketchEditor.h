#pragma once

#include "Ingredient/mat4.h"
#include "PatternEditor/Editor2D.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {

class Camera;
class Shape2D;
class Shape2DList;

// A layer of free drawing with comment notes (element type 2), hung under
// the hidden sketch root of the scene. Its strokes are its children, which
// it deletes with itself.
class SketchEditor : public Editor2D {
public:
    // One comment note as the garment file keeps it.
    struct Note {
        float x = 0.0f;
        float y = 0.0f;
        float stacking = 0.0f;
        double width = 0.0;
        double height = 0.0;
        QString text;
    };

    SketchEditor();
    // Remembers the scene camera and starts in the edit mode.
    SketchEditor(Camera* camera, int editMode);
    ~SketchEditor() override;

    // Selecting shows the comment notes, unselecting hides them.
    void Select() override;
    void Unselect() override;
    void HideComments() { m_commentsShown = false; }
    bool AreCommentsShown() const { return m_commentsShown; }
    // Unselects every stroke of the sketch.
    void UnselectShapes();

    const QImage& GetThumbnail() const { return m_thumbnail; }
    void SetThumbnail(const QImage& picture) { m_thumbnail = picture.copy(); }
    const mat4& GetCameraMatrix() const { return m_cameraMatrix; }
    void SetCameraMatrix(const mat4& matrix) { m_cameraMatrix = matrix; }
    std::vector<Note>& GetNotes() { return m_notes; }
    const std::vector<Note>& GetNotes() const { return m_notes; }

    // The sketch record: strokes, thumbnail (format, width, height, byte
    // count, bytes), 64-byte camera matrix, note count and notes.
    bool Write(FILE* file) const;
    // The record of that garment version (notes only above 77). False for a
    // short or damaged record; the sketch may then hold part of it and is
    // meant to be dropped.
    bool Read(FILE* file, uint32_t version);

private:
    void InitializeSketch();

    Camera* m_camera = nullptr;
    QImage m_thumbnail;
    mat4 m_cameraMatrix;
    std::vector<Note> m_notes;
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
};

}  // namespace Tandrel
