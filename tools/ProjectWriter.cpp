// Writes a project file with the program's own project writer: an empty
// scene (no avatar, garment, motion or props) with a blank thumbnail. The
// build puts one into the data tree as the start-up project, so a first
// start opens a project instead of reporting a missing one.
//
//     ProjectWriter path
#include "Common/FileHeader.h"
#include "Common/ScopedTempFolder.h"
#include "GuiBase/ProjectFileWriter.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QSettings>
#include <cstdio>

using namespace Tandrel;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ProjectWriter path\n");
        return 2;
    }
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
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
        SetViewCaptureFunction([](const QSize& size, const ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(QColor(102, 102, 102));
            return picture;
        });
        const QString written = work.GetPath() + QFileInfo(target).fileName();
        QFile source(written);
        QSaveFile output(target);
        if (!SaveProject(written, work.GetPath(), nullptr)) {
            std::fprintf(stderr, "ProjectWriter: the project was not written\n");
        } else if (!source.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly)
                   || output.write(source.readAll()) != source.size() || !output.commit()) {
            std::fprintf(stderr, "ProjectWriter: cannot write %s\n", qPrintable(target));
        } else {
            result = 0;
        }
        SetViewCaptureFunction(nullptr);
    }
    return result;
}
