#pragma once

#include "TandrelLoom.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/TRProgressBarFactory.h"

#include <QWidget>

namespace TandrelAppTest {

// The program's progress windows over the given main window while it lives,
// as the start-up installs them: a long operation's updates serve timers and
// posted events while it runs.
class ProgramProgress {
public:
    explicit ProgramProgress(QWidget* mainWindow)
    {
        m_factory.SetUncoveredFunction(&TandrelLoom::ShowViewsUnder);
        Tandrel::SetProgressDisplayFactory(&m_factory);
        Tandrel::Library::Instance().CreateProgressManager(mainWindow);
    }
    ~ProgramProgress()
    {
        Tandrel::Library::Instance().CreateProgressManager(nullptr);
        Tandrel::SetProgressDisplayFactory(nullptr);
    }
    ProgramProgress(const ProgramProgress&) = delete;
    ProgramProgress& operator=(const ProgramProgress&) = delete;

private:
    Tandrel::TRProgressBarFactory m_factory;
};

}  // namespace TandrelAppTest
