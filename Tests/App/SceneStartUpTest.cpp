// The first frame hangs the 3D scene's root under the document's root; the
// scene keeps owning it, and closing the window takes it off again.
#include <GL/glew.h>

#include "TandrelLoom.h"

#include "MainWindowFixture.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "SelectTreeCtrl.h"
#include "Support/RecordingMessageSink.h"

#include <QCoreApplication>
#include <QString>
#include <QTreeWidgetItem>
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

// The rows named "Light" under the item and its descendants.
int LightRows(const QTreeWidgetItem* item)
{
    int rows = item->text(0) == QStringLiteral("Light") ? 1 : 0;
    for (int i = 0; i < item->childCount(); ++i)
        rows += LightRows(item->child(i));
    return rows;
}

long LightsUnder(const Tandrel::Transformer& root)
{
    const Tandrel::Transformer::ChildList& children = root.GetChildren();
    return std::count_if(children.begin(), children.end(), [](const Tandrel::Transformer* child) {
        return child != nullptr && child->GetType() == Tandrel::kElementTypeLight;
    });
}

// The scene holds the two default lights from the start on, and the scene
// tab of the object browser lists each of them once, after the start-up and
// after every project or avatar the user opens.
TEST(SceneStartUp, TheSceneTreeListsEachOfTheTwoLightsOnce)
{
    ScopedSettingsFolder settings;
    Tandrel::Test::RecordingMessageSink sink;
    WindowInFrame<> built;
    const QString program = QCoreApplication::applicationDirPath();
    const QString project = program + QStringLiteral("/Tandrel.RAze");
    OpenProgramSettings("Path").setValue(QStringLiteral("projectFilePath"), project);
    Tandrel::View3DBase* scene = built.window->GetScene3D();
    ASSERT_NE(scene, nullptr);
    SelectTreeCtrl* tree = built.window->GetSceneTree();
    ASSERT_NE(tree, nullptr);

    built.window->InitializeScene();
    EXPECT_EQ(LightsUnder(*scene->GetRoot()), 2);
    EXPECT_EQ(LightRows(tree->invisibleRootItem()), 2) << "after the start-up";

    struct Step {
        const char* what;
        QString path;
        const char* body;  // the avatar the scene then shows
    };
    const Step steps[] = {
        {"a library avatar", program + QStringLiteral("/Model/Avatar/AVT/man_east_V0_1_8.avt"), "man_east"},
        {"the project", project, "woman_west"},
        {"the project again", project, "woman_west"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        built.window->OpenFileByPath(step.path);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Tandrel::Library::Instance()
                        .GetRecentFileInfo(Tandrel::Library::kRecentAvatar)
                        .GetFilePath()
                        .contains(QLatin1String(step.body)));
        EXPECT_EQ(LightsUnder(*scene->GetRoot()), 2);
        EXPECT_EQ(LightRows(tree->invisibleRootItem()), 2);
    }
}

}  // namespace scene_start_up_test
