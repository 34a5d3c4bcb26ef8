/*
 * Passes progress of long work to the Library's progress manager, looked up anew on each call;
 * while there is none, both functions do nothing, so callers need no check.
 */
#include "Ingredient/Library/ProgressReports.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>

namespace Tandrel {

void ReportProgress(const char* context, const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QCoreApplication::translate(context, text), percent);
}

void ReportPercent(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetPercent(percent);
}

}  // namespace Tandrel
