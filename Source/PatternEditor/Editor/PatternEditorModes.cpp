/*
 * Switches the editor between its modes and locks or unlocks patterns and inner shapes. A mode
 * change drops the active tool, makes a new one where the mode needs it and sets the display flags
 * to match. Locking may itself force a mode change, and it ends with an undo record of the earlier
 * flags and lock states.
 */
#include "PatternEditor/Editor/PatternEditor.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "PatternEditor/Editor/PatternWindowTools.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UnReShapeLockState.h"

namespace Tandrel {

namespace {

constexpr uint32_t kPointMarkerBits = PatternEditor::kShowPointMarkers | PatternEditor::kShowCurvePointMarkers;

bool IsPatternCreationMode(int32_t mode)
{
    return mode == PatternEditor::ModeCreatePolygon || mode == PatternEditor::ModeCreateRectangle ||
           mode == PatternEditor::ModeCreateCircle;
}

bool IsInnerShapeCreationMode(int32_t mode)
{
    return mode == PatternEditor::ModeCreateDart || mode == PatternEditor::ModeCreateInnerPolygon ||
           mode == PatternEditor::ModeCreateInnerRectangle || mode == PatternEditor::ModeCreateInnerCircle;
}

}  // namespace

void PatternEditor::SetEditMode(int32_t mode)
{
    // Setting the current mode again keeps its tool and whatever that tool has in progress.
    if (mode == m_mode)
        return;
    m_Action.reset();
    SetMode(mode);

    m_ShowSeamLines = false;
    m_ShowStitchLines = false;
    switch (mode) {
    case ModeSegmentSewing:
    case ModeFreeSewing:
    case ModeEditSewing:
        m_ShowSeamLines = true;
        break;
    case ModeSetSubLayer:
        m_Action = PatternWindowTools::Instance().CreateSubLayerTool(*this);
        break;
    case ModeBoxSelectClothVertices:
    case ModeLassoSelectClothVertices:
    case ModeBoxPinClothVertices:
    case ModeLassoPinClothVertices: {
        // Relies on the four modes being numbered in a row in the order of the labels above: box
        // pin is then step 2, giving 0 for box and 1 for pin, and lasso pin is step 3, giving 1
        // and 1.
        const int32_t step = mode - ModeBoxSelectClothVertices;
        m_Action = PatternWindowTools::Instance().CreateClothVertexTool(step % 2, step / 2, &m_Camera);
        break;
    }
    default:
        break;
    }

    // These are ranges over the mode numbers, so a mode inserted inside one of them gets both
    // kinds of marker.
    if ((mode >= ModeCreatePolygon && mode <= ModeCreateInnerRectangle) ||
        (mode >= ModeEditCurvePoint && mode <= ModeCreateInnerCircle))
        AddDisplayFlags(kPointMarkerBits);
    else if (mode == ModeEditTexture || mode == ModeEditGrainLine)
        RemoveDisplayFlags(kPointMarkerBits);
    else {
        AddDisplayFlags(kShowPointMarkers);
        RemoveDisplayFlags(kShowCurvePointMarkers);
    }
    if (mode == ModeEditGrainLine)
        AddDisplayFlags(kShowGrainLines);
}

void PatternEditor::CancelOperation()
{
    // Setting a sub-layer restarts the tool and stays in the mode, while cancelling a paste leaves
    // it.
    if (m_mode == ModeSetSubLayer) {
        if (m_Action)
            m_Action->StartOverOperation();
    } else if (m_mode == ModePaste) {
        SetEditMode(ModeEditPattern);
    } else {
        StartOverOperation();
    }
    RefreshView2D();
}

void PatternEditor::SetPatternLock(bool on)
{
    SetShapeLock(on, static_cast<uint32_t>(kFlagPatternLock), true);
}

void PatternEditor::SetInnerShapeLock(bool on)
{
    SetShapeLock(on, static_cast<uint32_t>(kFlagInnerShapeLock), false);
}

void PatternEditor::SetShapeLock(bool on, uint32_t bit, bool patterns)
{
    // Read first, because both the lock itself and a SetEditMode call below change the flags.
    const uint32_t flagsBefore = m_DisplayFlags;
    if (on) {
        if (patterns)
            RemoveDisplayFlags(kShowPatternTexture);
        AddDisplayFlags(bit);
        // A mode that draws the kind being locked is left: locking patterns ends ModeCreateCircle
        // but not ModeCreateInnerCircle.
        if (patterns ? IsPatternCreationMode(m_mode) : IsInnerShapeCreationMode(m_mode))
            SetEditMode(ModeEditPattern);
    } else {
        RemoveDisplayFlags(bit);
        if (patterns)
            AddDisplayFlags(kShowPatternTexture);
    }

    // Each shape's own flag from before goes with the record, so that an
    // undo leaves the shapes that were locked already locked.
    std::vector<Shape2D*> shapes;
    // Runs parallel to shapes: entry i is the state of shapes[i], read just before SetLocked
    // overwrites it.
    std::vector<bool> lockedBefore;
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        if (patterns) {
            shapes.push_back(pattern);
            continue;
        }
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr)
                shapes.push_back(shape);
        }
    }
    for (Shape2D* shape : shapes) {
        lockedBefore.push_back(shape->IsLocked());
        shape->SetLocked(on);
    }

    RefreshView2D();
    if (MainFrameBase* frame = GetMainFrame()) {
        frame->UpdatePatternToolActions();
        frame->UpdateSceneTreeSelection();
    }
    PushUndo(new UnReShapeLockState(this, std::move(shapes), std::move(lockedBefore),
                                    static_cast<int32_t>(flagsBefore)));
}

void PatternEditor::RefreshView2D()
{
    MainFrameBase* frame = GetMainFrame();
    if (View2DBase* view = frame != nullptr ? frame->GetView2D() : nullptr)
        view->RequestRedraw();
}

}  // namespace Tandrel
