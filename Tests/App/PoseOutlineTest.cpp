// A pose applied at once, with no garment to lead into it, shows in the
// pattern window as well: the avatar's outline there turns with the body.
#include <GL/glew.h>

#include "PoseFileText.h"
#include "ShownMainWindowSuite.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/PathUtility.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

namespace PoseOutlineTests {

using Tandrel::Library;

// The grey of the avatar's outline in the pattern window.
constexpr QRgb kOutline = qRgb(187, 187, 187);

class PoseOutline : public ShownMainWindowSuite<PoseOutline> {
protected:
    static void TearDownTestSuite()
    {
        // The avatar's nodes go with the window's scene.
        if (s_built)
            Library::Instance().ClearAvatar();
        ShownMainWindowSuite::TearDownTestSuite();
    }
    // What the pattern window shows after the events waiting have run.
    static QImage PatternWindow()
    {
        QApplication::processEvents();
        View2DWidget* view = s_built->window->GetView2DWidget();
        // The paint after a change draws the outline; the next one from its
        // list.
        view->grab();
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The avatar's present pose as a text pose file, with one joint turned.
    static bool WritePose(const QString& path, const Tandrel::Transformer3D& turned, const Tandrel::mat4& turn)
    {
        Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
        std::vector<Tandrel::Transformer3D*> live;
        std::vector<Tandrel::Transformer3D*> bind;
        avatar.GetRoot()->CollectActiveNodes(live);
        if (avatar.GetBindSkeleton() == nullptr)
            return false;
        avatar.GetBindSkeleton()->CollectActiveNodes(bind);
        if (live.size() != bind.size() || avatar.GetRootJointIds().empty())
            return false;
        QByteArray base;
        QByteArray current;
        for (std::size_t i = 0; i < live.size(); ++i) {
            base += Tandrel::Test::PoseEntryText(*live[i], bind[i]->GetName(), bind[i]->GetLocalMatrix());
            const Tandrel::mat4 local = live[i]->GetLocalMatrix();
            current +=
                Tandrel::Test::PoseEntryText(*live[i], live[i]->GetName(), live[i] == &turned ? local * turn : local);
        }
        const uint32_t rootId = avatar.GetRootIds().empty() ? avatar.GetRoot()->GetId() : avatar.GetRootIds()[0];
        const QByteArray bytes = Tandrel::Test::PoseFileText(static_cast<int>(live.size()), base, current, rootId,
                                                             avatar.GetRootJointIds()[0]);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static int OutlinePixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == kOutline ? 1 : 0;
        }
        return count;
    }
    static int DifferingPixels(const QImage& a, const QImage& b)
    {
        int count = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PoseOutline, APoseAppliedAtOnceTurnsTheAvatarsOutlineInThePatternWindow)
{
    Tandrel::View3DBase* scene = s_built->window->GetScene3D();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->LoadAvatarStyle(
        Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
    ASSERT_EQ(Library::Instance().GetClothController(), nullptr);
    Tandrel::Avatar& avatar = Library::Instance().GetAvatar();
    Tandrel::Transformer3D* body = avatar.GetSkeletonRoot();
    ASSERT_NE(body, nullptr);
    const QImage before = PatternWindow();
    const int outline = OutlinePixels(before);
    ASSERT_GT(outline, 300) << "the pattern window shows no outline of the avatar";

    // A pose of the body turned a quarter about the vertical: from the front
    // its arms are seen end on.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("turned.pos"));
    Tandrel::mat4 turn;
    turn.SetRotation(90.0f * 3.1415927f / 180.0f, Tandrel::vec3(0, 1, 0));
    ASSERT_TRUE(WritePose(path, *body, turn));
    ASSERT_EQ(DifferingPixels(before, PatternWindow()), 0);

    // Silent and without a transition: the pose is the avatar's at once.
    scene->LoadAvatarMotion(path, false, true, false);
    const QImage after = PatternWindow();
    EXPECT_GT(DifferingPixels(before, after), outline / 10);
}

}  // namespace PoseOutlineTests
