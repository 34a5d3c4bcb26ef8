#pragma once

#include "HostTestWindow.h"
#include "ShownMainWindowSuite.h"

#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include <QtGlobal>

// The shown main window at the size of a user's screen (its views large
// enough to aim at a point), with what the program's start-up sets up before
// its main window: the scene's graphics and the commands' undo records.
template <typename Suite>
class ScreenSizedWindowSuite : public ShownMainWindowSuite<Suite> {
protected:
    using Base = ShownMainWindowSuite<Suite>;
    using Base::s_built;

    static constexpr int kScreenWidth = 1920;
    static constexpr int kScreenHeight = 1200;

    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            Tandrel::Test::HostTestWindow::InitializeLibraryOnce();
            Tandrel::InstallUndoRecordBuilders();
        }
        Base::SetUpTestSuite();
        if (s_built != nullptr)
            s_built->frame->resize(kScreenWidth, kScreenHeight);
    }
};
