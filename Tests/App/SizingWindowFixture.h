#pragma once
// A shown main window with the product's avatar sizing switched on and its
// file dialogs answered by a script, on a settings folder and a temporary
// folder of the test's own: the stage of the avatar size tab's and the size
// loader's tests. The avatar goes with the window.
#include <GL/glew.h>

#include "FileDispatcherTestFixture.h"
#include "MainWindowFixture.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/Library.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace TandrelAppTest {

class SizingWindowFixture : public ::testing::Test {
protected:
    // The product's avatar sizing.
    static constexpr int kSizingSwitch = 8;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        ASSERT_TRUE(m_dir.isValid());
        TandrelLoomFiles::SetDialogFactory([this](QWidget*) {
            auto files = std::make_unique<Tandrel::Test::ScriptedFileDialogs>();
            m_files = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<Tandrel::Test::ScriptedOptionDialogs>()};
        });
        TandrelLoom::SwitchedOnForTests() = {kSizingSwitch};
        m_built = std::make_unique<WindowInFrame<>>();
        TandrelLoom::SwitchedOnForTests().clear();
        m_built->frame->resize(1000, 700);
        m_built->frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_built->frame.get()));
        View3DWidget* widget = m_built->window->GetView3DWidget();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(WaitForSceneGL(*widget));
        widget->GetScene()->OnTimerTick();
    }
    void TearDown() override
    {
        if (m_built)
            Tandrel::Library::Instance().ClearAvatar();
        m_built.reset();
        TandrelLoomFiles::SetDialogFactory({});
    }

    QtView3D* Scene() const { return m_built->window->GetView3DWidget()->GetScene(); }

    QTemporaryDir m_dir;
    ScopedSettingsFolder m_settings;
    Tandrel::Test::ScriptedFileDialogs* m_files = nullptr;
    std::unique_ptr<WindowInFrame<>> m_built;
};

}  // namespace TandrelAppTest
