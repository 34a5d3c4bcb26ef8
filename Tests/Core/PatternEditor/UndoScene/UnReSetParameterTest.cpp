/*
 * Checks the records that hold one old and one new value per object and write them through a
 * getter and a setter given by the caller. Each edit changes the model first; the record is then
 * built with the old values and reads the new ones through the getter. Three scenes run such
 * records through the shared record law. The other tests call a record directly to check its
 * stored values, how ApplyUpdateLevel raises the pending level of the elements concerned, and what
 * happens with missing values or deleted objects.
 */
#include "Ingredient/PatternList.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "PatternEditor/UndoScene/UnReSetPatternListParameter.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using PatternFloatRecord = UnReSetParameter<Pattern, float>;

float SetParameterWeft(Pattern& pattern)
{
    return pattern.GetShrinkageWeft();
}

void SetParameterSetWeft(Pattern& pattern, float value)
{
    pattern.SetShrinkageWeft(value);
}

// Three patterns whose weft shrinkage an edit sets to one value.
class SetParameterWeftScene : public Tandrel::Test::RecordLawScene {
public:
    SetParameterWeftScene()
    {
        const float values[] = {1.0f, 0.9f, 0.8f};
        for (int i = 0; i < 3; ++i) {
            m_patterns.push_back(std::make_unique<Pattern>(Tandrel::Test::Square(20.0f * static_cast<float>(i), 0, 10)));
            m_patterns.back()->SetShrinkageWeft(values[i]);
        }
    }
    std::string State() const override
    {
        std::string text;
        for (const auto& pattern : m_patterns)
            text += std::to_string(pattern->GetShrinkageWeft()) + " ";
        return text;
    }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        std::vector<Pattern*> objects;
        std::vector<float> before;
        for (const auto& pattern : m_patterns) {
            objects.push_back(pattern.get());
            // The old value has to be read before the setter on the next line overwrites it. Both
            // vectors grow together, so before[i] belongs to objects[i].
            before.push_back(pattern->GetShrinkageWeft());
            pattern->SetShrinkageWeft(0.7f);
        }
        return new PatternFloatRecord(&editor, objects, before, SetParameterWeft, SetParameterSetWeft, 0);
    }

private:
    std::vector<std::unique_ptr<Pattern>> m_patterns;
};

// The per-line elastic flags of a shape's selected lines.
class SetParameterElasticScene : public Tandrel::Test::RecordLawScene {
public:
    SetParameterElasticScene()
    {
        m_shape->GetLines()[0]->m_Selected = true;
        m_shape->GetLines()[2]->m_Selected = true;
        m_shape->SetSelectedLinesElastic(false);
        m_shape->GetLines()[2]->m_Selected = false;
        m_shape->SetSelectedLinesElastic(true);
        m_shape->GetLines()[2]->m_Selected = true;
    }
    std::string State() const override
    {
        // The flags cover the selected lines alone, so the selection has to stay as it is between
        // the edit, the undo and the redo for each flag to meet its own line.
        std::vector<bool> flags;
        m_shape->GetSelectedLinesElastic(flags);
        std::string text;
        for (const bool flag : flags)
            text += flag ? '1' : '0';
        return text;
    }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        std::vector<bool> before;
        m_shape->GetSelectedLinesElastic(before);
        m_shape->SetSelectedLinesElastic(false);
        // The value of one object is a whole vector of flags, so the list of old values has a
        // single entry for the single shape. The lambda turns the getter's output parameter into a
        // returned value.
        return new UnReSetParameter<Shape2D, std::vector<bool>>(
            &editor, {m_shape.get()}, {before},
            [](Shape2D& shape) {
                std::vector<bool> flags;
                shape.GetSelectedLinesElastic(flags);
                return flags;
            },
            &Shape2D::SetSelectedLinesElasticValues, 0);
    }

private:
    std::unique_ptr<Shape2D> m_shape = std::make_unique<Shape2D>(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
};

// Two pattern groups edited as lists: the getter reads a group's first
// arrangement type, the setter gives every pattern of the group one.
class SetParameterListScene : public Tandrel::Test::RecordLawScene {
public:
    // The groups have two patterns and one, so a setter that reached just the front of a list
    // would leave m_b behind.
    SetParameterListScene()
    {
        m_first.push_back(&m_a);
        m_first.push_back(&m_b);
        m_second.push_back(&m_c);
    }
    std::string State() const override
    {
        return std::to_string(m_a.GetArrangementType()) + std::to_string(m_b.GetArrangementType()) +
               std::to_string(m_c.GetArrangementType());
    }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        const auto get = [](PatternList& list) { return list.front()->GetArrangementType(); };
        const auto set = [](PatternList& list, int type) {
            for (Pattern* pattern : list)
                pattern->SetArrangementType(type);
        };
        // One value stands for a whole group, so the undo gives m_a and m_b the same type. That
        // restores the state because both are built alike and start with equal types.
        std::vector<int> before{get(m_first), get(m_second)};
        set(m_first, 0);
        set(m_second, 0);
        return new UnReSetPatternListParameter<int>(&editor, {m_first, m_second}, before, get, set);
    }

private:
    Pattern m_a{Tandrel::Test::Square(0, 0, 10)};
    Pattern m_b{Tandrel::Test::Square(20, 0, 10)};
    Pattern m_c{Tandrel::Test::Square(40, 0, 10)};
    PatternList m_first;
    PatternList m_second;
};

TEST(UnReSetParameterTest, KeepsTheRecordLaw)
{
    const Tandrel::Test::RecordLawCase cases[] = {
        {"weft of three patterns", [](PatternEditor&) { return std::make_unique<SetParameterWeftScene>(); }},
        {"elastic flags per line", [](PatternEditor&) { return std::make_unique<SetParameterElasticScene>(); }},
        {"pattern lists", [](PatternEditor&) { return std::make_unique<SetParameterListScene>(); }},
    };
    // Each case holds a factory rather than a scene, so the check can build a fresh scene whenever
    // it needs one.
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

TEST(UnReSetParameterTest, UndoThenRedoLeavesTheRecordAsBuilt)
{
    PatternEditor editor;
    Pattern first(Tandrel::Test::Square(0, 0, 10));
    Pattern second(Tandrel::Test::Square(20, 0, 10));
    first.SetShrinkageWeft(0.9f);
    second.SetShrinkageWeft(0.8f);
    std::vector<float> before{0.9f, 0.8f};
    first.SetShrinkageWeft(0.5f);
    second.SetShrinkageWeft(0.5f);
    // The constructor reads the current values through the getter, so it must run after the edit:
    // the record then holds 0.9 and 0.8 as old values and 0.5 twice as new ones.
    auto* record = new PatternFloatRecord(&editor, {&first, &second}, before, SetParameterWeft, SetParameterSetWeft);
    editor.PushUndo(record);
    EXPECT_EQ(record->GetValues(), before);
    EXPECT_EQ(record->GetCurrentValues(), (std::vector<float>{0.5f, 0.5f}));

    // A change made without a record is overwritten by the stored value.
    second.SetShrinkageWeft(0.6f);
    editor.Undo();
    EXPECT_FLOAT_EQ(first.GetShrinkageWeft(), 0.9f);
    EXPECT_FLOAT_EQ(second.GetShrinkageWeft(), 0.8f);
    editor.Redo();
    EXPECT_FLOAT_EQ(second.GetShrinkageWeft(), 0.5f);
    // Undo and redo leave both lists in place instead of swapping them, so GetValues still returns
    // the old values after a full round.
    EXPECT_EQ(record->GetValues(), before);
    EXPECT_EQ(record->GetCurrentValues(), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_TRUE(record->RefreshesPanels());
}

// ApplyUpdateLevel returns the record's own level and raises the pending level of elements by the
// kind of the first object. The pending levels carry over from one block to the next, so the order
// of the steps matters.
TEST(UnReSetParameterTest, LevelsRaiseOnlyWhatTheFirstObjectSelects)
{
    PatternEditor editor;
    Pattern pattern(Tandrel::Test::Square(0, 0, 10));
    Shape2D shape(Tandrel::Test::Square(20, 0, 10), nullptr, true, false);
    const auto resolution = [](Pattern& p) { return p.GetMeshResolution(); };
    const auto setResolution = [](Pattern& p, float v) { p.SetMeshResolution(v); };

    // A particle-distance change recreates the cloth; a shrinkage one asks
    // for nothing.
    PatternFloatRecord distance(&editor, {&pattern}, {20.0f}, resolution, setResolution, 7);
    EXPECT_EQ(distance.GetUpdateLevel(), 7);
    EXPECT_EQ(distance.ApplyUpdateLevel(), 7);
    EXPECT_EQ(pattern.m_pendingUpdateLevel, 7);
    // Cleared by hand, since the 7 left by the first record would hide whether the level 0 record
    // raised anything.
    pattern.m_pendingUpdateLevel = 0;
    PatternFloatRecord weft(&editor, {&pattern}, {1.0f}, SetParameterWeft, SetParameterSetWeft, 0);
    EXPECT_EQ(weft.ApplyUpdateLevel(), 0);
    EXPECT_EQ(pattern.m_pendingUpdateLevel, 0);

    const auto fold = [](Shape2D& s) { return s.IsFoldRendering(); };
    const auto setFold = [](Shape2D& s, bool v) { s.SetFoldRendering(v); };
    using ShapeBoolRecord = UnReSetParameter<Shape2D, bool>;
    // With a pattern in front, the pattern rises from 0 to 4 and the plain shape behind it stays
    // at 0.
    ShapeBoolRecord ledByPattern(&editor, {&pattern, &shape}, {true, true}, fold, setFold, 4);
    EXPECT_EQ(ledByPattern.ApplyUpdateLevel(), 4);
    EXPECT_EQ(pattern.m_pendingUpdateLevel, 4);
    EXPECT_EQ(shape.m_pendingUpdateLevel, 0);
    // With a plain shape in front nothing is raised, not even the pattern behind it: it keeps the
    // 4 from the record before instead of going to 6. The returned level is 6 all the same.
    ShapeBoolRecord ledByShape(&editor, {&shape, &pattern}, {true, true}, fold, setFold, 6);
    EXPECT_EQ(ledByShape.ApplyUpdateLevel(), 6);
    EXPECT_EQ(pattern.m_pendingUpdateLevel, 4);
    EXPECT_EQ(shape.m_pendingUpdateLevel, 0);

    // Levels never go down.
    pattern.m_pendingUpdateLevel = 7;
    // The result is the record's level 4, not the pending 7, which stays because it is higher.
    EXPECT_EQ(ledByPattern.ApplyUpdateLevel(), 4);
    EXPECT_EQ(pattern.m_pendingUpdateLevel, 7);
}

// The record's object is the stitch, but the pending level belongs to a shape, so it is found
// through the shape pointer of the stitch's span.
TEST(UnReSetParameterTest, AnOutlineStitchRecordRaisesTheShapeUnderItsSpan)
{
    PatternEditor editor;
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    OuterLineStitchShape2D stitch;
    stitch.GetSpan().m_pShape = &shape;
    // The whole property is the value: the getter copies it out and the setter assigns it back, so
    // its settings travel together.
    const auto get = [](StitchProperty& s) { return s; };
    const auto set = [](StitchProperty& s, StitchProperty v) { s = v; };
    UnReSetParameter<StitchProperty, StitchProperty> record(&editor, {&stitch}, {StitchProperty()}, get, set, 5);
    EXPECT_EQ(record.ApplyUpdateLevel(), 5);
    EXPECT_EQ(shape.m_pendingUpdateLevel, 5);
    // Cuts the link before the stitch and the shape go out of scope.
    stitch.GetSpan().m_pShape = nullptr;
}

TEST(UnReSetParameterTest, ASeamTopstitchRecordRaisesTheShapesOnBothSidesOfTheSeam)
{
    PatternEditor editor;
    Shape2D left(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    Shape2D right(Tandrel::Test::Square(20, 0, 10), nullptr, true, false);
    Shape2D elsewhere(Tandrel::Test::Square(40, 0, 10), nullptr, true, false);
    SeamLineStitchShape2DPair first;
    SeamLineStitchShape2DPair second;
    // The two seams join the same shapes with the sides exchanged, so each shape is met once on
    // side 0 and once on side 1.
    first.GetSide(0).GetSpan().m_pShape = &left;
    first.GetSide(1).GetSpan().m_pShape = &right;
    second.GetSide(0).GetSpan().m_pShape = &right;
    second.GetSide(1).GetSpan().m_pShape = &left;
    // Starts above the record's level 5: left rises from 0 to 5, right keeps its 7, and the shape
    // in neither seam stays at 0.
    right.m_pendingUpdateLevel = 7;
    const auto get = [](StitchProperty& s) { return s; };
    const auto set = [](StitchProperty& s, StitchProperty v) { s = v; };
    UnReSetParameter<StitchProperty, StitchProperty> record(&editor, {&first, &second},
                                                           {StitchProperty(), StitchProperty()}, get, set, 5);
    EXPECT_EQ(record.ApplyUpdateLevel(), 5);
    EXPECT_EQ(left.m_pendingUpdateLevel, 5);
    EXPECT_EQ(right.m_pendingUpdateLevel, 7);
    EXPECT_EQ(elsewhere.m_pendingUpdateLevel, 0);
    for (SeamLineStitchShape2DPair* pair : {&first, &second}) {
        pair->GetSide(0).GetSpan().m_pShape = nullptr;
        pair->GetSide(1).GetSpan().m_pShape = nullptr;
    }
}

TEST(UnReSetParameterTest, CreatorFaultsFailTheAssertion)
{
    PatternEditor editor;
    Pattern pattern(Tandrel::Test::Square(0, 0, 10));
    pattern.SetShrinkageWeft(0.5f);
    {
        // The recorder counts failed assertions, and its own block keeps the count of this case
        // apart from the next.
        Tandrel::Test::AssertionRecorder recorder;
        PatternFloatRecord empty(&editor, {}, {}, SetParameterWeft, SetParameterSetWeft, 0);
        EXPECT_EQ(empty.ApplyUpdateLevel(), 0);
        EXPECT_EQ(recorder.AssertionCount(), 1);
    }
    {
        // Fewer values than objects: the record only exchanges the flag.
        Tandrel::Test::AssertionRecorder recorder;
        // The record takes the flag as it is at construction. Built with the flag on and undone
        // with it off, it must turn the flag on again, while the pattern keeps its 0.5 for want of
        // a stored value.
        editor.SetSyncOn(true);
        PatternFloatRecord shortValues(&editor, {&pattern}, {}, SetParameterWeft, SetParameterSetWeft, 0);
        editor.SetSyncOn(false);
        EXPECT_EQ(recorder.AssertionCount(), 1);
        shortValues.Undo(&editor);
        EXPECT_TRUE(editor.IsSyncOn());
        EXPECT_FLOAT_EQ(pattern.GetShrinkageWeft(), 0.5f);
    }
}

// The deleted pattern comes first in the list. The one left must still get 0.8, the value at its
// own place, and not the 0.9 of the missing one. Its pending level also rises to 6, so losing the
// first object does not stop the update.
TEST(UnReSetParameterTest, SkipsElementsThatAreGone)
{
    PatternEditor editor;
    Pattern kept(Tandrel::Test::Square(0, 0, 10));
    auto* gone = new Pattern(Tandrel::Test::Square(20, 0, 10));
    PatternFloatRecord record(&editor, {gone, &kept}, {0.9f, 0.8f}, SetParameterWeft, SetParameterSetWeft, 6);
    delete gone;
    record.Undo(&editor);
    EXPECT_FLOAT_EQ(kept.GetShrinkageWeft(), 0.8f);
    EXPECT_EQ(record.ApplyUpdateLevel(), 6);
    EXPECT_EQ(kept.m_pendingUpdateLevel, 6);
}

// The constructor takes no level argument: the record reports 0, and applying it leaves the listed
// pattern's pending level at 0.
TEST(UnReSetParameterTest, APatternListRecordAsksForNoRebuild)
{
    PatternEditor editor;
    Pattern pattern(Tandrel::Test::Square(0, 0, 10));
    PatternList list;
    list.push_back(&pattern);
    const auto get = [](PatternList& l) { return l.front()->GetArrangementType(); };
    const auto set = [](PatternList& l, int v) { l.front()->SetArrangementType(v); };
    UnReSetPatternListParameter<int> record(&editor, {list}, {3}, get, set);
    EXPECT_EQ(record.GetUpdateLevel(), 0);
    EXPECT_EQ(record.ApplyUpdateLevel(), 0);
    EXPECT_EQ(pattern.m_pendingUpdateLevel, 0);
}

}  // namespace
}  // namespace Tandrel
