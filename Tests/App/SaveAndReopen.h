#pragma once
// A garment written by the main window and read back in place of the one
// it holds, as a user saving and opening the file does.

#include "CaptureThumbnail.h"
#include "TandrelLoom.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/QtView2D.h"

#include "Common/FileTable/FileTable.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QString>

namespace TandrelAppTest {

inline bool SaveAndReopen(TandrelLoom& window, const QString& path)
{
    // The file's thumbnail is taken from the main window's 3D window with
    // the capture the program installs at start-up.
    g_pMainWindow = &window;
    CaptureThumbnail::Install();
    const bool saved = window.SaveGarment(path, Tandrel::kFileCodeZpac, false);
    CaptureThumbnail::Uninstall();
    g_pMainWindow = nullptr;
    if (!saved)
        return false;
    // Whatever the window shows afterwards came from the file.
    window.GetView2DWidget()->GetScene()->GetEditor()->ClearAll();
    return window.LoadGarment(path, false, false, false, false);
}

}  // namespace TandrelAppTest
