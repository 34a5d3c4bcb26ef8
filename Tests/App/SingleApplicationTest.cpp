// The single-instance check: the join of the command line, the peer's claim
// and socket, its framing of messages, and a second start of the built
// program handing its command line to a running instance.
#include "InitializeApplication.h"
#include "TRSingleApplication.h"
#include "TRSingleApplicationPeer.h"

#include "MainWindowFixture.h"
#include "Support/RecordingMessageSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

using TandrelAppTest::ScopedSettingsFolder;

TEST(SingleApplicationJoin, EveryEntryIsFollowedByTheSeparator)
{
    struct Case {
        QStringList arguments;
        QString joined;
    };
    // The program alone joins to an empty string, the same as no arguments, while an empty
    // argument after it still gets a separator of its own and gives P^^. An empty result therefore
    // stands for nothing to hand over, and empty arguments are not lost.
    const Case cases[] = {
        {{"P", "-o", "F"}, "P^-o^F^"},
        {{"P"}, ""},
        {{}, ""},
        {{"P", ""}, "P^^"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InitializeApplication::JoinCommandLine(c.arguments), c.joined) << c.arguments.join(' ').toStdString();
}

TEST(SingleApplicationJoin, FileArgumentsBecomeAbsoluteAndOtherValuesStay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file has to exist on disk: of the bare words late in the list below, shirt.zpac has a
    // file behind it and notes has none.
    QFile existing(folder.filePath("shirt.zpac"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QDir dir(folder.path());
    // Cleaned like the expected values built from it, so that the comparison does not depend on
    // how the temporary folder spells its path.
    const QString base = QDir::cleanPath(folder.path()) + '/';

    // The values after -o, -Load_Avatar and -Load_Pose are files; those after -Save_Image_Size and
    // -Anti_Aliasing are not and stay as typed. -Save_Image is followed by another option, so -e
    // must not be taken for its value.
    const QStringList made = InitializeApplication::MakeFileArgumentsAbsolute(
        {"prog", "-o", "x.zpac", "-Save_Image_Size", "1024 768", "-Save_Image", "-e", "-Load_Avatar", "../a.avt",
         "shirt.zpac", "notes", "-Anti_Aliasing", "8", "-Load_Pose", "/abs/p.pos"},
        dir);
    // A relative path that climbs is cleaned as well: with the folder /tmp/T, ../a.avt becomes
    // /tmp/a.avt. The path that was absolute from the start comes back unchanged.
    const QStringList expected = {"prog",
                                  "-o",
                                  base + "x.zpac",
                                  "-Save_Image_Size",
                                  "1024 768",
                                  "-Save_Image",
                                  "-e",
                                  "-Load_Avatar",
                                  QDir::cleanPath(base + "../a.avt"),
                                  base + "shirt.zpac",
                                  "notes",
                                  "-Anti_Aliasing",
                                  "8",
                                  "-Load_Pose",
                                  "/abs/p.pos"};
    EXPECT_EQ(made, expected);

    // The first argument is opened as a file, also when it is not there:
    // the running instance must not look for it in its own folder.
    EXPECT_EQ(InitializeApplication::MakeFileArgumentsAbsolute({"prog", "nosuch.zpac", "notes"}, dir),
              QStringList({"prog", base + "nosuch.zpac", "notes"}));
    // An option in the first place is not mistaken for a file.
    EXPECT_EQ(InitializeApplication::MakeFileArgumentsAbsolute({"prog", "-e"}, dir), QStringList({"prog", "-e"}));
}

TEST(SingleApplicationJoin, AnArgumentHoldingTheSeparatorIsFound)
{
    // The result is the offending argument itself, and an empty string when all of them can be
    // joined.
    EXPECT_EQ(InitializeApplication::FindUnjoinableArgument({"P", "-o", "a^b.zpac"}), "a^b.zpac");
    EXPECT_TRUE(InitializeApplication::FindUnjoinableArgument({"P", "-o", "ab.zpac"}).isEmpty());
}

// Long enough for a connection attempt and its retry, far shorter than the
// program's wait for a busy instance.
constexpr int kUnansweredForwardMs = 300;

// Gives each test a folder of its own for the claim and the socket, so that the tests meet neither
// each other's peers nor those of a program the user has open.
class SingleApplicationPeer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // The claim lies beside the socket under the same name with .lock added; tests that hold the
    // claim themselves build that name from this path.
    QString SocketPath() const { return m_folder.filePath("peer"); }

    QTemporaryDir m_folder;
};

TEST_F(SingleApplicationPeer, TheFirstClaimsAndListensOnAUserOnlySocket)
{
    // The order of construction decides the roles: the first peer takes the claim and listens, the
    // second finds it taken. This works between two objects of one process too, which lets the
    // tests do without a second program.
    TRSingleApplicationPeer first("TandrelLoom", SocketPath());
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(first.IsListening());
    EXPECT_TRUE(second.IsRunning());
    EXPECT_FALSE(second.IsListening());

    // Connecting to a local socket on Linux needs write permission on its file, so these bits
    // decide which users can reach the running instance.
    const QFile::Permissions permissions = QFileInfo(SocketPath()).permissions();
    EXPECT_TRUE(permissions.testFlag(QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(SingleApplicationPeer, TheDefaultPlaceNamesTheUserInTheRuntimeFolder)
{
    // The user's number keeps the sockets of several users apart: user 1000 gets a name ending in
    // /TandrelLoom-1000.
    const QString path = TRSingleApplicationPeer::DefaultSocketPath("TandrelLoom");
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + '/')) << path.toStdString();
    EXPECT_TRUE(path.endsWith("/TandrelLoom-" + QString::number(getuid()))) << path.toStdString();
}

TEST_F(SingleApplicationPeer, AMessageArrivesWholeAndIsConfirmed)
{
    TRSingleApplicationPeer first("TandrelLoom", SocketPath());
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());
    QSignalSpy received(&first, &TRSingleApplicationPeer::messageReceived);
    // The two umlauts take two bytes each in UTF-8, so the text has 30 characters but 32 bytes; a
    // length counted in characters would cut its end off.
    const QString message = QString::fromUtf8("/p/TandrelLoom^-o^/h/ö ü.zpac^");

    // The sender blocks, as a second process would; the receiver answers
    // from this thread's event loop meanwhile.
    std::atomic<bool> done = false;
    // Plain variables are enough here, because the test reads them after the join, when the sender
    // can no longer write them.
    bool sent = false;
    QString error;
    std::thread sender([&] {
        sent = second.SendMessage(message, 5000, &error);
        done = true;
    });
    // Waiting runs the event loop the first peer needs to answer. The limit is longer than the
    // sender's 5 seconds, so the sender gives up first. A fatal assertion here would return with
    // the thread unjoined, which ends the whole test program.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 10000));
    sender.join();
    EXPECT_TRUE(sent) << error.toStdString();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), message);
}

TEST_F(SingleApplicationPeer, BadFramesAreDroppedUnread)
{
    TRSingleApplicationPeer first("TandrelLoom", SocketPath());
    QSignalSpy received(&first, &TRSingleApplicationPeer::messageReceived);

    // Writes bytes to the socket as they are, past the framing of SendMessage, and waits for the
    // receiver to hang up. The loop run by that wait is also what lets the receiver read them.
    auto sendRaw = [this](const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        // The receiver closes without a receipt.
        EXPECT_TRUE(
            QTest::qWaitFor([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }, 7000));
        EXPECT_EQ(socket.bytesAvailable(), 0);
    };
    QByteArray tooLong(4, '\0');
    // A frame starts with its length as four bytes, highest first. This one announces one byte
    // more than the limit but brings 100 bytes, so the announced number is what has to be refused.
    qToBigEndian<quint32>(TRSingleApplicationPeer::kMaxMessageBytes + 1, tooLong.data());
    sendRaw(tooLong + QByteArray(100, 'a'));
    QByteArray notUtf8(4, '\0');
    qToBigEndian<quint32>(2, notUtf8.data());
    // The length of 2 is right this time, but the bytes FF FE never occur in UTF-8, so the frame
    // is whole and its content is not text.
    sendRaw(notUtf8 + QByteArray("\xff\xfe", 2));
    EXPECT_EQ(received.count(), 0);

    // The longest message still goes through after them.
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());
    // Each x takes one byte in UTF-8, so the text is exactly at the limit; with one more letter
    // EncodeFrame returns an empty frame.
    const QString longest(TRSingleApplicationPeer::kMaxMessageBytes, QLatin1Char('x'));
    EXPECT_TRUE(TRSingleApplicationPeer::EncodeFrame(longest + 'x').isEmpty());
    std::atomic<bool> done = false;
    bool sent = false;
    std::thread sender([&] {
        sent = second.SendMessage(longest, 5000, nullptr);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 10000));
    sender.join();
    EXPECT_TRUE(sent);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), longest);
}

TEST_F(SingleApplicationPeer, AForwardToAnInstanceThatDoesNotAnswerFailsWithItsReason)
{
    // The claim is held, but nobody listens.
    QLockFile claim(SocketPath() + ".lock");
    ASSERT_TRUE(claim.tryLock(0));
    // The lock alone makes this peer see a running instance, although no socket exists to connect
    // to.
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());
    ASSERT_TRUE(second.IsRunning());
    QElapsedTimer clock;
    clock.start();
    QString error;
    EXPECT_FALSE(second.SendMessage("P^-o^F^", kUnansweredForwardMs, &error));
    // Ten times the allowed 300 ms leaves room for a slow machine and still shows that the time
    // limit is respected.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(error.contains("cannot reach")) << error.toStdString();
}

// A start-up controller that records how it ends instead of ending the
// test program.
class RecordingStartup : public InitializeApplication {
public:
    using InitializeApplication::InitializeApplication;
    // Holds the exit codes in the order they came, so comparing with a list of one also proves
    // that the program ended just once.
    std::vector<int> exits;

protected:
    bool RunOpenGLTest() override { return true; }
    // Returns to its caller, unlike a real exit, so StartApplication comes back to the test, which
    // can then check that no title frame was built.
    void Exit(int exitCode) override { exits.push_back(exitCode); }
};

TEST_F(SingleApplicationPeer, ASecondStartWithoutArgumentsSaysSoAndEnds)
{
    ScopedSettingsFolder settings;
    Tandrel::Test::RecordingMessageSink messages;
    TRSingleApplicationPeer first("TandrelLoom", SocketPath());
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());
    QSignalSpy received(&first, &TRSingleApplicationPeer::messageReceived);

    // The arguments are arrays because argv takes writable characters, which string literals are
    // not.
    char program[] = "TandrelLoom";
    char* argv[] = {program, nullptr};
    int argc = 1;
    RecordingStartup startup(argc, argv, nullptr);
    // Set before StartApplication, so that the start-up meets the test's peer instead of the
    // user's own instance.
    startup.SetPeer(&second);
    startup.StartApplication(argc, argv);

    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "The program is already running.");
    EXPECT_EQ(startup.exits, std::vector<int>{0});
    EXPECT_EQ(startup.GetTitleFrame(), nullptr);
    // Lets the first peer handle whatever is waiting, so that a message sent by mistake would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
}

TEST_F(SingleApplicationPeer, ASecondStartThatCannotHandOverEndsWithAnError)
{
    ScopedSettingsFolder settings;
    QLockFile claim(SocketPath() + ".lock");
    ASSERT_TRUE(claim.tryLock(0));
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());

    char program[] = "TandrelLoom";
    char option[] = "-o";
    char file[] = "/x.zpac";
    char* argv[] = {program, option, file, nullptr};
    int argc = 3;
    RecordingStartup startup(argc, argv, nullptr);
    startup.SetPeer(&second);
    // Nobody will ever answer: the program's own wait of a minute would
    // only pass on the clock before the same failure.
    startup.SetForwardTimeout(kUnansweredForwardMs);
    startup.StartApplication(argc, argv);
    EXPECT_EQ(startup.exits, std::vector<int>{1});
    EXPECT_EQ(startup.GetTitleFrame(), nullptr);
}

TEST_F(SingleApplicationPeer, AnArgumentHoldingTheSeparatorIsRefusedBeforeAnyHandOver)
{
    ScopedSettingsFolder settings;
    TRSingleApplicationPeer first("TandrelLoom", SocketPath());
    TRSingleApplicationPeer second("TandrelLoom", SocketPath());
    QSignalSpy received(&first, &TRSingleApplicationPeer::messageReceived);

    char program[] = "TandrelLoom";
    char option[] = "-o";
    // Joined, this would read TandrelLoom^-o^/a^b.zpac^, where the separator inside the name
    // cannot be told from the others. It ends with code 2, apart from the 1 of a failed hand-over.
    char file[] = "/a^b.zpac";
    char* argv[] = {program, option, file, nullptr};
    int argc = 3;
    RecordingStartup startup(argc, argv, nullptr);
    startup.SetPeer(&second);
    startup.StartApplication(argc, argv);
    EXPECT_EQ(startup.exits, std::vector<int>{2});
    EXPECT_TRUE(startup.GetCommandLine().isEmpty());
    QTest::qWait(200);
    EXPECT_EQ(received.count(), 0);
}

TEST(SingleApplicationTranslations, EnglishAndUnknownCodesInstallNone)
{
    QTemporaryDir folder;
    QTranslator program;
    QTranslator core;
    // The folder is empty, and 0 is the result when no translation was installed.
    EXPECT_EQ(TRSingleApplication::InstallTranslations(5007, folder.path(), program, core), 0);
    EXPECT_EQ(TRSingleApplication::InstallTranslations(4999, folder.path(), program, core), 0);
    // Russian without its files: untranslated, no error.
    EXPECT_EQ(TRSingleApplication::InstallTranslations(5005, folder.path(), program, core), 0);
}

// The built program beside this test program, with a home, settings,
// temporary and runtime folder of its own.
class SingleApplicationProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* name : {"home", "config", "tmp", "runtime", "work"}) {
            ASSERT_TRUE(QDir(m_root.path()).mkpath(name));
            // Access for the owner alone is what the XDG rules ask of a runtime folder.
            QFile::setPermissions(m_root.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        m_program = QCoreApplication::applicationDirPath() + "/TandrelLoom";
        ASSERT_TRUE(QFileInfo(m_program).isExecutable()) << m_program.toStdString();
    }

    QProcessEnvironment Environment() const
    {
        // Starts from the test's own environment, so that DISPLAY and the library paths reach the
        // program, and then redirects the folders. Without the platform override, Qt picks the
        // platform in the program itself.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_root.filePath("home"));
        environment.insert("XDG_CONFIG_HOME", m_root.filePath("config"));
        environment.insert("TMPDIR", m_root.filePath("tmp"));
        environment.insert("XDG_RUNTIME_DIR", m_root.filePath("runtime"));
        environment.remove("QT_QPA_PLATFORM");
        return environment;
    }
    // Has to match the program's default place as it works out under Environment().
    // DefaultSocketPath cannot be asked here, since it would use this process's runtime folder.
    QString SocketPath() const { return m_root.filePath("runtime") + "/TandrelLoom-" + QString::number(getuid()); }
    // The reports the program left in its private temporary folder.
    QStringList ReportFiles() const
    {
        return QDir(m_root.filePath("tmp") + "/tlm3d-" + QString::number(getuid()))
            .entryList({"BugReport_*.txt"}, QDir::Files);
    }

    QTemporaryDir m_root;
    QString m_program;
};

TEST_F(SingleApplicationProcess, ASecondStartHandsItsAbsoluteCommandLineOverAndEnds)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    // This process plays the running instance and must listen before the program starts, or the
    // program would find no claim and become the first instance itself.
    TRSingleApplicationPeer running("TandrelLoom", SocketPath());
    ASSERT_TRUE(running.IsListening());
    QSignalSpy received(&running, &TRSingleApplicationPeer::messageReceived);

    QProcess second;
    second.setProcessEnvironment(Environment());
    second.setWorkingDirectory(m_root.filePath("work"));
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(m_program, {"-o", "x.zpac"});
    ASSERT_TRUE(second.waitForStarted(10000));
    // A hang guard: the sanitizers make the start slow, never this slow.
    ASSERT_TRUE(received.wait(30000));
    // Comes after the wait for the signal: waitForFinished blocks without running the event loop,
    // and the peer could not receive the message meanwhile.
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString workFolder = QDir::cleanPath(m_root.filePath("work"));
    // No x.zpac exists in the work folder; the value of -o is made absolute all the same, against
    // the folder of the second start.
    EXPECT_EQ(received.at(0).at(0).toString(), m_program + "^-o^" + workFolder + "/x.zpac^");
    // Nothing went wrong: no report.
    EXPECT_TRUE(ReportFiles().isEmpty());
}

}  // namespace
