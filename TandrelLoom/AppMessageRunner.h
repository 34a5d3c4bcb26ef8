#pragma once

#include "CommandLine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTimer;

namespace Tandrel {
class MainFrameBase;
}

// Runs command-line messages (the program's own at the first frame, and
// those a second start forwards) against the main window: opens, saves,
// loads an avatar, morphs it, renders pictures and quits.
//
// A message that arrives while another one runs (from inside a progress
// window or a box of the first) waits and runs after it. An unattended run
// (TANDREL_UNATTENDED) that met a failure ends with exit code 1.
class AppMessageRunner : public QObject {
    Q_OBJECT

public:
    // The window's operations that MainFrameBase does not offer. A hook
    // left empty counts as an operation that failed.
    struct Hooks {
        // A new, empty garment; false when the user cancelled.
        std::function<bool()> newGarment;
        // Loads a garment file replacing the garment, or imports an AMX file.
        std::function<bool(const QString&)> loadGarment;
        std::function<bool(const QString&)> importAmx;
        std::function<void()> releaseShapeLocks;
        std::function<int()> patternCount;
        std::function<bool(const QString&)> updatePatternsFromFile;
        std::function<bool(const QString&)> loadPacx;
        std::function<bool(const QString&)> writePacx;
        // The garment file loaded now; empty without one.
        std::function<QString()> currentGarmentPath;
        std::function<bool(const QString&)> loadAvatar;
        std::function<bool(const QString& path, int frameCount)> loadMorphTarget;
        // Starts the size morph toward the lengths (cm); false without an
        // avatar whose body data allows it.
        std::function<bool(const std::vector<float>& lengths, bool heightToNeck, float frameCount)> startSizeMorph;
        std::function<void()> stopMotion;
        std::function<void()> hideAvatar;
        // Writes the pictures now; true when every one was written.
        std::function<bool(const CommandLineRequest& request, const QString& baseName)> saveImages;
        // Leaves the request to the frame tick, which saves the pictures at
        // the animation's end; the pending state is polled, and a request
        // still pending at the deadline is cancelled.
        std::function<void(const CommandLineRequest& request, const QString& baseName)> deferImages;
        std::function<bool()> isImageRequestPending;
        std::function<void()> cancelImageRequest;
        // Ends the event loop with the code.
        std::function<void(int exitCode)> quit;
    };

    // How long deferred pictures may take before the run gives up on them.
    static constexpr int kDeferredImageTimeoutMs = 10 * 60 * 1000;
    static constexpr int kPollIntervalMs = 100;

    AppMessageRunner(Tandrel::MainFrameBase& frame, Hooks hooks, bool unattended, QObject* parent = nullptr);
    ~AppMessageRunner() override;

    void Run(const QString& message);

    bool IsBusy() const { return m_busy; }
    // Every failure of this run, one line each.
    const QStringList& GetFailures() const { return m_failures; }
    bool IsQuitPending() const { return m_quitPending; }
    void SetDeferredImageTimeout(int milliseconds) { m_deferredTimeoutMs = milliseconds; }

    // The picture name base of a garment file: its file name without every
    // ".zpac" (or ".pac") when it ends so; empty when no file is there.
    static QString BaseNameOf(const QString& garmentPath);
    // Whether two paths name one file (canonical when it exists, else cleaned absolute).
    static bool IsSameFile(const QString& a, const QString& b);

private:
    void RunOne(const QString& message);
    void RunAction(const CommandLineAction& action);
    void RunRequest(const CommandLineRequest& request);
    void RunImages(const CommandLineRequest& request, const QString& baseName, bool deferred);
    void Fail(const QString& failure);
    void PollDeferredImages();
    void QuitWhenReady();
    bool AskBeforeReplacing();
    bool LoadGarment(const QString& path);
    // Runs a load or a save with the frame timer paused around it.
    bool Paused(const std::function<bool()>& work);

    Tandrel::MainFrameBase& m_frame;
    Hooks m_hooks;
    bool m_unattended = false;
    bool m_busy = false;
    QStringList m_queue;
    QStringList m_failures;
    bool m_quitPending = false;
    QString m_deferredImagePath;
    QTimer* m_pollTimer = nullptr;
    qint64 m_deferredDeadline = 0;
    int m_deferredTimeoutMs = kDeferredImageTimeoutMs;
};
