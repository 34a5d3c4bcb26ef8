// A garment draped in a main window that is closed while the document lives
// on: the window's 3D scene goes, the cloth it showed stays the document's
// until the document lets it go.
#include <GL/glew.h>

#include "MainWindowFixture.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/QtView2D.h"

#include "Cloth/ClothController.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Tandrel::ClothController;
using Tandrel::ElementHandle;
using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::vec2;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

TEST(MainWindowFileClothTeardown, TheClothOutlivesTheClosedWindowsSceneAndIsReleasedOnce)
{
    ScopedSettingsFolder settings;
    Library& library = Library::Instance();
    auto built = std::make_unique<WindowInFrame<>>();
    Tandrel::PatternEditor* editor = built->window->GetView2DWidget()->GetScene()->GetEditor();
    ASSERT_NE(editor, nullptr);
    auto* piece = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 80), vec2(0, 80)});
    auto* fabric = new Tandrel::Fabric(QStringLiteral("Cotton"));
    piece->SetFabric(fabric);
    editor->AddPatternsAndSeams({piece}, {}, {}, {fabric});
    library.Synchronize(false, false);
    ClothController* cloth = library.GetClothController();
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->GetRenderTransformer(), nullptr);
    const ElementHandle clothHandle(cloth);
    const ElementHandle renderNode(cloth->GetRenderTransformer());

    built.reset();
    // The scene did not take the cloth's node with it.
    ASSERT_NE(clothHandle.Get(), nullptr);
    EXPECT_EQ(renderNode.Get(), cloth->GetRenderTransformer());
    EXPECT_EQ(cloth->GetRenderTransformer()->GetParent(), nullptr);

    // The document lets the cloth go, and the node with it, exactly once.
    library.RemoveController(cloth);
    library.DeleteUnreferencedElements();
    EXPECT_EQ(renderNode.Get(), nullptr);
}

}  // namespace
