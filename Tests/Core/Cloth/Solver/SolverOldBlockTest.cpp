// Reading the solver cloth stored by garment files before version 200.
#include "Cloth/Solver/BinaryReader.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Core/SolverTestSupport.h"
#include "Support/ClothScenes.h"
#include "Support/OldSolverBlockWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <random>
#include <vector>

using namespace Tandrel;

namespace {

using Test::MakeOldSolverSquare;
using Test::OldSolverBlock;
using Test::OldSolverBlockWriter;

// The version decides the layout of the bytes, and the bytes are handed on without it, so the load
// must be given the same number. The callers here pass one version to both.
std::vector<uint8_t> OldBlockBytes(const OldSolverBlock& block, uint32_t version)
{
    return OldSolverBlockWriter(version).Write(block);
}

// Loads with no colliders and default settings. The reader lives only inside this call, so a test
// that asks whether all bytes were consumed, or that passes colliders or its own settings, builds
// its own reader.
bool OldBlockLoad(DeforTandrel& cloth, const std::vector<uint8_t>& bytes, uint32_t version)
{
    BinaryReader reader(bytes);
    return cloth.Load(reader, version, {}, DeforTandrelProperties());
}

// A refused block leaves an empty cloth; an accepted one names only what
// exists.
void OldBlockExpectSound(const DeforTandrel& cloth, bool loaded)
{
    // The flag is the load's own answer, so a refusal that left part of the block in the cloth
    // fails here.
    if (!loaded) {
        EXPECT_EQ(cloth.GetMeshVertexCount(), 0u);
        EXPECT_TRUE(cloth.GetSprings().empty());
        EXPECT_TRUE(cloth.GetHinges().empty());
        EXPECT_TRUE(cloth.GetSolverTriangles().empty());
        return;
    }
    const uint32_t n = cloth.GetMeshVertexCount();
    const size_t springs = cloth.GetSprings().size();
    // A fatal assertion in a void helper returns from the helper only; the calling test goes on
    // with its next block.
    for (const uint32_t corner : cloth.GetTriangleIndices())
        ASSERT_LT(corner, n);
    // Springs are named by their place in the cloth's spring list, so the bound is the spring
    // count, not the vertex count.
    for (const DeforTandrelTriangle& t : cloth.GetSolverTriangles())
        for (const uint32_t s : t.m_Springs)
            ASSERT_LT(s, springs);
    for (const BendingWing& h : cloth.GetHinges()) {
        ASSERT_LT(h.m_Tip1, n);
        ASSERT_LT(h.m_Tip2, n);
        ASSERT_LT(h.m_TipLink, springs);
        ASSERT_LT(h.m_Triangle2, cloth.GetSolverTriangles().size());
    }
    for (const DeforTandrelSpring& s : cloth.GetSprings()) {
        ASSERT_LT(s.m_VertexA, n);
        ASSERT_LT(s.m_VertexB, n);
    }
    // One kind for each vertex, so a vertex number that passed the checks above can also index the
    // kinds.
    ASSERT_EQ(cloth.GetConstraintKinds().size(), n);
}

// Every form the block took: each version at which a record changed.
const uint32_t kOldBlockVersions[] = {14, 19, 21, 22, 23, 24, 35, 36, 49, 50, 66, 67, 68, 73, 75, 199};

TEST(SolverOldBlockTest, EveryStoredFormReadsTheWholeSquare)
{
    for (const uint32_t version : kOldBlockVersions) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = OldBlockBytes(MakeOldSolverSquare(), version);
        // The reader is kept in the test so that AtEnd can be asked after the load. A record read
        // too short would leave bytes over even if the values checked below came out right.
        BinaryReader reader(bytes);
        DeforTandrel cloth;
        ASSERT_TRUE(cloth.Load(reader, version, {}, DeforTandrelProperties()));
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(cloth.GetMeshVertexCount(), 4u);
        EXPECT_EQ(cloth.GetTriangleCount(), 2u);
        EXPECT_EQ(cloth.GetSimulatedVertexCount(), 4u);
        EXPECT_EQ(cloth.GetPositions()[2], vec3(10.0f, 10.0f, 0.0f));
        // Two triangles on four corners have five edges, springs 0 to 4; spring 5 is the link
        // between the hinge's two tips.
        ASSERT_EQ(cloth.GetSprings().size(), 6u);
        ASSERT_EQ(cloth.GetHinges().size(), 1u);
        EXPECT_EQ(cloth.GetHinges()[0].m_TipLink, 5u);
        EXPECT_TRUE(cloth.GetHinges()[0].m_Flip);
        EXPECT_EQ(cloth.GetSprings()[3].m_VertexA, 2u);
        EXPECT_EQ(cloth.GetSprings()[3].m_VertexB, 3u);
        // Kinds 1 and 4 were contacts, which are not restored; 12 is a pin.
        EXPECT_EQ(std::vector<int32_t>(cloth.GetConstraintKinds().begin(), cloth.GetConstraintKinds().end()),
                  (std::vector<int32_t>{12, 0, 0, 0}));
        EXPECT_EQ(cloth.GetConstraintDirections().size(), 4u);
        // The load was asserted above, so the accepted branch is asked for directly.
        OldBlockExpectSound(cloth, true);
    }
}

// At version 23 the springs of a solver triangle must equal the edges of the mesh triangle with
// the same number; from 24 on they come from the block itself.
TEST(SolverOldBlockTest, TextBefore24TakesTheTriangleEdgesAsSprings)
{
    DeforTandrel cloth;
    ASSERT_TRUE(OldBlockLoad(cloth, OldBlockBytes(MakeOldSolverSquare(), 23), 23));
    for (size_t t = 0; t < 2; ++t)
        EXPECT_EQ(cloth.GetSolverTriangles()[t].m_Springs, cloth.GetTriangleRecords()[t].m_Edges);
    // The thickness block of versions 23 to 25 is read.
    EXPECT_FLOAT_EQ(cloth.GetVertexRecords()[0].m_Thickness, 2.0f);

    // The same cloth is loaded a second time, which works because a load replaces what the cloth
    // held.
    ASSERT_TRUE(OldBlockLoad(cloth, OldBlockBytes(MakeOldSolverSquare(), 24), 24));
    EXPECT_EQ(cloth.GetSolverTriangles()[1].m_Springs, (std::array<uint32_t, 3>{2, 3, 4}));
}

// Values a version does not hold must come out as defaults. Neighbouring rows sit on the two sides
// of a change where they can: 65 and 66 for the friction, 66 and 67 for the buckling stiffness, 21
// and 22 for the internal damping.
TEST(SolverOldBlockTest, TriangleValuesFollowTheVersion)
{
    struct Case {
        uint32_t version;
        float friction, bucklingStiffness, pressure, internalDamping, density;
    };
    // Taken from a fresh record, so these expectations follow a changed default. The buckling
    // stiffness of 0.8 and the pressure of 0 are written out and would have to be edited by hand.
    const DeforTandrelTriangle defaults;
    const Case cases[] = {
        {19, defaults.m_Friction, 0.8f, 0.0f, defaults.m_InternalDamping, defaults.m_Density},
        {21, defaults.m_Friction, 0.8f, 0.0f, defaults.m_InternalDamping, 0.0004f},
        {22, defaults.m_Friction, 0.8f, 0.0f, 0.0002f, 0.0004f},
        {65, defaults.m_Friction, 0.8f, 0.0f, 0.0002f, 0.0004f},
        {66, 0.25f, 0.8f, 0.0f, 0.0002f, 0.0004f},
        {67, 0.25f, 0.5f, 0.0f, 0.0002f, 0.0004f},
        {73, 0.25f, 0.5f, 7.0f, 0.0002f, 0.0004f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeforTandrel cloth;
        ASSERT_TRUE(OldBlockLoad(cloth, OldBlockBytes(MakeOldSolverSquare(), c.version), c.version));
        const DeforTandrelTriangle& t = cloth.GetSolverTriangles()[0];
        EXPECT_FLOAT_EQ(t.m_Friction, c.friction);
        EXPECT_FLOAT_EQ(t.m_BucklingStiffness, c.bucklingStiffness);
        EXPECT_FLOAT_EQ(t.m_Pressure, c.pressure);
        EXPECT_FLOAT_EQ(t.m_InternalDamping, c.internalDamping);
        EXPECT_FLOAT_EQ(t.m_Density, c.density);
        // Half of the 10 by 10 square is 50, and one over the side of 10 is 0.1. Both must hold in
        // every row, whichever fields around them the version has.
        EXPECT_FLOAT_EQ(t.m_RestArea, 50.0f);
        EXPECT_FLOAT_EQ(t.m_InverseRest[0], 0.1f);
    }
}

// Fold strength is read from version 67 and the blend from 68; before that both are 1. The first
// coefficient is 250 in the block and is divided by 100 up to version 36, giving 2.5, and taken as
// it is from 37.
TEST(SolverOldBlockTest, HingeValuesFollowTheVersion)
{
    struct Case {
        uint32_t version;
        float foldStrength, blend, firstCoefficient, foldTarget;
    };
    const Case cases[] = {
        {19, 1.0f, 1.0f, 2.5f, 0.0f},   // no fold target yet
        {36, 1.0f, 1.0f, 2.5f, 0.2f},   // coefficients stored a hundred times too large
        {37, 1.0f, 1.0f, 250.0f, 0.2f},
        {66, 1.0f, 1.0f, 250.0f, 0.2f}, // two floats skipped
        {67, 0.4f, 1.0f, 250.0f, 0.2f},
        {68, 0.4f, 0.3f, 250.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeforTandrel cloth;
        ASSERT_TRUE(OldBlockLoad(cloth, OldBlockBytes(MakeOldSolverSquare(), c.version), c.version));
        const BendingWing& h = cloth.GetHinges()[0];
        EXPECT_FLOAT_EQ(h.m_FoldStrength, c.foldStrength);
        EXPECT_FLOAT_EQ(h.m_WeftWarpBlend, c.blend);
        EXPECT_FLOAT_EQ(h.m_Coefficients[0], c.firstCoefficient);
        EXPECT_FLOAT_EQ(h.m_FoldTarget, c.foldTarget);
        // The spring list does not depend on the version, so a field read at the wrong width
        // before it would show here.
        EXPECT_EQ(h.m_Springs, (std::array<uint32_t, 5>{0, 1, 2, 3, 4}));
    }
}

// Only the tip link's length changes its unit: 0.012 at version 14 becomes 0.012 x 1000 = 12,
// while from 15 on it stays 0.012. The elastic flag and ratio are read from version 35.
TEST(SolverOldBlockTest, SpringValuesFollowTheVersion)
{
    struct Case {
        uint32_t version;
        float tipLinkRest;
        bool elastic;
        float elasticRatio;
    };
    // The default ratio differs from the 0.6 in the block, so the rows for 34 and 35 tell a value
    // that was read from one that was left alone.
    const DeforTandrelSpring defaults;
    const Case cases[] = {
        {14, 12.0f, false, defaults.m_ElasticRatio},  // tip links were in metres
        {15, 0.012f, false, defaults.m_ElasticRatio},
        {34, 0.012f, false, defaults.m_ElasticRatio},
        {35, 0.012f, true, 0.6f},
        {50, 0.012f, true, 0.6f},
        {75, 0.012f, true, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeforTandrel cloth;
        ASSERT_TRUE(OldBlockLoad(cloth, OldBlockBytes(MakeOldSolverSquare(), c.version), c.version));
        const DeforTandrelSpring& tipLink = cloth.GetSprings()[5];
        EXPECT_EQ(tipLink.m_Type, DeforTandrelSpring::kTipLink);
        EXPECT_FLOAT_EQ(tipLink.m_RestLength, c.tipLinkRest);
        // Spring 0 is a mesh edge and keeps its length of 10 at version 14 too; scaling every
        // spring would fail here.
        EXPECT_FLOAT_EQ(cloth.GetSprings()[0].m_RestLength, 10.0f);
        EXPECT_EQ(tipLink.m_Elastic, c.elastic);
        EXPECT_FLOAT_EQ(tipLink.m_ElasticRatio, c.elasticRatio);
    }
}

// The square has 4 vertices, 2 triangles and 6 springs, so 4, 2 and 6 are the first numbers out of
// range. They catch a bound that is off by one, which the far values 60 and 9 would not.
TEST(SolverOldBlockTest, IndicesNamingNothingRefuseTheBlock)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(OldSolverBlock&);
    };
    const Case cases[] = {
        {"hinge tip", [](OldSolverBlock& b) { b.hinges[0].m_Tip2 = 4; }},
        {"hinge triangle", [](OldSolverBlock& b) { b.hinges[0].m_Triangle1 = 2; }},
        {"hinge spring", [](OldSolverBlock& b) { b.hinges[0].m_Springs[4] = 6; }},
        {"tip link", [](OldSolverBlock& b) { b.hinges[0].m_TipLink = 60; }},
        {"triangle spring", [](OldSolverBlock& b) { b.triangles[1].m_Springs[2] = 6; }},
        {"spring vertex", [](OldSolverBlock& b) { b.springs[2].m_VertexB = 4; }},
        {"spring type", [](OldSolverBlock& b) { b.springs[2].m_Type = 7; }},
        {"triangle corner", [](OldSolverBlock& b) { b.corners[5] = 9; }},
    };
    // Version 36 is stored as text and 75 as binary, so the checks are tried behind both readers.
    for (const uint32_t version : {36u, 75u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at version " << version);
            // A new square for each case, so that one refusal cannot be owed to the damage of the
            // case before.
            OldSolverBlock block = MakeOldSolverSquare();
            c.damage(block);
            DeforTandrel cloth;
            EXPECT_FALSE(OldBlockLoad(cloth, OldBlockBytes(block, version), version));
            OldBlockExpectSound(cloth, false);
        }
    }
}

TEST(SolverOldBlockTest, HugeCountsAreRefusedBeforeAnyAllocation)
{
    // A hinge count of four thousand million in a block of a few hundred
    // bytes: the count is bounded by the bytes left.
    OldSolverBlock block = MakeOldSolverSquare();
    // With no hinge and no spring records, nothing follows the two counts, and their place can be
    // found from the end of the bytes.
    block.hinges.clear();
    block.springs.clear();
    block.triangles[0].m_Springs = {0, 0, 0};
    std::vector<uint8_t> bytes = OldBlockBytes(block, 75);
    // The binary block ends with the hinge count and the spring count.
    const size_t hingeCountAt = bytes.size() - 8;
    // Four bytes of 0xFF make 4294967295 in either byte order. The spring count after them is left
    // as written.
    for (size_t i = 0; i < 4; ++i)
        bytes[hingeCountAt + i] = 0xFF;
    DeforTandrel cloth;
    EXPECT_FALSE(OldBlockLoad(cloth, bytes, 75));
    OldBlockExpectSound(cloth, false);

    std::vector<uint8_t> text = OldBlockBytes(MakeOldSolverSquare(), 36);
    const std::string marker = "BendingWingCount: 1";
    // The text form names its counts, so the number is found by its label instead of by an offset.
    // The assertion on the result keeps the erase below from being handed the end iterator.
    auto found = std::search(text.begin(), text.end(), marker.begin(), marker.end());
    ASSERT_NE(found, text.end());
    const std::string huge = "BendingWingCount: 2147483647";
    // Erasing invalidates the old iterator, so the one it returns is used as the place to insert.
    // 2147483647 is the largest signed 32-bit number.
    found = text.erase(found, found + static_cast<std::ptrdiff_t>(marker.size()));
    text.insert(found, huge.begin(), huge.end());
    EXPECT_FALSE(OldBlockLoad(cloth, text, 36));
    OldBlockExpectSound(cloth, false);
}

TEST(SolverOldBlockTest, EveryTruncationAndBitFlipIsRefusedOrSound)
{
    // A fixed seed, and the raw numbers of mt19937 instead of a distribution, give the same damage
    // on every platform, so a failure can be repeated.
    std::mt19937 random(38);
    for (const uint32_t version : kOldBlockVersions) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = OldBlockBytes(MakeOldSolverSquare(), version);
        // One cloth takes every damaged block: a load starts afresh.
        DeforTandrel cloth;
        // Runs from the empty block to one byte short of the whole; the whole block is covered by
        // the other tests.
        for (size_t size = 0; size < bytes.size(); ++size) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const bool loaded = OldBlockLoad(cloth, cut, version);
            // Text may lose only its trailing blanks and still be whole.
            if (version >= 50)
                EXPECT_FALSE(loaded) << "cut at " << size;
            OldBlockExpectSound(cloth, loaded);
        }
        for (int round = 0; round < 200; ++round) {
            std::vector<uint8_t> damaged = bytes;
            // One to four flips in turn, 50 rounds of each. Two flips may hit the same bit and
            // undo each other, so a damaged block can equal the original.
            for (int flip = 0; flip < 1 + round % 4; ++flip) {
                const size_t at = random() % damaged.size();
                damaged[at] = static_cast<uint8_t>(damaged[at] ^ (1u << (random() % 8)));
            }
            // A flipped bit in a float can still give a readable block, so either answer is
            // accepted as long as the cloth agrees with it. The cloth goes in by reference and the
            // load runs before the helper's body, so the helper sees the loaded state.
            OldBlockExpectSound(cloth, OldBlockLoad(cloth, damaged, version));
        }
    }
}

// Colliders and settings come from the arguments of the load, not from the block.
TEST(SolverOldBlockTest, LoadKeepsTheCollidersAndSettings)
{
    // Declared before the cloth and so destroyed after it, because the cloth keeps the collider's
    // address.
    DeforTandrel collider;
    DeforTandrelProperties properties;
    properties.m_GroundHeight = -5.0f;
    const std::vector<uint8_t> bytes = OldBlockBytes(MakeOldSolverSquare(), 50);
    BinaryReader reader(bytes);
    DeforTandrel cloth;
    Mesh* colliders[] = {&collider};
    ASSERT_TRUE(cloth.Load(reader, 50, colliders, properties));
    ASSERT_EQ(cloth.GetColliders().size(), 1u);
    EXPECT_EQ(cloth.GetColliders()[0], &collider);
    EXPECT_FLOAT_EQ(cloth.m_GroundHeight, -5.0f);
    // The work arrays are the caller's to make before stepping.
    EXPECT_TRUE(cloth.GetMasses().empty());
}

TEST(SolverOldBlockTest, ALoadedBlockStepsLikeTheClothItWasSavedFrom)
{
    // The assembly reaches the mesh-edge springs through the edges: a load
    // that did not give them back would solve without the triangles'
    // stiffness.
    const Tandrel::Test::ThreadCount threads(2);
    const DeforTandrelProperties properties = Tandrel::Test::QuietProperties();
    DeforTandrel original;
    ASSERT_TRUE(ClothScenes::SetupCloth(original, ClothScenes::MakeHorizontalGrid(8, 20.0f, vec3(0, 500, 0)),
                                        properties));
    // The pins are set before the kinds are copied, so they travel in the block and the loaded
    // cloth hangs from the same vertices.
    original.FixVertex(0);
    original.FixVertex(7);
    OldSolverBlock block;
    // Everything is copied before the first step, so both cloths start from the same positions.
    block.positions.assign(original.GetPositions().begin(), original.GetPositions().end());
    block.corners.assign(original.GetTriangleIndices().begin(), original.GetTriangleIndices().end());
    block.kinds.assign(original.GetConstraintKinds().begin(), original.GetConstraintKinds().end());
    block.triangles.assign(original.GetSolverTriangles().begin(), original.GetSolverTriangles().end());
    block.hinges.assign(original.GetHinges().begin(), original.GetHinges().end());
    block.springs.assign(original.GetSprings().begin(), original.GetSprings().end());

    const std::vector<uint8_t> bytes = OldBlockBytes(block, 199);
    BinaryReader reader(bytes);
    DeforTandrel loaded;
    ASSERT_TRUE(loaded.Load(reader, 199, {}, properties));
    // A load leaves the work arrays empty; without this call the loaded cloth could not be
    // stepped.
    loaded.AllocateAccumulators();
    // Guards the comparison after it, which two counts of zero would also satisfy.
    ASSERT_GT(original.GetMeshEdgeSpringCount(), 0u);
    EXPECT_EQ(loaded.GetMeshEdgeSpringCount(), original.GetMeshEdgeSpringCount());
    ASSERT_EQ(loaded.GetMeshVertexCount(), original.GetMeshVertexCount());

    for (int step = 0; step < 10; ++step) {
        original.Step(2);
        loaded.Step(2);
    }
    // Equal iteration counts show that the last solve took the same course, not just that it ended
    // close by.
    EXPECT_EQ(loaded.GetLastIterationCount(), original.GetLastIterationCount());
    for (size_t v = 0; v < original.GetPositions().size(); ++v) {
        SCOPED_TRACE(v);
        const vec3 difference = loaded.GetPositions()[v] - original.GetPositions()[v];
        ASSERT_LT(difference.Length(), 1e-3f);
    }
    // The cloth did sag: the comparison is not one of two resting grids.
    EXPECT_LT(original.GetPositions()[63].y, 500.0f - 5.0f);
}

}  // namespace
