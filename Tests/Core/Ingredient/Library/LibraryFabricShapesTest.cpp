/*
 * Checks how a Library finds the shapes that use given fabrics or materials, and the fabrics that
 * given shapes use. Three patterns hang under the editor in the document's scene, which is where
 * the library collects them from; two share one fabric and the third has its own.
 */
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace Tandrel {
namespace {

// Two patterns of one fabric and one of another, under the document's
// pattern editor.
class LibraryFabricShapesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_library.GetSceneRoot().AddChild(&m_editor);
        m_first.SetFabric(&m_denim);
        m_second.SetFabric(&m_denim);
        m_third.SetFabric(&m_silk);
        for (Pattern* pattern : {&m_first, &m_second, &m_third})
            m_editor.AddChild(pattern);
    }
    // The patterns and the editor are members of the fixture, so they are detached before their
    // destructors run.
    void TearDown() override
    {
        for (Pattern* pattern : {&m_first, &m_second, &m_third})
            m_editor.RemoveChild(pattern);
        m_library.GetSceneRoot().RemoveChild(&m_editor);
    }

    // Sorts by address, for results whose order is not part of the check.
    static std::vector<FabricShape2D*> Sorted(std::vector<FabricShape2D*> shapes)
    {
        std::sort(shapes.begin(), shapes.end());
        return shapes;
    }

    Library m_library;
    PatternEditor m_editor;
    Fabric m_denim{QStringLiteral("Denim")};
    Fabric m_silk{QStringLiteral("Silk")};
    // A square piece, so that selecting it selects its outline.
    Pattern m_first{{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, {0, 0, 0, 0}};
    Pattern m_second;
    Pattern m_third;
};

TEST_F(LibraryFabricShapesTest, ShapesAreFoundByTheirFabricsAndMaterials)
{
    std::set<FabricShape2D*> all;
    m_library.CollectAllShapes(all);
    EXPECT_EQ(all.size(), 3u);

    std::vector<FabricShape2D*> shapes;
    m_library.FindShapesUsingFabrics({&m_silk, &m_denim}, shapes);
    ASSERT_EQ(shapes.size(), 3u);
    // The result follows the order of the fabrics asked for: silk comes first, so its one pattern
    // leads.
    EXPECT_EQ(shapes[0], &m_third);
    EXPECT_EQ(Sorted({shapes[1], shapes[2]}), Sorted({&m_first, &m_second}));

    m_library.FindShapesUsingMaterials({m_silk.GetFaceMaterial(0)}, shapes);
    // The vector still held three shapes before this call, so the search replaces its contents.
    EXPECT_EQ(shapes, std::vector<FabricShape2D*>{&m_third});

    std::vector<Fabric*> fabrics;
    Library::CollectFabricsOfShapes({&m_first, &m_third, &m_second}, fabrics);
    // Each fabric appears once, in the order it is first met: denim, silk, then denim again, which
    // is skipped.
    EXPECT_EQ(fabrics, (std::vector<Fabric*>{&m_denim, &m_silk}));
}

TEST_F(LibraryFabricShapesTest, SelectedShapesOfATypeShareTheirFabrics)
{
    m_first.Select();
    std::vector<FabricShape2D*> selected;
    m_library.GetSelectedOfType(kElementTypePattern, selected);
    EXPECT_EQ(selected, std::vector<FabricShape2D*>{&m_first});
    selected.clear();
    m_library.GetSelectedOfType(kElementTypeShape2D, selected);
    EXPECT_TRUE(selected.empty());
    // The plain number 39 finds the pattern, although kElementTypeShape2D does not.
    m_library.GetSelectedOfType(39, selected);
    EXPECT_EQ(selected, std::vector<FabricShape2D*>{&m_first});

    std::vector<FabricShape2D*> sharing;
    m_library.CollectShapesSharingFabric(&m_first, sharing);
    // The shape asked about is part of its own result.
    EXPECT_EQ(Sorted(sharing), Sorted({&m_first, &m_second}));
}

}  // namespace
}  // namespace Tandrel
