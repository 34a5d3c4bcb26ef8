/*
 * Carries out the menu and toolbar commands of the 2D pattern view by handing them to the pattern
 * editor. Most tool commands go through ChooseTool, and the display options through SetDisplayFlag
 * or an editor setter. Both routes read the check state of the command's action by name, so the
 * action must already have its new state when the handler runs. The one-shot edits act on what the
 * editor has selected or picked. The last group opens prompts or needs its steps in a fixed order,
 * and shares the timer calls and SplitPickedLineWithPrompt with the input handlers.
 */
#include "QtView2D.h"

#include "HostPrompts.h"
#include "HostWindow.h"

#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include <QAction>

using namespace Tandrel;

// A missing window and an unknown action name both count as unchecked. A misspelt name therefore
// raises no error: the tool can't be chosen, or the display option is set to off whatever its
// button shows.
bool QtView2D::IsChecked(const char* name) const
{
    const QAction* action = m_window != nullptr ? m_window->FindAction(QString::fromLatin1(name)) : nullptr;
    return action != nullptr && action->isChecked();
}

// An unchecked action ends the call, so switching a tool's button off leaves the edit mode as it
// was until another tool is chosen. With setsApplicationMode the library also goes to
// kSimulationMode, one of the two modes in which OnDeletePattern deletes.
void QtView2D::ChooseTool(const char* actionName, int editMode, bool setsApplicationMode)
{
    if (GetEditor() == nullptr || !IsChecked(actionName))
        return;
    GetEditor()->SetEditMode(editMode);
    if (setsApplicationMode)
        Library::Instance().SetApplicationMode(kSimulationMode);
    RedrawBoth();
}

// For options that are one bit of the editor's display flags. Options that have an editor setter
// of their own repeat the same three steps: test the editor, copy the check state, ask for a
// redraw.
void QtView2D::SetDisplayFlag(const char* actionName, uint32_t flag)
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetDisplayBit(flag, IsChecked(actionName));
    RequestRedraw();
}

// --- tools ---

void QtView2D::OnPatternEdit()
{
    ChooseTool("action_PatternEdit", PatternEditor::ModeEditPattern, true);
}

void QtView2D::OnTransformShape()
{
    ChooseTool("action_TransformShape", PatternEditor::ModeTransformShape, true);
}

void QtView2D::OnPatternCreate()
{
    ChooseTool("action_PatternCreate", PatternEditor::ModeCreatePolygon, true);
}

void QtView2D::OnPointAdd()
{
    ChooseTool("action_PointAdd", PatternEditor::ModeAddPoint, true);
}

void QtView2D::OnSegmentSewing()
{
    ChooseTool("action_SeamAdd", PatternEditor::ModeSegmentSewing, true);
}

void QtView2D::OnSeamModify()
{
    ChooseTool("action_SeamModify", PatternEditor::ModeEditSewing, true);
}

void QtView2D::OnChangeToCurve()
{
    ChooseTool("action_ChangeToCurve", PatternEditor::ModeChangeToCurve, true);
}

void QtView2D::OnFreeSewing()
{
    ChooseTool("actionFree_Sewing", PatternEditor::ModeFreeSewing, true);
}

void QtView2D::OnEditTexture()
{
    // ChooseTool makes the same test, but the lock below is set before it runs. Without the test
    // here, unchecking the action would still lock the inner shapes.
    if (GetEditor() == nullptr || !IsChecked("action_EditTexture"))
        return;
    // This is the lock that OnInnerShapeLock also sets. ChooseTool itself does not release it when
    // another tool is chosen.
    GetEditor()->SetInnerShapeLock(true);
    ChooseTool("action_EditTexture", PatternEditor::ModeEditTexture, true);
}

void QtView2D::OnCreateRectanglePattern()
{
    ChooseTool("action_CreateRectanglePattern", PatternEditor::ModeCreateRectangle, true);
}

void QtView2D::OnCreateCirclePattern()
{
    ChooseTool("actionCreate_Circle_Pattern", PatternEditor::ModeCreateCircle, true);
}

void QtView2D::OnCreateInnerCircle()
{
    ChooseTool("actionCreate_Inner_Circle", PatternEditor::ModeCreateInnerCircle, true);
}

void QtView2D::OnCreateDart()
{
    ChooseTool("action_CreateDart", PatternEditor::ModeCreateDart, true);
}

void QtView2D::OnCreateInnerPolygon()
{
    ChooseTool("action_CreateInnerPolygon", PatternEditor::ModeCreateInnerPolygon, true);
}

void QtView2D::OnCreateInnerRectangle()
{
    ChooseTool("action_CreateInnerRectangle", PatternEditor::ModeCreateInnerRectangle, true);
}

void QtView2D::OnInsertMemo()
{
    // The only tool that passes false: placing a memo leaves the application mode as it is.
    ChooseTool("action_Insert_Memo", PatternEditor::ModeInsertMemo, false);
}

void QtView2D::OnEditCurvePoint()
{
    ChooseTool("action_Edit_Curve_Point", PatternEditor::ModeEditCurvePoint, true);
}

void QtView2D::OnEditGrainLine()
{
    // The action is looked up here rather than through IsChecked because it may have to be checked
    // again below. If it is missing, the assertion reports it and the command ends.
    QAction* action = m_window != nullptr ? m_window->FindAction(QStringLiteral("action_EditGrainLine")) : nullptr;
    if (!trAssert(action != nullptr, __FILE__, __LINE__) || GetEditor() == nullptr)
        return;
    // The grain-line tool is not switched off by its own button.
    if (!action->isChecked()) {
        action->setChecked(true);
        return;
    }
    // Reached only with the action checked, so from here on the steps match those of ChooseTool.
    GetEditor()->SetEditMode(PatternEditor::ModeEditGrainLine);
    Library::Instance().SetApplicationMode(kSimulationMode);
    RequestRedraw();
}

// --- display options ---

void QtView2D::OnShowLineLength()
{
    if (GetEditor() == nullptr)
        return;
    // The setter receives the action's state instead of flipping the editor's own, so running the
    // handler twice gives the same result as running it once. The other display options follow the
    // same rule.
    GetEditor()->SetShowLineLength(IsChecked("action_ShowLineLength"));
    RequestRedraw();
}

void QtView2D::OnShowSeamLineLength()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetShowSeamLineLength(IsChecked("actionShow_Seam_Line_Length"));
    RequestRedraw();
}

void QtView2D::OnShowMesh()
{
    SetDisplayFlag("action_ShowMesh", PatternEditor::kShowMesh);
}

void QtView2D::OnShowPatternTexture()
{
    SetDisplayFlag("action_ShowPatternTexture", PatternEditor::kShowPatternTexture);
}

void QtView2D::OnShow2dSeamline()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetShowSeamLines(IsChecked("action_Show2DSeamLine"));
    RequestRedraw();
}

void QtView2D::OnShowPickedPoint()
{
    SetDisplayFlag("actionShow_PickedPoint", PatternEditor::kShowPickingPoints);
}

void QtView2D::OnViewGrid()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetGridVisible(IsChecked("action_ViewGrid"));
    RequestRedraw();
}

void QtView2D::OnActivateGrid()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetGridActive(IsChecked("action_ActivateGrid"));
    RequestRedraw();
}

void QtView2D::OnActivateSnapping()
{
    if (GetEditor() == nullptr)
        return;
    // Switched on over a picked shape, the rest of its pattern becomes the
    // snap target at once; otherwise the next press builds it.
    GetEditor()->SetSnappingActive(IsChecked("action_ActivateSnapping"));
    RequestRedraw();
}

void QtView2D::OnShowPatternName()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetShowPatternNames(IsChecked("actionShow_Pattern_Name"));
    RequestRedraw();
}

void QtView2D::OnViewDummyShape()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetShowBaseLines(IsChecked("actionShow_Base_Line"));
    RequestRedraw();
}

void QtView2D::OnShowMemo()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetShowMemos(IsChecked("action_2D_Show_Memo"));
    RequestRedraw();
}

void QtView2D::OnShowStitchLines()
{
    if (GetEditor() == nullptr)
        return;
    GetEditor()->SetShowStitchLines(IsChecked("actionShow_Stitch_Lines"));
    RequestRedraw();
}

void QtView2D::OnShowGrainLine()
{
    QAction* action = m_window != nullptr ? m_window->FindAction(QStringLiteral("actionShow_GrainLine")) : nullptr;
    if (!trAssert(action != nullptr, __FILE__, __LINE__) || GetEditor() == nullptr)
        return;
    // Grain lines stay visible while the grain-line tool is active.
    if (GetEditor()->GetEditMode() == PatternEditor::ModeEditGrainLine) {
        // Restores the check mark and leaves the display bit alone, so the button can't show the
        // lines as off while the tool is using them.
        if (!action->isChecked())
            action->setChecked(true);
        return;
    }
    GetEditor()->SetDisplayBit(PatternEditor::kShowGrainLines, action->isChecked());
    RequestRedraw();
}

// --- one-shot edits ---

void QtView2D::OnReflectLr()
{
    // A factor of -1 on x and 1 on y mirrors left to right and keeps the size: an x of 30 from the
    // fixed point becomes -30. The 10 is a handle number, the highest that PressScaleDialogs lets
    // through.
    GetEditor()->ScaleSelection(10, vec2(-1.0f, 1.0f));
    RequestRedraw();
}

void QtView2D::OnReflectUd()
{
    GetEditor()->ScaleSelection(10, vec2(1.0f, -1.0f));
    RequestRedraw();
}

void QtView2D::OnFlipTextureHorizontally()
{
    // 1 selects the horizontal flip and 0, in the next command, the vertical one.
    GetEditor()->FlipTexture(1);
    RequestRedraw();
}

void QtView2D::OnFlipTextureVertically()
{
    GetEditor()->FlipTexture(0);
    RequestRedraw();
}

void QtView2D::OnTurnLeftIn90()
{
    // Positive angles turn left, so the right turn passes -90.
    GetEditor()->RotateSelection(90.0f);
    RequestRedraw();
}

void QtView2D::OnTurnRightIn90()
{
    GetEditor()->RotateSelection(-90.0f);
    RequestRedraw();
}

void QtView2D::OnDeleteTexture()
{
    GetEditor()->DeleteTexture();
    RedrawBoth();
}

void QtView2D::OnConvertToCurvePoint()
{
    GetEditor()->ConvertPoint();
    RequestRedraw();
}

void QtView2D::OnConvertToSegmentPoint()
{
    // The same call as in OnConvertToCurvePoint. The direction of the conversion is not passed on,
    // so it has to follow from the point itself.
    GetEditor()->ConvertPoint();
    RequestRedraw();
}

void QtView2D::OnPatternFitScreen()
{
    GetEditor()->ZoomToAllPatterns();
    RequestRedraw();
}

void QtView2D::OnSelectedPatternFitScreen()
{
    GetEditor()->ZoomToSelected();
    RequestRedraw();
}

void QtView2D::OnZoomToSelected()
{
    GetEditor()->ZoomToSelected();
}

void QtView2D::OnPatterneditorProperty()
{
    // The old selection is cleared first, so that the editor is not merely added to it.
    Library::Instance().UnselectAll();
    GetEditor()->Select();
    if (GetMainFrame() != nullptr)
        GetMainFrame()->SelectInSceneTree(GetEditor());
}

void QtView2D::OnReverseSeamLine()
{
    // Only after a seam has been sewn or picked in this session: the
    // command turns the seams the sewing tools last worked on.
    PatternEditor* editor = GetEditor();
    if (editor == nullptr || editor->GetSeamLinePairs().GetPickedSide() == nullptr)
        return;
    editor->ReverseSelectedSeamLines();
    RequestRedraw();
}

void QtView2D::OnUnfold()
{
    GetEditor()->UnfoldShape(nullptr, nullptr, true);
    RequestRedraw();
}

void QtView2D::OnCopyAsInnerShapeFromShapeAndPattern()
{
    GetEditor()->CopyAsInnerShapes();
    RequestRedraw();
}

void QtView2D::OnCopyAsPatternFromShapeAndPattern()
{
    GetEditor()->CopyAsPatterns();
    RequestRedraw();
}

void QtView2D::OnConvertToHole()
{
    // One editor method serves both directions: true makes holes, and false in the next command
    // makes internal shapes.
    GetEditor()->ConvertInternalShapes(true);
    RequestRedraw();
}

void QtView2D::OnConvertToInternalShape()
{
    GetEditor()->ConvertInternalShapes(false);
    RequestRedraw();
}

void QtView2D::OnSetSubLayer()
{
    // Set directly, not through ChooseTool: no action has to be checked, and the application mode
    // stays as it is.
    GetEditor()->SetEditMode(PatternEditor::ModeSetSubLayer);
    RequestRedraw();
}

// "Delete All Stitches" of the stitches menu empties the shape under it;
// "Delete" of one stitch's menu takes the selected stitches only.
void QtView2D::OnDeleteStitchLines()
{
    GetEditor()->DeleteStitchLinesOfPickedShape();
}

void QtView2D::OnDeleteStitchLine()
{
    GetEditor()->DeleteSelectedStitchLines();
}

void QtView2D::OnLayerPatternCloning()
{
    GetEditor()->ClonePatternLayers();
}

void QtView2D::OnCreateStitchOnSelectedShapes()
{
    GetEditor()->CreateStitchOnSelectedShapes();
}

void QtView2D::OnShowSeamLine()
{
    GetEditor()->ShowSelectedSeamLines(true);
}

void QtView2D::OnHideSeamLine()
{
    GetEditor()->ShowSelectedSeamLines(false);
}

void QtView2D::OnShowSeam()
{
    GetEditor()->ShowSelectedSeams(true);
}

void QtView2D::OnHideSeam()
{
    GetEditor()->ShowSelectedSeams(false);
}

void QtView2D::OnShowSeamLineConnectedToPattern()
{
    GetEditor()->ShowSeamLinesOfPickedPattern(true);
}

void QtView2D::OnHideSeamLineConnectedToPattern()
{
    GetEditor()->ShowSeamLinesOfPickedPattern(false);
}

void QtView2D::OnShowAllSeamLines()
{
    GetEditor()->ShowAllSeamLines();
}

void QtView2D::OnActivateSeamLine()
{
    GetEditor()->ActivateSelectedSeamLines(true);
}

void QtView2D::OnDeActivateSeamLine()
{
    GetEditor()->ActivateSelectedSeamLines(false);
}

void QtView2D::OnActivateAllConnectedSeamLine()
{
    GetEditor()->ActivateSeamLinesOfPickedPattern(true);
}

void QtView2D::OnDeActivateAllConnectedSeamLine()
{
    GetEditor()->ActivateSeamLinesOfPickedPattern(false);
}

void QtView2D::OnActivateAllSeamLinePairList()
{
    GetEditor()->ActivateAllSeamLines();
}

void QtView2D::OnCreateTracePattern() {}
void QtView2D::OnCreateTraceInnerShape() {}

void QtView2D::OnDeleteBaseLine()
{
    // Takes whatever is selected, by the same editor call as OnDeletePattern but without its test
    // of the application mode.
    GetEditor()->DeleteSelection();
}

void QtView2D::OnDeleteAllBaseLines()
{
    GetEditor()->DeleteAllBaseLines();
}

void QtView2D::OnPatternLock(bool on)
{
    // The lock commands get their state as an argument, so they need no lookup of an action.
    GetEditor()->SetPatternLock(on);
}

void QtView2D::OnInnerShapeLock(bool on)
{
    GetEditor()->SetInnerShapeLock(on);
}

void QtView2D::OnTraceShape() {}
void QtView2D::OnEditStitch() {}
void QtView2D::OnSegmentStitching() {}
void QtView2D::OnFreeStitching() {}
void QtView2D::OnSeamLineStitching() {}
void QtView2D::OnBringForward() {}
void QtView2D::OnBringToFront() {}
void QtView2D::OnSendBackward() {}
void QtView2D::OnSendToBack() {}

// --- commands with steps of their own ---

void QtView2D::OnInsertPrintTexture()
{
    if (GetEditor() == nullptr)
        return;
    // The view timer is stopped while the file dialog is open. It starts again below whether or
    // not an image was chosen.
    StopTimer();
    const QString path =
        m_window != nullptr ? m_window->GetPrompts().AskPrintTextureImage(DialogParent(), tr("Open File")) : QString();
    // An empty path means a cancelled dialog or no window; the earlier image and the edit mode
    // then stay. The path is stored before the mode changes, because a press in
    // ModeInsertPrintTexture reads it back to load the image.
    if (!path.isEmpty()) {
        GetEditor()->SetPrintTextureImagePath(path);
        GetEditor()->SetEditMode(PatternEditor::ModeInsertPrintTexture);
    }
    StartTimer();
    if (!path.isEmpty())
        RequestRedraw();
}

void QtView2D::OnResetFabric()
{
    Library& library = Library::Instance();
    std::vector<FabricShape2D*> shapes;
    library.GetSelectedOfType(39, shapes);
    std::vector<Fabric*> fabrics;
    Library::CollectFabricsOfShapes(shapes, fabrics);
    FabricLibrary list;
    // The list only borrows the fabrics. It is a local that goes away at the end of this function,
    // while the shapes go on using them.
    list.SetOwnsElements(false);
    for (Fabric* fabric : fabrics)
        list.push_back(fabric);
    list.ResetFabrics();
}

void QtView2D::OnDeletePattern()
{
    // The Delete and Backspace keys also come here. In any application mode other than these two
    // nothing is deleted, yet the locks are still tidied below.
    const int mode = Library::Instance().GetApplicationMode();
    if ((mode == kAnimationMode || mode == kSimulationMode) && GetEditor() != nullptr) {
        GetEditor()->DeleteSelection();
        RequestRedraw();
    }
    ClearUnusedLocks();
}

void QtView2D::OnSplitLineByPopupMenu()
{
    if (GetEditor() == nullptr)
        return;
    Shape2D* shape = GetEditor()->GetPickedShape();
    if (shape != nullptr && shape->GetPickedLine() != nullptr) {
        // Remembered so that the tool in use before the menu opened comes back after the split.
        const int mode = GetEditor()->GetEditMode();
        // The add-point tool clears the pick; the menu's shape is kept.
        GetEditor()->SetEditMode(PatternEditor::ModeAddPoint);
        GetEditor()->SetPickedShape(shape);
        // Returns nothing, so a cancelled prompt passes through the same clean-up as a finished
        // split.
        SplitPickedLineWithPrompt(shape);
        // A split point left in the shape would otherwise still be there for the next split.
        shape->GetSplitPositions().clear();
        GetEditor()->SetEditMode(mode);
    }
    // Runs even when no line was picked, so the menu command leaves no half-finished operation
    // behind.
    GetEditor()->StartOverOperation();
    RequestRedraw();
}
