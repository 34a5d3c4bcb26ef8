#include "AppMessageRunner.h"

#include "AppMessageStatusFile.h"
#include "Files/FileDispatcher.h"

#include "Common/FileTable/FileTable.h"
#include "Common/MessageBox.h"
#include "Common/MessageFileScope.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

// The garment file-type code of a "-s" save.
constexpr int kGarmentSaveCode = Tandrel::kFileCodeZpac;
constexpr int kAnswerCancel = 2;

bool EndsWithNoCase(const QString& text, const char* suffix)
{
    return text.right(4).compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

Tandrel::FileCode CodeOf(const QString& path)
{
    return Tandrel::FileCodeFromExtension(QFileInfo(path).suffix());
}

// Whether a file opened by its path is read by anything: a type without a
// reader is taken and loads nothing.
bool HasReader(const QString& path)
{
    const Tandrel::FileType* type = Tandrel::FindFileType(CodeOf(path));
    return type == nullptr || type->openAction != nullptr;
}

// What a start is told when it named a file that nothing reads by its path.
QString NothingOpenedText(const QString& path)
{
    QString text =
        QStringLiteral("Nothing was loaded - %1: files of this type are not opened by their path.").arg(path);
    if (CodeOf(path) == Tandrel::kFileCodeBvh)
        text += QStringLiteral(" A BVH motion capture loads as the motion of a project that names it.");
    return text;
}

}  // namespace

AppMessageRunner::AppMessageRunner(Tandrel::MainFrameBase& frame, Hooks hooks, bool unattended, QObject* parent)
    : QObject(parent), m_frame(frame), m_hooks(std::move(hooks)), m_unattended(unattended)
{
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(kPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &AppMessageRunner::PollDeferredImages);
    m_heldBackTimer = new QTimer(this);
    m_heldBackTimer->setSingleShot(true);
    m_heldBackTimer->setInterval(kHeldBackRetryMs);
    connect(m_heldBackTimer, &QTimer::timeout, this, &AppMessageRunner::RunQueued);
}

AppMessageRunner::~AppMessageRunner() = default;

void AppMessageRunner::Run(const QString& message)
{
    m_queue << message;
    RunQueued();
}

void AppMessageRunner::RunQueued()
{
    // A box or progress window of a running message lets the event loop
    // deliver the next one; it waits for its turn instead of running inside.
    if (m_busy)
        return;
    // So does one delivered from the updates of another long operation: its
    // load or save would run in the middle of it, and resuming the view at
    // its end would break the operation's hold on the frame timer.
    const Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager();
    if (progress != nullptr && progress->IsSuspendingView()) {
        m_heldBackTimer->start();
        return;
    }
    m_busy = true;
    while (!m_queue.isEmpty())
        RunOne(m_queue.takeFirst());
    m_busy = false;
    QuitWhenReady();
}

QString AppMessageRunner::BaseNameOf(const QString& garmentPath)
{
    if (garmentPath.isEmpty() || !QFileInfo::exists(garmentPath))
        return {};
    QString name = QFileInfo(garmentPath).fileName();
    if (name.endsWith(QLatin1String(".zpac")))
        name.remove(QLatin1String(".zpac"));
    else if (name.endsWith(QLatin1String(".pac")))
        name.remove(QLatin1String(".pac"));
    return name;
}

QString AppMessageRunner::GarmentSavePath(const QString& path)
{
    // A name without an extension is a garment, as in the save dialog.
    const QFileInfo named(path);
    if (path.isEmpty() || !named.suffix().isEmpty() || named.isDir())
        return path;
    return path + QStringLiteral(".zpac");
}

bool AppMessageRunner::IsSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const auto normal = [](const QString& path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return normal(a) == normal(b);
}

void AppMessageRunner::Fail(const QString& failure)
{
    m_failures << failure;
    if (m_unattended) {
        std::fprintf(stderr, "Failed: %s\n", qPrintable(failure));
        std::fflush(stderr);
    }
}

bool AppMessageRunner::Paused(const QString& path, const std::function<bool()>& work)
{
    // A load's or save's progress window suspends the frame timer's work;
    // the timer stops for it as it does when the user starts one.
    const Tandrel::MessageFileScope naming(path);
    m_frame.PauseInteraction();
    const bool done = work && work();
    m_frame.ResumeInteraction();
    return done;
}

bool AppMessageRunner::LoadGarment(const QString& path)
{
    const bool loaded = m_hooks.loadGarment && Paused(path, [&] { return m_hooks.loadGarment(path); });
    if (loaded && m_hooks.releaseShapeLocks)
        m_hooks.releaseShapeLocks();
    m_frame.UpdateSceneTreeSelection();
    return loaded;
}

bool AppMessageRunner::AskBeforeReplacing()
{
    // Nobody is there to answer: the message itself asked for the replacement.
    if (m_unattended || !m_frame.IsModified())
        return true;
    return m_frame.AskToSaveGarment() != kAnswerCancel;
}

void AppMessageRunner::RunOne(const QString& message)
{
    const CommandLineRequest request = CommandLine::Parse(message);
    if (CommandLine::Split(message).size() < 2)
        return;
    for (const QString& error : request.errors)
        Fail(error);
    // Ignored as the command line always ignored them, but not without a word.
    for (const QString& option : request.unknownOptions) {
        std::fprintf(stderr, "Notice: %s: this option is not understood and was ignored\n", qPrintable(option));
        std::fflush(stderr);
    }
    if (OpenFirstArgument(request.firstArgument))
        return;
    for (const CommandLineAction& action : request.actions)
        RunAction(action);
    RunRequest(request);
}

bool AppMessageRunner::OpenFirstArgument(const QString& path)
{
    // A named pipe or a device is no file to open (its reader would wait for
    // ever): told for what it is, and the rest of the message runs.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        Tandrel::ShowInformationMessage(FileDispatcher::NotAFileText(path));
        Fail(QStringLiteral("%1: not a file").arg(path));
        return false;
    }
    // A start with a file as its argument opens that file, and nothing else
    // of the message runs.
    if (m_frame.OpenFile(path)) {
        if (m_hooks.lastOpenFailed && m_hooks.lastOpenFailed())
            Fail(QStringLiteral("%1: not loaded").arg(path));
        else if (!HasReader(path))
            Tandrel::ShowInformationNotice(NothingOpenedText(path));
        return true;
    }
    // The file is there but was not taken: another open was still running.
    if (QFileInfo(path).isFile()) {
        Fail(QStringLiteral("%1: not opened").arg(path));
    } else if (!path.isEmpty() && !path.startsWith(QLatin1Char('-'))) {
        // No option: a file to open that is not there, told as the options'
        // loads tell it. The rest of the message still runs.
        Tandrel::ShowInformationMessage(QCoreApplication::translate("TandrelLoom", "File not found - ") + path);
        Fail(QStringLiteral("%1: not found").arg(path));
    }
    return false;
}

void AppMessageRunner::RunAction(const CommandLineAction& action)
{
    const QString& option = action.option;
    const QString& value = action.value;
    if (option == QLatin1String("-o")) {
        if (!m_hooks.newGarment || !m_hooks.newGarment()) {
            Fail(QStringLiteral("-o %1: the current garment was kept").arg(value));
            return;
        }
        bool loaded = false;
        if (EndsWithNoCase(value, ".amx")) {
            loaded = m_hooks.importAmx && Paused(value, [&] { return m_hooks.importAmx(value); });
        } else if (EndsWithNoCase(value, "zpac")) {
            loaded = LoadGarment(value);
        } else if (EndsWithNoCase(value, "pacx")) {
            loaded = m_hooks.loadPacx && Paused(value, [&] { return m_hooks.loadPacx(value); });
        } else {
            loaded = true;  // a ".pac" garment loads after the scan
        }
        m_frame.UpdateSceneTreeSelection();
        if (!loaded)
            Fail(QStringLiteral("-o %1: not loaded").arg(value));
    } else if (option == QLatin1String("-r")) {
        const bool updated =
            m_hooks.updatePatternsFromFile && Paused(value, [&] { return m_hooks.updatePatternsFromFile(value); });
        if (updated)
            m_frame.UpdateSceneTreeSelection();
        else
            Fail(QStringLiteral("-r %1: the patterns were not updated").arg(value));
    } else if (option == QLatin1String("-p")) {
        if (!AskBeforeReplacing())
            return;
        if (!LoadGarment(value))
            Fail(QStringLiteral("-p %1: not loaded").arg(value));
    } else if (option == QLatin1String("-s")) {
        if (!m_hooks.patternCount || m_hooks.patternCount() < 1) {
            Fail(QStringLiteral("-s %1: there is no pattern to save").arg(value));
            return;
        }
        const QString path = GarmentSavePath(value);
        // The save shows a progress that holds the frame timer stopped.
        const bool saved = Paused(path, [&] {
            return EndsWithNoCase(path, "pacx") ? m_hooks.writePacx && m_hooks.writePacx(path)
                                                : m_frame.SaveGarment(path, kGarmentSaveCode, false);
        });
        if (!saved)
            Fail(QStringLiteral("-s %1: not saved").arg(path));
    } else if (option == QLatin1String("-clear")) {
        if (m_hooks.newGarment)
            m_hooks.newGarment();
        m_frame.UpdateSceneTreeSelection();
    } else if (option == QLatin1String("-e")) {
        if (m_unattended) {
            // Nobody is there to answer, and a quit that waits for an answer
            // would leave the run going for ever: the changes are left, and
            // the run says so.
            if (m_frame.IsModified()) {
                std::fprintf(stderr, "Notice: -e: the changed garment was not saved\n");
                std::fflush(stderr);
            }
        } else if (m_frame.AskToSaveGarment() == kAnswerCancel) {
            return;
        }
        // The quit waits for the rest of this message and for pictures the
        // frame tick still owes.
        m_quitPending = true;
    }
}

void AppMessageRunner::RunRequest(const CommandLineRequest& request)
{
    if (!request.avatarPath.isEmpty()) {
        const QString& avatar = request.avatarPath;
        if (!m_hooks.loadAvatar || !Paused(avatar, [&] { return m_hooks.loadAvatar(avatar); }))
            Fail(QStringLiteral("-Load_Avatar %1: not loaded").arg(request.avatarPath));
        m_frame.UpdateSceneTreeSelection();
    }
    const QString baseName = BaseNameOf(request.garmentPath);
    if (!request.garmentPath.isEmpty()) {
        const QString current = m_hooks.currentGarmentPath ? m_hooks.currentGarmentPath() : QString();
        if (!IsSameFile(request.garmentPath, current)) {
            if (AskBeforeReplacing()) {
                if (!LoadGarment(request.garmentPath))
                    Fail(QStringLiteral("%1: not loaded").arg(request.garmentPath));
            }
        }
    }
    bool morphStarted = false;
    if (!request.morphTargetPath.isEmpty()) {
        const int frames = static_cast<int>(std::trunc(request.morphFrameCount));
        const QString& target = request.morphTargetPath;
        if (!m_hooks.loadMorphTarget || !Paused(target, [&] { return m_hooks.loadMorphTarget(target, frames); }))
            Fail(QStringLiteral("-Morph_Avatar %1: not loaded").arg(request.morphTargetPath));
        else
            morphStarted = true;
    }
    bool sizeMorphStarted = false;
    if (!request.sizePieces.isEmpty()) {
        QString refusal;
        const std::vector<float> lengths =
            CommandLine::SizeValues(request.sizePieces, request.heightToNeck, refusal);
        if (lengths.empty())
            Fail(QStringLiteral("avatar size refused: %1").arg(refusal));
        else if (m_hooks.startSizeMorph
                 && m_hooks.startSizeMorph(lengths, request.heightToNeck, request.morphFrameCount))
            sizeMorphStarted = true;
        else
            Fail(QStringLiteral("avatar size: no avatar can take it"));
    }
    // A morph already drives the avatar: the pose is then taken at once.
    const bool poseMoving = !request.posePath.isEmpty() &&
                            ApplyPose(request.posePath, !morphStarted && !sizeMorphStarted, sizeMorphStarted);
    if (request.hideAvatar && m_hooks.hideAvatar)
        m_hooks.hideAvatar();
    if (request.HasImageRequest())
        RunImages(request, baseName, morphStarted || sizeMorphStarted || poseMoving);
}

bool AppMessageRunner::ApplyPose(const QString& path, bool allowMotion, bool sizeMorphStarted)
{
    PoseResult pose = PoseResult::Failed;
    if (CodeOf(path) == Tandrel::kFileCodeBvh) {
        // A capture read as a pose would only be called corrupted.
        Tandrel::ShowInformationMessage(
            QStringLiteral("-Load_Pose takes a pose file (.pos); %1 is a BVH motion capture, which no command-line "
                           "option reads. A BVH motion capture loads as the motion of a project that names it.")
                .arg(path));
    } else if (m_hooks.loadPose) {
        const Tandrel::MessageFileScope naming(path);
        pose = m_hooks.loadPose(path, allowMotion);
    }
    if (pose == PoseResult::Failed)
        Fail(QStringLiteral("-Load_Pose %1: the avatar was not posed").arg(path));
    // The pictures then come when the size morph ends.
    if (sizeMorphStarted && m_hooks.stopMotion)
        m_hooks.stopMotion();
    return pose == PoseResult::Moving;
}

void AppMessageRunner::RunImages(const CommandLineRequest& request, const QString& baseName, bool deferred)
{
    if (request.imageRequestRefused) {
        AppMessageStatusFile::Write(request.imagePath, false);
        Fail(QStringLiteral("-Save_Image %1: the request was refused").arg(request.imagePath));
        return;
    }
    if (!deferred) {
        const bool written = m_hooks.saveImages && m_hooks.saveImages(request, baseName);
        if (!AppMessageStatusFile::Write(request.imagePath, written))
            Fail(QStringLiteral("the status file %1 was not written").arg(AppMessageStatusFile::PathFor(request.imagePath)));
        if (!written)
            Fail(QStringLiteral("-Save_Image %1: not every picture was written").arg(request.imagePath));
        return;
    }
    if (!m_hooks.deferImages || !m_hooks.isImageRequestPending) {
        AppMessageStatusFile::Write(request.imagePath, false);
        Fail(QStringLiteral("-Save_Image %1: pictures at the animation's end are not offered").arg(request.imagePath));
        return;
    }
    // The frame tick writes the status when it has saved the pictures; an
    // old status must not pass for it.
    QFile::remove(AppMessageStatusFile::PathFor(request.imagePath));
    m_hooks.deferImages(request, baseName);
    m_deferredImagePath = request.imagePath;
    m_deferredDeadline = QDateTime::currentMSecsSinceEpoch() + m_deferredTimeoutMs;
    m_pollTimer->start();
}

void AppMessageRunner::PollDeferredImages()
{
    if (m_hooks.isImageRequestPending()) {
        if (QDateTime::currentMSecsSinceEpoch() < m_deferredDeadline)
            return;
        // Nothing ran the animation to its end in time.
        if (m_hooks.cancelImageRequest)
            m_hooks.cancelImageRequest();
        AppMessageStatusFile::Write(m_deferredImagePath, false);
        Fail(QStringLiteral("-Save_Image %1: the animation did not end in time").arg(m_deferredImagePath));
    } else if (QFile::exists(AppMessageStatusFile::PathFor(m_deferredImagePath))) {
        // The frame tick wrote the pictures and the status; a "Failed" there
        // fails the run too.
        QFile status(AppMessageStatusFile::PathFor(m_deferredImagePath));
        if (status.open(QIODevice::ReadOnly) && status.readAll() != "completed")
            Fail(QStringLiteral("-Save_Image %1: not every picture was written").arg(m_deferredImagePath));
    }
    m_pollTimer->stop();
    m_deferredImagePath.clear();
    QuitWhenReady();
}

void AppMessageRunner::QuitWhenReady()
{
    if (!m_quitPending || m_busy || m_pollTimer->isActive())
        return;
    m_quitPending = false;
    const int exitCode = m_failures.isEmpty() ? 0 : 1;
    if (m_hooks.quit)
        m_hooks.quit(exitCode);
}
