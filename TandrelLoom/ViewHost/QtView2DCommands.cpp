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

#include <QAction>

using namespace Tandrel;

bool QtView2D::IsChecked(const char* name) const
{
    const QAction* action = m_window != nullptr ? m_window->FindAction(QString::fromLatin1(name)) : nullptr;
    return action != nullptr && action->isChecked();
}

void QtView2D::ChooseTool(const char* actionName, int editMode, bool setsApplicationMode)
{
    if (m_Editor == nullptr || !IsChecked(actionName))
        return;
    m_Editor->SetEditMode(editMode);
    if (setsApplicationMode)
        Library::Instance().SetApplicationMode(kSimulationMode);
    RedrawBoth();
}

void QtView2D::SetDisplayFlag(const char* actionName, uint32_t flag)
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetDisplayBit(flag, IsChecked(actionName));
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
    if (m_Editor == nullptr || !IsChecked("action_EditTexture"))
        return;
    m_Editor->SetInnerShapeLock(true);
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
    ChooseTool("action_Insert_Memo", PatternEditor::ModeInsertMemo, false);
}

void QtView2D::OnEditCurvePoint()
{
    ChooseTool("action_Edit_Curve_Point", PatternEditor::ModeEditCurvePoint, true);
}

void QtView2D::OnEditGrainLine()
{
    QAction* action = m_window != nullptr ? m_window->FindAction(QStringLiteral("action_EditGrainLine")) : nullptr;
    if (!trAssert(action != nullptr, __FILE__, __LINE__) || m_Editor == nullptr)
        return;
    // The grain-line tool is not switched off by its own button.
    if (!action->isChecked()) {
        action->setChecked(true);
        return;
    }
    m_Editor->SetEditMode(PatternEditor::ModeEditGrainLine);
    Library::Instance().SetApplicationMode(kSimulationMode);
    RequestRedraw();
}

// --- display options ---

void QtView2D::OnShowLineLength()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowLineLength(IsChecked("action_ShowLineLength"));
    RequestRedraw();
}

void QtView2D::OnShowSeamLineLength()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowSeamLineLength(IsChecked("actionShow_Seam_Line_Length"));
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
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowSeamLines(IsChecked("action_Show2DSeamLine"));
    RequestRedraw();
}

void QtView2D::OnShowPickedPoint()
{
    SetDisplayFlag("actionShow_PickedPoint", PatternEditor::kShowPickingPoints);
}

void QtView2D::OnViewGrid()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetGridVisible(IsChecked("action_ViewGrid"));
    RequestRedraw();
}

void QtView2D::OnActivateGrid()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetGridActive(IsChecked("action_ActivateGrid"));
    RequestRedraw();
}

void QtView2D::OnActivateSnapping()
{
    if (m_Editor == nullptr)
        return;
    // The menu only switches snapping; the press builds the snap target.
    m_Editor->Editor2D::SetSnappingActive(IsChecked("action_ActivateSnapping"));
    RequestRedraw();
}

void QtView2D::OnShowPatternName()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowPatternNames(IsChecked("actionShow_Pattern_Name"));
    RequestRedraw();
}

void QtView2D::OnViewDummyShape()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowBaseLines(IsChecked("actionShow_Base_Line"));
    RequestRedraw();
}

void QtView2D::OnShowMemo()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowMemos(IsChecked("action_2D_Show_Memo"));
    RequestRedraw();
}

void QtView2D::OnShowStitchLines()
{
    if (m_Editor == nullptr)
        return;
    m_Editor->SetShowStitchLines(IsChecked("actionShow_Stitch_Lines"));
    RequestRedraw();
}

void QtView2D::OnShowGrainLine()
{
    QAction* action = m_window != nullptr ? m_window->FindAction(QStringLiteral("actionShow_GrainLine")) : nullptr;
    if (!trAssert(action != nullptr, __FILE__, __LINE__) || m_Editor == nullptr)
        return;
    // Grain lines stay visible while the grain-line tool is active.
    if (m_Editor->GetEditMode() == PatternEditor::ModeEditGrainLine) {
        if (!action->isChecked())
            action->setChecked(true);
        return;
    }
    m_Editor->SetDisplayBit(PatternEditor::kShowGrainLines, action->isChecked());
    RequestRedraw();
}

// --- one-shot edits ---

void QtView2D::OnReflectLr()
{
    m_Editor->ScaleSelection(10, vec2(-1.0f, 1.0f));
    RequestRedraw();
}

void QtView2D::OnReflectUd()
{
    m_Editor->ScaleSelection(10, vec2(1.0f, -1.0f));
    RequestRedraw();
}

void QtView2D::OnFlipTextureHorizontally()
{
    m_Editor->FlipTexture(1);
    RequestRedraw();
}

void QtView2D::OnFlipTextureVertically()
{
    m_Editor->FlipTexture(0);
    RequestRedraw();
}

void QtView2D::OnTurnLeftIn90()
{
    m_Editor->RotateSelection(90.0f);
    RequestRedraw();
}

void QtView2D::OnTurnRightIn90()
{
    m_Editor->RotateSelection(-90.0f);
    RequestRedraw();
}

void QtView2D::OnDeleteTexture()
{
    RedrawBoth();
}

void QtView2D::OnConvertToCurvePoint()
{
    m_Editor->ConvertPoint();
    RequestRedraw();
}

void QtView2D::OnConvertToSegmentPoint()
{
    m_Editor->ConvertPoint();
    RequestRedraw();
}

void QtView2D::OnPatternFitScreen()
{
    m_Editor->ZoomToAllPatterns();
    RequestRedraw();
}

void QtView2D::OnSelectedPatternFitScreen()
{
    m_Editor->ZoomToSelected();
    RequestRedraw();
}

void QtView2D::OnZoomToSelected()
{
    m_Editor->ZoomToSelected();
}

void QtView2D::OnPatterneditorProperty()
{
    Library::Instance().UnselectAll();
    m_Editor->Select();
    if (m_MainFrame != nullptr)
        m_MainFrame->SelectInSceneTree(m_Editor);
}

void QtView2D::OnReverseSeamLine()
{
    m_Editor->ReverseSelectedSeamLines();
    RequestRedraw();
}

void QtView2D::OnUnfold()
{
    m_Editor->UnfoldShape(nullptr, nullptr, true);
    RequestRedraw();
}

void QtView2D::OnCopyAsInnerShapeFromShapeAndPattern()
{
    RequestRedraw();
}

void QtView2D::OnCopyAsPatternFromShapeAndPattern()
{
    RequestRedraw();
}

void QtView2D::OnConvertToHole()
{
    m_Editor->ConvertInternalShapes(true);
    RequestRedraw();
}

void QtView2D::OnConvertToInternalShape()
{
    m_Editor->ConvertInternalShapes(false);
    RequestRedraw();
}

void QtView2D::OnSetSubLayer()
{
    m_Editor->SetEditMode(PatternEditor::ModeSetSubLayer);
    RequestRedraw();
}

void QtView2D::OnDeleteStitchLines()
{
    m_Editor->DeleteSelectedStitchLines();
}

void QtView2D::OnDeleteStitchLine()
{
    m_Editor->DeleteStitchLinesOfPickedShape();
}

void QtView2D::OnLayerPatternCloning() {}

void QtView2D::OnCreateStitchOnSelectedShapes()
{
    m_Editor->CreateStitchOnSelectedShapes();
}

void QtView2D::OnShowSeamLine()
{
    m_Editor->ShowSelectedSeamLines(true);
}

void QtView2D::OnHideSeamLine()
{
    m_Editor->ShowSelectedSeamLines(false);
}

void QtView2D::OnShowSeam()
{
    m_Editor->ShowSelectedSeams(true);
}

void QtView2D::OnHideSeam()
{
    m_Editor->ShowSelectedSeams(false);
}

void QtView2D::OnShowSeamLineConnectedToPattern()
{
    m_Editor->ShowSeamLinesOfPickedPattern(true);
}

void QtView2D::OnHideSeamLineConnectedToPattern()
{
    m_Editor->ShowSeamLinesOfPickedPattern(false);
}

void QtView2D::OnShowAllSeamLines()
{
    m_Editor->ShowAllSeamLines();
}

void QtView2D::OnActivateSeamLine()
{
    m_Editor->ActivateSelectedSeamLines(true);
}

void QtView2D::OnDeActivateSeamLine()
{
    m_Editor->ActivateSelectedSeamLines(false);
}

void QtView2D::OnActivateAllConnectedSeamLine()
{
    m_Editor->ActivateSeamLinesOfPickedPattern(true);
}

void QtView2D::OnDeActivateAllConnectedSeamLine()
{
    m_Editor->ActivateSeamLinesOfPickedPattern(false);
}

void QtView2D::OnActivateAllSeamLinePairList()
{
    m_Editor->ActivateAllSeamLines();
}

void QtView2D::OnCreateTracePattern() {}
void QtView2D::OnCreateTraceInnerShape() {}

void QtView2D::OnDeleteBaseLine()
{
    m_Editor->DeleteSelection();
}

void QtView2D::OnDeleteAllBaseLines()
{
    m_Editor->DeleteAllBaseLines();
}

void QtView2D::OnPatternLock(bool on)
{
    m_Editor->SetPatternLock(on);
}

void QtView2D::OnInnerShapeLock(bool on)
{
    m_Editor->SetInnerShapeLock(on);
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
    if (m_Editor == nullptr)
        return;
    StopTimer();
    const QString path =
        m_window != nullptr ? m_window->GetPrompts().AskPrintTextureImage(DialogParent(), tr("Open File")) : QString();
    if (!path.isEmpty()) {
        m_Editor->SetPrintTextureImagePath(path);
        m_Editor->SetEditMode(PatternEditor::ModeInsertPrintTexture);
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
    list.SetOwnsElements(false);
    for (Fabric* fabric : fabrics)
        list.push_back(fabric);
    list.ResetFabrics();
}

void QtView2D::OnDeletePattern()
{
    const int mode = Library::Instance().GetApplicationMode();
    if ((mode == kAnimationMode || mode == kSimulationMode) && m_Editor != nullptr) {
        m_Editor->DeleteSelection();
        RequestRedraw();
    }
    ClearUnusedLocks();
}

void QtView2D::OnSplitLineByPopupMenu()
{
    if (m_Editor == nullptr)
        return;
    Shape2D* shape = m_Editor->GetPickedShape();
    if (shape != nullptr && shape->GetPickedLine() != nullptr) {
        const int mode = m_Editor->GetEditMode();
        // The add-point tool clears the pick; the menu's shape is kept.
        m_Editor->SetEditMode(PatternEditor::ModeAddPoint);
        m_Editor->SetPickedShape(shape);
        SplitPickedLineWithPrompt(shape);
        shape->GetSplitPositions().clear();
        m_Editor->SetEditMode(mode);
    }
    m_Editor->StartOverOperation();
    RequestRedraw();
}
