/*
 * Checks the small state holders behind undo: selection snapshots, child-list deposits,
 * exchangeable spans between two lines, and the selection record built from such snapshots. The
 * tests share a pattern: build a little model, take or construct a snapshot, change the model,
 * restore, and compare. Selections and child trees are flattened to short strings first, so that
 * one comparison covers a whole shape or tree. Models on the stack are linked into lists by raw
 * pointer, and several also into the global Library, so each such test unlinks them again before
 * they die.
 */
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer.h"
#include "Core/ModelTestSupport.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Undo/HierarchyDeposit.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/ParametricLine.h"
#include "PatternEditor/Undo/ParametricLineForUndo.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// A closed outline of four corners whose second and third lines are curves
// of two control points each: straight, curve, curve, straight.
std::unique_ptr<Shape2D> NewSnapshotCurvedShape()
{
    // The second list gives one kind per position: the four 0 entries are the corners and each
    // pair of 2s holds the control points of the curve between its neighbours. So (12,5) and
    // (14,5) bend the line from (10,0) to (20,0), and eight positions make only four points.
    return std::make_unique<Shape2D>(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(12, 5), vec2(14, 5), vec2(20, 0),
                                                       vec2(25, 5), vec2(26, 8), vec2(30, 20)},
                                     std::vector<int32_t>{0, 0, 2, 2, 0, 2, 2, 0}, nullptr, true, false);
}

void SelectEverything(Shape2D& shape)
{
    for (Point* point : shape.GetPoints())
        point->m_Selected = true;
    for (Line* line : shape.GetLines()) {
        line->m_Selected = true;
        for (Point* control : line->m_ControlPointList)
            control->m_Selected = true;
    }
}

std::string SnapshotBits(const Shape2D& shape)
{
    std::string bits;
    for (const Point* point : shape.GetPoints())
        bits += point->m_Selected ? '1' : '0';
    bits += '|';
    for (const Line* line : shape.GetLines()) {
        bits += line->m_Selected ? '1' : '0';
        if (!line->m_ControlPointList.empty()) {
            bits += '(';
            for (const Point* control : line->m_ControlPointList)
                bits += control->m_Selected ? '1' : '0';
            bits += ')';
        }
    }
    return bits;
}

TEST(SelectionSnapshotTest, RestoreSetsExactlyTheStoredBits)
{
    const auto shape = NewSnapshotCurvedShape();
    ASSERT_EQ(shape->GetPoints().size(), 4u);
    ASSERT_EQ(shape->GetLines().size(), 4u);
    ASSERT_FALSE(shape->GetLines()[0]->IsCurve());
    ASSERT_TRUE(shape->GetLines()[1]->IsCurve());
    ASSERT_TRUE(shape->GetLines()[2]->IsCurve());
    // Starting with everything selected means that each 0 in the expected string has to come from
    // Restore clearing a bit, not from a bit that was never set.
    SelectEverything(*shape);

    // The first control-point entry belongs to the first curve, line 1.
    const ElementSelectionState state(shape.get(), {true, false, false, true}, {false, true, false, false},
                                      {{true, false}, {false, true}}, {});
    state.Restore();
    EXPECT_EQ(SnapshotBits(*shape), "1001|01(10)0(01)0");
}

TEST(SelectionSnapshotTest, RestoreGivesAPatternItsVerticesAndClearsItsPins)
{
    Pattern pattern(Tandrel::Test::Square(0, 0, 10));
    auto* pin = new Pin(0.0f, 2, 9, 0);
    pattern.GetPins().push_back(pin);
    pin->Select();
    pattern.GetSelected3DVertices() = {1, 2};

    // The stored vertices 3 and 7 must replace the 1 and 2 set above, not join them. The pin is
    // selected beforehand and is no part of the stored state, so Restore has to deselect it.
    const ElementSelectionState state(&pattern, {false, true, false, false}, {false, false, false, false}, {}, {3, 7});
    state.Restore();
    EXPECT_EQ(pattern.GetSelected3DVertices(), (std::set<uint32_t>{3, 7}));
    EXPECT_FALSE(pin->IsSelected());
    EXPECT_TRUE(pattern.GetPoints()[1]->m_Selected);
    // The pattern keeps a bare pointer to the pin, so the list is emptied before the pin is
    // deleted and the pattern goes out of scope.
    pattern.GetPins().clear();
    delete pin;
}

TEST(SelectionSnapshotTest, RestoreSkipsGoneElementsAndPinsWithoutCloth)
{
    // A precondition on the global Library: a controller left behind by another test would give
    // the pin a cloth to be looked up in, and the case below would no longer be the one meant.
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    Tandrel::Test::AssertionRecorder recorder;
    Pin pin(0.0f, 1, 4, 0);
    ElementSelectionState(&pin).Restore();
    EXPECT_FALSE(pin.IsSelected());

    auto* gone = new Pin(0.0f, 1, 4, 0);
    // The snapshot is taken while the pin lives and restored after its deletion, so Restore has to
    // notice that the element is gone without reading it, and without raising an assertion.
    const ElementSelectionState goneState(gone);
    delete gone;
    goneState.Restore();

    Transformer node;
    ElementSelectionState(&node).Restore();
    EXPECT_TRUE(node.IsSelected());
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(SelectionSnapshotTest, APinSnapshotSelectsEveryPinLinkedToIt)
{
    Library& library = Library::Instance();
    auto* cloth = new ClothController();
    library.AddController(cloth);
    Pattern pattern(Tandrel::Test::Square(0, 0, 10));
    Pin onPattern(0.0f, 1, 7, 0);
    Pin onLine(0.5f, 2, 7, 0);
    Pin other(0.0f, 3, 8, 0);
    pattern.GetPins().push_back(&onPattern);
    pattern.GetPins().push_back(&other);
    pattern.GetLines()[2]->m_PinList.push_back(&onLine);
    cloth->GetPatterns().push_back(&pattern);

    ElementSelectionState(&onPattern).Restore();
    EXPECT_TRUE(onPattern.IsSelected());
    EXPECT_TRUE(onLine.IsSelected());
    EXPECT_FALSE(other.IsSelected());

    // Pattern and pins are locals, so every list pointing at them is emptied while they still
    // exist. Removing the controller restores the state that the test without a cloth asserts at
    // its start.
    cloth->GetPatterns().clear();
    pattern.GetPins().clear();
    pattern.GetLines()[2]->m_PinList.clear();
    library.RemoveController(cloth);
}

// ---- Hierarchy deposits -----------------------------------------------------------

struct SnapshotTree {
    Transformer root;
    Transformer a;
    Transformer b;
    Transformer c;
    Transformer grandChild;
    // Builds root with children a and b, and grandChild under a. The node c stays outside, ready
    // to be added as a newcomer.
    SnapshotTree()
    {
        root.AddChild(&a);
        root.AddChild(&b);
        a.AddChild(&grandChild);
    }
    // The nodes are members, not heap objects, and are destroyed one after another once this body
    // ends. Emptying the child lists first leaves no node holding a pointer to one already
    // destroyed.
    ~SnapshotTree()
    {
        for (Transformer* node : {&root, &a, &b, &c, &grandChild})
            node->GetChildren().clear();
    }
};

// Writes each child's letter followed by its own children in parentheses; the starting node itself
// gets no letter. An exclamation mark shows a child whose parent pointer disagrees with the list
// it is in, so comparing strings checks both directions of the link.
std::string SnapshotShape(const Transformer& node, const SnapshotTree& tree)
{
    const auto name = [&tree](const Transformer* n) {
        return n == &tree.a ? "a" : n == &tree.b ? "b" : n == &tree.c ? "c" : n == &tree.grandChild ? "g" : "?";
    };
    std::string text = "(";
    for (const Transformer* child : node.GetChildren()) {
        text += name(child);
        if (child->GetParent() != &node)
            text += "!";
        text += SnapshotShape(*child, tree);
    }
    return text + ")";
}

TEST(HierarchyDepositTest, RestoresTheRecordedChildrenOnceOrTwice)
{
    SnapshotTree tree;
    const HierarchyDeposit deposit(&tree.root);
    const std::string recorded = SnapshotShape(tree.root, tree);
    EXPECT_EQ(recorded, "(a(g())b())");

    tree.root.RemoveChild(&tree.a);
    tree.root.AddChild(&tree.c);
    // Moving the grandchild below b disturbs a level under the recorded root. The comparison
    // therefore also requires a to have its child back and b to be empty again.
    tree.b.AddChild(&tree.grandChild);
    deposit.Restore();
    EXPECT_EQ(SnapshotShape(tree.root, tree), recorded);
    deposit.Restore();
    EXPECT_EQ(SnapshotShape(tree.root, tree), recorded);

    // A deposit taken of a childless node must empty the list again, so a recorded empty list
    // counts as a state and not as nothing to do.
    const HierarchyDeposit leaf(&tree.c);
    tree.c.AddChild(&tree.b);
    leaf.Restore();
    EXPECT_TRUE(tree.c.GetChildren().empty());
}

TEST(ParametricLineForUndoTest, ExchangingTwiceChangesNothing)
{
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    ParametricLine span;
    span.m_pStartLine = shape.GetLines()[0];
    span.m_pEndLine = shape.GetLines()[1];
    span.m_StartT = 0.25f;
    span.m_EndT = 0.5f;
    ParametricLineForUndo stored(&span);
    span.m_pEndLine = shape.GetLines()[2];
    span.m_EndT = 0.75f;

    stored.Exchange();
    EXPECT_EQ(span.m_pEndLine, shape.GetLines()[1]);
    EXPECT_EQ(span.m_EndT, 0.5f);
    EXPECT_EQ(stored.endLine, shape.GetLines()[2]);
    stored.Exchange();
    EXPECT_EQ(span.m_pStartLine, shape.GetLines()[0]);
    EXPECT_EQ(span.m_pEndLine, shape.GetLines()[2]);
    EXPECT_EQ(span.m_StartT, 0.25f);
    EXPECT_EQ(span.m_EndT, 0.75f);
    EXPECT_EQ(stored.endLine, shape.GetLines()[1]);
    EXPECT_EQ(stored.endT, 0.5f);
}

// ---- The selection record -----------------------------------------------------------

// Two shapes under the document's scene root; the edit picks a point of one.
class SelectionLawScene : public Tandrel::Test::RecordLawScene {
public:
    SelectionLawScene()
    {
        for (Shape2D* shape : {m_first.get(), m_second.get()})
            Library::Instance().GetSceneRoot().AddChild(shape);
        m_first->GetLines()[1]->m_Selected = true;
    }
    // Runs before the unique pointers free the shapes, so the global scene root never keeps a
    // pointer to a freed child.
    ~SelectionLawScene() override
    {
        for (Shape2D* shape : {m_first.get(), m_second.get()})
            Library::Instance().GetSceneRoot().RemoveChild(shape);
    }
    std::string State() const override { return SnapshotBits(*m_first) + " " + SnapshotBits(*m_second); }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        std::vector<ElementSelectionState> before;
        Library::Instance().CollectSelectionStates(before);
        Library::Instance().UnselectAll();
        m_second->GetPoints()[2]->m_Selected = true;
        std::vector<ElementSelectionState> after;
        Library::Instance().CollectSelectionStates(after);
        return new UnReSelection(&editor, before, after);
    }

private:
    std::unique_ptr<Shape2D> m_first = NewSnapshotCurvedShape();
    std::unique_ptr<Shape2D> m_second = std::make_unique<Shape2D>(Tandrel::Test::Square(50, 0, 10), nullptr, true, false);
};

TEST(UnReSelectionTest, KeepsTheRecordLaw)
{
    Tandrel::Test::CheckRecordLaw({"selection", [](PatternEditor&) { return std::make_unique<SelectionLawScene>(); }});
}

}  // namespace
}  // namespace Tandrel
