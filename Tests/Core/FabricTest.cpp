#include "PatternEditor/Fabric.h"
#include "PatternEditor/FaceMaterial.h"

#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TEST(FabricTest, NamedFabricNamesItsFaces)
{
    Fabric fabric(QStringLiteral("BASIC_FABRIC"));
    EXPECT_EQ(fabric.GetType(), kElementTypeFabric);
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("BASIC_FABRIC_FRONT"));
    EXPECT_TRUE(fabric.IsActive());
    EXPECT_FALSE(fabric.IsDefault());
    EXPECT_EQ(fabric.GetPhysicalPresetName(), QStringLiteral("Default"));
}

// Renaming with the back unused renames only the front; the back made later
// is named after the fabric and is a face of its own.
TEST(FabricTest, FaceUseAndNaming)
{
    Fabric fabric(QStringLiteral("A"));
    EXPECT_TRUE(fabric.IsFaceUsed(0));
    EXPECT_FALSE(fabric.IsFaceUsed(1));
    EXPECT_FALSE(fabric.IsFaceUsed(3));
    EXPECT_EQ(fabric.GetFaceMaterial(1), fabric.GetFaceMaterial(0));

    fabric.SetName(QStringLiteral("Denim"));
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("Denim_FRONT"));

    FaceMaterial* back = fabric.SetFaceUsed(true, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, fabric.GetFaceMaterial(0));
    EXPECT_EQ(fabric.GetFaceMaterial(1), back);
    EXPECT_EQ(back->GetName(), QStringLiteral("Denim_BACK"));
    EXPECT_EQ(fabric.GetFaceMaterial(0)->GetName(), QStringLiteral("Denim_FRONT"));
    EXPECT_FALSE(fabric.IsBackSameAsFront());
    EXPECT_TRUE(fabric.IsSideSameAsFront());

    EXPECT_EQ(fabric.SetFaceUsed(false, 1), nullptr);
    EXPECT_FALSE(fabric.IsFaceUsed(1));
    EXPECT_EQ(fabric.GetFaceMaterialOrNull(1), nullptr);

    fabric.ToggleFaceUsed(2);
    EXPECT_TRUE(fabric.IsFaceUsed(2));
    EXPECT_EQ(fabric.GetFaceMaterialOrNull(2), nullptr);  // faces untouched
}

TEST(FabricTest, DeactivateKeepsTheFabricForUndo)
{
    Fabric fabric(QStringLiteral("F"));
    fabric.Select();
    fabric.Deactivate();
    EXPECT_FALSE(fabric.IsActive());
    EXPECT_FALSE(fabric.IsSelected());
    fabric.Activate();
    EXPECT_TRUE(fabric.IsActive());
}

}  // namespace
}  // namespace Tandrel
