// The program's entry: the single-instance application, the translations of
// the language chosen in an earlier run, and the start-up controller, whose
// timer starts everything else inside the event loop.
#include <GL/glew.h>

#include "AppMessageUnattendedSink.h"
#include "AppPromptSink.h"
#include "InitializeApplication.h"
#include "TandrelLoom.h"
#include "TRSingleApplication.h"

#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/PromptSink.h"
#include "Common/ProgressDisplay.h"
#include "Common/Utility.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "TRWidget/DialogMessageSink.h"
#include "TRWidget/TRProgressBarFactory.h"

#include <QSurfaceFormat>
#include <QTranslator>
#include <cstdio>

int main(int argc, char** argv)
{
    // Both GL windows share one context, and draw with the fixed-function
    // pipeline beside the shaders.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);

    // Lives until the process ends.
    auto* application = new TRSingleApplication(argc, argv);
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, &TRSingleApplication::executeAfterQuit);
    application->QuitOnTerminationSignals();

    // The core's message boxes, prompts, progress windows and undo records
    // come from the application layer; all are in place before any window.
    // Without a user (TANDREL_UNATTENDED) boxes answer themselves on stderr.
    Tandrel::DialogMessageSink dialogSink;
    AppMessageUnattendedSink unattendedSink;
    Tandrel::SetMessageSink(AppMessageUnattendedSink::IsUnattended() ? static_cast<Tandrel::MessageSink*>(&unattendedSink)
                                                                     : &dialogSink);
    // The choices that hand a value back to the core; without a user each
    // declines at once.
    AppPromptSink promptSink;
    Tandrel::SetPromptSink(&promptSink);
    Tandrel::TRProgressBarFactory progressFactory;
    progressFactory.SetUncoveredFunction(&TandrelLoom::ShowViewsUnder);
    Tandrel::SetProgressDisplayFactory(&progressFactory);
    Tandrel::InstallUndoRecordBuilders();

    int result = 0;
    {
        QTranslator programTranslator;
        QTranslator coreTranslator;
        TRSingleApplication::InstallTranslations(Tandrel::ReadLanguageCode(),
                                                 Tandrel::GetApplicationDirPath() + QStringLiteral("Language"),
                                                 programTranslator, coreTranslator);
        InitializeApplication startup(argc, argv, application);
        result = application->Run();
    }
    // A run nobody attended ends failed when a box reported a failure, even
    // one the run's own work went on after.
    if (Tandrel::GetMessageSink() == &unattendedSink && unattendedSink.ExitCode(result) != result) {
        std::fprintf(stderr, "Failed: %d failure(s) reported in message boxes\n", unattendedSink.GetFailureCount());
        result = unattendedSink.ExitCode(result);
    }
    Tandrel::SetProgressDisplayFactory(nullptr);
    Tandrel::SetPromptSink(nullptr);
    Tandrel::SetMessageSink(nullptr);
    return result;
}
