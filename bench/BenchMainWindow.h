#pragma once

// The program's main window in its title frame, built and laid out as the
// start-up does, in simulation mode and on settings of the run's own.
// Benchmarks derive from it to put their document in.
#include "BenchAppSettings.h"
#include "InitializeApplication.h"
#include "SetApplicationFont.h"
#include "TRWidget/TRStyle.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"

#include "Ingredient/Library/Library.h"

#include <QApplication>
#include <QFrame>
#include <QString>
#include <QVBoxLayout>

#include <memory>

struct BenchMainWindow {
    enum class Placement {
        // Shown at a fixed size, for benchmarks that size it themselves.
        kFixedSize,
        // Placed and sized as the program's start places it: in the
        // program's look, with the stored view state (none on the run's own
        // settings, so a first start's), the frame maximised on the screen.
        kAsTheProgramStarts,
    };

    explicit BenchMainWindow(Placement placement = Placement::kFixedSize)
    {
        if (placement == Placement::kAsTheProgramStarts)
            UseTheProgramsLook();
        Tandrel::Library::Instance().SetApplicationMode(1);
        frame = std::make_unique<TitleFrame>();
        auto* outer = new QVBoxLayout(frame->m_pContentFrame);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* body = new QFrame(frame->m_pContentFrame);
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        // Built inside its frame as the start-up builds it; a main window
        // makes itself a window of its own even under a parent.
        window = new TandrelLoom(nullptr, frame.get(), &quit, QString(), body);
        window->setWindowFlags(Qt::Widget);
        bodyLayout->addWidget(window);
        outer->addWidget(body);
        if (placement == Placement::kAsTheProgramStarts) {
            frame->RestoreWindowState();
            window->show();
        } else {
            frame->resize(1400, 900);
            frame->show();
        }
        QApplication::processEvents();
    }

    // The style, font and style sheet the program's start gives every
    // widget, which the docks' and the views' sizes follow; once a run.
    static void UseTheProgramsLook()
    {
        static const bool applied = [] {
            QApplication::setStyle(new Tandrel::TRStyle);
            SetApplicationFont();
            InitializeApplication::ApplyStyleSheet();
            return true;
        }();
        static_cast<void>(applied);
    }

    BenchPrivateSettings settings;
    BenchNoQuit quit;
    std::unique_ptr<TitleFrame> frame;
    TandrelLoom* window = nullptr;  // child of the frame
};
