#pragma once

#include "TandrelLoom.h"
#include "ViewHost/View3DWidget.h"

#include "HostEvents.h"
#include "MainWindowFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

// One shown main window serves a whole suite: building and showing it is the
// costly part under the sanitizers and software GL. Each suite names itself
// as the parameter, so no two suites share a window or a settings folder.
template <typename Suite>
class ShownMainWindowSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        s_settings = new TandrelAppTest::ScopedSettingsFolder;
        s_built = new TandrelAppTest::WindowInFrame<>;
        s_built->frame->resize(1000, 700);
        s_built->frame->show();
        s_built->window->show();
    }
    static void TearDownTestSuite()
    {
        delete s_built;
        s_built = nullptr;
        delete s_settings;
        s_settings = nullptr;
    }
    void SetUp() override
    {
        if (!s_built)
            GTEST_SKIP() << "needs the virtual X server";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s_built->frame.get()));
        m_widget = s_built->window->GetView3DWidget();
        ASSERT_NE(m_widget, nullptr);
        m_widget->update();
        ASSERT_TRUE(TandrelAppTest::WaitForSceneGL(*m_widget));
    }

    // Typing reaches the page rows only in the active window.
    static void ActivateForTyping()
    {
        ASSERT_TRUE(Tandrel::Test::ActivateForTyping(s_built->frame.get()));
    }

    static inline TandrelAppTest::ScopedSettingsFolder* s_settings = nullptr;
    static inline TandrelAppTest::WindowInFrame<>* s_built = nullptr;
    View3DWidget* m_widget = nullptr;
};
