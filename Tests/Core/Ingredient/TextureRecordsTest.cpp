// Undo records of texture placement (moves, turns, scaling and flips of
// fabric textures) and of grain-line turns.
#include "Cloth/ClothController.h"
#include "Core/ClothControllerScenes.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReTransformGrainLine.h"
#include "PatternEditor/Undo/UnReTransformTexture.h"
#include "Support/RecordLaw.h"
#include "Support/TexturedFabric.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// Builds a garment of three patterns, prints its texture and grain placement as text, and compares
// that text or single values across edit, undo and redo. The law cases hand an edit to the shared
// record checker through a factory that makes a new garment for each call. The flip tests go
// through the editor's own undo stack. The remaining tests push hand-made records: with lists of
// unequal length, with a shape that dies before the undo, and on a simulated cloth whose solver
// data has to follow the grain. Records refer to fabrics and patterns, so a garment drops them
// from its editor before its own members are destroyed.
constexpr uint32_t kTextureRecordsFront = Material2D::kFront;
constexpr uint32_t kTextureRecordsBack = Material2D::kBack;

// Two patterns of the editor sharing a fabric whose front and back show a
// picture, and a third on a plain fabric; patterns 0 and 2 are selected.
class TextureRecordsGarment {
public:
    // Each pattern gets its own placement so that mixed-up entries show: offsets (0,2), (1,2),
    // (2,2) and angles 10, 20, 30 for patterns 0, 1, 2.
    explicit TextureRecordsGarment(PatternEditor& editor) : m_editor(editor)
    {
        m_textured.SetFaceUsed(true, kTextureRecordsBack);
        m_textured.SetTextureSize(kTextureRecordsFront, vec2(100, 50));
        m_textured.SetTextureSize(kTextureRecordsBack, vec2(80, 40));
        for (size_t i = 0; i < m_patterns.size(); ++i) {
            m_patterns[i] =
                std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)});
            m_patterns[i]->SetFabric(i < 2 ? static_cast<Fabric*>(&m_textured) : &m_plain);
            m_patterns[i]->SetTextureOffset(vec2(static_cast<float>(i), 2.0f));
            m_patterns[i]->SetTextureAngle(10.0f * static_cast<float>(i + 1));
            // The editor gets a bare pointer while m_patterns keeps ownership, which is why the
            // destructor has to empty the editor's list again.
            editor.GetPatterns().push_back(m_patterns[i].get());
        }
        // With this selection the textured fabric is reached through pattern 0 alone. Pattern 1
        // shares that fabric but stays unselected, and pattern 2 is selected but wears the plain
        // one.
        m_patterns[0]->Select();
        m_patterns[2]->Select();
    }
    ~TextureRecordsGarment()
    {
        // The records give their fabric counts back while the fabrics live.
        int sync = -1;
        int saved = -1;
        m_editor.RemoveNonAvatarRecords(sync, saved);
        // The destructor body runs before the members are destroyed, so the pointers in this list
        // are still valid here and none is left dangling in the editor afterwards.
        m_editor.GetPatterns().clear();
    }
    // A copy would share the editor, and its destructor would clear the pattern list of a garment
    // still in use.
    TextureRecordsGarment(const TextureRecordsGarment&) = delete;
    TextureRecordsGarment& operator=(const TextureRecordsGarment&) = delete;

    Pattern& At(size_t i) { return *m_patterns[i]; }
    Fabric& Textured() { return m_textured; }

    // Two states count as equal when their texts are equal. Numbers are printed with the stream's
    // default six significant digits, so smaller differences go unnoticed. Sizes belong to the
    // fabric and are printed once per face, while offset, angle and grain are printed per pattern.
    std::string State() const
    {
        std::ostringstream out;
        for (uint32_t side : {kTextureRecordsFront, kTextureRecordsBack}) {
            const vec2 size = m_textured.GetTextureSize(side);
            out << "face" << side << ' ' << size.x << 'x' << size.y << '\n';
        }
        // The plain fabric's width is part of the text so that an edit or undo that strays onto it
        // is noticed.
        out << "plain " << m_plain.GetTextureSize(kTextureRecordsFront).x << '\n';
        for (const auto& pattern : m_patterns) {
            out << "offset " << pattern->GetTextureOffset().x << ',' << pattern->GetTextureOffset().y << " angle "
                << pattern->GetTextureAngle() << " grain " << pattern->GetGrainLine().GetAngle() << '\n';
        }
        return out.str();
    }

private:
    // Must outlive the garment, because the destructor still calls into it.
    PatternEditor& m_editor;
    // The fabrics outlive the patterns that refer to them.
    Tandrel::Test::TexturedFabric m_textured;
    Fabric m_plain{QStringLiteral("Plain")};
    std::array<std::unique_ptr<Pattern>, 3> m_patterns;
};

// Joins a garment and one edit for the record checker. Edit returns the record it built, or null
// when the editor has already put its own record on the undo stack, as FlipTexture does.
class TextureRecordsLawScene : public Tandrel::Test::RecordLawScene {
public:
    using EditFunction = std::function<UnReFunction*(PatternEditor&, TextureRecordsGarment&)>;
    TextureRecordsLawScene(PatternEditor& editor, EditFunction edit) : m_garment(editor), m_edit(std::move(edit)) {}
    std::string State() const override { return m_garment.State(); }
    UnReFunction* Edit(PatternEditor& editor) override { return m_edit(editor, m_garment); }

private:
    TextureRecordsGarment m_garment;
    EditFunction m_edit;
};

Tandrel::Test::RecordLawCase TextureRecordsCase(std::string name, TextureRecordsLawScene::EditFunction edit)
{
    // The edit is captured by copy because the factory outlives this call; a reference to the
    // parameter would dangle.
    return {std::move(name), [edit](PatternEditor& editor) {
                return std::make_unique<TextureRecordsLawScene>(editor, edit);
            }};
}

TEST(TextureRecordsLaw, EveryRecordKeepsTheLaw)
{
    const std::vector<Tandrel::Test::RecordLawCase> cases = {
        TextureRecordsCase("flip horizontally",
                           [](PatternEditor& editor, TextureRecordsGarment&) -> UnReFunction* {
                               // Argument 1 negates the widths and 0 the heights: a front of
                               // 100x50 becomes -100x50 here and 100x-50 in the next case.
                               editor.FlipTexture(1);
                               return nullptr;
                           }),
        TextureRecordsCase("flip vertically",
                           [](PatternEditor& editor, TextureRecordsGarment&) -> UnReFunction* {
                               editor.FlipTexture(0);
                               return nullptr;
                           }),
        // A texture drag on both shapes of the fabric: one shape with two
        // faces, both faces' sizes and offsets and angles moved.
        TextureRecordsCase("texture moved, turned and scaled",
                           [](PatternEditor& editor, TextureRecordsGarment& g) -> UnReFunction* {
                               Pattern& a = g.At(0);
                               Pattern& b = g.At(1);
                               // The lists run in parallel: entry i of shapes, faces, offsets,
                               // sizes and angles describes one face of one shape. A shape with
                               // two faces therefore appears twice.
                               std::vector<FabricShape2D*> shapes = {&a, &a, &b, &b};
                               std::vector<uint32_t> faces = {kTextureRecordsFront, kTextureRecordsBack,
                                                              kTextureRecordsFront, kTextureRecordsBack};
                               std::vector<vec2> offsets;
                               std::vector<vec2> sizes;
                               std::vector<float> angles;
                               // The old values have to be read before the edit below overwrites
                               // them, since the record is handed only these. Entry 1 is pattern 0
                               // with its back, offset (0,2) and angle 10; entry 2 is pattern 1
                               // with its front, offset (1,2) and angle 20.
                               for (size_t i = 0; i < shapes.size(); ++i) {
                                   offsets.push_back(shapes[i]->GetTextureOffset());
                                   sizes.push_back(shapes[i]->GetTextureSize(faces[i]));
                                   angles.push_back(shapes[i]->GetTextureAngle());
                               }
                               a.SetTextureOffset(vec2(7, 7));
                               a.SetTextureAngle(45.0f);
                               // The angle of b stays at 20, so the record also carries a value
                               // that did not change.
                               b.SetTextureOffset(vec2(-3, 4));
                               // The size is set on the fabric, once per face, and so changes for
                               // both patterns together.
                               g.Textured().SetTextureSize(kTextureRecordsFront, vec2(120, 60));
                               g.Textured().SetTextureSize(kTextureRecordsBack, vec2(90, 45));
                               return new UnReTransformTexture(&editor, shapes, offsets, sizes, angles, faces);
                           }),
        TextureRecordsCase("grain lines turned",
                           [](PatternEditor& editor, TextureRecordsGarment& g) -> UnReFunction* {
                               std::vector<Pattern*> patterns = {&g.At(0), &g.At(2)};
                               std::vector<float> angles;
                               for (Pattern* pattern : patterns) {
                                   // Each angle is saved before the next line turns that grain
                                   // line to 30; in the other order the record would hold the new
                                   // angle as the old one.
                                   angles.push_back(pattern->GetGrainLine().GetAngle());
                                   pattern->GetGrainLine().SetAngle(pattern->GetWorldAngle(), 30.0f);
                               }
                               return new UnReTransformGrainLine(&editor, patterns, angles);
                           }),
    };
    for (const Tandrel::Test::RecordLawCase& lawCase : cases)
        Tandrel::Test::CheckRecordLaw(lawCase);
}

class TextureRecordsFlipTest : public ::testing::Test {
protected:
    PatternEditor m_editor;
    // Declared after m_editor on purpose: its initialiser needs a constructed editor, and reverse
    // destruction lets the garment clean up while the editor still exists.
    TextureRecordsGarment m_garment{m_editor};
};

TEST_F(TextureRecordsFlipTest, HorizontalFlipNegatesEveryTexturedWidthAndUndoRestoresThePlacement)
{
    m_garment.At(0).SetTextureOffset(vec2(3, 4));
    m_garment.At(0).SetTextureAngle(-30.0f);
    m_editor.FlipTexture(1);
    // Both faces were flipped, yet they form a single undo step.
    ASSERT_EQ(m_editor.GetUndoStack().size(), 1u);
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsFront), vec2(-100, 50));
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsBack), vec2(-80, 40));
    // Moved after the flip, as a later texture drag would without a record.
    m_garment.At(0).SetTextureOffset(vec2(9, 9));
    m_garment.At(0).SetTextureAngle(15.0f);

    // Undo goes back to the placement held when the flip was made, (3,4) at -30, and not to the
    // later (9,9) at 15.
    m_editor.Undo();
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsFront), vec2(100, 50));
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsBack), vec2(80, 40));
    EXPECT_EQ(m_garment.At(0).GetTextureOffset(), vec2(3, 4));
    EXPECT_FLOAT_EQ(m_garment.At(0).GetTextureAngle(), -30.0f);
    m_editor.Redo();
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsFront), vec2(-100, 50));
    // Redo brings back the offset that stood just before the undo, (9,9), rather than the (3,4) of
    // the moment of the flip.
    EXPECT_EQ(m_garment.At(0).GetTextureOffset(), vec2(9, 9));
}

TEST_F(TextureRecordsFlipTest, FlipWithoutATexturedShapeSelectedMakesNoStep)
{
    m_garment.At(0).Unselect();
    // Taken after the unselecting. Only pattern 2 on the plain fabric is still selected, so
    // neither flip finds a textured shape to work on.
    const std::string state = m_garment.State();
    m_editor.FlipTexture(1);
    m_editor.FlipTexture(0);
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
    EXPECT_EQ(m_garment.State(), state);
}

TEST_F(TextureRecordsFlipTest, TwoShapesOfOneFabricExchangeItsSizeOnce)
{
    // Both patterns of the textured fabric selected: four entries, one
    // negation per face.
    m_garment.At(1).Select();
    // Two shapes with two faces each name every face twice. Negating once per entry would turn a
    // height of 50 into -50 and back into 50, which the next check would catch.
    m_editor.FlipTexture(0);
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsFront), vec2(100, -50));
    // The same holds backwards: exchanging the size twice for one face would leave it at -50.
    m_editor.Undo();
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsFront), vec2(100, 50));
    EXPECT_EQ(m_garment.Textured().GetTextureSize(kTextureRecordsBack), vec2(80, 40));
}

TEST(TextureRecordsPlacement, UnequalListsFailTheAssertionAndChangeNothing)
{
    Tandrel::Test::AssertionRecorder recorder;
    PatternEditor editor;
    TextureRecordsGarment garment(editor);
    garment.At(0).SetTextureOffset(vec2(5, 5));
    const std::string state = garment.State();
    // One shape, offset, size and angle stand against an empty face list here, and one pattern
    // against an empty angle list in the next record. Each record is expected to raise one
    // assertion.
    editor.PushUndo(new UnReTransformTexture(&editor, {&garment.At(0)}, {vec2()}, {vec2()}, {0.0f}, {}));
    editor.PushUndo(new UnReTransformGrainLine(&editor, {&garment.At(0)}, {}));
    EXPECT_EQ(recorder.AssertionCount(), 2);
    // Two undos for the two pushed records, so that both get their chance to write something.
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(garment.State(), state);
}

TEST(TextureRecordsPlacement, PrintTextureGoneWithItsOwnFabricIsLeftAlone)
{
    // Its own fabric dies with the shape: a count the record held on it
    // would be reported as a fault.
    Tandrel::Test::AssertionRecorder recorder;
    // Held by pointer so that the test can destroy the editor before it reads the assertion count.
    auto editor = std::make_unique<PatternEditor>();
    auto shape = std::make_unique<FabricShape2D>(true, false);
    shape->SetFabric(new Tandrel::Test::TexturedFabric);
    const vec2 size = shape->GetTextureSize(kTextureRecordsFront);
    editor->PushUndo(new UnReTransformTexture(editor.get(), {shape.get()}, {vec2(1, 1)}, {size}, {5.0f},
                                              {kTextureRecordsFront}));
    // The shape takes its fabric along, whatever the record's count on it.
    shape.reset();
    // The shape is already gone, so both steps must get by without it and without raising an
    // assertion.
    editor->Undo();
    editor->Redo();
    // Destroyed before the count is read, so that a fault raised while the editor is torn down is
    // counted too.
    editor.reset();
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

// The solver's grain frames of every triangle and the grain blends of every
// hinge, as text.
std::string TextureRecordsSolverGrain(const ClothController& cloth)
{
    std::ostringstream out;
    // Values follow the order of the triangles and then of the hinges, so texts can be compared
    // only for the same built cloth.
    for (const DeforTandrelTriangle& triangle : cloth.GetSolverTriangles()) {
        for (float value : triangle.m_InverseRest)
            out << value << ' ';
    }
    for (const BendingWing& hinge : cloth.GetHinges())
        out << hinge.m_WeftWarpBlend << ' ';
    return out.str();
}

TEST(TextureRecordsGrainLine, UndoOnASimulatedGarmentRederivesTheSolverGrain)
{
    Tandrel::Test::ClothSceneGarment garment;
    Pattern& pattern = garment.AddGrid(2, 2, 10.0f, vec3(0, 0, 0));
    ClothController& cloth = garment.Register();
    cloth.BuildCloth();
    ASSERT_TRUE(cloth.IsClothBuilt());
    const std::string straight = TextureRecordsSolverGrain(cloth);

    // The grain-line tool turns the grain and the cloth follows.
    PatternEditor editor;
    pattern.GetGrainLine().SetAngle(pattern.GetWorldAngle(), 30.0f);
    pattern.UpdateSolverGrainDirection();
    cloth.UpdateBendingDirections();
    const std::string turned = TextureRecordsSolverGrain(cloth);
    // Guards the checks below: if the turn left the solver data as it was, they would pass without
    // proving anything.
    ASSERT_NE(turned, straight);
    // Only the old angle, 0, is handed over; the new one, 30, is already set on the pattern.
    editor.PushUndo(new UnReTransformGrainLine(&editor, {&pattern}, {0.0f}));

    editor.Undo();
    EXPECT_FLOAT_EQ(pattern.GetGrainLine().GetAngle(), 0.0f);
    // The test makes no update calls after Undo or Redo, so the record itself has to refresh both
    // the triangle frames and the hinge blends.
    EXPECT_EQ(TextureRecordsSolverGrain(cloth), straight);
    editor.Redo();
    EXPECT_FLOAT_EQ(pattern.GetGrainLine().GetAngle(), 30.0f);
    EXPECT_EQ(TextureRecordsSolverGrain(cloth), turned);
    int sync = -1;
    int saved = -1;
    editor.RemoveNonAvatarRecords(sync, saved);
}

}  // namespace
}  // namespace Tandrel
