#pragma once

#include <QApplication>
#include <QString>

class QTranslator;
class TRSingleApplicationPeer;

// The program's application object: one instance per user. A second start
// finds the first through the peer and hands its command line over; the
// first receives it as messageReceived, always later on the GUI thread,
// never inside the socket handling.
class TRSingleApplication : public QApplication {
    Q_OBJECT

public:
    static constexpr const char* kApplicationId = "TandrelLoom";

    // socketPath empty: the user's default place (see TRSingleApplicationPeer).
    TRSingleApplication(int& argc, char** argv, const QString& socketPath = QString());
    ~TRSingleApplication() override;

    TRSingleApplicationPeer* GetPeer() const { return m_peer; }

    // A termination, hang-up or interrupt signal ends the event loop as a
    // quit does, so the run still ends through executeAfterQuit and leaves
    // no temporary files; nothing is asked first. The run says on stderr
    // which signal ended it and which process sent it. The exit code is 128
    // plus the signal's number, and a second signal ends the process at once.
    void QuitOnTerminationSignals();

    // Runs the event loop and gives its code. While it runs, a library that
    // ends the process with the C library's exit() (the window system's
    // does when the X server goes away) ends the run here instead: the
    // static destructors would tear the document down under the live main
    // window, whose elements still hold references, and fail an assertion.
    // The run's temporary files go, nothing else is torn down, and the exit
    // code tells the failure.
    int Run();

    // Loads and installs the two translations of a language code from the
    // folder: the program's texts, then the core's. English and unknown
    // codes install none. Returns how many were installed.
    static int InstallTranslations(int languageCode, const QString& folder, QTranslator& program, QTranslator& core);

    // The final report, then the main window (g_pMainWindow), then the
    // document's resources, while the application still exists.
    static void EndRun();

signals:
    void messageReceived(const QString& message);

public slots:
    // The end of every run, early ones too: EndRun.
    void executeAfterQuit();

private:
    TRSingleApplicationPeer* m_peer = nullptr;
};
