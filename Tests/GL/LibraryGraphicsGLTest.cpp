/*
 * Checks the library's graphics side with a GL context current: what initialization creates, which
 * render target slots accept a texture, and whether boards and arrangement points draw without a
 * GL error. Each test builds its own Library on the stack, so nothing carries over between them
 * through the library. The first test follows a whole life cycle, from a first and a repeated
 * initialization to the release.
 */
#include "Support/GLTestFixture.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Common/InterfaceColors.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <GL/glu.h>

namespace Tandrel {
namespace {

class LibraryGraphicsGL : public Test::GLTestFixture {};

TEST_F(LibraryGraphicsGL, InitializationMakesTheRootsColoursAndDefaultFabric)
{
    Library library;
    library.InitializeGraphics();

    // The reference is read again after ReleaseAll, so the root node itself has to outlive the
    // release; its child does not.
    Transformer& root = library.GetSceneRoot();
    EXPECT_EQ(root.GetName(), QStringLiteral("Root"));
    ASSERT_EQ(root.GetChildCount(), 1u);
    Transformer* sketchRoot = root.GetChild(0);
    EXPECT_EQ(sketchRoot, library.GetSketchRoot());
    EXPECT_EQ(sketchRoot->GetName(), QStringLiteral("2D Sketch Design"));
    EXPECT_FALSE(sketchRoot->IsVisible());
    EXPECT_EQ(sketchRoot->GetParent(), &root);
    EXPECT_EQ(sketchRoot->GetOwner(), &root);
    EXPECT_NE(library.GetQuadric(), nullptr);
    EXPECT_NE(library.GetRootMaterial(), nullptr);

    ASSERT_EQ(library.GetFabricCount(), 1);
    EXPECT_EQ(library.GetFabric(0)->GetName(), QStringLiteral("BASIC_FABRIC"));
    EXPECT_TRUE(library.GetFabric(0)->IsDefault());
    // Initialized again (each GL test does), the library still holds one
    // default fabric: a second one would stay held past the release.
    const Fabric* defaultFabric = library.GetFabric(0);
    library.InitializeGraphics();
    ASSERT_EQ(library.GetFabricCount(), 1);
    EXPECT_EQ(library.GetFabric(0), defaultFabric);

    // The seam palette repeats every 23 entries.
    EXPECT_FLOAT_EQ(SeamColorPalette[0], 184.0f / 255.0f);
    // Colours are stored as three floats each: 22 * 3 + 2 = 68 is the third component of the last
    // entry in the first cycle.
    EXPECT_FLOAT_EQ(SeamColorPalette[22 * 3 + 2], 117.0f / 255.0f);
    EXPECT_FLOAT_EQ(SeamColorPalette[11 * 3 + 2], 1.0f);
    EXPECT_FLOAT_EQ(SelectionColor[0], 46.0f / 255.0f);
    EXPECT_FLOAT_EQ(SketchColorB2[1], 240.0f / 255.0f);
    EXPECT_FLOAT_EQ(InternalShapeColor[0], 0.55f);

    // The release takes the sketch root out of the tree before deleting it.
    library.ReleaseAll();
    EXPECT_EQ(library.GetSketchRoot(), nullptr);
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(library.GetRootMaterial(), nullptr);
}

TEST_F(LibraryGraphicsGL, RenderTargetSlotsTakeOnlyTheirKinds)
{
    Library library;
    EXPECT_EQ(library.GetOuterLineTexture(), 0u);
    EXPECT_EQ(library.GetPuckeringTexture(), 0u);
    EXPECT_EQ(library.GetStitchTexture(), 0u);
    // Kinds 1 and 5 lie just outside the accepted range of 2 to 4; 99 must not turn up in any
    // slot.
    for (const int kind : {0, 1, 5, -1})
        library.SetRenderTargetTexture(99, kind);
    EXPECT_EQ(library.GetOuterLineTexture(), 0u);
    EXPECT_EQ(library.GetPuckeringTexture(), 0u);
    EXPECT_EQ(library.GetStitchTexture(), 0u);
    // Three different numbers, so a texture stored in the wrong slot shows up.
    library.SetRenderTargetTexture(12, 2);
    library.SetRenderTargetTexture(13, 3);
    library.SetRenderTargetTexture(14, 4);
    EXPECT_EQ(library.GetOuterLineTexture(), 12u);
    EXPECT_EQ(library.GetPuckeringTexture(), 13u);
    EXPECT_EQ(library.GetStitchTexture(), 14u);
}

TEST_F(LibraryGraphicsGL, BoardsAndPointsDrawWithoutErrors)
{
    Library library;
    // Both lists are still empty here, which drawing has to cope with too.
    library.DrawPans();
    library.DrawArrangements();
    auto* shown = new Pan();
    auto* hidden = new Pan();
    hidden->SetShown(false);
    auto* point = new Arrangement();
    library.GetPans().push_back(shown);
    library.GetPans().push_back(hidden);
    library.GetArrangements().push_back(point);
    glInitNames();
    // In selection mode a name can be loaded only onto a stack that is not empty, hence the entry
    // pushed first; in normal rendering GL ignores these name calls.
    glPushName(0);
    library.DrawPans();
    library.DrawArrangements();
    glPopName();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Emptied after the error check, so that clearing cannot affect its result, and before the
    // library goes out of scope.
    library.GetPans().Clear(true);
    library.GetArrangements().Clear(true);
}

}  // namespace
}  // namespace Tandrel
