#include "TRSingleApplication.h"

#include "TRSingleApplicationPeer.h"
#include "TandrelLoom.h"

#include "Common/BugReports.h"
#include "Common/Utility.h"
#include "Ingredient/Library/Library.h"

#include <QSocketNotifier>
#include <QTranslator>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may do little more than write(): it hands the signal's
// number and its sender to the event loop through this pair.
int g_terminationSockets[2] = {-1, -1};

struct TerminationNote {
    int signal;
    pid_t sender;
};

extern "C" void WakeOnTerminationSignal(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    const TerminationNote note{signal, info != nullptr ? info->si_pid : 0};
    // One write far below the socket's buffer arrives whole.
    [[maybe_unused]] const ssize_t written = ::write(g_terminationSockets[1], &note, sizeof note);
    errno = savedErrno;
}

// A run another process ended would otherwise vanish without a word, and
// its user could not tell a kill from a crash or a quit.
void TellTermination(const TerminationNote& note)
{
    const char* name = ::strsignal(note.signal);
    if (note.sender > 0)
        std::fprintf(stderr, "The program ends on signal %d (%s) sent by process %d.\n", note.signal,
                     name ? name : "unknown", static_cast<int>(note.sender));
    else
        std::fprintf(stderr, "The program ends on signal %d (%s).\n", note.signal, name ? name : "unknown");
    std::fflush(stderr);
}

// The exit code of a run a signal ended, as shells report it.
constexpr int kSignalExitBase = 128;

// The exit code of a run a library's exit() cut short.
constexpr int kCutShortExitCode = 1;

// Set while Run's event loop runs.
std::atomic<bool> g_eventLoopRunning{false};

void EndRunCutShortByExit()
{
    if (!g_eventLoopRunning.exchange(false))
        return;
    // Only the running instance owns the temporary folder.
    if (g_pMainWindow != nullptr)
        Tandrel::EmptyTempFolderKeepingReports();
    std::fputs("The program lost its display and ends; its temporary files were removed.\n", stderr);
    std::fflush(stderr);
    std::_Exit(kCutShortExitCode);
}

}  // namespace

TRSingleApplication::TRSingleApplication(int& argc, char** argv, const QString& socketPath) : QApplication(argc, argv)
{
    m_peer = new TRSingleApplicationPeer(QString::fromLatin1(kApplicationId), socketPath, this);
    connect(m_peer, &TRSingleApplicationPeer::messageReceived, this, &TRSingleApplication::messageReceived,
            Qt::QueuedConnection);
}

TRSingleApplication::~TRSingleApplication() = default;

int TRSingleApplication::InstallTranslations(int languageCode, const QString& folder, QTranslator& program,
                                             QTranslator& core)
{
    struct Stems {
        int code;
        const char* program;
        const char* core;
    };
    static constexpr Stems kStems[] = {
        {Tandrel::kLanguageKorean, "tandrelloom_ko", "TlmScene_ko"},
        {Tandrel::kLanguageArabic, "tandrelloom_ar", "TlmScene_ar"},
        {Tandrel::kLanguageChinese, "tandrelloom_zh", "TlmScene_zh"},
        {Tandrel::kLanguageJapanese, "tandrelloom_ja", "TlmScene_ja"},
        {Tandrel::kLanguageFrench, "tandrelloom_fr", "TlmScene_fr"},
        {Tandrel::kLanguageRussian, "tandrelloom_ru", "TlmScene_ru"},
        {Tandrel::kLanguageTurkish, "tandrelloom_tr", "TlmScene_tr"},
        {Tandrel::kLanguagePortugueseBrazil, "tandrelloom_pt_br", "TlmScene_pt_br"},
        {Tandrel::kLanguageSpanish, "tandrelloom_es", "TlmScene_es"},
    };
    int installed = 0;
    for (const Stems& stems : kStems) {
        if (stems.code != languageCode)
            continue;
        // A missing or unreadable file leaves its texts untranslated.
        if (program.load(QString::fromLatin1(stems.program), folder) && installTranslator(&program))
            ++installed;
        if (core.load(QString::fromLatin1(stems.core), folder) && installTranslator(&core))
            ++installed;
    }
    return installed;
}

void TRSingleApplication::executeAfterQuit()
{
    EndRun();
}

void TRSingleApplication::EndRun()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    // A normal end leaves no report; after a failed assertion the undo
    // history of the whole run joins it.
    if (Tandrel::HasFailedAssertion())
        library.WriteBugReport(true, "", 0);
    // Only the running instance owns the temporary folder: a second start
    // that handed its command line over never made a window.
    const bool ownsTempFolder = g_pMainWindow != nullptr;
    delete g_pMainWindow;
    g_pMainWindow = nullptr;
    library.ReleaseAll();
    if (ownsTempFolder)
        Tandrel::EmptyTempFolderKeepingReports();
}

int TRSingleApplication::Run()
{
    // Registered after the document's statics were built, so it runs
    // before their destructors.
    static const bool registered = std::atexit(EndRunCutShortByExit) == 0;
    g_eventLoopRunning = registered;
    const int code = exec();
    g_eventLoopRunning = false;
    return code;
}

void TRSingleApplication::QuitOnTerminationSignals()
{
    if (g_terminationSockets[0] >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_terminationSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_terminationSockets[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [notifier] {
        TerminationNote note{};
        if (::read(g_terminationSockets[0], &note, sizeof note) != static_cast<ssize_t>(sizeof note))
            return;
        notifier->setEnabled(false);
        TellTermination(note);
        // The event loop's exit, not quit: a quit closes the windows first,
        // and a window may ask about unsaved work, which nobody is there to
        // answer. Nor the C library's exit, which would skip the clean-up.
        QCoreApplication::exit(kSignalExitBase + note.signal);
    });
    struct sigaction action {};
    action.sa_sigaction = WakeOnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}
