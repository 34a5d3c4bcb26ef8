#pragma once

#include "InitializeInterface.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View3DWidget.h"

#include "Common/ProductInfo.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace TandrelAppTest {

// Every settings store opened while it lives is a fresh one of the test's
// own; the product name they are filed under is the program's. One made
// inside another (a test's own window beside its suite's) gives the outer
// one's folder back when it goes.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder() : m_outer(s_current)
    {
        Use(m_folder.path());
        Tandrel::ProductInfo::Instance().Set(1, 4, 0, 7014, QStringLiteral("Tandrel Loom 3 Pro"));
    }
    ~ScopedSettingsFolder() { Use(m_outer.isEmpty() ? qEnvironmentVariable("XDG_CONFIG_HOME") : m_outer); }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    const QString Path() const { return m_folder.path(); }

private:
    static void Use(const QString& folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
        s_current = folder;
    }

    static inline QString s_current;
    QTemporaryDir m_folder;
    const QString m_outer;
};

inline QSettings OpenProgramSettings(const char* application)
{
    return QSettings(QStringLiteral("Tandrel Loom 3 Pro"), QLatin1String(application));
}

// Counts the program's ends instead of ending the test program.
class QuitRecorder : public InitializeInterface {
public:
    void Quit() override { ++quits; }
    int quits = 0;
};

// A main window in its title frame, laid out as the start-up lays them, on fresh
// settings.
template <typename Window = TandrelLoom>
class WindowInFrame {
public:
    explicit WindowInFrame(const QString& commandLine = QString())
    {
        frame = std::make_unique<TitleFrame>();
        // Built inside the frame, as the start-up builds it: moved in
        // afterwards, each of the window's thousands of widgets would take
        // up the frame's style sheet anew, about two seconds of every window
        // under the sanitizers, paid again by each of the suites' many
        // windows. A main window makes itself a window of its own even under
        // a parent; in the frame it is a plain child of the content frame.
        // The start-up suites run the start-up's own order.
        window = new Window(nullptr, frame.get(), &quitRecorder, commandLine, frame->m_pContentFrame);
        window->setWindowFlags(Qt::Widget);
        frame->m_pContentFrame->setLayout(new QVBoxLayout);
        frame->m_pContentFrame->layout()->addWidget(window);
    }
    ~WindowInFrame() { frame.reset(); }

    QuitRecorder quitRecorder;
    std::unique_ptr<TitleFrame> frame;
    Window* window = nullptr;  // child of the frame
};

// The 3D window starts its GL with its first paint, which a shown window
// gets from the event loop.
inline bool WaitForSceneGL(View3DWidget& widget)
{
    return QTest::qWaitFor([&widget] { return widget.GetScene()->IsGLInitialized(); });
}

// The frame loop's first tick on the window, as the program's start runs it:
// each window a test builds stands for a start of the program.
inline void RunFirstTick(TandrelLoom& window)
{
    struct FirstTick : Tandrel::View3DBase {
        using Tandrel::View3DBase::RearmFirstTick;
    };
    FirstTick::RearmFirstTick();
    window.GetView3DWidget()->GetScene()->OnTimerTick();
}

}  // namespace TandrelAppTest
