#pragma once
// Runs the built program as a user's script would: in a fresh folder with
// its own home, settings, temporary and runtime folders, unattended, on the
// virtual X server the tests run under.

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace TandrelE2E {

// How long one run of the program may take under the sanitizers, beside
// another GL suite on a two-core machine: a run of 20 s alone has taken
// more than 85 s there.
constexpr int kRunTimeoutMs = 240000;

inline QString ProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/TandrelLoom");
}

inline QString FixturePath(const char* name)
{
    return QStringLiteral(TANDREL_E2E_FIXTURES "/") + QLatin1String(name);
}

inline QString DefaultAvatarPath()
{
    return QStringLiteral(TANDREL_E2E_AVATAR);
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls until the condition holds or the deadline passes; true when it held.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (!condition()) {
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

// A private folder T with the per-user places under it, and a short
// runtime folder of its own for the single-instance socket (a socket path
// holds at most 107 bytes; T may lie deep).
class ProgramFolder {
public:
    ProgramFolder()
    {
        if (!m_root.isValid())
            return;
        for (const char* name : {"home", "config", "tmp", "work"}) {
            if (!QDir(m_root.path()).mkpath(QLatin1String(name)))
                return;
            QFile::setPermissions(Path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QByteArray runtime("/tmp/tlr-XXXXXX");
        if (mkdtemp(runtime.data()) == nullptr)
            return;
        m_runtime = QString::fromLocal8Bit(runtime);
        // No graphic-option dialog, no multisampling.
        const QString options = Path("config") + QStringLiteral("/Tandrel Loom 3 Pro");
        QDir().mkpath(options);
        QFile file(options + QStringLiteral("/Graphic Option.conf"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("[General]\nregistryVersion=1\nturnOffOption=true\nsamples=0\nviewShadow=true\nuseShader=true\n");
        m_valid = true;
    }
    ~ProgramFolder()
    {
        if (!m_runtime.isEmpty())
            QDir(m_runtime).removeRecursively();
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool IsValid() const { return m_valid; }
    // Runs the program on this X display instead of the tests' own.
    void SetDisplay(const QString& display) { m_display = display; }
    QString Path(const char* name) const { return m_root.filePath(QLatin1String(name)); }
    // The working folder of the runs.
    QString Work(const QString& name = QString()) const
    {
        return name.isEmpty() ? Path("work") : Path("work") + QLatin1Char('/') + name;
    }
    QStringList BugReports() const
    {
        const QDir reports(Path("tmp") + QStringLiteral("/tlm3d-") + QString::number(getuid()));
        return reports.entryList({QStringLiteral("BugReport_*.txt")}, QDir::Files);
    }

    // Starts the program with the arguments in the working folder (or the
    // given one); stderr is kept for the checks.
    std::unique_ptr<QProcess> Start(const QStringList& arguments, const QString& folder = QString(),
                                    const QString& statusFile = QString()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Path("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        environment.insert(QStringLiteral("TMPDIR"), Path("tmp"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        environment.insert(QStringLiteral("TANDREL_UNATTENDED"), QStringLiteral("1"));
        if (!statusFile.isEmpty())
            environment.insert(QStringLiteral("TANDREL_STATUS_FILE"), statusFile);
        // The GL driver's allocations are no leaks of ours.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!m_display.isEmpty()) {
            environment.insert(QStringLiteral("DISPLAY"), m_display);
            environment.remove(QStringLiteral("XAUTHORITY"));
        }
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(folder.isEmpty() ? Work() : folder);
        program->start(ProgramPath(), arguments);
        return program;
    }

private:
    QTemporaryDir m_root;
    QString m_runtime;
    QString m_display;
    bool m_valid = false;
};

// One finished run.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

inline RunResult Finish(QProcess& program, int timeoutMs = kRunTimeoutMs)
{
    RunResult result;
    result.finished = program.waitForFinished(timeoutMs);
    if (!result.finished) {
        program.kill();
        program.waitForFinished(10000);
    }
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.errors = QString::fromLocal8Bit(program.readAllStandardError());
    if (!result.finished) {
        // What the run got to: a silent stderr says nothing of where it stopped.
        constexpr int kOutputTail = 1500;
        const QString output = QString::fromLocal8Bit(program.readAllStandardOutput()).right(kOutputTail);
        const QStringList written = QDir(program.workingDirectory()).entryList(QDir::Files, QDir::Time);
        result.errors += QStringLiteral("\n[the run did not end in %1 s; its folder holds: %2; its output ended with:\n%3]")
                             .arg(timeoutMs / 1000)
                             .arg(written.join(QStringLiteral(", ")), output);
    }
    return result;
}

// Whether stderr holds a sanitizer's report.
inline bool HasSanitizerReport(const QString& errors)
{
    return errors.contains(QLatin1String("AddressSanitizer")) || errors.contains(QLatin1String("runtime error:"))
           || errors.contains(QLatin1String("LeakSanitizer"));
}

// How many of every step-th pixel in each direction differ between two
// pictures of one size by more than the tolerance (summed over red, green
// and blue).
inline int CountChangedPixels(const QImage& a, const QImage& b, int step, int tolerance)
{
    int changed = 0;
    for (int y = 0; y < a.height(); y += step) {
        for (int x = 0; x < a.width(); x += step) {
            const QColor p(a.pixel(x, y));
            const QColor q(b.pixel(x, y));
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > tolerance)
                ++changed;
        }
    }
    return changed;
}

}  // namespace TandrelE2E
