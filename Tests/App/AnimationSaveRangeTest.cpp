// "Animation Save" end to end: a recorded cloth animation and the walk, the
// play range typed into the animation editor, then the animation and the
// motion saved through the window's menu with "Play Region only" chosen in
// the real dialog: each file holds exactly that range.
#include <GL/glew.h>

#include "AnimationEditorFixture.h"
#include "AnswerShown.h"
#include "Dialog/SaveOption.h"
#include "RealOptionDialogs.h"

#include "Cloth/ClothController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>

namespace AnimationEditorTest {

using Tandrel::Test::ScriptedFileDialogs;

class AnimationSaveRange : public AnimationEditorFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AnimationEditorFixture::SetUp();
        m_files = m_dialogs.Files();
        ASSERT_NE(m_files, nullptr);
    }
    void TearDown() override
    {
        m_window->ClearGarment();
        if (Tandrel::View2DBase* view = m_window->GetView2D())
            Tandrel::Test::ReleaseEditorRecords(*view->GetEditor());
        // The window keeps the file dialogs of the test that built it: each
        // test here builds its own.
        DropSuiteWindow();
        AnimationEditorFixture::TearDown();
    }

    // Two squares synchronised into a cloth whose vertices are recorded at
    // the times.
    void RecordCloth(std::initializer_list<float> times)
    {
        Tandrel::PatternEditor* editor = m_window->GetView2D()->GetEditor();
        editor->CreateDrawnPattern({{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0, 0, 0});
        editor->CreateDrawnPattern({{300, 0}, {500, 0}, {500, 200}, {300, 200}}, {0, 0, 0, 0});
        Library::Instance().Synchronize(true, false);
        Tandrel::ClothController* cloth = Library::Instance().GetClothController();
        ASSERT_NE(cloth, nullptr);
        cloth->EnsureClothBuilt();
        ASSERT_GT(cloth->GetVertexCount(), 0u);
        auto recording = std::make_unique<Tandrel::DeformableBodyAnimation>(QStringLiteral("Cloth"), cloth);
        for (const float time : times)
            recording->Record(time);
        Playback().AddAnimationInstance(std::move(recording), 0.0f, true);
    }

    enum class Choice { kEntireRegion, kPlayRegionOnly, kCancelledAfterPlayRegion };

    // Saves through the menu action to the file, answering the real
    // "Animation Save" dialog, which always opens on "Entire Region";
    // whether the dialog was shown.
    bool SaveThroughMenu(const char* action, const char* file, Choice choice)
    {
        m_files->answers.push_back({m_dir.filePath(QLatin1String(file)), {}});
        return TandrelAppTest::AnswerWhenShown(
            [&] { m_window->FindAction(QLatin1String(action))->trigger(); },
            [&](QWidget& open) {
                auto* dialog = qobject_cast<Tandrel::SaveOption*>(&open);
                if (dialog == nullptr)
                    return false;
                EXPECT_TRUE(dialog->EntireRegion->isChecked());
                if (choice != Choice::kEntireRegion)
                    QTest::mouseClick(dialog->PlayRegion, Qt::LeftButton, {}, QPoint(6, 8));
                QTest::mouseClick(choice == Choice::kCancelledAfterPlayRegion ? dialog->cancelButton : dialog->okButton,
                                  Qt::LeftButton);
                return true;
            });
    }

    // The play range typed into the animation editor, in seconds.
    void TypePlayRange(const char* start, const char* end)
    {
        m_editor->GetUnitBox()->setCurrentIndex(m_editor->GetUnitBox()->findText(QStringLiteral("Second")));
        Type(m_editor->GetStartBox(), QLatin1String(start));
        Type(m_editor->GetEndBox(), QLatin1String(end));
    }

    QTemporaryDir m_dir;
    TandrelAppTest::RealOptionDialogs m_dialogs;
    ScriptedFileDialogs* m_files = nullptr;
};

TEST_F(AnimationSaveRange, PlayRegionOnlySavesExactlyThePlayRange)
{
    RecordCloth({0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f});
    TypePlayRange("1", "2");
    ASSERT_FLOAT_EQ(Playback().GetStartTime(), 1.0f);
    ASSERT_FLOAT_EQ(Playback().GetEndTime(), 2.0f);

    ASSERT_TRUE(SaveThroughMenu("action_FileSaveAnimation", "cancelled.anm", Choice::kCancelledAfterPlayRegion));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("cancelled.anm"))));
    ASSERT_TRUE(SaveThroughMenu("action_FileSaveAnimation", "range.anm", Choice::kPlayRegionOnly));
    AnimationController animation;
    ASSERT_TRUE(animation.LoadAnimationFile(m_dir.filePath(QStringLiteral("range.anm")), {}));
    std::vector<float> frames;
    for (size_t index = 0; index < animation.GetAnimationCount(); ++index) {
        if (auto* cloth = dynamic_cast<Tandrel::DeformableBodyAnimation*>(animation.GetAnimation(index)))
            frames = cloth->GetFrameTimes();
    }
    EXPECT_EQ(frames, (std::vector<float>{1.0f, 1.5f, 2.0f}));
}

TEST_F(AnimationSaveRange, PlayRegionOnlySavesThePlayRangeOfTheMotion)
{
    LoadWalk();
    // The walk is a second and a half long.
    TypePlayRange("0.5", "1");
    ASSERT_TRUE(SaveThroughMenu("action_FileSaveMotion", "range.mtn", Choice::kPlayRegionOnly));
    ASSERT_TRUE(SaveThroughMenu("action_FileSaveMotion", "whole.mtn", Choice::kEntireRegion));
    const auto spanOf = [this](const char* file) {
        ResetControllers();
        Library::Instance().GetAvatar().LoadMotionFile(m_dir.filePath(QLatin1String(file)), false, 0);
        float length = 0.0f;
        for (size_t index = 0; index < Playback().GetAnimationCount(); ++index) {
            const Tandrel::Animation* motion = Playback().GetAnimation(index);
            length += motion->GetEndTime() - motion->GetStartTime();
        }
        return length;
    };
    EXPECT_NEAR(spanOf("range.mtn"), 0.5f, 1e-4f);
    EXPECT_NEAR(spanOf("whole.mtn"), 1.5f, 1e-4f);
}

}  // namespace AnimationEditorTest
