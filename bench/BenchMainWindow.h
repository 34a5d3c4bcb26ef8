#pragma once

// The program's main window in its title frame, shown at the size the window
// benchmarks use and with the events of its showing handled. The frame owns
// the window.
#include "InitializeInterface.h"
#include "TandrelLoom.h"
#include "TitleFrame.h"

#include <QApplication>
#include <QString>
#include <QVBoxLayout>

#include <memory>

inline TandrelLoom* ShowMainWindowInFrame(std::unique_ptr<TitleFrame>& frame, InitializeInterface& quit)
{
    frame = std::make_unique<TitleFrame>();
    auto* window = new TandrelLoom(nullptr, frame.get(), &quit, QString());
    frame->m_pContentFrame->setLayout(new QVBoxLayout);
    frame->m_pContentFrame->layout()->addWidget(window);
    frame->resize(1400, 900);
    frame->show();
    QApplication::processEvents();
    return window;
}
