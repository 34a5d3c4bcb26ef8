#pragma once

// The program's main window maximised on the screen as a first start shows
// it (run under xvfb-run -s "-screen 0 1920x1200x24"), with the default
// avatar and 20 pieces of 300 x 400 mm hung on its arrangement points that
// have fallen for a while: about 11,000 particles at the program's default
// particle distance. The program's own frame timer runs, the simulation is
// off.
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"

#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/EditorGarment.h"

#include <QApplication>

#include <cstdint>
#include <memory>

struct BenchDrapedWindow {
    static constexpr const char* kDefaultAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";
    static constexpr int kPieceCount = 20;
    static constexpr int kPiecesPerRow = 5;
    // A sleeve or a panel of a skirt or a top.
    static constexpr float kPieceWidth = 300.0f;
    static constexpr float kPieceHeight = 400.0f;
    static constexpr float kPieceGap = 40.0f;
    // The draping start-up and a second of falling.
    static constexpr int kDrapeTicks = 70;

    BenchDrapedWindow()
    {
        using namespace Tandrel;
        Library& library = Library::Instance();
        library.InitializeGraphics();
        InstallUndoRecordBuilders();
        window = std::make_unique<BenchMainWindow>();
        window->frame->ShowMax();
        QApplication::processEvents();
        scene = window->window->GetView3DWidget()->GetScene();
        editor = window->window->GetView2DWidget()->GetScene()->GetEditor();
        scene->OnTimerTick();
        window->window->OpenFile(GetApplicationDirPath() + QLatin1String(kDefaultAvatar));
        editor->ClearAll();
        for (int i = 0; i < kPieceCount; ++i) {
            const float x = static_cast<float>(i % kPiecesPerRow) * (kPieceWidth + kPieceGap);
            const float y = static_cast<float>(i / kPiecesPerRow) * (kPieceHeight + kPieceGap);
            editor->CreateDrawnPattern({vec2(x, y), vec2(x + kPieceWidth, y), vec2(x + kPieceWidth, y + kPieceHeight),
                                        vec2(x, y + kPieceHeight)},
                                       {0, 0, 0, 0});
        }
        library.Synchronize(true, false);
        const auto points = static_cast<int32_t>(library.GetArrangements().size());
        int32_t next = 0;
        for (Pattern* piece : editor->CollectPatterns())
            piece->SetArrangementPointIndex(points > 0 ? next++ % points : -1);
        scene->SetSimulationOn(true, false);
        for (int tick = 0; tick < kDrapeTicks; ++tick)
            scene->OnTimerTick();
        scene->SetSimulationOn(false, false);
        // The program's own frame timer runs from here, as it does for the
        // user.
        scene->CreateTimer();
        QApplication::processEvents();
    }
    ~BenchDrapedWindow()
    {
        using namespace Tandrel;
        Library& library = Library::Instance();
        scene->SetTimerActive(false);
        Test::ReleaseEditorRecords(*editor);
        library.RemoveController(library.GetClothController());
        Test::DeleteEditorGarment(*editor);
        window.reset();
        library.ReleaseAll();
    }
    BenchDrapedWindow(const BenchDrapedWindow&) = delete;
    BenchDrapedWindow& operator=(const BenchDrapedWindow&) = delete;

    Tandrel::ClothController* Cloth() const { return Tandrel::Library::Instance().GetClothController(); }
    View3DWidget* View3D() const { return window->window->GetView3DWidget(); }
    View2DWidget* View2D() const { return window->window->GetView2DWidget(); }

    std::unique_ptr<BenchMainWindow> window;
    QtView3D* scene = nullptr;
    Tandrel::PatternEditor* editor = nullptr;
};
