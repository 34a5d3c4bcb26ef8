#include "Common/RecordIO.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "Core/RecordBytes.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

Bytes& Matrix(Bytes& b, float tx, float ty)
{
    b.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(tx).F32(ty).F32(1);
    return b;
}

// A shape of two points and one straight line as a file of version 50 stores it.
std::string Version50Shape()
{
    Bytes b;
    b.U8(1).U8(0).F32(2.0f).F32(0.5f).U32(1).U32(4);
    Matrix(b, 5, 6);
    b.U32(2).F32(0).F32(0).F32(10).F32(0);
    b.U32(1).I32(0).I32(0).I32(1).U32(0).U32(0).U8(0).F32(1.0e6f).F32(0.8f);
    return b.Str();
}

// The same with every field up to version 87: gid, flags, pins, link ids,
// a memo, no outline stitches, the stroke and an arrow link.
std::string Version87Shape(int32_t memoTriangle, uint32_t stitches)
{
    Bytes b;
    b.U8(0).U8(1).F32(1.0f).F32(0.0f).U32(0);
    Matrix(b, 0, 0);
    b.U32(2).F32(0).F32(0).F32(10).F32(0);
    b.U32(1).I32(0).U32(9).I32(0).I32(1).U32(0).U32(0).U8(0).F32(1.0e6f).F32(0.8f).U32(0).U8(0).U32(0).U32(0);
    b.U32(1).I32(4).Text("note").F32(1).F32(2).F32(0.25f).F32(0.5f).I32(memoTriangle);
    b.U32(stitches);
    b.F32(3.0f).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).I32(1).U8(1);
    b.U8(1).U32(2);
    return b.Str();
}

const char* kVersion49List = "ShapeCount: 1\n"
                             "Shape[0]\n"
                             "Color: 1 1 1\n"
                             "IsHole: 1\n"
                             "Folded: 0\n"
                             "Bending 2.5 0.5\n"
                             "BendingWingIndexCount: 2\n"
                             "3 4 \n"
                             "Transformer: 1 0 5 0 1 6\n"
                             "PointCount: 2\n"
                             "0 0 10 0 \n"
                             "LineCount: 1\n"
                             "LINE 0 1 0 0 1 1e6 0.8 \n";

class MeshOwner : public FabricShape2D {};

}  // namespace

TEST(Shape2DRecords, NewestRecordRoundTrips)
{
    Shape2D shape(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10)}, nullptr, true, false);
    shape.GetFoldConstraintIndices() = {1, 2};
    shape.SetLineStyle(1);
    shape.SetArrow(true);
    shape.SetLinkedElementIndex(3);
    shape.GetLines()[0]->m_GID = 44;
    auto* memo = new Memo();
    memo->m_Text = QStringLiteral("hem");
    memo->m_TriangleIndex = 1;
    shape.GetMemos().push_back(memo);

    RecordFile file(std::tmpfile());
    ASSERT_TRUE(shape.Write(file.get()));
    std::rewind(file.get());

    MeshOwner owner;
    owner.m_TriangleCount = 2;
    Shape2D read;
    ASSERT_TRUE(read.Read(file.get(), 223, &owner, QString(), 10));
    EXPECT_EQ(read.GetPoints().size(), 3u);
    ASSERT_EQ(read.GetLines().size(), 3u);
    EXPECT_EQ(read.GetLines()[0]->m_GID, 44u);
    EXPECT_EQ(read.GetLines()[2]->m_pEndPoint, read.GetPoints()[0]);
    EXPECT_EQ(read.GetFoldConstraintIndices(), (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(read.GetLineStyle(), 1);
    EXPECT_TRUE(read.IsArrow());
    EXPECT_EQ(read.GetLinkedElementIndex(), 3u);
    ASSERT_EQ(read.GetMemos().size(), 1u);
    EXPECT_EQ(read.GetMemos()[0]->m_Text, QStringLiteral("hem"));
    EXPECT_EQ(read.GetMemos()[0]->m_TriangleIndex, 1);
    EXPECT_EQ(read.GetModificationMode(), 0);
    EXPECT_EQ(read.GetPointStore().size(), 3u);
    EXPECT_EQ(read.GetLineStore().size(), 3u);
    EXPECT_FLOAT_EQ(read.GetColor().x, 0.55f);
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

TEST(Shape2DRecords, Version50LeavesLaterFieldsAtDefaults)
{
    RecordFile file = OpenBytes(Version50Shape());
    Shape2D shape;
    ASSERT_TRUE(shape.Read(file.get(), 50, nullptr, QString(), 10));
    EXPECT_TRUE(shape.IsHole());
    EXPECT_FALSE(shape.IsFoldRendering());
    EXPECT_FLOAT_EQ(shape.GetFoldStrength(), 2.0f);
    EXPECT_EQ(shape.GetFoldConstraintIndices(), (std::vector<uint32_t>{14}));
    EXPECT_FLOAT_EQ(shape.GetLocalMatrix()[6], 5.0f);
    ASSERT_EQ(shape.GetLines().size(), 1u);
    EXPECT_EQ(shape.GetLines()[0]->m_GID, 0u);
    EXPECT_FLOAT_EQ(shape.GetStrokeWidthValue(), 1.0f);
    EXPECT_FALSE(shape.IsArrow());
    EXPECT_FLOAT_EQ(shape.GetColor().z, 0.55f);  // a hole
}

TEST(Shape2DRecords, Version87ReadsMemosStrokeAndArrow)
{
    MeshOwner owner;
    owner.m_TriangleCount = 2;
    for (int32_t stored : {-1, 1, 2, -5}) {
        RecordFile file = OpenBytes(Version87Shape(stored, 0));
        Shape2D shape;
        ASSERT_TRUE(shape.Read(file.get(), 87, &owner, QString(), 0));
        EXPECT_EQ(shape.GetLines()[0]->m_GID, 9u);
        ASSERT_EQ(shape.GetMemos().size(), 1u);
        EXPECT_EQ(shape.GetMemos()[0]->m_Text, QStringLiteral("note"));
        EXPECT_EQ(shape.GetMemos()[0]->m_TriangleIndex, stored == 1 ? 1 : -1) << stored;
        EXPECT_FLOAT_EQ(shape.GetStrokeWidthValue(), 3.0f);
        EXPECT_FLOAT_EQ(shape.GetStrokeColorValue().w, 0.4f);
        EXPECT_TRUE(shape.AreSketchPointsHidden());
        EXPECT_TRUE(shape.IsArrow());
        EXPECT_EQ(shape.GetLinkedElementIndex(), 2u);
    }
}

TEST(Shape2DRecords, OutlineStitchCountBeyondTheFileIsRefused)
{
    RecordFile file = OpenBytes(Version87Shape(0, 1));
    Shape2D shape;
    EXPECT_FALSE(shape.Read(file.get(), 87, nullptr, QString(), 0));
}

TEST(Shape2DRecords, TextListReadsAndAppends)
{
    Shape2DList list(true);
    list.push_back(new Shape2D());
    RecordFile file = OpenBytes(kVersion49List);
    ASSERT_TRUE(list.Read(file.get(), 49, nullptr, QString(), 100));
    ASSERT_EQ(list.size(), 2u);
    Shape2D& shape = *list[1];
    EXPECT_TRUE(shape.IsHole());
    EXPECT_FALSE(shape.IsFoldRendering());
    EXPECT_FLOAT_EQ(shape.GetFoldStrength(), 2.5f);
    EXPECT_FLOAT_EQ(shape.GetFoldAngle(), 0.5f);
    EXPECT_EQ(shape.GetFoldConstraintIndices(), (std::vector<uint32_t>{103, 104}));
    EXPECT_FLOAT_EQ(shape.GetLocalMatrix()[6], 5.0f);
    EXPECT_FLOAT_EQ(shape.GetLocalMatrix()[7], 6.0f);
    EXPECT_EQ(shape.GetLines().size(), 1u);
    EXPECT_FLOAT_EQ(shape.GetColor().z, 0.55f);
}

TEST(Shape2DRecords, OldTextVersionsBranchOnFoldLines)
{
    // 36: bending read but strength back to 1; 30: no fold line, a mode line.
    const std::string body = "Transformer: 1 0 0 0 1 0\nPointCount: 2\n0 0 10 0 \nLineCount: 1\nLINE 0 1 0 ";
    RecordFile v36 = OpenBytes("Color: 1 1 1\nIsHole: 0\nBending 2.5 0.5\nBendingWingIndexCount: 0\n\n" + body +
                               "0 0 1e6 0.8 \n");
    Shape2D a;
    ASSERT_TRUE(a.Read(v36.get(), 36, nullptr, QString(), 0));
    EXPECT_FLOAT_EQ(a.GetFoldStrength(), 1.0f);
    EXPECT_FLOAT_EQ(a.GetFoldAngle(), 0.5f);
    RecordFile v30 = OpenBytes("Color: 1 1 1\nIsHole: 0\nModifMode: 3\n" + body + "\n");
    Shape2D b;
    ASSERT_TRUE(b.Read(v30.get(), 30, nullptr, QString(), 0));
    EXPECT_FLOAT_EQ(b.GetFoldAngle(), 0.0f);
    EXPECT_EQ(b.GetLines().size(), 1u);
}

TEST(Shape2DRecords, DamagedCopiesNeverCrash)
{
    MeshOwner owner;
    owner.m_TriangleCount = 2;
    const std::string newest = [] {
        Shape2D shape(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(5, 5)}, nullptr, true, false);
        RecordFile file(std::tmpfile());
        shape.Write(file.get());
        return ReadAll(file.get());
    }();
    struct Fixture {
        std::string bytes;
        uint32_t version;
    };
    for (const Fixture& f : {Fixture{Version50Shape(), 50}, Fixture{Version87Shape(1, 0), 87},
                             Fixture{newest, 223}}) {
        DamageRuns(f.bytes, [&](FILE* file) {
            Shape2D shape;
            shape.Read(file, f.version, &owner, QString(), 0);
        });
    }
    DamageRuns(kVersion49List, [](FILE* file) {
        Shape2DList list(true);
        list.Read(file, 49, nullptr, QString(), 0);
    });
    DamageRuns(Bytes().I32(1).Raw(Version50Shape()).Str(), [](FILE* file) {
        Shape2DList list(true);
        list.Read(file, 50, nullptr, QString(), 0);
    });
}
