#include "Core/GarmentUndoFixture.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UnReMergeLine.h"
#include "PatternEditor/Undo/UnReSplitLine.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "Support/PrintedText.h"
#include "Support/RecordLaw.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

using Tandrel::Test::GarmentUndoFixture;

// The garment hung under the document's scene root, so that the editor's
// selection snapshots and restores reach it, with nothing selected; the
// setup then picks what the conversion works on, and the edit is one
// editor command, which pushes its own record.
class PointConversionScene : public Tandrel::Test::RecordLawScene {
public:
    using Setup = std::function<void(PointConversionScene&)>;
    using Command = std::function<void(PatternEditor&)>;

    PointConversionScene(PatternEditor& editor, const Setup& setup, Command command)
        : editor(&editor), garment(editor), m_command(std::move(command))
    {
        Library::Instance().GetSceneRoot().AddChild(&editor);
        Library::Instance().UnselectAll();
        if (setup)
            setup(*this);
    }
    ~PointConversionScene() override { TakeEditorDown(); }
    PointConversionScene(const PointConversionScene&) = delete;
    PointConversionScene& operator=(const PointConversionScene&) = delete;

    std::string State() const override { return Tandrel::Test::GarmentUndoState(*editor, garment); }
    UnReFunction* Edit(PatternEditor& target) override
    {
        m_command(target);
        return nullptr;
    }
    void ReleaseEditor(PatternEditor& /*editor*/) override { TakeEditorDown(); }

    PatternEditor* editor;
    // A control point the setup added, which no line owns; it outlives the
    // garment's lines.
    std::unique_ptr<Point> heldControl;
    GarmentUndoFixture garment;

private:
    void TakeEditorDown()
    {
        if (editor != nullptr)
            Library::Instance().GetSceneRoot().RemoveChild(editor);
        editor = nullptr;
    }

    Command m_command;
};

vec2 PointConversionToLocal(const Shape2D& shape, const vec2& world)
{
    mat3 inverse;
    shape.GetInverseWorldMatrix(inverse);
    return inverse.TransformPoint2D(world);
}

// Corner 1 of the curved pattern, where its quadratic line 0 meets line 1,
// on which seam side B ends, selected and picked.
void PointConversionPickCorner(PointConversionScene& scene)
{
    Pattern& curved = *scene.garment.curved;
    Point* corner = curved.GetPoints()[1];
    corner->m_Selected = true;
    curved.SetPickedPoint(corner);
}

// Corner 1 of the rectangle, where line 0 with the outline topstitch meets
// line 1 with seam side A, selected and picked.
void PointConversionPickStitchedCorner(PointConversionScene& scene)
{
    Pattern& rect = *scene.garment.rect;
    Point* corner = rect.GetPoints()[1];
    corner->m_Selected = true;
    rect.SetPickedPoint(corner);
}

// The rectangle's line 0 (carrying the outline topstitch) made a spline
// through one curve point below its middle, which is then selected and
// picked as a click on it does.
void PointConversionPickCurvePoint(PointConversionScene& scene)
{
    Pattern& rect = *scene.garment.rect;
    Line* line = rect.GetLines()[0];
    rect.SetPickedLine(line);
    rect.SetPickedPosition(PointConversionToLocal(rect, vec2(50.0f, -8.0f)));
    Point* created = nullptr;
    ASSERT_TRUE(rect.AddPointOnPickedLine(created));
    scene.heldControl.reset(created);
    Library::Instance().UnselectAll();
    rect.SetPickedPoint(created);
    rect.SetPickedPosition(created->m_Position);
    created->m_Selected = true;
    line->MoveSelectionToControlPoint();
}

// The middle of the rectangle's line 1, which carries seam side A, picked
// with the add-point tool.
void PointConversionPickLineMiddle(PointConversionScene& scene)
{
    Pattern& rect = *scene.garment.rect;
    rect.SetPickedLine(rect.GetLines()[1]);
    rect.SetPickedPosition(PointConversionToLocal(rect, vec2(100.0f, 50.0f)));
    scene.editor->SetPickedShape(&rect);
}

void PointConversionConvert(PatternEditor& editor)
{
    editor.ConvertPoint();
}

void PointConversionAddPoint(PatternEditor& editor)
{
    EXPECT_TRUE(editor.AddPointOnPickedLine());
}

struct PointConversionCase {
    const char* name;
    PointConversionScene::Setup setup;
    PointConversionScene::Command command;
};

const std::vector<PointConversionCase>& PointConversionCases()
{
    static const std::vector<PointConversionCase> cases = {
        {"corner to curve point (merge)", PointConversionPickCorner, PointConversionConvert},
        {"curve point to corner (split)", PointConversionPickCurvePoint, PointConversionConvert},
        {"point added on a line (split)", PointConversionPickLineMiddle, PointConversionAddPoint},
        {"stitched corner to curve point (merge)", PointConversionPickStitchedCorner, PointConversionConvert},
    };
    return cases;
}

// One conversion done on a fresh editor and garment; the records go first.
struct PointConversionRun {
    PatternEditor editor;
    PointConversionScene scene;

    explicit PointConversionRun(const PointConversionCase& c) : scene(editor, c.setup, c.command)
    {
        scene.Edit(editor);
    }
    ~PointConversionRun()
    {
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
    }
    PointConversionRun(const PointConversionRun&) = delete;
    PointConversionRun& operator=(const PointConversionRun&) = delete;

    std::string Printed() const
    {
        const UnReFunction* record = editor.GetUndoStack().back();
        return Tandrel::Test::PrintedText([record](FILE* file) { record->Print(file); });
    }
};

TEST(PointConversionUndoTest, EveryConversionKeepsTheRecordLaw)
{
    for (const PointConversionCase& c : PointConversionCases()) {
        const Tandrel::Test::RecordLawCase lawCase{
            c.name, [&c](PatternEditor& editor) {
                return std::unique_ptr<Tandrel::Test::RecordLawScene>(
                    std::make_unique<PointConversionScene>(editor, c.setup, c.command));
            }};
        Tandrel::Test::CheckRecordLaw(lawCase);
        Tandrel::Test::CheckRecordTeardown(lawCase);
    }
}

TEST(PointConversionUndoTest, AMergeRecordsTheSeamEndOnAMergedLine)
{
    PointConversionRun run(PointConversionCases()[0]);
    ASSERT_EQ(run.editor.GetUndoStack().size(), 1u);
    const auto* record = dynamic_cast<const UnReMergeLine*>(run.editor.GetUndoStack().back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIsStart(), (std::vector<bool>{false}));
    const Pattern& curved = *run.scene.garment.curved;
    const std::string name = curved.GetName().toStdString();
    EXPECT_EQ(run.Printed(), "X class Tandrel::UnReMergeLine\n- shapeName: " + name + ", 5 5 1 1 1 1\n");
    ASSERT_EQ(curved.GetPoints().size(), 4u);
    EXPECT_EQ(run.scene.garment.seam->m_SideB.m_pEndLine, curved.GetLines()[0]) << "the end is on the joined line";
}

TEST(PointConversionUndoTest, AMergeCarriesTheOutlineStitchOntoTheJoinedLineAndUndoPutsItBack)
{
    PointConversionRun run(PointConversionCases()[3]);
    ASSERT_EQ(run.editor.GetUndoStack().size(), 1u);
    Pattern& rect = *run.scene.garment.rect;
    const OuterLineStitchShape2D& stitch = *run.scene.garment.stitch;
    ASSERT_EQ(rect.GetLines().size(), 3u);
    Line* const joined = rect.GetLines()[0];
    EXPECT_EQ(stitch.GetSpan().m_pStartLine, joined) << "the stitch must not name a line the outline lost";
    EXPECT_EQ(stitch.GetSpan().m_pEndLine, joined);
    EXPECT_LT(stitch.GetSpan().m_StartT, stitch.GetSpan().m_EndT);
    const std::string name = rect.GetName().toStdString();
    // The seam side's two ends and the stitch's two ends.
    EXPECT_EQ(run.Printed(), "X class Tandrel::UnReMergeLine\n- shapeName: " + name + ", 4 4 4 4 4 4\n");

    run.editor.Undo();
    ASSERT_EQ(rect.GetLines().size(), 4u);
    EXPECT_EQ(stitch.GetSpan().m_pStartLine, rect.GetLines()[0]);
    EXPECT_EQ(stitch.GetSpan().m_pEndLine, rect.GetLines()[0]);
    EXPECT_FLOAT_EQ(stitch.GetSpan().m_StartT, 0.2f);
    EXPECT_FLOAT_EQ(stitch.GetSpan().m_EndT, 0.8f);
    run.editor.Redo();
    EXPECT_EQ(stitch.GetSpan().m_pStartLine, joined);
    EXPECT_EQ(stitch.GetSpan().m_pEndLine, joined);
}

TEST(PointConversionUndoTest, ASplitRecordsTheSpansOnTheSplitLine)
{
    // The curve point's line carries the outline topstitch, the added
    // point's line the seam side: one span each.
    for (const size_t index : {size_t{1}, size_t{2}}) {
        const PointConversionCase& c = PointConversionCases()[index];
        SCOPED_TRACE(c.name);
        PointConversionRun run(c);
        ASSERT_EQ(run.editor.GetUndoStack().size(), 1u);
        ASSERT_NE(dynamic_cast<const UnReSplitLine*>(run.editor.GetUndoStack().back()), nullptr);
        Pattern& rect = *run.scene.garment.rect;
        const std::string name = rect.GetName().toStdString();
        EXPECT_EQ(run.Printed(), "X class Tandrel::UnReSplitLine\n- shapeName: " + name + ", 4 4 1\n");
        EXPECT_EQ(rect.GetPoints().size(), 5u);
        // The split used up its position: the next one starts from its own pick.
        EXPECT_TRUE(rect.GetSplitPositions().empty());
    }
}

TEST(PointConversionUndoTest, TheSeamSideStaysOnTheSamePlacesOfTheOutlineAfterAnAddedPoint)
{
    PointConversionRun run(PointConversionCases()[2]);
    const SeamLine& side = run.scene.garment.seam->m_SideA;
    const LineList& lines = run.scene.garment.rect->GetLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(side.m_pStartLine, lines[1]);
    EXPECT_EQ(side.m_pEndLine, lines[2]);
    EXPECT_FLOAT_EQ(side.m_StartT, 0.0f);
    EXPECT_FLOAT_EQ(side.m_EndT, 1.0f);
}

}  // namespace
}  // namespace Tandrel
