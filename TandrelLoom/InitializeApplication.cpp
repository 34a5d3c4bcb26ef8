#include <GL/glew.h>

#include "InitializeApplication.h"

#include "AppMessageUnattendedSink.h"
#include "CaptureThumbnail.h"

#include "Dialog/DialogGraphicOption.h"
#include "SetApplicationFont.h"
#include "SplashWidget.h"
#include "TRSingleApplication.h"
#include "TRSingleApplicationPeer.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View3DWidget.h"

#include "Common/BugReports.h"
#include "Common/MessageBox.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Common/Utility.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "ViewHost/QtView3D.h"
#include "TRWidget/TRStyle.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TRUrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <set>

namespace {

// The options whose value is a file or folder.
const std::set<QString>& FileOptions()
{
    static const std::set<QString> kOptions = {
        QStringLiteral("-o"),
        QStringLiteral("-r"),
        QStringLiteral("-p"),
        QStringLiteral("-s"),
        QStringLiteral("-Load_Avatar"),
        QStringLiteral("-Load_Cloth"),
        QStringLiteral("-Load_Textile_Coordination"),
        QStringLiteral("-Save_Image"),
        QStringLiteral("-Morph_Avatar"),
        QStringLiteral("-Load_Pose"),
    };
    return kOptions;
}

// The graphics are made once per process, whatever number of windows.
void InitializeGraphicsOnce()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Tandrel::Library::Instance().InitializeGraphics();
}

}  // namespace

InitializeApplication::InitializeApplication(int& argc, char** argv, TRSingleApplication* application)
    : m_pApplication(application), m_argc(argc), m_argv(argv)
{
    if (m_pApplication)
        m_pPeer = m_pApplication->GetPeer();
    Tandrel::ProductInfo::Instance().Set(1, 4, 0, 7014, QLatin1String(kProductName));
    Tandrel::ProductInfo::Instance().SetSupportAddress(QLatin1String(kSupportAddress));
    Tandrel::TRUrlOpener::SetSupportAddress(QLatin1String(kSupportPage));
    m_pStartTimer = new QTimer(this);
    m_pStartTimer->setInterval(kStartDelayMs);
    connect(m_pStartTimer, &QTimer::timeout, this, &InitializeApplication::OnApplicationStart);
    m_pStartTimer->start();
}

InitializeApplication::~InitializeApplication()
{
    delete m_pTitleFrame;
    m_pTitleFrame = nullptr;
}

QString InitializeApplication::JoinCommandLine(const QStringList& arguments)
{
    if (arguments.size() <= 1)
        return QString();
    QString joined;
    for (const QString& argument : arguments)
        joined += argument + QLatin1Char('^');
    return joined;
}

QStringList InitializeApplication::MakeFileArgumentsAbsolute(const QStringList& arguments, const QDir& folder)
{
    QStringList result = arguments;
    for (qsizetype i = 1; i < result.size(); ++i) {
        QString& argument = result[i];
        // A value that looks like an option acts as one; it is no path.
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        // The first argument is opened as a file: a missing one is named in
        // full too, and never looked for in the running instance's folder.
        const bool fileValue = i == 1 || FileOptions().count(result[i - 1]) > 0;
        const bool bareFile = !result[i - 1].startsWith(QLatin1Char('-'));
        if (!fileValue && !(bareFile && QFileInfo::exists(folder.absoluteFilePath(argument))))
            continue;
        argument = QDir::cleanPath(folder.absoluteFilePath(argument));
    }
    return result;
}

QString InitializeApplication::FindUnjoinableArgument(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.contains(QLatin1Char('^')))
            return argument;
    }
    return QString();
}

void InitializeApplication::OnApplicationStart()
{
    m_pStartTimer->stop();
    disconnect(m_pStartTimer, &QTimer::timeout, this, &InitializeApplication::OnApplicationStart);
    StartApplication(m_argc, m_argv);
}

bool InitializeApplication::RunOpenGLTest()
{
    // A context of the kind the 3D window asks for, never shown.
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return false;
    const bool supported = Tandrel::IsOpenGL13Supported();
    context.doneCurrent();
    return supported;
}

bool InitializeApplication::PassOpenGLTest()
{
    if (RunOpenGLTest())
        return true;
    Tandrel::ShowInformationMessage(QStringLiteral(
        "Your graphic card driver does not support for OpenGL 1.3 or above. Please update the graphic card driver "
        "to the latest version."));
    Quit();
    return false;
}

void InitializeApplication::StartApplication(int& argc, char** argv)
{
    if (!PassOpenGLTest())
        return;

    QCoreApplication::setOrganizationName(QStringLiteral("TLM"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tandrel.example"));
    QCoreApplication::setApplicationName(QLatin1String(kProductName));

    QStringList arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString unjoinable = FindUnjoinableArgument(arguments);
    if (!unjoinable.isEmpty()) {
        std::fprintf(stderr, "Refused: the argument \"%s\" holds \"^\", which separates the arguments\n",
                     qPrintable(unjoinable));
        Exit(2);
        return;
    }
    m_commandLine = JoinCommandLine(MakeFileArgumentsAbsolute(arguments, QDir::current()));

    if (m_pPeer && m_pPeer->IsRunning()) {
        if (m_commandLine.isEmpty()) {
            Tandrel::ShowInformationMessage(
                QCoreApplication::translate("InitializeApplication", "The program is already running."));
            Quit();
            return;
        }
        QString reason;
        if (!m_pPeer->SendMessage(m_commandLine, m_forwardTimeoutMs, &reason)) {
            std::fprintf(stderr, "Cannot hand the command line to the running instance: %s\n", qPrintable(reason));
            Exit(1);
            return;
        }
        Quit();
        return;
    }

    QApplication::setStyle(new Tandrel::TRStyle);
    SetApplicationFont();
    ApplyStyleSheet();

    // Nobody answers the options of an unattended run: the stored ones hold.
    if (!AppMessageUnattendedSink::IsUnattended()) {
        DialogGraphicOption options;
        options.ReadSettings();
        if (!options.IsTurnOffOption())
            options.exec();
    }

    m_pSplash = new SplashWidget;
    m_pSplash->show();
    m_pSplash->setFocus(Qt::ActiveWindowFocusReason);
    m_pSplash->show();
    StartMainWindow();
}

void InitializeApplication::ApplyStyleSheet()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->setStyleSheet(Tandrel::TRStyleSheet::ApplicationSheet());
}

void InitializeApplication::StartMainWindow()
{
    if (m_mainWindowStarted)
        return;
    m_mainWindowStarted = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!PassOpenGLTest())
        return;
    // What a run that ended without its own clearing (a crash, a kill) left
    // in the temporary folder goes before this run uses it.
    Tandrel::EmptyTempFolderKeepingReports();

    // The library's GL resources need a current context.
    {
        QOpenGLContext context;
        // In the share group, so that the views' contexts see what it makes.
        context.setShareContext(QOpenGLContext::globalShareContext());
        QOffscreenSurface surface;
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        if (context.create() && context.makeCurrent(&surface)) {
            InitializeGraphicsOnce();
            context.doneCurrent();
        }
    }

    m_pTitleFrame = new TitleFrame;
    m_pOuterLayout = new QVBoxLayout(m_pTitleFrame->m_pContentFrame);
    m_pOuterLayout->setContentsMargins(0, 0, 0, 0);
    m_pBodyFrame = new QFrame(m_pTitleFrame->m_pContentFrame);
    m_pBodyLayout = new QVBoxLayout(m_pBodyFrame);
    m_pBodyLayout->setContentsMargins(0, 0, 0, 0);

    // Built inside its frame: moved in afterwards, every one of the window's
    // thousands of widgets would take up the frame's style sheet a second
    // time, about a quarter of a start. A main window makes itself a window
    // of its own even under a parent; in the frame it is a plain child.
    auto* mainWindow = new TandrelLoom(m_pApplication, m_pTitleFrame, this, m_commandLine, m_pBodyFrame);
    mainWindow->setWindowFlags(Qt::Widget);
    g_pMainWindow = mainWindow;
    // A second start's message is handled by the event loop, never inside
    // the socket's own processing.
    if (m_pApplication)
        connect(m_pApplication, &TRSingleApplication::messageReceived, mainWindow, &TandrelLoom::AppMessage,
                Qt::QueuedConnection);
    CaptureThumbnail::Install();
    m_pBodyLayout->addWidget(mainWindow);
    Tandrel::Library& library = Tandrel::Library::Instance();
    library.CreateProgressManager(mainWindow);

    CloseSplash();
    m_pOuterLayout->addWidget(m_pBodyFrame);
    m_pTitleFrame->RestoreWindowState();
    if (Tandrel::TRProgressManager* progress = library.GetProgressManager()) {
        const QRect frame = m_pTitleFrame->geometry();
        progress->SetPosition(frame.left(), frame.top());
    }
    mainWindow->show();
    if (Tandrel::TRProgressManager* progress = library.GetProgressManager())
        progress->SetStyle(1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (View3DWidget* view = mainWindow->GetView3DWidget(); view && view->GetScene())
        view->GetScene()->CreateTimer();
}

void InitializeApplication::CloseSplash()
{
    if (!m_pSplash)
        return;
    m_pSplash->close();
    m_pSplash->deleteLater();
    m_pSplash = nullptr;
}

void InitializeApplication::Quit()
{
    Exit(0);
}

void InitializeApplication::Exit(int exitCode)
{
    CloseSplash();
    QCoreApplication::exit(exitCode);
}
