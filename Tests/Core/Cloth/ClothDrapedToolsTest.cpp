// Working on the draped cloth: moving sewn vertices, picking, pins and
// their avatar attachment, fit regions, the welded export numbering and
// recorded frames.
#include "Cloth/ClothController.h"

#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/Mesh.h"
#include "Core/ClothControllerScenes.h"
#include "Common/KeyStateTable.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Pin.h"
#include "Core/ScopedPatternEditor.h"
#include "Ingredient/ElementSelectionState.h"
#include "Common/TRProgressManager.h"
#include "Support/RecordingProgressDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

using Test::ClothSceneGarment;
using Test::ScopedPatternEditor;
using VertexRef = ClothController::VertexRef;

// Compares axis by axis, so a failure names the coordinate that is off. The tolerance is in scene
// units; tests that turn points pass a wider one to allow for rounding.
void DrapedExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads the drawn position of a piece's vertex, not the solver's, and returns a copy that later
// moves do not change. Neither index is checked, so the pair must name an existing vertex.
vec3 DrapedPoint(ClothSceneGarment& garment, const VertexRef& r)
{
    return garment.Patterns()[static_cast<size_t>(r.first)]->GetPositions3D()[static_cast<size_t>(r.second)];
}

// Two 1 x 1 pieces side by side whose touching corners (piece 0's right
// column, piece 1's left column) are sewn into one point each.
ClothController& DrapedSewnPair(ClothSceneGarment& garment)
{
    // The first piece spans x = 0 to 10 and the second x = 10 to 20, so corner 1 meets corner 0
    // and corner 3 meets corner 2 at the same points.
    garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 0));
    garment.AddGrid(1, 1, 10.0f, vec3(10, 0, 0));
    ClothController& cloth = garment.Cloth();
    // The garment has no seam, so this pass finds nothing to join. The two corner pairs are then
    // linked by hand, which gives sewn groups without building a cloth.
    cloth.LinkSewnVertices(false);
    cloth.LinkVertices({0, 1}, {1, 0});
    cloth.LinkVertices({0, 3}, {1, 2});
    return cloth;
}

TEST(ClothDrapedMove, SewnVerticesSelectedTogetherMoveOnce)
{
    ClothSceneGarment garment;
    ClothController& cloth = DrapedSewnPair(garment);
    // Both members of one sewn group are in the list. The group must move by 5 in all; moving it
    // once for each member would end at z = 10.
    cloth.TranslateVertices(vec3(0, 0, 5), {{0, 1}, {1, 0}});
    DrapedExpectNear(DrapedPoint(garment, {0, 1}), vec3(10, 0, 5));
    DrapedExpectNear(DrapedPoint(garment, {1, 0}), vec3(10, 0, 5));
    // A vertex alone takes its sewn partner along.
    cloth.TranslateVertices(vec3(1, 0, 0), {{1, 2}});
    DrapedExpectNear(DrapedPoint(garment, {0, 3}), vec3(11, 10, 0));
}

// A group with a member on a frozen piece is held against a shift, while the free corner in the
// same call still moves. Turning does not make this exception and takes the frozen piece's corner
// along, so the two operations must not be made to share one filter unthinkingly.
TEST(ClothDrapedMove, VertexSewnToAFrozenPatternStaysOnTranslateButTurns)
{
    ClothSceneGarment garment;
    ClothController& cloth = DrapedSewnPair(garment);
    garment.Patterns()[1]->SetFrozen(true);
    cloth.TranslateVertices(vec3(0, 0, 5), {{0, 1}, {0, 0}});
    DrapedExpectNear(DrapedPoint(garment, {0, 1}), vec3(10, 0, 0));
    DrapedExpectNear(DrapedPoint(garment, {0, 0}), vec3(0, 0, 5));

    mat4 halfTurn;
    halfTurn.SetRotation(3.1415927f, vec3(0, 0, 1));
    cloth.RotateVertices(halfTurn, vec3(0, 0, 0), {{0, 1}});
    // Half a turn about the z axis takes (10, 0, 0) to (-10, 0, 0). The angle is pi rounded to a
    // float, so the result is slightly off and gets the wider tolerance.
    DrapedExpectNear(DrapedPoint(garment, {0, 1}), vec3(-10, 0, 0), 1e-3f);
    DrapedExpectNear(DrapedPoint(garment, {1, 0}), vec3(-10, 0, 0), 1e-3f);
}

// Moving whole pieces shifts the points of both, but the placement matrix follows just for the
// piece that is not draped yet. Once draped, a piece's shape comes from the simulation, and its
// placement stays as it was.
TEST(ClothDrapedMove, WholePatternPlacementFollowsOnlyUntilSimulated)
{
    ClothSceneGarment garment;
    Pattern& fresh = garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 0));
    Pattern& draped = garment.AddGrid(1, 1, 10.0f, vec3(20, 0, 0));
    draped.SetDraped(true);
    fresh.Select();
    draped.Select();
    const mat4 before = draped.GetPlacementMatrix();
    garment.Cloth().Translate(vec3(1, 2, 3), false);
    // Without an arrangement board the frame is the identity: T(offset).
    const mat4 placed = fresh.GetPlacementMatrix();
    // The offset sits in elements 12 to 14, the last column of a matrix stored column by column.
    EXPECT_FLOAT_EQ(placed.m[12], 1.0f);
    EXPECT_FLOAT_EQ(placed.m[13], 2.0f);
    EXPECT_FLOAT_EQ(placed.m[14], 3.0f);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(draped.GetPlacementMatrix().m[k], before.m[k]);
    // The draped piece still moves: its corner at (20, 0, 0) plus (1, 2, 3) gives (21, 2, 3),
    // although its matrix did not change.
    DrapedExpectNear(draped.GetPositions3D()[0], vec3(21, 2, 3));
}

// A picked render mesh of a rebuilt cloth, with the W key and the tool mode
// put back after each test.
class ClothDrapedPickTest : public ::testing::Test {
protected:
    // Builds the smallest render shape that can be picked, one triangle over three points. The
    // caller owns it and must keep it alive for as long as a MatShape made from it is in use.
    static std::unique_ptr<Shape> PickTriangleShape()
    {
        const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint32_t corners[3] = {0, 1, 2};
        auto shape = std::make_unique<Shape>();
        shape->SetPositionSource(shape->AddSource(std::make_unique<Source>(3, 3, points)));
        IndexedMesh& list = shape->AddMesh(IndexedMesh::kTriangles);
        list.SetIndexCount(3);
        list.SetPositionIndexes(shape->GetPositionSource(), corners);
        return shape;
    }

    ~ClothDrapedPickTest() override
    {
        // Key state and tool mode are shared by the whole process. Restoring them in the
        // destructor covers a test that stops early at a failed assertion.
        KeyStateTable::ReleaseAll();
        Library::Instance().SetToolKind3D(m_savedMode);
    }

    // Read while the fixture is being made, before the test body can change the mode.
    int32_t m_savedMode = Library::Instance().GetToolKind3D();
};

// A pick always sets the picked vertex here, but holds it only in mode 0 with the key up. A new
// pick also lets the earlier held vertex go, so at most the latest one is held.
TEST_F(ClothDrapedPickTest, HoldsFollowTheKeyAndTheMode)
{
    ClothSceneGarment garment;
    Pattern& pattern = garment.AddGrid(1, 1, 10.0f, vec3());
    ClothController& cloth = garment.Cloth();
    // A render shape standing in for the rebuilt one: its particle pairs map
    // render vertices to pattern vertices.
    std::unique_ptr<Shape> shape = PickTriangleShape();
    // The last argument of OnClothPicked selects one of these pairs: 3 leads to vertex 3 of piece
    // 0. There are more pairs than corners in the triangle because the test needs all four
    // vertices of the piece.
    shape->GetParticlePairs() = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    auto render = std::make_unique<MatShape>(false, false, *shape);
    pattern.SetMatShapeId(static_cast<int32_t>(render->GetId()));
    MatMesh* mesh = pattern.GetMatMesh(0);
    ASSERT_NE(mesh, nullptr);
    const auto held = [&pattern](int v) { return pattern.GetTemporarilyFixedVertices().at(static_cast<size_t>(v)); };
    // One flag for each of the four vertices, all clear. The lambda above reads them with at(),
    // which would throw if the list were still empty.
    pattern.GetTemporarilyFixedVertices().assign(4, 0);

    Library::Instance().SetToolKind3D(0);
    KeyStateTable::SetDown(ClothController::kPickWithoutHoldKey, true);
    cloth.OnClothPicked(mesh, 0, 0.2f, 0.3f, 1);
    EXPECT_EQ(cloth.GetPickedVertex(), (VertexRef{0, 1}));
    EXPECT_EQ(held(1), 0);
    KeyStateTable::SetDown(ClothController::kPickWithoutHoldKey, false);

    Library::Instance().SetToolKind3D(15);
    cloth.OnClothPicked(mesh, 0, 0.2f, 0.3f, 2);
    EXPECT_EQ(cloth.GetPickedVertex(), (VertexRef{0, 2}));
    EXPECT_EQ(held(2), 0);

    Library::Instance().SetToolKind3D(0);
    // The first pick holds vertex 1, and the second, on triangle 1, must clear that hold before it
    // sets the one on vertex 3. Otherwise vertices would pile up as fixed while the user picks
    // around.
    cloth.OnClothPicked(mesh, 0, 0.2f, 0.3f, 1);
    cloth.OnClothPicked(mesh, 1, 0.2f, 0.3f, 3);
    EXPECT_EQ(held(1), 0);
    EXPECT_EQ(held(3), 1);
    EXPECT_EQ(pattern.GetPickedTriangle(), 1);

    // A mesh of no pattern of the cloth picks nothing.
    std::unique_ptr<Shape> strayShape = PickTriangleShape();
    auto stray = std::make_unique<MatShape>(false, false, *strayShape);
    cloth.OnClothPicked(stray->GetMatMesh(0), 0, 0.0f, 0.0f, 0);
    // The stray mesh was passed with index 0, so a pick that took effect would have read {0, 0}.
    // The earlier pick staying in place shows that the mesh was turned away first.
    EXPECT_EQ(cloth.GetPickedVertex(), (VertexRef{0, 3}));
    pattern.SetMatShapeId(0);
    // Both render shapes belong to this test and end with it, so they are taken off the library's
    // list here; otherwise the list would keep pointers to destroyed objects. The piece lets go of
    // its shape id first for the same reason.
    auto& list = Library::Instance().GetRenderShapes();
    for (const MatShape* made : {render.get(), stray.get()})
        list.erase(std::remove(list.begin(), list.end(), made), list.end());
}

// A controller attached to a scene node takes part when the node's subtree is unselected. That
// must clear the vertex selection in the pieces and the picked vertex as well as the controller's
// own flag.
TEST(ClothDrapedSelection, UnselectingTheNodeTheClothHangsFromClearsItsSelection)
{
    ClothSceneGarment garment;
    Pattern& pattern = garment.AddGrid(2, 2, 10.0f, vec3());
    ClothController& cloth = garment.Cloth();
    cloth.SelectVertices({{0, 4}, {0, 5}}, true);
    cloth.Select();
    ASSERT_TRUE(cloth.HasSelectedVertices());
    // The last vertex in the list becomes the picked one. After unselecting, {-1, -1} stands for
    // no picked vertex.
    ASSERT_EQ(cloth.GetPickedVertex(), (VertexRef{0, 5}));
    Transformer3D node;
    node.AttachController(&cloth);
    node.UnselectSubtree();
    node.DetachController(&cloth);
    EXPECT_FALSE(cloth.IsSelected());
    EXPECT_FALSE(cloth.HasSelectedVertices());
    EXPECT_TRUE(pattern.GetSelected3DVertices().empty());
    EXPECT_EQ(cloth.GetPickedVertex(), (VertexRef{-1, -1}));
}

// A square piece 10 mm above an avatar triangle in z = 0, with the ground
// just below the piece.
class ClothDrapedAttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitFlat(m_avatar, 0.0f));
        m_pattern = &m_garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 10));
        // The undo records act on the document's current cloth.
        m_garment.Register();
    }
    // Makes a single large triangle at height z. At y = 10 its sides are still 45 away from the
    // middle, so every corner of the 10 mm piece lies above its inside and meets the face, not an
    // edge.
    static bool InitFlat(Mesh& mesh, float z)
    {
        const std::vector<float> corners = {-100, -100, z, 100, -100, z, 0, 100, z};
        const std::vector<uint32_t> triangle = {0, 1, 2};
        return mesh.Init(3, corners, 3, triangle);
    }
    ClothController& Cloth() { return m_garment.Cloth(); }

    ScopedPatternEditor m_editor;
    ClothSceneGarment m_garment;
    Pattern* m_pattern = nullptr;
    Mesh m_avatar;
};

// The ground is the nearer collider but is no avatar, so the search for an attachment passes over
// it and takes the avatar. The index stored in the pin still counts the whole collider list,
// ground included, which makes it 1.
TEST_F(ClothDrapedAttachTest, PinRidesTheAvatarHalfTheThicknessOffEvenWithTheGroundCloser)
{
    GroundTriangle ground;
    ground.SetHeight(9.0f);
    Cloth().GetColliders() = {&ground, &m_avatar};
    Cloth().PinVertices(true, {{0, 0}});
    Cloth().AttachPinToAvatar({0, 0});
    const Pin* pin = Cloth().FindPin({0, 0}, false);
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(pin->m_Attached);
    EXPECT_EQ(pin->m_ColliderIndex, 1);
    // Half the default simulation thickness of 3 mm.
    EXPECT_NEAR(std::fabs(m_pattern->GetPositions3D()[0].z), 1.5f, 1e-4f);

    Cloth().GetColliders() = {&ground};
    Cloth().PinVertices(true, {{0, 2}});
    int32_t collider = -1;
    int32_t triangle = -1;
    vec3 weights;
    // With nothing but the ground in the list there is no attachment: the search returns false,
    // and the pin stays in place without being attached.
    EXPECT_FALSE(Cloth().AttachVertexToNearestCollider({0, 2}, collider, triangle, weights));
    Cloth().AttachPinToAvatar({0, 2});
    EXPECT_FALSE(Cloth().FindPin({0, 2}, false)->m_Attached);
}

// Two identical triangles lie at the same place, so the distances tie exactly. The first in the
// list has to win, which means a later collider replaces it only when it is really closer.
TEST_F(ClothDrapedAttachTest, AtEqualDistanceTheEarlierColliderWins)
{
    Mesh twin;
    ASSERT_TRUE(InitFlat(twin, 0.0f));
    Cloth().GetColliders() = {&twin, &m_avatar};
    int32_t collider = -1;
    int32_t triangle = -1;
    vec3 weights;
    ASSERT_TRUE(Cloth().AttachVertexToNearestCollider({0, 1}, collider, triangle, weights));
    EXPECT_EQ(collider, 0);
    // The three weights describe the attached point as a mix of the triangle's corners, so they
    // add up to 1.
    EXPECT_NEAR(weights.x + weights.y + weights.z, 1.0f, 1e-5f);
}

// Attaching moves vertices as well as marking pins. Both pins go into one undo record, and undoing
// it has to bring back the positions and the attached state together.
TEST_F(ClothDrapedAttachTest, AttachAllThenUndoGivesTheRecordedPositionsBack)
{
    Cloth().GetColliders() = {&m_avatar};
    Cloth().PinVertices(true, {{0, 0}, {0, 3}});
    const std::vector<vec3> before = m_pattern->GetPositions3D();
    const size_t records = m_editor.Get().GetUndoStack().size();
    Cloth().AttachAllPinsToAvatar();
    ASSERT_EQ(m_editor.Get().GetUndoStack().size(), records + 1);
    EXPECT_NE(m_pattern->GetPositions3D()[3].z, before[3].z);
    m_editor.Get().Undo();
    for (size_t v = 0; v < before.size(); ++v)
        DrapedExpectNear(m_pattern->GetPositions3D()[v], before[v]);
    EXPECT_FALSE(Cloth().FindPin({0, 0}, false)->m_Attached);
    // Nothing left to attach on the ground alone: no record.
    GroundTriangle ground;
    Cloth().GetColliders() = {&ground};
    Cloth().AttachAllPinsToAvatar();
    EXPECT_EQ(m_editor.Get().GetUndoStack().size(), records + 1);
}

class ClothDrapedPinTest : public ::testing::Test {
protected:
    // Runs before each test: a nine-vertex piece is added, the garment's cloth becomes the
    // document's current one, and the piece is hung under the editor.
    void SetUp() override
    {
        m_pattern = &m_garment.AddGrid(2, 2, 10.0f, vec3());
        // The undo records act on the document's current cloth, and the
        // selection snapshots see what hangs under the editor.
        m_garment.Register();
        m_editor.Get().AddChild(m_pattern);
    }
    ClothController& Cloth() { return m_garment.Cloth(); }
    size_t Records() { return m_editor.Get().GetUndoStack().size(); }
    // Gathers the pins held by the piece's lines along with those held by the piece itself. The
    // pointers are a snapshot and must not be used after a pin has been removed.
    std::vector<Pin*> AllPins()
    {
        std::vector<Pin*> pins;
        m_pattern->ForEachPinInOrder([&pins](Pin& pin) { pins.push_back(&pin); });
        return pins;
    }

    ScopedPatternEditor m_editor;
    ClothSceneGarment m_garment;
    Pattern* m_pattern = nullptr;
};

// Each call that really pins something starts a new group with the next id. A call whose vertices
// are all pinned already makes no pin and leaves no undo record.
TEST_F(ClothDrapedPinTest, NewGroupsGetIdsOneApartAndPinnedVerticesMakeNoPin)
{
    Cloth().PinVertices(true, {{0, 4}});
    Cloth().PinVertices(true, {{0, 5}});
    ASSERT_EQ(AllPins().size(), 2u);
    EXPECT_EQ(Cloth().FindPin({0, 5}, false)->m_PinId, Cloth().FindPin({0, 4}, false)->m_PinId + 1);
    const size_t records = Records();
    Cloth().PinVertices(false, {{0, 4}, {0, 5}});
    EXPECT_EQ(AllPins().size(), 2u);
    EXPECT_EQ(Records(), records);
    // A vertex the pattern does not have is skipped, not a crash.
    Cloth().PinVertices(false, {{0, 400}});
    EXPECT_EQ(AllPins().size(), 2u);
}

// CreatePins does not move the counter on; it uses the id that NextPinId last set. The third batch
// comes without a new press, so its pin ends up in the second group.
TEST_F(ClothDrapedPinTest, AGestureAdvancesTheIdOnceAndADirectBatchJoinsTheCurrentGroup)
{
    // As the tools do: the press moves the counter on, the release pins.
    ClothController::NextPinId();
    Cloth().CreatePins({{0, 4}}, true);
    ClothController::NextPinId();
    Cloth().CreatePins({{0, 5}}, true);
    const int32_t second = Cloth().FindPin({0, 5}, false)->m_PinId;
    EXPECT_EQ(second, Cloth().FindPin({0, 4}, false)->m_PinId + 1);
    Cloth().CreatePins({{0, 3}}, true);
    EXPECT_EQ(Cloth().FindPin({0, 3}, false)->m_PinId, second);
}

// Unpinning is not cut short when the vertex has no pin: it still writes an undo record, empties
// the piece's vertex selection and resets the picked vertex.
TEST_F(ClothDrapedPinTest, RemovingUnpinnedVerticesStillRecordsAndClearsTheSelection)
{
    m_pattern->GetSelected3DVertices() = {1, 2};
    const size_t records = Records();
    Cloth().UnpinVertices({{0, 4}});
    EXPECT_EQ(Records(), records + 1);
    EXPECT_TRUE(m_pattern->GetSelected3DVertices().empty());
    EXPECT_EQ(Cloth().GetPickedVertex(), (VertexRef{-1, -1}));
}

TEST_F(ClothDrapedPinTest, AVertexWithTwoPinsLosesBoth)
{
    Cloth().PinVertices(true, {{0, 4}});
    Line* line = nullptr;
    PinList before;
    PinList lineBefore;
    // PinVertices skips a vertex that is pinned already, so the second pin is made directly on the
    // piece, with an id of its own. Unpinning must look for all pins at the vertex and not stop at
    // the first, or its flag would stay set.
    ASSERT_NE(m_pattern->CreatePinAtVertex(4, line, before, lineBefore, 99), nullptr);
    ASSERT_EQ(AllPins().size(), 2u);
    Cloth().UnpinVertices({{0, 4}});
    EXPECT_TRUE(AllPins().empty());
    EXPECT_EQ(m_pattern->GetPinnedVertices()[4], 0);
}

// A pin on an outline vertex is kept in the list of its line, while other pins are in the piece's
// own list. The two cases put the second pin in one list or the other, and unpinning has to search
// both.
TEST_F(ClothDrapedPinTest, PinsSharingAnOutlineVertexGoTogether)
{
    // The piece's bottom line runs through vertices 0, 1 and 2.
    m_pattern->GetLines()[0]->m_MeshVertexIndices = {0, 1, 2};
    const struct {
        const char* name;
        bool secondOnTheLine;
    } cases[] = {{"two line pins", true}, {"a line pin and a pattern pin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use vertex 1, which works because the first case ends with no pins left at
        // it.
        Cloth().PinVertices(true, {{0, 1}});
        ASSERT_EQ(m_pattern->GetLines()[0]->m_PinList.size(), 1u);
        if (c.secondOnTheLine) {
            Line* line = nullptr;
            PinList before;
            PinList lineBefore;
            ASSERT_NE(m_pattern->CreatePinAtVertex(1, line, before, lineBefore, 99), nullptr);
        } else {
            // As an older file may hold it; the pattern's store owns it.
            auto* pin = new Pin(vec2(10, 0), 1, 99, static_cast<int32_t>(m_pattern->GetId()));
            // The store takes ownership of the pin made with new, so removing it later must go
            // through the store. The piece's pin list gets the same pointer but does not own it.
            m_pattern->GetAllPins().SetOwnsElements(true);
            m_pattern->GetAllPins().push_back(pin);
            m_pattern->GetPins().push_back(pin);
        }
        ASSERT_EQ(AllPins().size(), 2u);
        Cloth().UnpinVertices({{0, 1}});
        EXPECT_TRUE(AllPins().empty());
        EXPECT_EQ(m_pattern->GetPinnedVertices()[1], 0);
    }
}

// Three pins in two groups give two saved states, one for each group. Restoring one of them
// selects every pin with the same id, so the saved selection stays short without losing a pin.
TEST_F(ClothDrapedPinTest, TheSelectionKeepsOnePinAGroupAndRestoresWholeGroups)
{
    Cloth().PinVertices(true, {{0, 3}, {0, 4}});
    Cloth().PinVertices(true, {{0, 5}});
    Library& library = Library::Instance();
    library.UnselectAll();
    for (Pin* pin : AllPins())
        pin->Select();
    std::vector<ElementSelectionState> states;
    library.CollectSelectionStates(states);
    std::vector<int32_t> groups;
    for (const ElementSelectionState& state : states) {
        // The collected states may include other kinds of elements, so those that are not pins are
        // passed over.
        if (const auto* pin = dynamic_cast<const Pin*>(state.handle.Get()))
            groups.push_back(pin->m_PinId);
    }
    EXPECT_EQ(groups, (std::vector<int32_t>{Cloth().FindPin({0, 3}, false)->m_PinId,
                                            Cloth().FindPin({0, 5}, false)->m_PinId}));

    library.UnselectAll();
    ASSERT_FALSE(AllPins().front()->IsSelected());
    for (const ElementSelectionState& state : states)
        state.Restore();
    for (const Pin* pin : AllPins())
        EXPECT_TRUE(pin->IsSelected());
}

TEST_F(ClothDrapedPinTest, UndoOfAToggleRestoresPinsAndSelection)
{
    Cloth().PinVertices(true, {{0, 4}});
    Pin* kept = Cloth().FindPin({0, 4}, false);
    kept->Select();
    // Vertex 4 is pinned and loses its pin, while vertex 5 gets a new one, all within a single
    // undo record.
    Cloth().TogglePinnedVertices({{0, 4}, {0, 5}});
    EXPECT_EQ(Cloth().FindPin({0, 4}, false), nullptr);
    ASSERT_NE(Cloth().FindPin({0, 5}, false), nullptr);
    m_editor.Get().Undo();
    // The same Pin object comes back, not an equal copy, so the undo record has to keep removed
    // pins alive. Other records that point to the pin stay valid because of this.
    EXPECT_EQ(Cloth().FindPin({0, 4}, false), kept);
    EXPECT_EQ(Cloth().FindPin({0, 5}, false), nullptr);
    EXPECT_TRUE(kept->IsSelected());
    EXPECT_EQ(m_pattern->GetPinnedVertices()[4], 1);
    EXPECT_EQ(m_pattern->GetPinnedVertices()[5], 0);
}

// Two stretched, unsewn pieces lying flat: two fit regions over 20 kPa.
class ClothDrapedFitTest : public ::testing::Test {
protected:
    // The map settings belong to the library, so a copy is taken before the test changes them and
    // the destructor writes it back.
    ClothDrapedFitTest() : m_saved(Library::Instance().GetMapDisplaySettings()) {}
    ~ClothDrapedFitTest() override { Library::Instance().GetMapDisplaySettings() = m_saved; }

    MapDisplaySettings m_saved;
    ClothSceneGarment m_garment;
};

// Stepping goes round through the regions of one kind. With two regions the order is last, first,
// last, first: one step back from the start lands on the last, and one step forward from there
// wraps to the first.
TEST_F(ClothDrapedFitTest, SteppingWrapsBothWaysAndLooksDownTheNormal)
{
    m_garment.AddGrid(1, 1, 10.0f, vec3(0, 0, 0));
    m_garment.AddGrid(1, 1, 10.0f, vec3(50, 0, 0));
    ClothController& cloth = m_garment.Cloth();
    vec3 eye;
    vec3 target;
    EXPECT_FALSE(cloth.StepFitRegion(0, true, eye, target));
    cloth.BuildCloth();
    // Stretching the solver's points by a quarter along y, from a height of 10 to 12.5, puts both
    // pieces under tension in one direction. Shear is left out of the map because this stretch
    // causes none.
    for (vec3& p : cloth.GetPositions())
        p.y *= 1.25f;
    // The points were changed by hand, so the normals must be worked out again before the regions
    // are looked at; the eye is placed along them.
    cloth.ComputeNormals();
    cloth.SetDisplayMode(ClothController::kModeFitMap);
    MapDisplaySettings& settings = Library::Instance().GetMapDisplaySettings();
    settings.m_mapKind = 2;
    settings.m_mapWeft = settings.m_mapWarp = true;
    settings.m_mapShearing = false;
    cloth.UpdateMapDisplay();
    ASSERT_EQ(cloth.GetFitSpotCount(0), 2u);
    // Kinds 1 and 2 have no region in this garment. Stepping then returns false, so callers must
    // not use the eye and target.
    EXPECT_FALSE(cloth.StepFitRegion(1, true, eye, target));
    EXPECT_FALSE(cloth.StepFitRegion(2, true, eye, target));

    // One step back from the start shows the last region.
    ASSERT_TRUE(cloth.StepFitRegion(0, false, eye, target));
    const vec3 last = target;
    ASSERT_TRUE(cloth.StepFitRegion(0, true, eye, target));
    const vec3 first = target;
    EXPECT_NE(first.x, last.x);
    ASSERT_TRUE(cloth.StepFitRegion(0, true, eye, target));
    DrapedExpectNear(target, last);
    ASSERT_TRUE(cloth.StepFitRegion(0, true, eye, target));
    DrapedExpectNear(target, first);
    // A flat region with its normals up: the eye 1000 mm straight above.
    DrapedExpectNear(target, vec3(5.0f, 6.25f, 0.0f));
    DrapedExpectNear(eye - target, vec3(0, 0, 1000.0f), 1e-2f);
}

// Two 1 x 4 pieces whose facing columns (five vertices each) are sewn: the
// second stands upright on the seam line x = 10 of the first.
class ClothDrapedExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_garment.AddGrid(1, 4, 10.0f, vec3());
        Pattern& upright = m_garment.AddGrid(1, 4, 10.0f, vec3());
        for (size_t v = 0; v < upright.m_Positions.size(); ++v) {
            const vec2 p = upright.m_Positions[v];
            // Stands the second piece on edge: its right column, at x = 10, goes to z = 0 and so
            // lies on the first piece's right column, while its left column goes up to z = 10. The
            // sewn vertices thus already share their points.
            upright.GetPositions3D()[v] = vec3(10.0f, p.y, 10.0f - p.x);
        }
        Pattern& flat = *m_garment.Patterns()[0];
        m_garment.AddSeam(flat, {1, 3, 5, 7, 9}, upright, {1, 3, 5, 7, 9}, true);
        // The links are made from the seam, so this has to come after AddSeam. No cloth is built
        // here; the numbering tests work from the links alone.
        m_garment.Cloth().LinkSewnVertices(false);
    }

    ClothSceneGarment m_garment;
};

// Two pieces of ten vertices give 20 pairs, but five are shared along the seam, which leaves 15
// numbers from 0 to 14. The map still has an entry for all 20 pairs, so either side of a seam can
// be looked up.
TEST_F(ClothDrapedExportTest, SewnPairsShareOneIndex)
{
    ClothController::RepresentativeMap numbering;
    m_garment.Cloth().BuildRepresentativeVertexMap(numbering, false);
    ASSERT_EQ(numbering.size(), 20u);
    int32_t largest = 0;
    for (const auto& [pair, index] : numbering)
        largest = std::max(largest, index);
    EXPECT_EQ(largest + 1, 15);
    EXPECT_EQ(numbering.at({0, 5}), numbering.at({1, 5}));
    EXPECT_NE(numbering.at({0, 4}), numbering.at({1, 4}));
    EXPECT_EQ(m_garment.Cloth().GetRepresentativeVertexCount(), 15u);

    PatternList both;
    both.push_back(m_garment.Patterns()[1].get());
    both.push_back(m_garment.Patterns()[0].get());
    ClothController::RepresentativeMap exported;
    std::map<VertexRef, uint8_t> flags;
    m_garment.Cloth().BuildExportVertexMap(both, exported, flags, false);
    EXPECT_EQ(exported.size(), 20u);
    // Piece 1 comes first in the list passed in, yet its vertex 9 gets 10 + 9 = 19. The unwelded
    // numbers follow the order of the pieces in the cloth, not the order in the list.
    EXPECT_EQ(exported.at({1, 9}), 19);
    m_garment.Cloth().BuildExportVertexMap(both, exported, flags, true);
    EXPECT_EQ(exported.at({1, 3}), exported.at({0, 3}));
    // When welding, one side of a sewn pair carries the flag and the other does not, although both
    // have the same number. An exporter can use it to write a shared vertex once.
    EXPECT_EQ(flags.at({0, 3}), 1);
    EXPECT_EQ(flags.at({1, 3}), 0);
}

// Counting the welded vertices shows every pass of the numbering, pattern
// by pattern: the groups, the seam, the representatives, the others.
TEST_F(ClothDrapedExportTest, CountingShowsEachPassOfTheNumbering)
{
    ::Tandrel::Test::RecordingProgressDisplayFactory displays;
    Library& library = Library::Instance();
    // The library may not have a progress manager yet in a test run, so one is made if needed. The
    // numbering reports to it between Begin and End.
    if (library.GetProgressManager() == nullptr)
        library.CreateProgressManager(nullptr);
    library.GetProgressManager()->Begin(false);
    EXPECT_EQ(m_garment.Cloth().GetRepresentativeVertexCount(), 15u);
    library.GetProgressManager()->End();
    const QString text = QStringLiteral("progress Representative Vertex List %1");
    QStringList expected;
    // Seven steps for two pieces and one seam: two for the groups, one for the seam, two for the
    // representatives and two for the others.
    for (const int percent : {0, 20, 40, 60, 70, 80, 90})
        expected << text.arg(percent);
    const QStringList shown = displays.Log().filter(QStringLiteral("Representative Vertex List"));
    // Both lists are joined into one string, so a failure prints the complete sequence and shows
    // which step is out of place.
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
}

// The flat piece faces (0, 0, 1) and the upright one (1, 0, 0). Along the seam they add up to (1,
// 0, 1), which at length 1 is about (0.707, 0, 0.707). Both sides get this same normal, so shading
// runs smoothly over the seam, while vertex 4 off the seam keeps its own piece's normal.
TEST_F(ClothDrapedExportTest, SeamNormalIsTheNormalisedSumOfBothSides)
{
    PatternList both;
    both.push_back(m_garment.Patterns()[0].get());
    both.push_back(m_garment.Patterns()[1].get());
    std::vector<std::vector<vec3>> normals;
    m_garment.Cloth().ComputeExportNormals(both, normals);
    ASSERT_EQ(normals.size(), 2u);
    const float half = std::sqrt(0.5f);
    for (const int v : {1, 3, 5, 7, 9}) {
        DrapedExpectNear(normals[0][static_cast<size_t>(v)], vec3(half, 0, half));
        DrapedExpectNear(normals[1][static_cast<size_t>(v)], vec3(half, 0, half));
    }
    DrapedExpectNear(normals[0][4], vec3(0, 0, 1));
    DrapedExpectNear(normals[1][4], vec3(1, 0, 0));
}

// Plays recorded frames back in two layouts: with true, one entry for each vertex of each piece in
// turn; with false, one entry for each welded number. Frame a runs along x and frame b along y, so
// the result shows which frame a point came from.
TEST_F(ClothDrapedExportTest, FramesBlendAndAShortFrameIsRefused)
{
    ClothController& cloth = m_garment.Cloth();
    std::vector<vec3> a(20);
    std::vector<vec3> b(20);
    for (size_t j = 0; j < 20; ++j) {
        a[j] = vec3(static_cast<float>(j), 0, 0);
        b[j] = vec3(0, static_cast<float>(j), 0);
    }
    ASSERT_TRUE(cloth.ApplyAnimationFrame(true, 20, a.data(), b.data(), 0.0f));
    // The second piece starts after the ten vertices of the first, so its vertex 2 reads entry 12.
    // A blend of 0 gives frame a alone, and a blend of 1 gives frame b.
    DrapedExpectNear(DrapedPoint(m_garment, {1, 2}), a[12]);
    ASSERT_TRUE(cloth.ApplyAnimationFrame(true, 20, a.data(), b.data(), 1.0f));
    DrapedExpectNear(DrapedPoint(m_garment, {1, 2}), b[12]);
    const std::vector<vec3> kept = m_garment.Patterns()[1]->GetPositions3D();
    // The cloth has 20 vertices, so a frame of 19 is refused as a whole before any point is
    // written, and the piece keeps the positions of the last good frame.
    EXPECT_FALSE(cloth.ApplyAnimationFrame(true, 19, a.data(), b.data(), 0.5f));
    EXPECT_EQ(m_garment.Patterns()[1]->GetPositions3D(), kept);

    // Per welded index: sewn vertices take one entry; entries past the
    // frame leave their vertices alone.
    ASSERT_TRUE(cloth.ApplyAnimationFrame(false, 2, a.data(), b.data(), 1.0f));
    DrapedExpectNear(DrapedPoint(m_garment, {0, 1}), b[1]);
    DrapedExpectNear(DrapedPoint(m_garment, {1, 1}), b[1]);
    DrapedExpectNear(DrapedPoint(m_garment, {1, 0}), kept[0]);
    DrapedExpectNear(DrapedPoint(m_garment, {1, 2}), kept[2]);
}

// The list that comes back holds the pieces whose state really changed, so it can serve as the
// undo list. The unselected piece is left out the first time, and the second call lists nothing
// because the selected one is strengthened already.
TEST(ClothDrapedServices, StrengtheningListsOnlySelectedPatternsThatChange)
{
    ClothSceneGarment garment;
    Pattern& chosen = garment.AddGrid(1, 1, 10.0f, vec3());
    garment.AddGrid(1, 1, 10.0f, vec3(20, 0, 0));
    chosen.Select();
    PatternList changed;
    garment.Cloth().SetSelectedPatternsStrengthened(true, changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], &chosen);
    EXPECT_TRUE(chosen.IsStrengthened());
    changed.clear();
    garment.Cloth().SetSelectedPatternsStrengthened(true, changed);
    EXPECT_TRUE(changed.empty());
}

}  // namespace
