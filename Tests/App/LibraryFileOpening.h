#pragma once
// Opens a catalogue file as the designer does: a double click on its tile
// in the library browser's folder; a pose with the load type chosen in the
// dialog that asks for it.
#include "AnswerShown.h"
#include "TandrelLoom.h"

#include "Dialog/DialogPosFileLoad2.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderView.h"
#include "LibraryBrowser/ThumbnailExplorer.h"

#include "Common/PathUtility.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QPoint>
#include <QRadioButton>
#include <QString>
#include <QTest>

namespace Tandrel::Test {

// Whether the folder held the file's tile.
inline bool OpenFromFolder(TandrelLoom& window, const QString& folder, const char* name)
{
    ThumbnailExplorer* library = window.GetLibraryBrowser();
    if (library == nullptr)
        return false;
    library->OpenFolder(folder);
    QCoreApplication::processEvents();
    for (FinderIconProvider* tile : library->GetFolderView()->GetTiles()) {
        if (GetFileNameFromPath(tile->GetPath()) == QLatin1String(name)) {
            QTest::mouseDClick(tile->GetIconLabel(), Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// A folder of the library that ships beside the program.
inline bool OpenFromLibrary(TandrelLoom& window, const char* folder, const char* name)
{
    return OpenFromFolder(window, GetApplicationDirPath() + QLatin1String(folder), name);
}

// The motion opened from the folder, loaded as saved: the load-type dialog
// is accepted as it comes up.
inline bool OpenMotionFromFolder(TandrelLoom& window, const QString& folder, const char* name)
{
    bool opened = false;
    TandrelAppTest::AnswerModal<DialogPosFileLoad2>([&] { opened = OpenFromFolder(window, folder, name); },
                                                    [](DialogPosFileLoad2& dialog) {
                                                        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
                                                    });
    return opened;
}

inline bool OpenPoseFromLibrary(TandrelLoom& window, const char* name, bool rotationsOnly)
{
    bool opened = false;
    TandrelAppTest::AnswerModal<DialogPosFileLoad2>(
        [&] { opened = OpenFromLibrary(window, "Model/Avatar/Pose", name); },
        [&](DialogPosFileLoad2& dialog) {
            QRadioButton* choice = rotationsOnly ? dialog.ui_Load_Pos_Joint_Rotation_Only : dialog.ui_Load_Pos_All;
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, 8));
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        });
    return opened;
}

}  // namespace Tandrel::Test
