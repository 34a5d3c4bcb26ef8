#pragma once
// A shown main window with the product's avatar sizing switched on and its
// file dialogs answered by a script, shared by the tests of a suite (see
// SharedWindowSuite.h), each test with a temporary folder of its own: the
// stage of the avatar size tab's and the size loader's tests. The avatar
// a test loads goes after it; the size dialogs it opened are put back as the
// next test expects them, and the folders it remembered in the stores.
#include <GL/glew.h>

#include "Dialog/DialogAvatarEditor.h"
#include "FileDispatcherTestFixture.h"
#include "SharedWindowSuite.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace TandrelAppTest {

template <typename Suite>
class SizingWindowFixture : public SharedWindowSuite<Suite> {
    using Base = SharedWindowSuite<Suite>;

public:
    // The switch and the dialogs are read while the window is built.
    static void BeforeEachWindow()
    {
        TandrelLoomFiles::SetDialogFactory([](QWidget*) {
            auto files = std::make_unique<Tandrel::Test::ScriptedFileDialogs>();
            s_files = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<Tandrel::Test::ScriptedOptionDialogs>()};
        });
        TandrelLoom::SwitchedOnForTests() = {kSizingSwitch};
    }
    static void PrepareWindow(TandrelLoom& window)
    {
        TandrelLoom::SwitchedOnForTests().clear();
        window.window()->resize(1000, 700);
        window.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        View3DWidget* widget = window.GetView3DWidget();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(WaitForSceneGL(*widget));
        widget->GetScene()->OnTimerTick();
    }
    // The avatar's nodes go with the window's scene.
    static void BeforeWindowGoes(TandrelLoom&) { Tandrel::Library::Instance().ClearAvatar(); }

protected:
    // The product's avatar sizing.
    static constexpr int kSizingSwitch = 8;

    static void TearDownTestSuite()
    {
        Base::TearDownTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
        TandrelLoomFiles::SetDialogFactory({});
        s_files = nullptr;
    }

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual X server";
        ASSERT_TRUE(m_dir.isValid());
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_NE(s_files, nullptr);
        s_files->answers.clear();
        s_files->calls.clear();
        m_files = s_files;
        m_stores = WindowLook::ReadStores(Base::SettingsPath());
    }
    void TearDown() override
    {
        if (!::testing::Test::IsSkipped() && Base::HasWindow()) {
            Tandrel::Library::Instance().ClearAvatar();
            // The style tab is the one the editor opens on.
            if (Tandrel::DialogAvatarEditor* editor = Base::Main()->GetAvatarEditor())
                editor->avatarEditor->setCurrentIndex(0);
            QAction* loader = Base::Main()->FindAction(QStringLiteral("actionAvatar_Sizing_Loader"));
            if (loader != nullptr && loader->isChecked())
                loader->trigger();
            // The folders a test's files were in, which went with it.
            WindowLook::WriteStores(Base::SettingsPath(), m_stores);
        }
        Base::TearDown();
    }

    QtView3D* Scene() const { return Base::Main()->GetView3DWidget()->GetScene(); }

    QTemporaryDir m_dir;
    Tandrel::Test::ScriptedFileDialogs* m_files = nullptr;

private:
    static inline Tandrel::Test::ScriptedFileDialogs* s_files = nullptr;
    std::map<QString, WindowLook::Store> m_stores;
};

}  // namespace TandrelAppTest
