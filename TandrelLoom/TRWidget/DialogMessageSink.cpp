/*
 * Runs each request as a DialogMessageBox on the stack and returns its m_result.
 */
#include "TRWidget/DialogMessageSink.h"

#include "TRWidget/DialogMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QThread>

namespace Tandrel {

int DialogMessageSink::ShowMessageBox(const QString& text, int kind, const QString& key)
{
    // The constructor already loads the stored tick and presets m_result, so a skipped notice
    // still returns kButtonOk without being shown.
    DialogMessageBox box(text, kind, nullptr, key);
    // A notice the user asked not to see again is skipped.
    if (box.m_doNotShowAgain && box.m_doNotShowAgain->isChecked())
        return box.m_result;
    box.exec();
    return box.m_result;
}

void DialogMessageSink::ShowFatalErrorAndQuit(const QString& text)
{
    {
        // The inner block destroys the box before quit() is called.
        DialogMessageBox box(text, kMessageWarning);
        box.exec();
    }
    QCoreApplication::quit();
    QThread::msleep(3000);
}

}  // namespace Tandrel
