// The pattern window's curve-point tool: points it inserts on a line go
// back and forth with undo and redo, and the line's own control list is
// what comes back.
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Undo/UnReAddCubicControlPoint.h"
#include "Core/PatternMouseGarment.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::PatternMouseGarment;

std::vector<Point*> CurvePointControls(const Line& line)
{
    return {line.m_ControlPointList.begin(), line.m_ControlPointList.end()};
}

TEST(PatternEditorCurvePoint, UndoAndRedoOfInsertionsRestoreTheControlPoints)
{
    PatternMouseGarment garment;
    Pattern& square = garment.PlaceSquare(0, 0, 100);
    Line* bottom = square.GetLines()[0];
    Point* start = bottom->m_pStartPoint;
    Point* end = bottom->m_pEndPoint;
    garment.editor.SetEditMode(PatternEditor::ModeEditCurvePoint);

    garment.driver.Click(garment.At(30, 0));
    ASSERT_EQ(garment.StackSize(), 1u);
    ASSERT_NE(garment.TopAs<UnReAddCubicControlPoint>(), nullptr);
    const std::vector<Point*> afterFirst = CurvePointControls(*bottom);
    ASSERT_EQ(afterFirst.size(), 1u);
    EXPECT_EQ(bottom->m_CurveType, kCurveSpline);

    // The second insertion is recorded over a line that already has a
    // control point: its end points must not join the recorded list.
    garment.driver.Click(garment.At(70, 0));
    ASSERT_EQ(garment.StackSize(), 2u);
    const std::vector<Point*> afterSecond = CurvePointControls(*bottom);
    ASSERT_EQ(afterSecond.size(), 2u);

    garment.editor.Undo();
    EXPECT_EQ(CurvePointControls(*bottom), afterFirst);
    EXPECT_EQ(bottom->m_pStartPoint, start);
    EXPECT_EQ(bottom->m_pEndPoint, end);
    garment.editor.Undo();
    EXPECT_TRUE(bottom->m_ControlPointList.empty());
    EXPECT_EQ(bottom->m_CurveType, kCurveStraight);

    garment.editor.Redo();
    EXPECT_EQ(CurvePointControls(*bottom), afterFirst);
    EXPECT_EQ(bottom->m_CurveType, kCurveSpline);
    garment.editor.Redo();
    EXPECT_EQ(CurvePointControls(*bottom), afterSecond);
    EXPECT_EQ(bottom->m_pStartPoint, start);
    EXPECT_EQ(bottom->m_pEndPoint, end);
}

}  // namespace
}  // namespace Tandrel
