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
// window or a box of the first) waits and runs after it; so does one that
// arrives inside any long operation that holds the view still (a seam being
// sewn, a file being read), whose progress serves posted events. A run that
// met a failure ends with exit code 1, whether a user saw the boxes or not.
class AppMessageRunner : public QObject {
    Q_OBJECT

public:
    // How a pose was put on the avatar.
    enum class PoseResult {
        Failed,   // no avatar, or the file gives no pose
        Applied,  // the avatar stands in the pose now
        Moving,   // the motion toward the pose runs with the cloth following
    };

    // The window's operations that MainFrameBase does not offer. A hook
    // left empty counts as an operation that failed.
    struct Hooks {
        // Whether the reader of the file MainFrameBase::OpenFile opened last
        // refused it; empty hooks know of no such refusal.
        std::function<bool()> lastOpenFailed;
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
        // Puts the avatar in the pose of the file. With motion allowed and a
        // garment on the avatar, the avatar moves into the pose while the
        // cloth follows; otherwise it takes the pose at once.
        std::function<PoseResult(const QString& path, bool allowMotion)> loadPose;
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
    // How often a message held back by a long operation asks again.
    static constexpr int kHeldBackRetryMs = 50;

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
    // Where "-s" writes: a name without an extension gets the garment's
    // ".zpac", any other name is kept.
    static QString GarmentSavePath(const QString& path);
    // Whether two paths name one file (canonical when it exists, else cleaned absolute).
    static bool IsSameFile(const QString& a, const QString& b);

private:
    // Runs the queued messages in order, unless one runs already (its loop
    // takes them) or a long operation holds the view still (they ask again
    // later).
    void RunQueued();
    void RunOne(const QString& message);
    void RunAction(const CommandLineAction& action);
    void RunRequest(const CommandLineRequest& request);
    // True when the first argument names a file and the message ends with its opening.
    bool OpenFirstArgument(const QString& path);
    // Whether the pictures must wait for a motion toward the pose.
    bool ApplyPose(const QString& path, bool allowMotion, bool sizeMorphStarted);
    void RunImages(const CommandLineRequest& request, const QString& baseName, bool deferred);
    void Fail(const QString& failure);
    void PollDeferredImages();
    void QuitWhenReady();
    bool AskBeforeReplacing();
    bool LoadGarment(const QString& path);
    // Runs a load or a save of the file with the frame timer paused around
    // it; the boxes it shows name the file.
    bool Paused(const QString& path, const std::function<bool()>& work);

    Tandrel::MainFrameBase& m_frame;
    Hooks m_hooks;
    bool m_unattended = false;
    bool m_busy = false;
    QStringList m_queue;
    QStringList m_failures;
    bool m_quitPending = false;
    QString m_deferredImagePath;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_heldBackTimer = nullptr;
    qint64 m_deferredDeadline = 0;
    int m_deferredTimeoutMs = kDeferredImageTimeoutMs;
};
