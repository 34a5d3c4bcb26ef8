#include "PatternEditor/FabricShape2D.h"

#include "Ingredient/ElementType.h"
#include "Ingredient/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric.h"
#include "PatternEditor/FabricLibrary.h"
#include "PatternEditor/FaceMaterial.h"
#include "PatternEditor/Pin.h"
#include "RecordBytes.h"

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// A fabric whose faces all show one texture.
class TexturedFabric : public Fabric {
public:
    Texture* GetFaceTexture(uint32_t /*faceSide*/) override { return &m_texture; }

private:
    Texture m_texture;
};

// A pattern-like fabric shape: element type 16, with its inner pins.
class TestPattern : public FabricShape2D {
public:
    TestPattern() { SetType(kElementTypePattern); }
    std::vector<const Pin*> m_InnerPins;

protected:
    void CollectInnerPins(std::vector<const Pin*>& out) const override
    {
        out.insert(out.end(), m_InnerPins.begin(), m_InnerPins.end());
    }
};

// Two triangles over the square (0, 0) - (10, 10) in the plane z = 0.
void MakeSquareMesh(FabricShape2D& shape)
{
    shape.m_VertexCount = 4;
    shape.m_TriangleCount = 2;
    shape.m_Positions = {vec2(0, 0), vec2(10, 0), vec2(0, 10), vec2(10, 10)};
    shape.m_Indices = {0, 1, 2, 1, 3, 2};
    shape.GetPositions3D() = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(0, 10, 0), vec3(10, 10, 0)};
}

std::string MeshRecord()
{
    Bytes b;
    b.U32(3).U32(1).U32(0).U32(1).U32(2);
    for (int i = 0; i < 3 + 4; ++i)
        b.F32(0).F32(0);
    b.F32(0).F32(0).F32(2).F32(0).F32(0).F32(4);
    return b.Str();
}

}  // namespace

TEST(FabricShape2D, HoldsAndReleasesItsFabricReference)
{
    Fabric first;
    Fabric second;
    FabricLibrary& fabrics = Library::Instance().GetFabricList();
    fabrics.push_back(&first);
    {
        FabricShape2D shape;
        EXPECT_EQ(shape.GetFabric(), &first);
        EXPECT_EQ(first.GetReferCount(), 1);
        EXPECT_EQ(shape.GetFabricIndex(), int32_t(fabrics.size()) - 1);
        shape.SetFabric(&second);
        EXPECT_EQ(first.GetReferCount(), 0);
        EXPECT_EQ(second.GetReferCount(), 1);
        EXPECT_EQ(shape.GetFabricIndex(), -1);
    }
    EXPECT_EQ(second.GetReferCount(), 0);
    fabrics.pop_back();

    FabricShape2D owning(true, false);
    ASSERT_TRUE(owning.HasFabric());
    EXPECT_EQ(owning.GetFabric()->GetName(), QStringLiteral("PT_FABRIC"));
    EXPECT_EQ(owning.GetFabric()->GetReferCount(), 0);
}

TEST(FabricShape2D, TextureAngleAndMapping)
{
    TexturedFabric fabric;  // outlives the shape that refers to it
    FabricShape2D shape;
    shape.SetTextureAngle(725.0f);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), 5.0f);
    shape.SetTextureAngle(-400.0f);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), -40.0f);

    shape.SetFabric(&fabric);
    shape.SetTextureAngle(0.0f);
    shape.SetTextureSize(0, vec2(10.0f, 20.0f));
    shape.SetTextureOffset(vec2(1.0f, 2.0f));
    mat3 m;
    ASSERT_TRUE(shape.GetTextureMatrix(m, 0));
    const vec2 uv = m.TransformPoint2D(vec2(11.0f, 22.0f));
    EXPECT_NEAR(uv.x, 1.0f, 1e-5f);
    EXPECT_NEAR(uv.y, 1.0f, 1e-5f);

    // Turning about the texture's own origin keeps the offset.
    shape.RotateTexture(90.0f, vec2(1.0f, 2.0f), 0);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), 90.0f);
    EXPECT_NEAR(shape.GetTextureOffset().x, 1.0f, 1e-5f);
    EXPECT_NEAR(shape.GetTextureOffset().y, 2.0f, 1e-5f);

    shape.ScaleTexture(vec2(0.0f, 0.0f), vec2(30.0f, 30.0f), 0);
    EXPECT_NEAR(shape.GetTextureOffset().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shape.GetTextureWidth(0), 10.0f);
    shape.ScaleTexture(vec2(5.0f, 0.0f), vec2(1.0f, 2.0f), 0);
    EXPECT_FLOAT_EQ(shape.GetTextureWidth(0), 15.0f);
    EXPECT_NEAR(shape.GetTextureOffset().x, 1.0f, 1e-4f);
    EXPECT_NEAR(shape.GetTextureOffset().y, 2.0f, 1e-4f);

    shape.TranslateTexture(vec2(3.0f, -1.0f), 0);
    EXPECT_NEAR(shape.GetTextureOffset().x, 4.0f, 1e-4f);
    EXPECT_NEAR(shape.GetTextureOffset().y, 1.0f, 1e-4f);
}

TEST(FabricShape2D, RayPicksTrianglesPinsCornersAndEdges)
{
    TestPattern pattern;
    MakeSquareMesh(pattern);
    const vec3 down(0.0f, 0.0f, -1.0f);
    TriangleHit hit;

    EXPECT_EQ(pattern.IntersectRay(vec3(2, 2, 10), down, hit), 0u);
    EXPECT_NEAR(hit.m_T, 10.0f, 1e-4f);

    // A pin on vertex 1 (corner 1 of triangle 0) 6.9 units from the ray.
    Pin pin(0.0f, 1, 1, 0);
    pattern.m_InnerPins = {&pin};
    EXPECT_EQ(pattern.IntersectRay(vec3(16.9f, 0, 10), down, hit), 0u);
    EXPECT_FLOAT_EQ(hit.m_B1, 1.0f);
    EXPECT_FLOAT_EQ(hit.m_B2, 0.0f);
    // A triangle hit not 5 nearer than the pin leaves the pin's answer.
    EXPECT_EQ(pattern.IntersectRay(vec3(9, 0.5f, 10), down, hit), 0u);
    EXPECT_FLOAT_EQ(hit.m_B1, 1.0f);
    pattern.m_InnerPins.clear();

    // Far from everything: the nearest edge, (10, 0)-(10, 10) of triangle 1, at its middle.
    EXPECT_EQ(pattern.IntersectRay(vec3(50, 5, 10), down, hit), 1u);
    EXPECT_NEAR(hit.m_B1, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.m_B2, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.m_T, 10.0f, 1e-4f);
}

TEST(FabricShape2D, BoundShapeTestsItsOwnTrianglesAndSkipsBadBindings)
{
    TestPattern pattern;
    MakeSquareMesh(pattern);
    FabricShape2D* overlay = new FabricShape2D();
    pattern.AddChild(overlay);
    overlay->m_VertexCount = 3;
    overlay->m_TriangleCount = 2;
    overlay->m_Indices = {0, 1, 2, 0, 1, 9};
    overlay->m_Bindings.resize(3);
    const uint32_t corners[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 1, 7}};
    for (int i = 0; i < 3; ++i) {
        overlay->m_Bindings[i] = {0, corners[i][0], corners[i][1], corners[i][2], 1.0f, 0.0f, 0.0f, 0};
    }
    TriangleHit hit;
    // Vertex 2's binding names a pattern vertex past the end: its triangle is skipped.
    EXPECT_EQ(overlay->IntersectRay(vec3(2, 2, 10), vec3(0, 0, -1), hit), static_cast<uint32_t>(-1));
    overlay->m_Bindings[2].m_C = 3;
    EXPECT_EQ(overlay->IntersectRay(vec3(2, 2, 10), vec3(0, 0, -1), hit), 0u);
    pattern.RemoveChild(overlay);
    delete overlay;
}

TEST(FabricShape2D, RecordsOfEveryReadableVersion)
{
    TexturedFabric fabric;
    FabricShape2D shape;
    shape.SetFabric(&fabric);

    RecordFile v205 = OpenBytes(Bytes().I32(2).F32(1).F32(2).F32(725).F32(30).F32(40).Raw(MeshRecord()).Str());
    int32_t index = -1;
    ASSERT_TRUE(shape.Read(v205.get(), 205, QString(), index, true));
    EXPECT_EQ(index, 2);
    EXPECT_FLOAT_EQ(shape.GetTextureAngle(), 725.0f);
    EXPECT_FLOAT_EQ(shape.GetTextureWidth(0), 30.0f);
    EXPECT_EQ(shape.m_TriangleCount, 1u);

    FabricShape2D later;
    later.SetFabric(&fabric);
    fabric.GetFaceMaterial(0)->SetTextureSize(vec2(7, 7));
    RecordFile v210 = OpenBytes(Bytes().F32(1).F32(2).F32(725).Raw(MeshRecord()).Str());
    ASSERT_TRUE(later.Read(v210.get(), 210, QString(), index, false));
    EXPECT_FLOAT_EQ(later.GetTextureAngle(), 5.0f);
    EXPECT_FLOAT_EQ(later.GetTextureWidth(0), 7.0f);

    RecordFile out(std::tmpfile());
    later.m_TextureCoordinates.assign(3, vec2());
    ASSERT_TRUE(later.Write(out.get()));
    const std::string written = ReadAll(out.get());
    FabricShape2D back;
    back.SetFabric(&fabric);
    RecordFile in = OpenBytes(written);
    ASSERT_TRUE(back.Read(in.get(), 223, QString(), index, true));
    EXPECT_EQ(index, -1);
    EXPECT_FLOAT_EQ(back.GetTextureOffset().y, 2.0f);
    EXPECT_FLOAT_EQ(back.m_Positions[2].y, 4.0f);

    RecordFile old = OpenBytes(MeshRecord());
    EXPECT_FALSE(back.Read(old.get(), 201, QString(), index, false));

    DamageRuns(written, [&](FILE* file) {
        FabricShape2D damaged;
        damaged.SetFabric(&fabric);
        int32_t i = 0;
        damaged.Read(file, 223, QString(), i, true);
    });
}

TEST(FabricShape2D, PinsNamingNoMeshVertexAreDroppedOnLoad)
{
    TexturedFabric fabric;
    FabricShape2D shape;
    shape.SetFabric(&fabric);
    ASSERT_TRUE(shape.InitFromPositions({vec2(0, 0), vec2(10, 0), vec2(0, 10)}, nullptr, true, false));
    Line& line = *shape.GetLines()[0];
    for (int32_t vertex : {1, 7, -2}) {
        auto* pin = new Pin(0.5f, vertex, 1, 0);
        line.m_PinList.push_back(pin);
        line.m_OwnedPinList.push_back(pin);
    }
    RecordFile file = OpenBytes(Bytes().I32(0).F32(0).F32(0).F32(0).Raw(MeshRecord()).Str());
    int32_t index = 0;
    ASSERT_TRUE(shape.Read(file.get(), 223, QString(), index, true));
    ASSERT_EQ(line.m_PinList.size(), 1u);
    EXPECT_EQ(line.m_PinList[0]->m_VertexIndex, 1);
    EXPECT_EQ(line.m_OwnedPinList.size(), 1u);
}
