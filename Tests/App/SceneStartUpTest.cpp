// The first frame hangs the 3D scene's root under the document's root; the
// scene keeps owning it, and closing the window takes it off again.
#include <GL/glew.h>

#include "TandrelLoom.h"

#include "MainWindowFixture.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace scene_start_up_test {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// How often the document's root lists the node; compared by address only,
// so that a node already freed is never read.
long CountInDocumentRoot(const void* node)
{
    const Tandrel::Transformer::ChildList& children = Tandrel::Library::Instance().GetSceneRoot().GetChildren();
    return std::count_if(children.begin(), children.end(),
                         [node](const Tandrel::Transformer* child) { return child == node; });
}

TEST(SceneStartUp, TheSceneRootHangsUnderTheDocumentRootWhileTheWindowLives)
{
    ScopedSettingsFolder settings;
    Tandrel::Test::RecordingMessageSink sink;
    Tandrel::Transformer& documentRoot = Tandrel::Library::Instance().GetSceneRoot();
    const size_t childrenBefore = documentRoot.GetChildCount();
    // Two windows one after the other: each start-up hangs its own scene,
    // each close takes it off, and nothing is deleted twice.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const void* closedRoot = nullptr;
        {
            WindowInFrame<> built;
            OpenProgramSettings("Path").setValue(QStringLiteral("projectFilePath"),
                                                 QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/Tandrel.RAze"));
            Tandrel::View3DBase* scene = built.window->GetScene3D();
            ASSERT_NE(scene, nullptr);
            Tandrel::Transformer3D* root = scene->GetRoot();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(CountInDocumentRoot(root), 0);

            built.window->InitializeScene();
            EXPECT_EQ(CountInDocumentRoot(root), 1);
            EXPECT_EQ(root->GetParent(), &documentRoot);
            EXPECT_EQ(root->GetOwner(), &documentRoot);
            // The document's walks now reach the scene's nodes.
            Tandrel::Camera* camera = scene->GetCamera();
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(documentRoot.FindById(camera->GetId()), camera);
            closedRoot = root;
        }
        EXPECT_EQ(CountInDocumentRoot(closedRoot), 0);
        EXPECT_EQ(documentRoot.GetChildCount(), childrenBefore);
        // Every node the document still lists is alive (the sanitizers
        // would stop at a freed one).
        std::vector<Tandrel::Transformer*> nodes;
        documentRoot.CollectSubtree(nodes);
        for (const Tandrel::Transformer* node : nodes)
            EXPECT_NE(node->GetId(), 0u);
    }
}

}  // namespace scene_start_up_test
