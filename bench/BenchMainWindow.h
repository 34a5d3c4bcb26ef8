#pragma once

// The program's main window in its title frame, built and shown as the
// start-up does, in simulation mode and on settings of the run's own.
// Benchmarks derive from it to put their document in.
#include "BenchAppSettings.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"

#include "Ingredient/Library/Library.h"

#include <QApplication>
#include <QString>
#include <QVBoxLayout>

#include <memory>

struct BenchMainWindow {
    BenchMainWindow()
    {
        Tandrel::Library::Instance().SetApplicationMode(1);
        frame = std::make_unique<TitleFrame>();
        window = new TandrelLoom(nullptr, frame.get(), &quit, QString());
        frame->m_pContentFrame->setLayout(new QVBoxLayout);
        frame->m_pContentFrame->layout()->addWidget(window);
        frame->resize(1400, 900);
        frame->show();
        QApplication::processEvents();
    }

    BenchPrivateSettings settings;
    BenchNoQuit quit;
    std::unique_ptr<TitleFrame> frame;
    TandrelLoom* window = nullptr;  // child of the frame
};
