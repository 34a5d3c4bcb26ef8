#pragma once

#include "Common/MessageSink.h"

// The message boxes of a run without a user (TANDREL_UNATTENDED set to
// anything but "" or "0"): each box is printed on stderr as "<kind>: <text>"
// and answered at once, questions with No, every other box with the code its
// frame's close button gives. Nothing waits for a click.
//
// The boxes that report a failure are counted, and a run that met one ends
// with a non-zero code: information boxes (kind 0, the way every reader
// reports a file it could not take), warnings (kind 2) and fatal errors.
// Not counted: notices (kind 1, and information boxes shown as notices),
// which report no failure, and questions, which ask.
class AppMessageUnattendedSink : public Tandrel::MessageSink {
public:
    static constexpr const char* kVariable = "TANDREL_UNATTENDED";
    // The exit code of a run whose event loop ended well but that met a
    // failure box.
    static constexpr int kFailedExitCode = 1;
    static bool IsUnattended();

    // "Information", "Notice", "Warning", "Question", else "Message".
    static QString KindName(int kind);
    // Whether a box of the kind reports a failure.
    static bool ReportsFailure(int kind);

    int ShowMessageBox(const QString& text, int kind, const QString& key) override;
    void ShowFatalErrorAndQuit(const QString& text) override;
    int ShowNotice(const QString& text) override;

    // How many boxes were answered, and how many of them reported a failure.
    int GetAnsweredCount() const { return m_answered; }
    int GetFailureCount() const { return m_failures; }
    // The code the run ends with, given the event loop's: that code when it
    // tells a failure already, else the failure code when a box reported one.
    int ExitCode(int loopCode) const;

private:
    int Answer(const QString& text, int kind);

    int m_answered = 0;
    int m_failures = 0;
};
