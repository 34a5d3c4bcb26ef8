// Test entry: one application object per test program (a widget application
// for the widget tests).
//
// CTest runs many test programs side by side. Each one gets a private root
// folder of its own and points every per-user place at it (temporary folder,
// home, the XDG folders, settings), so no two programs ever share a file, a
// setting or a local socket name, and nothing touches the user's real ones.
//
// A run in which an assertion failed that no test recorded fails, naming
// where it came (Support/AssertionWatch.h).
#if defined(TANDREL_TEST_WIDGETS) || defined(TANDREL_TEST_APP)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#ifdef TANDREL_TEST_APP
#include <QSurfaceFormat>
#endif
#if defined(TANDREL_TEST_WIDGETS) || defined(TANDREL_TEST_APP)
#include <QTest>
#endif
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "Ingredient/Library/Library.h"
#include "Support/AssertionWatch.h"

namespace {

// The program's private root. It goes after everything the tests made
// during the run, function-local statics included: those are destroyed
// before a namespace-scope object that existed before main.
std::unique_ptr<QTemporaryDir> g_processRoot;

// Creates root/name and points the environment variable at it.
bool RedirectFolder(const QString& root, const char* name, const char* variable)
{
    const QString path = root + QLatin1Char('/') + QLatin1String(name);
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    qputenv(variable, QFile::encodeName(path));
    return true;
}

#if defined(TANDREL_TEST_WIDGETS) || defined(TANDREL_TEST_APP)
// A QVERIFY, QCOMPARE or QTRY_ check that fails inside a GoogleTest case
// only returns from the case: Qt keeps the failure where GoogleTest does not
// look, and the case passes. Qt's mark stays set for the rest of the run, so
// the first case that ends with it is named and the program fails.
class QtCheckWatch : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (m_firstFailed.empty() && QTest::currentTestFailed())
            m_firstFailed = std::string(test.test_suite_name()) + "." + test.name();
    }
    const std::string& FirstFailed() const { return m_firstFailed; }

private:
    std::string m_firstFailed;
};
#endif

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Made in the real temporary folder before TMPDIR moves into it, so it
    // is removed again when the program ends.
    g_processRoot = std::make_unique<QTemporaryDir>();
    if (!g_processRoot->isValid()) {
        std::fprintf(stderr, "Cannot create the test program's private folder\n");
        return 2;
    }
    const QString root = g_processRoot->path();
    // GoogleTest keeps its captured output streams under TEST_TMPDIR.
    const bool redirected = RedirectFolder(root, "tmp", "TMPDIR") && RedirectFolder(root, "gtest", "TEST_TMPDIR")
                            && RedirectFolder(root, "home", "HOME")
                            && RedirectFolder(root, "config", "XDG_CONFIG_HOME")
                            && RedirectFolder(root, "data", "XDG_DATA_HOME")
                            && RedirectFolder(root, "cache", "XDG_CACHE_HOME")
                            && RedirectFolder(root, "runtime", "XDG_RUNTIME_DIR");
    if (!redirected) {
        std::fprintf(stderr, "Cannot prepare the test program's private folders under %s\n",
                     QFile::encodeName(root).constData());
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    const QString settingsRoot = root + QStringLiteral("/config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsRoot);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsRoot);

    // Model tests need no display; GL tests get one from the virtual X server.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TANDREL_TEST_APP
    // As the program does: the two GL windows share one context, and both
    // draw with the fixed-function pipeline beside the shaders.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);
#endif
    TestApplication app(argc, argv);
    auto* assertions = new Tandrel::Test::AssertionWatch;  // owned by the listeners
    ::testing::UnitTest::GetInstance()->listeners().Append(assertions);
#if defined(TANDREL_TEST_WIDGETS) || defined(TANDREL_TEST_APP)
    auto* watch = new QtCheckWatch;  // owned by the listeners
    ::testing::UnitTest::GetInstance()->listeners().Append(watch);
#endif
    int result = RUN_ALL_TESTS();
#if defined(TANDREL_TEST_WIDGETS) || defined(TANDREL_TEST_APP)
    if (!watch->FirstFailed().empty()) {
        std::fprintf(stderr, "A Qt check failed in %s (and perhaps in cases after it)\n",
                     watch->FirstFailed().c_str());
        result = 1;
    }
#endif
    // As the program's end does, while the application lives: what the
    // cases left counted in the document would otherwise assert only at
    // the statics' destruction, after the run had passed.
    Tandrel::Library::Instance().ReleaseAll();
    assertions->Check("the release of the document at the end of the run");
    for (const std::string& place : assertions->Places())
        std::fprintf(stderr, "An assertion failed in %s\n", place.c_str());
    if (!assertions->Places().empty())
        result = 1;
    return result;
}
