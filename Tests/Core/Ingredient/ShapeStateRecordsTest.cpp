#include "Core/ModelTestSupport.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/SubLayer.h"
#include "PatternEditor/Undo/UnReChangeSubLayerList.h"
#include "PatternEditor/Undo/UnReConvertToHole.h"
#include "PatternEditor/Undo/UnReShapeLockState.h"
#include "PatternEditor/Undo/UnReToggleSubLayerDirection.h"
#include "Core/Shape2DTestSupport.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

std::unique_ptr<Shape2D> NewShapeStateShape(float x)
{
    auto shape = std::make_unique<Shape2D>(Tandrel::Test::Square(x, 0, 10), nullptr, true, false);
    shape->ResetColor();
    return shape;
}

// Two internal shapes turned into holes.
class ShapeStateHoleScene : public Tandrel::Test::RecordLawScene {
public:
    std::string State() const override
    {
        std::string text;
        for (const auto& shape : m_shapes) {
            text += shape->IsHole() ? "hole " : "inner ";
            text += std::to_string(shape->GetColor().x) + " ";
        }
        return text;
    }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        for (const auto& shape : m_shapes) {
            shape->SetHole(true);
            shape->ResetColor();
        }
        return new UnReConvertToHole(&editor, {m_shapes[0].get(), m_shapes[1].get()});
    }

    std::unique_ptr<Shape2D> m_shapes[2] = {NewShapeStateShape(0), NewShapeStateShape(20)};
};

// Every shape locked, one of them locked already; the editor's word changes.
class ShapeStateLockScene : public Tandrel::Test::RecordLawScene {
public:
    explicit ShapeStateLockScene(PatternEditor& editor) : m_editor(editor)
    {
        m_shapes[0]->SetLocked(true);
        editor.SetDisplayFlags(PatternEditor::kFlagPatternCreation | PatternEditor::kFlagInnerShapeLock);
    }
    std::string State() const override
    {
        std::string text = std::to_string(m_editor.GetDisplayFlags());
        for (const auto& shape : m_shapes)
            text += shape->IsLocked() ? " locked" : " free";
        return text;
    }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        const int32_t before = editor.GetDisplayFlags();
        std::vector<bool> wasLocked;
        for (const auto& shape : m_shapes) {
            wasLocked.push_back(shape->IsLocked());
            shape->SetLocked(true);
        }
        editor.SetDisplayFlags((before | PatternEditor::kFlagPatternLock) & ~PatternEditor::kFlagPatternCreation);
        return new UnReShapeLockState(&editor, {m_shapes[0].get(), m_shapes[1].get(), m_shapes[2].get()}, wasLocked,
                                      before);
    }

private:
    PatternEditor& m_editor;
    std::unique_ptr<Shape2D> m_shapes[3] = {NewShapeStateShape(0), NewShapeStateShape(20), NewShapeStateShape(40)};
};

std::string ShapeStateSubLayers(const PatternEditor& editor)
{
    std::string text = std::to_string(editor.GetSubLayers().size()) + ":";
    for (const SubLayer& subLayer : editor.GetSubLayers())
        text += subLayer.GetDirection() ? "+" : "-";
    return text;
}

// A sub-layer added to the editor's list of one.
class ShapeStateSubLayerListScene : public Tandrel::Test::RecordLawScene {
public:
    explicit ShapeStateSubLayerListScene(PatternEditor& editor) : m_editor(editor)
    {
        editor.GetSubLayers().emplace_back(0u, 0u, false);
    }
    std::string State() const override { return ShapeStateSubLayers(m_editor); }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        std::vector<SubLayer> before = editor.GetSubLayers();
        editor.GetSubLayers().emplace_back(0u, 0u, true);
        return new UnReChangeSubLayerList(&editor, before);
    }

private:
    PatternEditor& m_editor;
};

// The second of two sub-layers turned over.
class ShapeStateToggleScene : public Tandrel::Test::RecordLawScene {
public:
    explicit ShapeStateToggleScene(PatternEditor& editor) : m_editor(editor)
    {
        editor.GetSubLayers().emplace_back(0u, 0u, true);
        editor.GetSubLayers().emplace_back(0u, 0u, true);
    }
    std::string State() const override { return ShapeStateSubLayers(m_editor); }
    UnReFunction* Edit(PatternEditor& editor) override
    {
        editor.GetSubLayers()[1].SetDirection(false);
        return new UnReToggleSubLayerDirection(&editor, 1);
    }

private:
    PatternEditor& m_editor;
};

TEST(ShapeStateRecordsTest, KeepTheRecordLaw)
{
    const Tandrel::Test::RecordLawCase cases[] = {
        {"convert to hole", [](PatternEditor&) { return std::make_unique<ShapeStateHoleScene>(); }},
        {"lock", [](PatternEditor& editor) { return std::make_unique<ShapeStateLockScene>(editor); }},
        {"sub-layer list", [](PatternEditor& editor) { return std::make_unique<ShapeStateSubLayerListScene>(editor); }},
        {"sub-layer toggle", [](PatternEditor& editor) { return std::make_unique<ShapeStateToggleScene>(editor); }},
    };
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

TEST(ShapeStateRecordsTest, ConvertToHoleRestoresTheInnerColourAndMarksLevelSeven)
{
    PatternEditor editor;
    ShapeStateHoleScene scene;
    const vec3 innerColour = scene.m_shapes[0]->GetColor();
    editor.PushUndo(scene.Edit(editor));
    const vec3 holeColour = scene.m_shapes[0]->GetColor();
    ASSERT_NE(holeColour.x, innerColour.x);
    const UnReFunction* record = editor.GetUndoStack().back();
    EXPECT_EQ(record->GetUpdateLevel(), 7);

    editor.Undo();
    for (const auto& shape : scene.m_shapes) {
        EXPECT_FALSE(shape->IsHole());
        EXPECT_EQ(shape->GetColor().x, innerColour.x);
        EXPECT_EQ(shape->m_pendingUpdateLevel, 0);
    }
    EXPECT_EQ(editor.GetUndoStack().back()->ApplyUpdateLevel(), 7);
    EXPECT_EQ(scene.m_shapes[1]->m_pendingUpdateLevel, 7);
    editor.Redo();
    EXPECT_TRUE(scene.m_shapes[1]->IsHole());
    EXPECT_EQ(scene.m_shapes[1]->GetColor().x, holeColour.x);
    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
}

TEST(ShapeStateRecordsTest, UndoingALockGivesEachShapeItsOwnFlagAndTheWordBack)
{
    PatternEditor editor;
    ShapeStateLockScene scene(editor);
    const std::string before = scene.State();
    editor.PushUndo(scene.Edit(editor));
    EXPECT_EQ(editor.GetDisplayFlags(), PatternEditor::kFlagPatternLock | PatternEditor::kFlagInnerShapeLock);
    EXPECT_EQ(editor.GetUndoStack().back()->GetUpdateLevel(), 0);
    editor.Undo();
    EXPECT_EQ(scene.State(), before);
    EXPECT_EQ(before, "513 locked free free");
    editor.Redo();
    EXPECT_EQ(scene.State(), "768 locked locked locked");
    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
}

TEST(ShapeStateRecordsTest, ALockRecordWithoutAFlagPerShapeOnlyExchangesTheWord)
{
    PatternEditor editor;
    Shape2D shape(Tandrel::Test::Square(0, 0, 10), nullptr, true, false);
    shape.SetLocked(true);
    Tandrel::Test::AssertionRecorder recorder;
    UnReShapeLockState record(&editor, {&shape}, {}, 0x100);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    record.Undo(&editor);
    EXPECT_TRUE(shape.IsLocked());
    EXPECT_EQ(editor.GetDisplayFlags(), 0x100);
}

TEST(ShapeStateRecordsTest, SubLayerRecordsAskForLevelThreeAndCheckTheIndex)
{
    PatternEditor editor;
    UnReChangeSubLayerList list(&editor, {});
    UnReToggleSubLayerDirection toggle(&editor, 2);
    EXPECT_EQ(list.GetUpdateLevel(), 3);
    EXPECT_EQ(list.ApplyUpdateLevel(), 3);
    EXPECT_EQ(toggle.GetUpdateLevel(), 3);
    EXPECT_EQ(toggle.ApplyUpdateLevel(), 3);

    editor.GetSubLayers().emplace_back(0u, 0u, true);
    editor.GetSubLayers().emplace_back(0u, 0u, true);
    Tandrel::Test::AssertionRecorder recorder;
    toggle.Undo(&editor);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(ShapeStateSubLayers(editor), "2:++");
}

}  // namespace
}  // namespace Tandrel
