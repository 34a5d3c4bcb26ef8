#include "FuzzEnvironment.h"

#include "Common/MessageSink.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <omp.h>
#include <string>

namespace Tandrel::Fuzz {
namespace {

class QuietMessageSink : public MessageSink {
public:
    int ShowMessageBox(const QString& /*text*/, int kind, const QString& /*key*/) override
    {
        return MessageBoxCloseCode(kind);
    }
    void ShowFatalErrorAndQuit(const QString& text) override
    {
        std::fprintf(stderr, "Fatal error box: %s\n", text.toLocal8Bit().constData());
        std::abort();
    }
};

QString MakePrivateFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tandrel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return QString::fromLocal8Bit(pattern.c_str());
}

}  // namespace

FuzzEnvironment& FuzzEnvironment::Instance()
{
    static FuzzEnvironment environment;
    return environment;
}

FuzzEnvironment::FuzzEnvironment() : m_folder(MakePrivateFolder())
{
    // Everything the program keeps in temporary or settings folders goes
    // below the private folder, so nothing outlives the process.
    const QByteArray folder = QFile::encodeName(m_folder);
    qputenv("TMPDIR", folder);
    qputenv("XDG_CONFIG_HOME", folder);
    qputenv("XDG_RUNTIME_DIR", folder);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder);

    // The application lives as long as the process.
    static int argc = 1;
    static char name[] = "tandrel-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;

    static QuietMessageSink sink;
    SetMessageSink(&sink);

    // An input's parallel loops run over a few dozen items. A team of a
    // thread per core forked and joined for each of them, and its threads'
    // spinning waits, took seven tenths of the pose and motion target's time
    // and starved the other targets of a campaign.
    omp_set_num_threads(1);
}

FuzzEnvironment::~FuzzEnvironment()
{
    SetMessageSink(nullptr);
    QDir(m_folder).removeRecursively();
}

QString FuzzEnvironment::GetWorkFolder() const
{
    return m_folder + QStringLiteral("/work");
}

QString FuzzEnvironment::WriteInput(const QString& fileName, const uint8_t* data, size_t size)
{
    QDir work(GetWorkFolder());
    work.removeRecursively();
    if (!QDir().mkpath(work.path()))
        std::abort();
    const QString path = work.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}

QString FuzzEnvironment::WriteInput(const QString& fileName, const QByteArray& bytes)
{
    return WriteInput(fileName, reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

Stream FuzzEnvironment::OpenMemoryStream(const uint8_t* data, size_t size)
{
    // fmemopen wants a buffer even for no bytes.
    static const char empty = 0;
    const void* buffer = size == 0 ? static_cast<const void*>(&empty) : static_cast<const void*>(data);
    return Stream(::fmemopen(const_cast<void*>(buffer), size, "rb"));
}

}  // namespace Tandrel::Fuzz
