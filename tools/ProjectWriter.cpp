// Writes a project file with the program's own project writer: a scene with
// the avatar of the given avatar style file (packed as it is) and nothing
// else, and a thumbnail of the scene. The build puts one into the data
// tree as the start-up project, so that a first start opens a scene with
// the default avatar.
//
//     ProjectWriter path avatar-style
#include "Common/FileHeader.h"
#include "Common/ScopedTempFolder.h"
#include "Common/Utility.h"
#include "GuiBase/ProjectFileWriter.h"
#include "GuiBase/SceneGraph.h"
#include "Ingredient/Library/Library.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

using namespace Tandrel;

namespace {

// The program's temporary folder is one per user, shared with a running
// program; what loading the avatar unpacks there stays for the program's
// quit to clear, which a build tool never reaches. The writer works below a
// private temporary folder of its own instead, removed when it ends.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder()
    {
        const QByteArray system = qgetenv("TMPDIR");
        std::string pattern = (system.isEmpty() ? std::string("/tmp") : system.toStdString()) + "/tandrel-writer-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_path = QString::fromLocal8Bit(pattern.c_str());
        m_systemFolder = system;
        qputenv("TMPDIR", QFile::encodeName(m_path));
    }
    ~OwnTemporaryFolder()
    {
        if (m_path.isEmpty())
            return;
        QDir(m_path).removeRecursively();
        if (m_systemFolder.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_systemFolder);
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

    bool IsValid() const { return !m_path.isEmpty(); }

private:
    QString m_path;
    QByteArray m_systemFolder;
};

// The style file goes into the project byte for byte: the project's
// avatar is the catalogue's.
bool CopyFile(const QString& from, const QString& to)
{
    QFile source(from);
    QSaveFile target(to);
    return source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly) &&
           target.write(source.readAll()) == source.size() && target.commit();
}

// The picture a save leaves beside the project is the scene's picture too;
// the writer's capture hook takes plain functions, so it is read from here.
const QPixmap* g_scenePicture = nullptr;

QPixmap ScenePicture(const QSize& size)
{
    if (g_scenePicture != nullptr && !g_scenePicture->isNull())
        return g_scenePicture->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap picture(size);
    picture.fill(QColor(102, 102, 102));
    return picture;
}

QPixmap* CaptureScenePicture(const QSize& size, int, int, bool, bool, bool, bool)
{
    return new QPixmap(ScenePicture(size));
}

// No window shows the avatar: the writer asks only for a mode to pass on.
int NoAvatarDisplayMode()
{
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ProjectWriter path avatar-style\n");
        return 2;
    }
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString style = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const OwnTemporaryFolder temporary;
    if (!temporary.IsValid()) {
        std::fprintf(stderr, "ProjectWriter: no private temporary folder\n");
        return 1;
    }
    int result = 1;
    {
        // The writer remembers the project folder in the user's settings and
        // leaves a picture beside the project; a build touches neither the
        // user's settings nor the data tree beyond the one file.
        const ScopedTempFolder work;
        if (!work.IsValid()) {
            std::fprintf(stderr, "ProjectWriter: no private temporary folder\n");
            return 1;
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.GetPath() + QStringLiteral("settings"));
        // The project's picture is the avatar style's own.
        QPixmap thumbnail;
        {
            FileHeader header(style, kHeaderAccessQFile, kFileTypeAVT, QStringLiteral("r"));
            if (!header.IsValid() || !header.GetThumbnail(thumbnail))
                thumbnail = QPixmap();
        }
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) { return ScenePicture(size); });
        g_scenePicture = &thumbnail;
        SetViewCaptureAccess({&CaptureScenePicture, &NoAvatarDisplayMode});
        const QString written = work.GetPath() + QFileInfo(target).fileName();
        QFile source(written);
        QSaveFile output(target);
        bool loaded = false;
        {
            SceneGraph scene;
            loaded = scene.LoadAvatarStyle(style, false, true);
            if (!loaded) {
                std::fprintf(stderr, "ProjectWriter: the avatar style %s does not load\n", qPrintable(style));
            } else if (!SaveProject(written, work.GetPath(),
                                    [&style](const QString& path) { return CopyFile(style, path); })) {
                std::fprintf(stderr, "ProjectWriter: the project was not written\n");
            } else if (!source.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly) ||
                       output.write(source.readAll()) != source.size() || !output.commit()) {
                std::fprintf(stderr, "ProjectWriter: cannot write %s\n", qPrintable(target));
            } else {
                result = 0;
            }
            Library::Instance().ClearAvatar();
        }
        SetViewCaptureFunction(nullptr);
        SetViewCaptureAccess({});
        g_scenePicture = nullptr;
    }
    return result;
}
