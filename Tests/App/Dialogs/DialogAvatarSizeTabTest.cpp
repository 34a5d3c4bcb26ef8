// The avatar editor's AVATAR SIZE tab in the running main window, with the
// product's avatar sizing switched on: the body-space and measurement
// controls resize the mannequin at once, in any display unit, and size
// files save and open through the window's file dialogs.
#include <GL/glew.h>

#include "Dialog/DialogAvatarEditor.h"
#include "SizingWindowFixture.h"

#include "Avatar/Avatar.h"
#include "Avatar/SizeSliderScale.h"
#include "Avatar/SkinController.h"
#include "Common/PathUtility.h"
#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "Support/RecordingMessageSink.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace DialogAvatarSizeTabTests {

using Tandrel::Avatar;
using Tandrel::DialogAvatarEditor;
using Tandrel::Library;
using Tandrel::SizeSliderScale;
using Tandrel::Test::RecordingMessageSink;
using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::SizingWindowFixture;

constexpr int kMillimetreEntry = 0;
constexpr int kInchEntry = 2;

Avatar& TheAvatar()
{
    return Library::Instance().GetAvatar();
}

class DialogAvatarSizeTabTest : public SizingWindowFixture<DialogAvatarSizeTabTest> {
protected:
    void SetUp() override
    {
        SizingWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(Editor(), nullptr);
        Editor()->show();
    }

    DialogAvatarEditor* Editor() const { return Main()->GetAvatarEditor(); }

    void LoadMannequin()
    {
        ASSERT_TRUE(Scene()->LoadAvatarStyle(
            Tandrel::GetApplicationDirPath() + QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"), false, true));
        ASSERT_TRUE(TheAvatar().IsBodySpaceDataValid(TheAvatar().GetBodySpace()));
    }
    // The size tab, shown as a user opens it, in the given display unit.
    void OpenSizeTab(int unitEntry)
    {
        DialogAvatarEditor& editor = *Editor();
        QTest::mouseClick(editor.avatarEditor->tabBar(), Qt::LeftButton, {},
                          editor.avatarEditor->tabBar()->tabRect(1).center());
        ASSERT_EQ(editor.avatarEditor->currentWidget(), editor.avatarSize);
        editor.unitComboBox->setFocus();
        while (editor.unitComboBox->currentIndex() > unitEntry)
            QTest::keyClick(editor.unitComboBox, Qt::Key_Up);
        while (editor.unitComboBox->currentIndex() < unitEntry)
            QTest::keyClick(editor.unitComboBox, Qt::Key_Down);
    }
    QSlider& Slider(const char* name) const
    {
        QSlider* slider = Editor()->FindSizeSlider(QLatin1String(name));
        EXPECT_NE(slider, nullptr) << name;
        return *slider;
    }
    QDoubleSpinBox& Box(const char* name) const
    {
        QDoubleSpinBox* box = Editor()->FindSizeBox(QLatin1String(name));
        EXPECT_NE(box, nullptr) << name;
        return *box;
    }
    // The avatar takes the changes of a turn of the event loop when the
    // loop next turns, before the window paints again.
    static void NextTurn() { QApplication::processEvents(); }
    // Types a value and confirms it as a user does, and lets the loop turn.
    static void Type(QDoubleSpinBox& box, double value, bool confirm = true)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, QString::number(value, 'f', box.decimals()));
        if (confirm)
            QTest::keyClick(&box, Qt::Key_Return);
        NextTurn();
    }
    // A key on a control, and the loop's turn after it.
    static void Key(QWidget& control, Qt::Key key)
    {
        QTest::keyClick(&control, key);
        NextTurn();
    }
    // A skin vertex of the main skin: it moves with every resize.
    static Tandrel::vec3 SkinVertex(std::size_t index)
    {
        const Tandrel::SkinController* skin = TheAvatar().GetMainSkin();
        return skin->GetPositions()[index];
    }

};

TEST_F(DialogAvatarSizeTabTest, WithoutBodySpaceTheTabSaysSoOncePerSwitch)
{
    // Without an avatar: the start-up's default one goes first.
    Library::Instance().ClearAvatar();
    DialogAvatarEditor& editor = *Editor();
    ASSERT_EQ(editor.avatarEditor->count(), 2);
    EXPECT_EQ(editor.avatarEditor->tabText(1), QStringLiteral("AVATAR SIZE"));
    RecordingMessageSink sink;
    for (int pass = 1; pass <= 2; ++pass) {
        editor.avatarEditor->setCurrentIndex(1);
        ASSERT_EQ(sink.Messages().size(), static_cast<std::size_t>(pass));
        EXPECT_EQ(sink.Messages().back().text, QStringLiteral("No avatar size data"));
        EXPECT_FALSE(editor.widthScrollArea->isEnabled());
        EXPECT_FALSE(editor.unitComboBox->isEnabled());
        editor.avatarEditor->setCurrentIndex(0);
    }
}

TEST_F(DialogAvatarSizeTabTest, SlidersSpanTheTableRangesWithExactEnds)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    DialogAvatarEditor& editor = *Editor();
    EXPECT_EQ(editor.GetUnit(), Tandrel::kUnitMillimetre);
    ASSERT_TRUE(editor.widthScrollArea->isEnabled());
    QDoubleSpinBox& height = Box("doubleSpinBoxHeight");
    EXPECT_DOUBLE_EQ(height.minimum(), 1320.0);
    EXPECT_DOUBLE_EQ(height.maximum(), 2110.0);
    QDoubleSpinBox& waist = Box("doubleSpinBoxWaist");
    EXPECT_DOUBLE_EQ(waist.minimum(), 550.0);
    EXPECT_DOUBLE_EQ(waist.maximum(), 1300.0);
    // The back length is no longer clipped at 99.99.
    QDoubleSpinBox& back = Box("doubleSpinBoxBackLength");
    EXPECT_DOUBLE_EQ(back.minimum(), 1100.0 - 1300.0);
    EXPECT_DOUBLE_EQ(back.maximum(), 1800.0 - 800.0);
    EXPECT_NEAR(back.value(), TheAvatar().GetBody().GetNeckToWaist(), 0.01);

    // Keys on the Waist slider: its box follows and the body takes it.
    QSlider& slider = Slider("horizontalSliderWaist");
    slider.setFocus();
    Key(slider, Qt::Key_End);
    EXPECT_EQ(waist.value(), 1300.0);
    EXPECT_EQ(TheAvatar().GetBody().widths[5], 1300.0f);
    Key(slider, Qt::Key_Home);
    EXPECT_EQ(waist.value(), 550.0);
    for (int page = 0; page < 5; ++page)
        Key(slider, Qt::Key_PageUp);
    EXPECT_EQ(slider.value(), 50);
    EXPECT_NEAR(waist.value(), SizeSliderScale::ValueAt(50, 550.0, 1300.0), 0.005);
    EXPECT_EQ(TheAvatar().GetBody().widths[5], static_cast<float>(waist.value()));

    // Typed values put the slider on its step: the top, just below it.
    Type(waist, 1300.0);
    EXPECT_EQ(slider.value(), 99);
    Type(waist, 1299.99);
    EXPECT_EQ(slider.value(), 98);
    EXPECT_EQ(TheAvatar().GetBody().widths[5], 1299.99f);
}

TEST_F(DialogAvatarSizeTabTest, UnitsDivideEveryValueAndLeaveTheAvatar)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    const char* boxes[] = {"doubleSpinBoxHeight", "doubleSpinBoxFatness", "doubleSpinBoxToNeck",
                           "doubleSpinBoxHeadLength", "doubleSpinBoxArmLength", "doubleSpinBoxFoot"};
    std::vector<std::array<double, 3>> inMillimetres;
    for (const char* name : boxes)
        inMillimetres.push_back({Box(name).value(), Box(name).minimum(), Box(name).maximum()});
    const Tandrel::Body before = TheAvatar().GetBody();
    OpenSizeTab(kInchEntry);
    EXPECT_EQ(Editor()->GetUnit(), Tandrel::kUnitInch);
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const QDoubleSpinBox& box = Box(boxes[i]);
        EXPECT_NEAR(box.value(), inMillimetres[i][0] / 25.4, 0.006) << boxes[i];
        EXPECT_NEAR(box.minimum(), inMillimetres[i][1] / 25.4, 0.006) << boxes[i];
        EXPECT_NEAR(box.maximum(), inMillimetres[i][2] / 25.4, 0.006) << boxes[i];
    }
    EXPECT_EQ(TheAvatar().GetBody(), before);
    // The list's entries name the unit codes in order.
    const int codes[] = {Tandrel::kUnitMillimetre, Tandrel::kUnitCentimetre, Tandrel::kUnitInch,
                         Tandrel::kUnitFoot};
    for (int entry = 3; entry >= 0; --entry) {
        OpenSizeTab(entry);
        EXPECT_EQ(Editor()->GetUnit(), codes[entry]);
    }
}

TEST_F(DialogAvatarSizeTabTest, AMeasurementResizesTheSkinAndOnlyItsRow)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    const Tandrel::Body before = TheAvatar().GetBody();
    const int heightSlider = Slider("sliderHeight").value();
    const Tandrel::vec3 probe = SkinVertex(0);

    // "To Neck": the back follows, Height does not.
    Type(Box("doubleSpinBoxToNeck"), before.GetHeightToNeck() + 40.0);
    EXPECT_NEAR(TheAvatar().GetBody().GetHeightToNeck(), before.GetHeightToNeck() + 40.0f, 0.01f);
    EXPECT_NEAR(Box("doubleSpinBoxBackLength").value(), TheAvatar().GetBody().GetNeckToWaist(), 0.01);
    EXPECT_EQ(Slider("sliderHeight").value(), heightSlider);
    EXPECT_NE(SkinVertex(0), probe);

    // "Arm" sets both arms.
    Type(Box("doubleSpinBoxArmLength"), 600.0);
    EXPECT_EQ(TheAvatar().GetBody().lengths[7], 600.0f);
    EXPECT_EQ(TheAvatar().GetBody().lengths[8], 600.0f);

    // Boxes other than Width take a value only when it is confirmed...
    const float waist = TheAvatar().GetBody().widths[5];
    Type(Box("doubleSpinBoxWaist"), 900.0, false);
    EXPECT_EQ(TheAvatar().GetBody().widths[5], waist);
    // ...the Width box at every keystroke.
    QDoubleSpinBox& fatness = Box("doubleSpinBoxFatness");
    fatness.setFocus();
    fatness.selectAll();
    QTest::keyClicks(&fatness, QStringLiteral("1000"));
    NextTurn();
    EXPECT_NEAR(TheAvatar().GetFatness(), 1000.0f, 30.0f);
}

TEST_F(DialogAvatarSizeTabTest, StepsOfOneTurnResizeOnceWithTheLastValue)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    NextTurn();
    const Tandrel::Body before = TheAvatar().GetBody();
    const Tandrel::vec3 probe = SkinVertex(0);
    QSlider& slider = Slider("horizontalSliderHip");
    QDoubleSpinBox& hip = Box("doubleSpinBoxHip");
    // A drag's steps arrive between two turns: the box follows each one,
    // the avatar waits for the turn and then takes the last.
    slider.setFocus();
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(&slider, Qt::Key_PageUp);
    EXPECT_NE(hip.value(), static_cast<double>(before.widths[6]));
    EXPECT_EQ(TheAvatar().GetBody(), before);
    EXPECT_EQ(SkinVertex(0), probe);
    NextTurn();
    EXPECT_EQ(TheAvatar().GetBody().widths[6], static_cast<float>(hip.value()));
    EXPECT_NE(SkinVertex(0), probe);

    // A change still waiting is in a file saved in the same turn.
    QTest::keyClick(&slider, Qt::Key_PageUp);
    const float waiting = static_cast<float>(hip.value());
    ASSERT_NE(TheAvatar().GetBody().widths[6], waiting);
    const QString path = m_dir.filePath(QStringLiteral("waiting.avs"));
    m_files->answers.push_back({path, {}});
    QTest::mouseClick(Editor()->avatarSizeSaveButton, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetBody().widths[6], waiting);
}

TEST_F(DialogAvatarSizeTabTest, TheHeavyTallButtonTakesItsCornerBody)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    auto* button = Editor()->findChild<QPushButton*>(QStringLiteral("heavyTallPushButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    const Tandrel::Body& corner = TheAvatar().GetBodySpace()[1][1];
    EXPECT_NEAR(TheAvatar().GetHeight(), corner.GetHeight(), 0.5f);
    EXPECT_NEAR(TheAvatar().GetFatness(), corner.widths[5], 0.5f);
    EXPECT_NEAR(Box("doubleSpinBoxHeight").value(), TheAvatar().GetHeight(), 0.01);
    EXPECT_NEAR(Box("doubleSpinBoxFatness").value(), TheAvatar().GetFatness(), 0.01);
    EXPECT_NEAR(Box("doubleSpinBoxChest").value(), TheAvatar().GetBody().widths[4], 0.01);
}

TEST_F(DialogAvatarSizeTabTest, SizeFilesSaveAndOpenTheMeasurements)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    Type(Box("doubleSpinBoxChest"), 1000.0);
    const QString path = m_dir.filePath(QStringLiteral("sized.avs"));
    m_files->answers.push_back({path, {}});
    QTest::mouseClick(Editor()->avatarSizeSaveButton, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(OpenProgramSettings("Path").value(QStringLiteral("LastAvatarSizingFilePath")).toString(),
              m_dir.path() + QStringLiteral("/"));

    Type(Box("doubleSpinBoxChest"), 800.0);
    ASSERT_EQ(TheAvatar().GetBody().widths[4], 800.0f);
    m_files->answers.push_back({path, {}});
    QTest::mouseClick(Editor()->avatarSizeOpenButton, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetBody().widths[4], 1000.0f);
    EXPECT_DOUBLE_EQ(Box("doubleSpinBoxChest").value(), 1000.0);
    EXPECT_EQ(m_files->calls.back().start, m_dir.path() + QStringLiteral("/"));

    // A cancelled dialog changes nothing.
    QTest::mouseClick(Editor()->avatarSizeOpenButton, Qt::LeftButton);
    EXPECT_EQ(TheAvatar().GetBody().widths[4], 1000.0f);
}

TEST_F(DialogAvatarSizeTabTest, TheWheelMovesOnlyTheFocusedBox)
{
    LoadMannequin();
    OpenSizeTab(kMillimetreEntry);
    const auto wheel = [](QWidget& target) {
        const QPointF at(target.width() / 2.0, target.height() / 2.0);
        QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    };
    QSlider& slider = Slider("horizontalSliderHip");
    const int position = slider.value();
    wheel(slider);
    EXPECT_EQ(slider.value(), position);
    QDoubleSpinBox& box = Box("doubleSpinBoxHip");
    Editor()->unitComboBox->setFocus();
    const double value = box.value();
    wheel(box);
    EXPECT_EQ(box.value(), value);
    Editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    ASSERT_TRUE(box.hasFocus());
    wheel(box);
    EXPECT_NE(box.value(), value);
}

}  // namespace DialogAvatarSizeTabTests
