/*
 * Manages a sketch's lifetime, its file record and the adding of strokes. A stroke that was read
 * is held in three places: as a child, in the list of current strokes and in the pool that frees
 * it, and the destructor has to undo this in order. Write and Read must agree field by field:
 * strokes, picture, camera, then notes. Read checks sizes against the bytes left in the file
 * before it allocates. AddShapes brackets its change with snapshots, so that one undo step holds
 * both sides.
 */
#include "PatternEditor/Editor/SketchEditor.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Undo/Sketch/UnReChangeShapeList.h"
#include "PatternEditor/Undo/UnReFunction.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {

namespace {

// Garment versions from which a sketch record carries its notes.
constexpr uint32_t kFirstNotesVersion = 78;
// Position, stacking, size and an empty text field.
constexpr uint64_t kMinimumNoteBytes = 8 + 4 + 16 + 4;

bool WriteF64(FILE* file, double value)
{
    return std::fwrite(&value, sizeof value, 1, file) == 1;
}

// The target changes only after a complete read.
bool ReadF64(FILE* file, double& value)
{
    double read = 0.0;
    if (std::fread(&read, sizeof read, 1, file) != 1)
        return false;
    value = read;
    return true;
}

// The application mode in which sketches are drawn over the 3D window.
// Half height of the sketch's orthographic 2D camera.
constexpr float kSketchOrthoHalfHeight = 1500.0f;
// Garment versions from which leader strokes are tied to their notes.
constexpr uint32_t kFirstLinkedLeadersVersion = 87;

// Far above any thumbnail the program writes; bounds what a damaged header can ask for.
constexpr int32_t kMaximumPictureSide = 16384;

// The bytes a picture of the given size and format holds (rows padded to 32 bits as QImage pads them).
uint64_t PictureBytes(int32_t width, int32_t height, QImage::Format format)
{
    const uint64_t bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    // Rounds up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 gives 8
    // words, so a row takes 32 bytes instead of 30. The 64-bit arithmetic keeps large sides from
    // overflowing.
    const uint64_t bytesPerLine = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    return bytesPerLine * static_cast<uint64_t>(height);
}

// Returns false, so that a reader can report and leave in one statement.
bool RefuseSketch(const char* reason)
{
    std::fprintf(stderr, "SketchEditor::Read: %s\n", reason);
    return false;
}

}  // namespace

SketchEditor::SketchEditor()
{
    InitializeSketch();
}

// InitializeSketch comes first because it resets both the camera matrix and the mode; the values
// taken from the arguments would be lost the other way round.
SketchEditor::SketchEditor(Camera* camera, int editMode) : m_camera(camera)
{
    InitializeSketch();
    if (m_camera != nullptr)
        m_cameraMatrix = m_camera->GetLocalMatrix();
    SetMode(editMode);
}

SketchEditor::~SketchEditor()
{
    // The records go while the strokes they refer to still exist: a record
    // still applied hands what its edit created to them. Topmost first, as
    // every drop.
    while (!m_undoStack.empty()) {
        delete m_undoStack.back();
        m_undoStack.pop_back();
    }
    m_curStackPos = -1;
    // The store frees the strokes it keeps: they leave the child list first.
    for (Shape2D* stroke : *m_shapePool)
        RemoveChild(stroke);
    // Frees the children that are left, which are those the pool does not hold. The pool frees its
    // own strokes afterwards, when the members are destroyed.
    DeleteAllChildren();
}

void SketchEditor::InitializeSketch()
{
    if (!m_shapes)
        m_shapes = std::make_unique<Shape2DList>();
    // The lists built with true own their strokes, whereas m_shapes above only refers to them.
    if (!m_shapePool)
        m_shapePool = std::make_unique<Shape2DList>(true);
    if (!m_Clipboard)
        m_Clipboard = std::make_unique<Shape2DList>(true);
    if (!m_PreviewPool)
        m_PreviewPool = std::make_unique<Shape2DList>(true);
    Initialize(kElementTypeSketchEditor, QStringLiteral("Sketch_%1").arg(GetId()));
    m_mode = 23;
    m_cameraMatrix = mat4();
    SetupSketchCamera();
}

void SketchEditor::SetupSketchCamera()
{
    // The sketch's world is the screen plane of the 3D view it is drawn over.
    if (m_camera != nullptr)
        m_Camera.SetViewportRect(0, 0, m_camera->GetViewportWidth(), m_camera->GetViewportHeight());
    m_Camera.SetOrthoHeight(kSketchOrthoHalfHeight);
}

void SketchEditor::Select()
{
    // Outside the sketch mode the scene camera is left where it is; the notes appear in either
    // case.
    Editor2D::Select();
    // Over the 3D window the sketch is seen from where it was drawn.
    if (m_camera != nullptr && Library::Instance().GetApplicationMode() == kSketchMode)
        m_camera->SetLocalMatrix(m_cameraMatrix);
    m_commentsShown = true;
    for (Comment* note : m_Comments)
        note->Show();
}

void SketchEditor::Unselect()
{
    Editor2D::Unselect();
    HideComments();
}

void SketchEditor::HideComments()
{
    m_commentsShown = false;
    for (Comment* note : m_Comments)
        note->Hide();
}

void SketchEditor::UnselectShapes()
{
    for (Transformer* shape : GetChildren()) {
        if (shape != nullptr)
            shape->UnselectSubtree();
    }
}

bool SketchEditor::Write(FILE* file) const
{
    Shape2DList strokes;
    for (Transformer* child : GetChildren()) {
        if (auto* shape = dynamic_cast<Shape2D*>(child))
            strokes.push_back(shape);
    }
    // A leader names its note by the note's place among the current ones.
    for (Shape2D* stroke : strokes) {
        // The index must be set before the strokes are written below. A leader tied to the third
        // current note gets 2. Strokes that are not arrows, or whose note is no longer current,
        // are not renumbered.
        const auto note = std::find(m_Comments.begin(), m_Comments.end(), stroke->GetLinkedElement());
        if (stroke->IsArrow() && note != m_Comments.end())
            stroke->SetLinkedElementIndex(static_cast<uint32_t>(note - m_Comments.begin()));
    }
    if (!strokes.Write(file))
        return false;
    // An empty picture has a byte count of 0: the four header values are still written and no
    // pixels follow.
    const auto byteCount = static_cast<int32_t>(m_thumbnail.sizeInBytes());
    if (!WriteI32(file, static_cast<int32_t>(m_thumbnail.format())) || !WriteI32(file, m_thumbnail.width()) ||
        !WriteI32(file, m_thumbnail.height()) || !WriteI32(file, byteCount))
        return false;
    if (byteCount > 0 && std::fwrite(m_thumbnail.constBits(), 1, static_cast<size_t>(byteCount), file) !=
                             static_cast<size_t>(byteCount))
        return false;
    for (float value : m_cameraMatrix.m) {
        if (!WriteF32(file, value))
            return false;
    }
    if (!WriteI32(file, static_cast<int32_t>(m_Comments.size())))
        return false;
    for (const Comment* note : m_Comments) {
        if (!WriteF32(file, note->GetModelPosition().x) || !WriteF32(file, note->GetModelPosition().y) ||
            !WriteF32(file, note->GetStacking()) || !WriteF64(file, note->GetSize().width()) ||
            !WriteF64(file, note->GetSize().height()) || !WriteString(file, note->GetHtml()))
            return false;
    }
    return true;
}

bool SketchEditor::Read(FILE* file, uint32_t version)
{
    // The list owns the strokes while they are being read, so a damaged record frees those already
    // made.
    Shape2DList strokes(true);
    if (!strokes.Read(file, version, nullptr, QString(), 0))
        return RefuseSketch("the strokes are damaged");
    for (Shape2D* shape : strokes) {
        AddChild(shape);
        m_shapes->push_back(shape);
        m_shapePool->push_back(shape);
    }
    // The strokes now belong to the sketch; left in this owning list, they would be freed when it
    // goes out of scope.
    strokes.clear();

    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t byteCount = 0;
    if (!ReadI32(file, format) || !ReadI32(file, width) || !ReadI32(file, height) || !ReadI32(file, byteCount))
        return RefuseSketch("the picture header is short");
    // The sign is tested before the cast, since a negative count would become a huge unsigned one.
    if (byteCount < 0 || static_cast<uint64_t>(byteCount) > BytesLeft(file))
        return RefuseSketch("the picture size exceeds the file");
    QImage picture;
    if (byteCount > 0) {
        if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats || width <= 0 || height <= 0 ||
            width > kMaximumPictureSide || height > kMaximumPictureSide)
            return RefuseSketch("the picture format is damaged");
        // Checked before allocating: the header alone must not ask for more than the record holds.
        if (PictureBytes(width, height, static_cast<QImage::Format>(format)) != static_cast<uint64_t>(byteCount))
            return RefuseSketch("the picture size does not match its format");
        picture = QImage(width, height, static_cast<QImage::Format>(format));
        // QImage gives a null picture when it cannot allocate, and the pixels must not be read
        // into that.
        if (picture.isNull() || picture.sizeInBytes() != byteCount)
            return RefuseSketch("the picture size does not match its format");
        if (std::fread(picture.bits(), 1, static_cast<size_t>(byteCount), file) != static_cast<size_t>(byteCount))
            return RefuseSketch("the picture is short");
    }
    m_thumbnail = picture;

    // Read into a local matrix first, so a short record does not leave m_cameraMatrix half
    // replaced.
    mat4 camera;
    for (float& value : camera.m) {
        if (!ReadF32(file, value))
            return RefuseSketch("the camera is short");
    }
    m_cameraMatrix = camera;
    SetupSketchCamera();

    // A record of version 77 ends after the camera and is complete.
    if (version < kFirstNotesVersion)
        return true;
    int32_t count = 0;
    // A note takes at least 32 bytes (8 + 4 + 16 + 4), so a count of 1000 is plausible only with
    // 32000 bytes left in the file.
    if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumNoteBytes))
        return RefuseSketch("the note count exceeds the file");
    for (int32_t i = 0; i < count; ++i) {
        vec2 position;
        float stacking = 0.0f;
        double width = 0.0;
        double height = 0.0;
        QString text;
        if (!ReadF32(file, position.x) || !ReadF32(file, position.y) || !ReadF32(file, stacking) ||
            !ReadF64(file, width) || !ReadF64(file, height) || !ReadString(file, text))
            return RefuseSketch("a note is short");
        // The last argument marks loading: no undo record is made and no text is asked for.
        Comment* note = CreateComment(text, position, width, height, stacking, true);
        if (version < kFirstLinkedLeadersVersion)
            continue;
        for (Shape2D* stroke : *m_shapes) {
            // The note's place in the file is the number Write stored in its leaders, and several
            // arrows may name the same note.
            if (stroke->IsArrow() && stroke->GetLinkedElementIndex() == static_cast<uint32_t>(i)) {
                stroke->SetLinkedElement(note);
                note->AddLeader(stroke);
            }
        }
    }
    // The layout waits until every note has its leaders, and uses the 2D camera set up above.
    for (Comment* note : m_Comments)
        note->Relayout(m_Camera);
    return true;
}

void SketchEditor::AddShapes(const std::vector<Shape2D*>& shapes)
{
    Library& library = Library::Instance();
    std::vector<ElementSelectionState> before;
    // The selection is taken before UnselectAll clears it, so that undoing can bring it back. The
    // stroke list and the hierarchy are likewise captured before the first stroke is added.
    library.CollectSelectionStates(before);
    library.UnselectAll();
    Shape2DList shapesBefore;
    shapesBefore.assign(m_shapes->begin(), m_shapes->end());
    auto depositBefore = std::make_unique<HierarchyDeposit>(this);

    std::vector<Shape2D*> added;
    for (Shape2D* shape : shapes) {
        if (shape == nullptr)
            continue;
        m_shapes->push_back(shape);
        AddChild(shape);
        // Selected before the after-side snapshot is taken, so that the step records the new
        // strokes as selected.
        shape->Select();
        added.push_back(shape);
    }

    auto depositAfter = std::make_unique<HierarchyDeposit>(this);
    std::vector<ElementSelectionState> after;
    library.CollectSelectionStates(after);
    PushUndo(new UnReChangeShapeList(this, std::move(depositBefore), std::move(depositAfter), shapesBefore, added,
                                     std::move(before), std::move(after)));
    // Must follow the snapshot; unselecting earlier would store the new strokes as unselected in
    // the step.
    UnselectShapes();
}

void SketchEditor::AddShape(Shape2D* shape)
{
    AddShapes({shape});
}

}  // namespace Tandrel
