#include "Common/FileTable/FileRequest.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// A request remembers its folder under the key of its type's dialog that
// way, and writes nothing for a way or a code that has no dialog.
TEST(FileRequest, RemembersTheFolderUnderTheKeyOfItsDialogOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("paths.ini")), QSettings::IniFormat);
    const QString folder = QStringLiteral("/data/measures/");
    QString path = folder + QStringLiteral("body.mea");

    FileRequest measures{kFileCodeMeasures, settings, folder, path};
    measures.RememberOpenFolder();
    EXPECT_EQ(settings.value(QStringLiteral("CurrentMeasureFilePath")).toString(), folder);

    // Different keys each way: the MDD opens and saves remember apart.
    settings.clear();
    FileRequest mdd{kFileCodeMayaMaxMdd, settings, folder, path};
    mdd.RememberSaveFolder();
    EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("CurrentMDDFilePath")});

    settings.clear();
    FileRequest capture{kFileCodeScreenCapture, settings, folder, path};
    capture.RememberOpenFolder();
    FileRequest unknown{kFileCodeUnknown, settings, folder, path};
    unknown.RememberOpenFolder();
    unknown.RememberSaveFolder();
    FileRequest outside{FileCode{1000}, settings, folder, path};
    outside.RememberSaveFolder();
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

}  // namespace
}  // namespace Tandrel
