// The start-up: its one-second timer, the GL test, the single build of the
// main window, the application font and the graphic-option dialog, and a
// smoke run of the built program on the virtual X server.
#include <GL/glew.h>

#include "Dialog/DialogGraphicOption.h"
#include "InitializeApplication.h"
#include "SetApplicationFont.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "TRWidget/TRUrlOpener.h"

#include "MainWindowFixture.h"
#include "Common/ObjLoader.h"
#include "Common/ProductInfo.h"
#include "PatternEditor/Fabric/TextureShape.h"
#include "Support/RecordingMessageSink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <xcb/xcb.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using TandrelAppTest::OpenProgramSettings;
using TandrelAppTest::ScopedSettingsFolder;

// Counts the starts and records how the controller ends.
class CountingStartup : public InitializeApplication {
public:
    using InitializeApplication::InitializeApplication;
    // Replaces the whole start-up, so that the timer can fire without a window, a peer or a GL
    // test.
    void StartApplication(int&, char**) override { ++starts; }
    int starts = 0;
};

TEST(StartupTimer, FiresOnceAboutASecondAfterTheLoopStarts)
{
    ScopedSettingsFolder settings;
    char program[] = "TandrelLoom";
    char* argv[] = {program, nullptr};
    int argc = 1;
    CountingStartup startup(argc, argv, nullptr);
    // The constructor has set the timer up, but it cannot fire before an event loop runs; the
    // count is still 0 until the wait below runs one.
    EXPECT_EQ(startup.GetStartTimer()->interval(), 1000);
    EXPECT_EQ(startup.starts, 0);
    ASSERT_TRUE(QTest::qWaitFor([&startup] { return startup.starts > 0; }, 10000));
    // A second start would come a second after the first.
    QTest::qWait(2500);
    // The wait of 2.5 seconds would have covered two more periods of a repeating timer.
    EXPECT_EQ(startup.starts, 1);
    EXPECT_FALSE(startup.GetStartTimer()->isActive());
}

// Runs the real start-up with a GL test of the test's choice, ending into a
// record instead of the event loop.
class ScriptedStartup : public InitializeApplication {
public:
    ScriptedStartup(int& argc, char** argv, bool glWorks)
        : InitializeApplication(argc, argv, nullptr), m_glWorks(glWorks)
    {
        // The tests call the start-up steps themselves. Left running, the timer would start the
        // program a second time as soon as a test or a modal dialog runs the event loop.
        GetStartTimer()->stop();
    }
    // The main window is a global, so it is deleted here, before the base class is destroyed.
    // Clearing the pointer lets the next test build its own window; after a failed GL test it is
    // null and the delete does nothing.
    ~ScriptedStartup() override
    {
        delete g_pMainWindow;
        g_pMainWindow = nullptr;
    }
    std::vector<int> exits;

protected:
    bool RunOpenGLTest() override { return m_glWorks; }
    void Exit(int exitCode) override { exits.push_back(exitCode); }

private:
    bool m_glWorks;
};

int CountTopLevel(const char* className)
{
    // Qt lists hidden top-level widgets too, so a count of 0 means that no such window was built,
    // not merely that none is shown. Classes derived from the named one count as well.
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->inherits(className) ? 1 : 0;
    return count;
}

// The application's look is process-wide; put it back after a start-up ran.
class RestoredLook {
public:
    RestoredLook() : m_font(QApplication::font()), m_sheet(qApp->styleSheet()) {}
    ~RestoredLook()
    {
        qApp->setStyleSheet(m_sheet);
        // The style is not remembered like the font and the sheet: Fusion is put back by name,
        // whatever was set before.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setFont(m_font);
    }

private:
    QFont m_font;
    QString m_sheet;
};

TEST(StartupGLTest, AFailingDriverIsToldAndTheRunEndsBeforeAnyWindow)
{
    ScopedSettingsFolder settings;
    Tandrel::Test::RecordingMessageSink messages;
    char program[] = "TandrelLoom";
    char* argv[] = {program, nullptr};
    int argc = 1;
    // With false the GL test fails, which needs no display and no real driver.
    ScriptedStartup startup(argc, argv, false);
    startup.StartApplication(argc, argv);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Your graphic card driver does not support for OpenGL 1.3 or above. Please update the graphic card "
              "driver to the latest version.");
    // The user has been told the reason, and the run ends with code 0 rather than an error code.
    EXPECT_EQ(startup.exits, std::vector<int>{0});
    EXPECT_EQ(startup.GetTitleFrame(), nullptr);
    EXPECT_EQ(g_pMainWindow, nullptr);
    EXPECT_EQ(CountTopLevel("TitleFrame"), 0);
}

TEST(StartupMainWindow, TwoCallsBuildOneWindow)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    ScopedSettingsFolder settings;
    char program[] = "TandrelLoom";
    char* argv[] = {program, nullptr};
    int argc = 1;
    ScriptedStartup startup(argc, argv, true);
    // Called directly, past StartApplication, so that neither the peer nor the option dialog takes
    // part.
    startup.StartMainWindow();
    TandrelLoom* first = g_pMainWindow;
    ASSERT_NE(first, nullptr);
    startup.StartMainWindow();
    EXPECT_EQ(g_pMainWindow, first);
    EXPECT_EQ(CountTopLevel("TitleFrame"), 1);
    EXPECT_TRUE(startup.GetTitleFrame()->isVisible());
    // The main window sits inside the title frame, so the frame is the one top-level window of the
    // two.
    EXPECT_TRUE(startup.GetTitleFrame()->isAncestorOf(first));
    EXPECT_TRUE(startup.exits.empty());
}

// The readers' refusals ask for the file at the maker's address, which the
// start-up gives along with the product's name.
TEST(StartupIdentity, AReaderRefusalAsksForTheFileAtTheSupportAddress)
{
    ScopedSettingsFolder settings;
    char program[] = "TandrelLoom";
    char* argv[] = {program, nullptr};
    int argc = 1;
    CountingStartup startup(argc, argv, nullptr);
    // Constructing the controller is enough to give the address out; the start-up itself is not
    // wanted here.
    startup.GetStartTimer()->stop();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("vertices-only.obj"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two vertices and no face: the file can be read but holds no object, which makes the loader
    // refuse it and ask for the file.
    file.write("v 0 0 0\nv 1 0 0\n");
    file.close();
    Tandrel::Test::RecordingMessageSink messages;
    const Tandrel::ObjLoader loader(path, 1.0f, false, false, 0, 1, 2, false, false, false);
    EXPECT_FALSE(loader.m_loaded);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Failed to load the OBJ file: Empty object data. Please check out the OBJ file. Please send the file "
              "to support@tandrel.example so that we can look into it.");
    EXPECT_EQ(Tandrel::TRUrlOpener::WebLink(Tandrel::TRUrlOpener::GetSupportAddress()).host(),
              "support.tandrel.example");
    // Both stores of the address are process-wide and would otherwise show up in the messages of
    // later tests.
    Tandrel::ProductInfo::Instance().SetSupportAddress(QString());
    Tandrel::TRUrlOpener::SetSupportAddress(QString());
}

TEST(StartupFont, TahomaWhenInstalledElseArialAtElevenPixels)
{
    EXPECT_EQ(ChooseApplicationFontFamily({"DejaVu Sans", "Tahoma"}), "Tahoma");
    // The name is compared with its case, so tahoma does not count as Tahoma. Arial is the answer
    // even when it is not in the list.
    EXPECT_EQ(ChooseApplicationFontFamily({"tahoma", "DejaVu Sans"}), "Arial");
    EXPECT_EQ(ChooseApplicationFontFamily({}), "Arial");

    // Declared before the font is changed, so that it remembers the old one.
    RestoredLook look;
    SetApplicationFont();
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
    // Compared with the choice made from the installed families, so the test holds on machines
    // with and without Tahoma.
    EXPECT_EQ(QApplication::font().family(), ChooseApplicationFontFamily(QFontDatabase::families()));
}

// Whether the start-up showed the graphic-option dialog, which the test
// cancels when it does.
bool RunStartupAndSeeTheOptionDialog()
{
    // Declared before the start-up and so destroyed after it: the look is put back when the
    // windows are already gone.
    RestoredLook look;
    char program[] = "TandrelLoom";
    char* argv[] = {program, nullptr};
    int argc = 1;
    ScriptedStartup startup(argc, argv, true);
    bool shown = false;
    QTimer poll;
    // The dialog blocks StartApplication in an event loop of its own, and the timer fires inside
    // that loop. While no dialog is open the cast gives null and the poll goes on.
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (auto* dialog = qobject_cast<DialogGraphicOption*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    // Has to be started before the call below, which does not return while the dialog is open.
    poll.start(50);
    startup.StartApplication(argc, argv);
    return shown;
}

TEST(StartupGraphicOptions, TheDialogShowsUntilItsBoxIsStoredChecked)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    ScopedSettingsFolder settings;
    EXPECT_TRUE(RunStartupAndSeeTheOptionDialog());
    // The settings object is a temporary, so its value is written to the file at the end of this
    // statement, before the second start-up reads it.
    OpenProgramSettings("Graphic Option").setValue("turnOffOption", true);
    EXPECT_FALSE(RunStartupAndSeeTheOptionDialog());
}

TEST(StartupGraphicOptions, OldStoresAreReadKeyByKeyAndBadIndicesBecomeOff)
{
    struct Case {
        QVariantMap stored;
        bool shadow;
        bool shader;
        bool turnOff;
        int samples;
    };
    // Without a registryVersion, missing keys take the defaults: shadow and shader on, sample
    // index 2. With one, missing switches read as off, as in the third case. An index out of
    // range, such as 9 or -1, becomes 0, while 5 is kept.
    const Case cases[] = {
        {{}, true, true, false, 2},
        {{{"useShader", false}}, true, false, false, 2},
        {{{"registryVersion", 1}, {"samples", 9}}, false, false, false, 0},
        {{{"registryVersion", 1}, {"viewShadow", true}, {"useShader", true}, {"turnOffOption", true}, {"samples", 5}},
         true,
         true,
         true,
         5},
        {{{"samples", -1}}, true, true, false, 0},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no key of the previous one is left to be read.
        ScopedSettingsFolder settings;
        {
            // The inner block destroys the store, which writes it to disk before the dialog reads
            // the settings.
            QSettings store = OpenProgramSettings("Graphic Option");
            for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
                store.setValue(it.key(), it.value());
        }
        DialogGraphicOption dialog;
        dialog.ReadSettings();
        EXPECT_EQ(dialog.IsViewShadow(), c.shadow);
        EXPECT_EQ(dialog.IsUseShader(), c.shader);
        EXPECT_EQ(dialog.IsTurnOffOption(), c.turnOff);
        EXPECT_EQ(dialog.GetSampleIndex(), c.samples);
    }
}

TEST(StartupDataTree, TheTextureShapesPictureComesFromBesideTheProgramWhateverTheWorkingFolder)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString previous = QDir::currentPath();
    // From this empty folder a path relative to the working folder would find no picture.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    // The shape makes its texture on construction, which needs a current GL context; an offscreen
    // surface does without a window.
    ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
    {
        // The inner block ends the shape while the context is still current, since its GL objects
        // can be released only then.
        const std::vector<Tandrel::vec2> square = {Tandrel::vec2(0, 0), Tandrel::vec2(50, 0), Tandrel::vec2(50, 50),
                                                   Tandrel::vec2(0, 50)};
        Tandrel::TextureShape shape(square, nullptr, true);
        EXPECT_NE(shape.GetTexture(), nullptr);
    }
    context.doneCurrent();
    // The working folder belongs to the whole process, and the temporary one is deleted when the
    // test ends.
    QDir::setCurrent(previous);
}

// ---- The built program on the virtual X server ----

// The program's windows as the X server sees them.
class XServerView {
public:
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for. After a failure the root stays 0, which is what IsValid looks at. The empty display
    // name means the server named by DISPLAY.
    XServerView() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XServerView() { xcb_disconnect(m_connection); }
    XServerView(const XServerView&) = delete;
    XServerView& operator=(const XServerView&) = delete;

    bool IsValid() const { return m_root != 0; }

    // A shown top-level window of that name and process wider than a stub;
    // 0 while there is none. Other tests show windows of the same name on
    // the same server.
    xcb_window_t FindWindowNamed(const QByteArray& name, qint64 processId)
    {
        // Looks at the direct children of the root, so it relies on no window manager having put
        // the program's window into a frame of its own.
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            // Each check asks the server, and the name comes first, so that windows of other names
            // cost one question. A window that vanishes meanwhile has an empty rectangle and fails
            // the width check.
            if (Name(children[i]) == name && ProcessOf(children[i]) == processId && IsViewable(children[i])
                && Geometry(children[i]).width() > 100)
                found = children[i];
        }
        // The list of children lies inside the reply, so the reply is freed after the loop.
        // Replies of xcb belong to the caller.
        free(tree);
        return found;
    }

    // The window's rectangle on the root window.
    QRect Geometry(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        // The geometry's own position is relative to the parent window, so the window's corner (0,
        // 0) is translated to the root to get its place on the screen.
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        // Stays empty, with a width of 0, if either question fails. Freeing a null reply does
        // nothing.
        QRect rect;
        if (geometry && origin)
            rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(origin);
        return rect;
    }

    QColor PixelAt(const QPoint& point)
    {
        // Reads a single pixel from the root window, so the result is what is visible there, even
        // if another window covers the one meant. Callers raise their window first.
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(point.x()),
                          static_cast<int16_t>(point.y()), 1, 1, ~0u),
            nullptr);
        // Left invalid when the server gives no image or fewer than three bytes.
        QColor color;
        if (image && xcb_get_image_data_length(image) >= 3) {
            const uint8_t* data = xcb_get_image_data(image);  // blue, green, red on a 24-bit server
            color = QColor(data[2], data[1], data[0]);
        }
        free(image);
        return color;
    }

    // Asks the window to close, as a window manager's close button does.
    void Close(xcb_window_t window)
    {
        // The message follows the usual X protocol for closing: type WM_PROTOCOLS with
        // WM_DELETE_WINDOW as its first value. The program can then run its normal way out, which
        // killing the connection would skip.
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // xcb collects requests in a buffer; without the flush the message could stay there while
        // the test waits for the program to end.
        xcb_flush(m_connection);
    }

    // Puts the window above the other tests' windows, so that its pixels are its own.
    void Raise(xcb_window_t window)
    {
        // The value is passed by address, since the request takes a list of values in the order of
        // its mask bits.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_connection);
    }

private:
    qint64 ProcessOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        // A window without the property gets -1, which matches no process.
        qint64 processId = -1;
        // One item of 32 bits was asked for, so a valid answer has exactly 4 bytes.
        if (property && xcb_get_property_value_length(property) == 4)
            processId = *static_cast<const uint32_t*>(xcb_get_property_value(property));
        free(property);
        return processId;
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        // 0 is the value X uses for no atom, so a failed reply gives a property that is not found.
        const xcb_atom_t atom = reply ? reply->atom : 0;
        free(reply);
        return atom;
    }

    QByteArray Name(xcb_window_t window)
    {
        // The length counts units of four bytes, so up to 1024 bytes of the name are read.
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        QByteArray name;
        if (property)
            name = QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                              xcb_get_property_value_length(property));
        free(property);
        return name;
    }

    bool IsViewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped; a window that is mapped
        // inside a hidden one does not count.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        return viewable;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

TEST(StartupSmoke, TheProgramShowsBothWindowsAndEndsWhenItsFrameCloses)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* name : {"home", "config", "tmp", "runtime"}) {
        // The program gets folders of its own, so the user's settings do not change the result,
        // and an instance the user has open is not found in the fresh runtime folder.
        ASSERT_TRUE(QDir(root.path()).mkpath(name));
        QFile::setPermissions(root.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Seeded settings: no graphic-option dialog, no multisampling.
    const QString optionFolder = root.filePath("config") + "/Tandrel Loom 3 Pro";
    // QSettings looks for its files under XDG_CONFIG_HOME in this folder, so the seed has to lie
    // there before the program starts.
    ASSERT_TRUE(QDir().mkpath(optionFolder));
    QFile options(optionFolder + "/Graphic Option.conf");
    ASSERT_TRUE(options.open(QIODevice::WriteOnly));
    // The stored turnOffOption is what keeps the option dialog away; modal, it would hold up the
    // start, with nobody there to answer it.
    options.write("[General]\nregistryVersion=1\nturnOffOption=true\nsamples=0\nviewShadow=true\nuseShader=true\n");
    options.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", root.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
    environment.insert("TMPDIR", root.filePath("tmp"));
    environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    environment.remove("QT_QPA_PLATFORM");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.path());
    // What the program writes to its error output appears in the test's own output, where it helps
    // to explain a failure.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + "/TandrelLoom", {});
    ASSERT_TRUE(program.waitForStarted(10000));

    XServerView server;
    ASSERT_TRUE(server.IsValid());
    xcb_window_t frame = 0;
    // The lambda stores the window while it tests it, so frame is set once the wait succeeds. The
    // process id keeps it from being a window of another test.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (frame = server.FindWindowNamed("Tandrel Loom 3 Pro", program.processId())) != 0; }, 60000));
    const QRect area = server.Geometry(frame);

    // A point well inside the 3D window, the left of the two, below the bar.
    const QPoint probe3D(area.x() + area.width() / 4, area.y() + area.height() / 2);
    // In a frame of 1000 by 700 at the screen's origin the probes lie at (250, 350) and (750,
    // 350), one in each half at the same height.
    const QPoint probe2D(area.x() + area.width() * 3 / 4, probe3D.y());
    // Raises the frame before every reading, because another test may have put its window on top
    // since the last one. The short wait gives the program time to redraw what was covered.
    auto raisedPixelAt = [&](const QPoint& point) {
        server.Raise(frame);
        QTest::qWait(50);
        return server.PixelAt(point);
    };
    // The empty 3D window shows its background picture, a vertical gradient
    // stretched over the window: the probe has the colour of one of its rows.
    const QImage background(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/Model/Environment/img_3dwindow_bg_TL3.png"));
    // A missing picture has no rows, so no colour could match it and the failure below would point
    // to the wrong cause.
    ASSERT_FALSE(background.isNull());
    auto isBackgroundShade = [&background](const QColor& color) {
        constexpr int kTolerance = 3;
        // Column 0 stands for the whole row, since the gradient changes from top to bottom only.
        // The tolerance takes up the rounding of the stretched picture: a red of 200 matches 197
        // to 203.
        for (int row = 0; row < background.height(); ++row) {
            const QColor shade = background.pixelColor(0, row);
            if (std::abs(shade.red() - color.red()) <= kTolerance &&
                std::abs(shade.green() - color.green()) <= kTolerance &&
                std::abs(shade.blue() - color.blue()) <= kTolerance)
                return true;
        }
        return false;
    };
    // Kept outside the lambda, so that a failure prints the last colour seen.
    QColor shown3D;
    EXPECT_TRUE(QTest::qWaitFor([&] { return isBackgroundShade(shown3D = raisedPixelAt(probe3D)); }, 30000))
        << shown3D.name().toStdString();
    // The pattern window on the right draws its own background.
    const QColor shown2D = raisedPixelAt(probe2D);
    // Also shows that the match on the left was not owed to one background drawn across the whole
    // frame.
    EXPECT_FALSE(isBackgroundShade(shown2D)) << shown2D.name().toStdString();

    server.Close(frame);
    // The sanitizers make the way out slow on a loaded machine.
    ASSERT_TRUE(program.waitForFinished(120000));
    // Checked along with the exit code, which means something only if the program did not crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The folder may not exist at all; its list of files is then empty, which is the result wanted
    // here.
    const QDir reports(root.filePath("tmp") + "/tlm3d-" + QString::number(getuid()));
    // A normal end leaves no report.
    EXPECT_TRUE(reports.entryList({"BugReport_*.txt"}, QDir::Files).isEmpty());
    // The frame stored its state in the program's own settings on the way out.
    const QSettings status(optionFolder + "/Status.conf", QSettings::IniFormat);
    // The keys can be there only because the program wrote them: the seeding above touched another
    // file.
    EXPECT_TRUE(status.contains("Maximized"));
    EXPECT_TRUE(status.contains("geometry"));
}

}  // namespace
