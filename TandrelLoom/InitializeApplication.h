#pragma once

#include "InitializeInterface.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QDir;
class QFrame;
class QTimer;
class QVBoxLayout;
class SplashWidget;
class TitleFrame;
class TRSingleApplication;
class TRSingleApplicationPeer;

// Turns a started process into a running program. One second after the
// event loop starts it tests the GL driver, hands the command line to an
// instance already running (and ends) or sets up the look, offers the
// graphic options, shows the splash and builds the title frame with the
// main window.
class InitializeApplication : public QObject, public InitializeInterface {
    Q_OBJECT

public:
    static constexpr int kStartDelayMs = 1000;
    // How long a second start waits for the running instance to take its
    // command line. The receipt comes from the instance's event loop, which
    // a long load or a slow frame holds for seconds; the message is taken
    // all the same, so a short wait would report a delivered one as lost.
    static constexpr int kForwardTimeoutMs = 60000;
    static constexpr const char* kProductName = "Tandrel Loom 3 Pro";
    // Where the refusals of the file readers ask users to send a file, and
    // the page the message box's "Report" button opens.
    static constexpr const char* kSupportAddress = "support@tandrel.example";
    static constexpr const char* kSupportPage = "https://support.tandrel.example";

    InitializeApplication(int& argc, char** argv, TRSingleApplication* application);
    ~InitializeApplication() override;

    // Every entry followed by "^"; empty for the program path alone.
    static QString JoinCommandLine(const QStringList& arguments);
    // The value of a file option, a first argument that is no option and a
    // bare argument naming a file, made absolute against the folder, so that
    // another instance reads the same files. Options, other values and the
    // program path stay as they are.
    static QStringList MakeFileArgumentsAbsolute(const QStringList& arguments, const QDir& folder);
    // The first argument the joined text cannot carry (one holding "^");
    // empty when there is none.
    static QString FindUnjoinableArgument(const QStringList& arguments);

    virtual void StartApplication(int& argc, char** argv);
    // Once: a second call returns at once.
    void StartMainWindow();
    void Quit() override;

    // The instance check; the application's own unless set.
    void SetPeer(TRSingleApplicationPeer* peer) { m_pPeer = peer; }
    // How long a hand-over waits for its receipt; kForwardTimeoutMs unless set.
    void SetForwardTimeout(int timeoutMs) { m_forwardTimeoutMs = timeoutMs; }
    const QString& GetCommandLine() const { return m_commandLine; }
    TitleFrame* GetTitleFrame() const { return m_pTitleFrame; }
    QTimer* GetStartTimer() const { return m_pStartTimer; }

    // The application-wide style sheet.
    static void ApplyStyleSheet();

public slots:
    void OnApplicationStart();

protected:
    // Whether the driver offers OpenGL 1.3, on a context of the 3D window's kind.
    virtual bool RunOpenGLTest();
    // Ends the event loop with the code.
    virtual void Exit(int exitCode);

private:
    // The GL test with its message and quit; false when it failed.
    bool PassOpenGLTest();
    void CloseSplash();

    TRSingleApplication* m_pApplication = nullptr;
    TRSingleApplicationPeer* m_pPeer = nullptr;
    TitleFrame* m_pTitleFrame = nullptr;
    QVBoxLayout* m_pOuterLayout = nullptr;
    QFrame* m_pBodyFrame = nullptr;
    QVBoxLayout* m_pBodyLayout = nullptr;
    QString m_commandLine;
    SplashWidget* m_pSplash = nullptr;
    QTimer* m_pStartTimer = nullptr;
    int m_forwardTimeoutMs = kForwardTimeoutMs;
    int m_argc = 0;
    char** m_argv = nullptr;
    bool m_mainWindowStarted = false;
};
