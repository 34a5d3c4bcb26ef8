/*
 * Answers message boxes without a user: each is printed on stderr and gets its button code at
 * once. Both box methods end in Answer, but failures are counted one step earlier, in
 * ShowMessageBox. ExitCode later folds that count into the event loop's code.
 */
#include "AppMessageUnattendedSink.h"

#include <QCoreApplication>
#include <cstdio>

bool AppMessageUnattendedSink::IsUnattended()
{
    const QByteArray value = qgetenv(kVariable);
    return !value.isEmpty() && value != "0";
}

QString AppMessageUnattendedSink::KindName(int kind)
{
    switch (kind) {
    case Tandrel::kMessageInformation:
        return QStringLiteral("Information");
    case Tandrel::kMessageNotice:
        return QStringLiteral("Notice");
    case Tandrel::kMessageWarning:
        return QStringLiteral("Warning");
    case Tandrel::kMessageQuestion:
    case Tandrel::kMessageYesNoCancel:
        return QStringLiteral("Question");
    default:
        return QStringLiteral("Message");
    }
}

bool AppMessageUnattendedSink::ReportsFailure(int kind)
{
    return kind == Tandrel::kMessageInformation || kind == Tandrel::kMessageWarning;
}

int AppMessageUnattendedSink::ShowMessageBox(const QString& text, int kind, const QString&)
{
    if (ReportsFailure(kind))
        ++m_failures;
    return Answer(text, kind);
}

int AppMessageUnattendedSink::ShowNotice(const QString& text)
{
    // Goes straight to Answer, because this kind would count as a failure in ShowMessageBox.
    return Answer(text, Tandrel::kMessageInformation);
}

int AppMessageUnattendedSink::Answer(const QString& text, int kind)
{
    ++m_answered;
    std::fprintf(stderr, "%s: %s\n", qPrintable(KindName(kind)), qPrintable(text));
    std::fflush(stderr);
    if (kind == Tandrel::kMessageQuestion || kind == Tandrel::kMessageYesNoCancel)
        return Tandrel::kButtonNo;
    return Tandrel::MessageBoxCloseCode(kind);
}

void AppMessageUnattendedSink::ShowFatalErrorAndQuit(const QString& text)
{
    // Taking the ordinary warning path prints the text and counts the failure before the loop is
    // told to end.
    ShowMessageBox(text, Tandrel::kMessageWarning, QString());
    QCoreApplication::exit(kFailedExitCode);
}

int AppMessageUnattendedSink::ExitCode(int loopCode) const
{
    // With two failures a loop code of 0 becomes 1, while a loop code of 3 stays 3.
    return loopCode == 0 && m_failures > 0 ? kFailedExitCode : loopCode;
}
