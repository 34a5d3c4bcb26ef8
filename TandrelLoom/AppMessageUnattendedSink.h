#pragma once

#include "Common/MessageSink.h"

// The message boxes of a run without a user (TANDREL_UNATTENDED set to
// anything but "" or "0"): each box is printed on stderr as "<kind>: <text>"
// and answered at once, questions with No, every other box with the code its
// frame's close button gives. Nothing waits for a click.
class AppMessageUnattendedSink : public Tandrel::MessageSink {
public:
    static constexpr const char* kVariable = "TANDREL_UNATTENDED";
    static bool IsUnattended();

    // "Information", "Notice", "Warning", "Question", else "Message".
    static QString KindName(int kind);

    int ShowMessageBox(const QString& text, int kind, const QString& key) override;
    void ShowFatalErrorAndQuit(const QString& text) override;

    // How many boxes were answered; an unattended run that met one ends with 1.
    int GetAnsweredCount() const { return m_answered; }

private:
    int m_answered = 0;
};
