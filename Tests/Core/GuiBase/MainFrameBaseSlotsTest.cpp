#include "GuiBase/MainFrameBase.h"

#include <QSize>
#include <QString>
#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// A window that supplies only the save dialog and the garment save.
class SlotsSavingOnlyFrame : public MainFrameBase {
public:
    bool SaveFileDialog(int, bool, const QString&) override { return true; }
    bool SaveGarment(const QString&, int, bool) override { return true; }
};

}  // namespace

TEST(MainFrameBaseSlots, AFrameWithOnlyTheSaveSlotsAnswersNeutrally)
{
    SlotsSavingOnlyFrame frame;
    EXPECT_EQ(frame.GetScene3D(), nullptr);
    EXPECT_EQ(frame.GetView2D(), nullptr);
    EXPECT_FALSE(frame.IsModified());
    EXPECT_EQ(frame.GetFabricAt(0), nullptr);
    EXPECT_EQ(frame.GetFabricRow(nullptr), -1);
    EXPECT_EQ(frame.AskToSaveGarment(), 0);
    EXPECT_EQ(frame.AskPoseLoadType(QStringLiteral("Load Pose Type")), 0);
    EXPECT_FALSE(frame.OpenFile(QStringLiteral("a.zpac")));
    EXPECT_EQ(frame.CaptureThumbnail(QSize(30, 40), 0, 0, true, true, true, false), nullptr);
    EXPECT_FALSE(frame.IsViewTimerActive());
    EXPECT_TRUE(frame.GetUserIdentity().isEmpty());
    // Nothing to pause or load without views.
    frame.PauseInteraction();
    frame.ResumeInteraction();
    EXPECT_FALSE(frame.LoadGarment(QStringLiteral("a.zpac"), false, false, false, false));
    EXPECT_FALSE(frame.SaveZpac(QStringLiteral("a.zpac"), QString()));

    // The base's own answers for the two slots a frame normally supplies.
    MainFrameBase base;
    EXPECT_FALSE(base.SaveFileDialog(0, false, QString()));
    EXPECT_FALSE(base.SaveGarment(QString(), 0, false));
    EXPECT_TRUE(frame.SaveGarment(QString(), 0, false));
}
