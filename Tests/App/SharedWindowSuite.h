#pragma once

#include "MainWindowFixture.h"
#include "WindowLook.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// One main window, built as the start-up builds it on fresh settings of the
// suite, serves the tests of a suite one after another: building it is most
// of a test's time under the sanitizers. Each test leaves the window and its
// stores as it found them, which the fixture checks after it: a test that
// left a change fails, and the next test gets a new window. A test that
// leaves the window changed beyond putting back (closed, shown, resized)
// calls SpendWindow(), and the next test gets a new one. A test of what a
// start does calls StartAfresh() (a window no other test has used),
// StartAsBuilt() (one without the suite's preparation) or Restart() (the
// program started again on the same settings); each spends its window.
// There is one main window at a time: the program-wide document points at
// the last one built. Each suite names itself as the first parameter, so no
// two suites share a window or a settings folder.
//
// A suite may give, as public statics, BeforeEachWindow() (the program-wide
// state a window is built on, and goes back to when it goes),
// PrepareWindow(Window&) (what its tests start from beyond the build),
// BeforeWindowGoes(Window&) (what goes with the window) and
// SetAnewBeforeUse(Window&) (the actions whose enabled state the window
// sets each time before they are offered, which no test needs to put back).
template <typename Suite, typename Window = TandrelLoom>
class SharedWindowSuite : public ::testing::Test {
public:
    static void BeforeEachWindow() {}
    static void PrepareWindow(Window&) {}
    static void BeforeWindowGoes(Window&) {}
    static QSet<QString> SetAnewBeforeUse(Window&) { return {}; }

protected:
    static void TearDownTestSuite() { DropWindow(); }

    void SetUp() override
    {
        if (s_built == nullptr)
            BuildWindow(true);
        m_before = WindowLook::Of(*s_built->window, s_settings->Path());
    }
    void TearDown() override
    {
        if (s_built == nullptr)
            return;
        if (m_spent) {
            DropWindow();
            return;
        }
        QStringList changed = Differences(m_before, WindowLook::Of(*s_built->window, s_settings->Path()));
        const QSet<QString> setAnew = Suite::SetAnewBeforeUse(*s_built->window);
        changed.removeIf([&setAnew](const QString& difference) {
            return difference.startsWith(QLatin1String("enabled ")) && setAnew.contains(difference.mid(8));
        });
        if (!changed.isEmpty()) {
            ADD_FAILURE() << "the test left the suite's window changed: "
                          << qPrintable(changed.join(QStringLiteral(", ")));
            DropWindow();
            return;
        }
        s_used = true;
    }

    // The suite's window, as the last test left it or newly built.
    static Window* Main() { return s_built->window; }
    static bool HasWindow() { return s_built != nullptr; }
    static TandrelAppTest::WindowInFrame<Window>& Built() { return *s_built; }
    // The settings folder the suite's window was built on.
    static QString SettingsPath() { return s_settings->Path(); }

    // A window no earlier test has used, for this test alone.
    void StartAfresh()
    {
        if (s_used)
            StartAgain(true);
        SpendWindow();
    }
    // A window no earlier test has used, which a test that only looks at it
    // hands on to the next.
    void LookAtAFreshWindow()
    {
        if (s_used) {
            DropWindow();
            BuildWindow(true);
        }
    }
    // A window as a start of the program builds it, on fresh settings,
    // without the suite's preparation, for this test alone.
    void StartAsBuilt() { StartAgain(false); }
    // The window goes, then what the test does before the next start, then
    // a window is built on the same settings and prepared, for this test
    // alone.
    void Restart(const std::function<void()>& beforeStart = {})
    {
        TandrelAppTest::ScopedSettingsFolder* settings = s_settings;
        s_settings = nullptr;
        DropWindow();
        s_settings = settings;
        if (beforeStart)
            beforeStart();
        BuildOn(true);
        SpendWindow();
    }
    // The next test builds a new window.
    void SpendWindow() { m_spent = true; }
    bool IsWindowSpent() const { return m_spent; }
    // Closes the window now, as the program's end does; the next test
    // builds a new one.
    static void CloseWindow() { DropWindow(); }

private:
    static void BuildWindow(bool prepared)
    {
        s_settings = new TandrelAppTest::ScopedSettingsFolder;
        BuildOn(prepared);
    }
    static void BuildOn(bool prepared)
    {
        Suite::BeforeEachWindow();
        s_built = new TandrelAppTest::WindowInFrame<Window>;
        s_used = false;
        if (prepared)
            Suite::PrepareWindow(*s_built->window);
    }
    void StartAgain(bool prepared)
    {
        DropWindow();
        BuildWindow(prepared);
        SpendWindow();
    }
    static void DropWindow()
    {
        if (s_built != nullptr)
            Suite::BeforeWindowGoes(*s_built->window);
        delete s_built;
        s_built = nullptr;
        delete s_settings;
        s_settings = nullptr;
        Suite::BeforeEachWindow();
    }

    static inline TandrelAppTest::ScopedSettingsFolder* s_settings = nullptr;
    static inline TandrelAppTest::WindowInFrame<Window>* s_built = nullptr;
    static inline bool s_used = false;
    WindowLook m_before;
    bool m_spent = false;
};
