#pragma once

#include <QString>

namespace Tandrel {

// Message-box kinds and button codes shared by every message box of the program.
enum MessageBoxKind : int {
    kMessageInformation = 0,      // Ok
    kMessageNotice = 1,           // Ok with a "Do not show again" check box
    kMessageWarning = 2,          // Report and Ok
    kMessageQuestion = 3,         // Yes, No
    kMessageYesNoCancel = 4,      // Yes, No, Cancel
    kMessageOverwriteSaveAs = 6,  // Overwrite, Save As, No, Cancel
    kMessageSaveAs = 7,           // Save As, No, Cancel
};

enum MessageBoxButton : int {
    kButtonOk = 0,
    kButtonYes = 0,
    kButtonNo = 1,
    kButtonCancel = 2,
    kButtonOverwrite = 3,
    kButtonSaveAs = 4,
};

// The code a box of the given kind yields when it is closed by its frame.
int MessageBoxCloseCode(int kind);

// The core never builds widgets; message boxes reach the user through this
// interface, which the application implements with its dialog and tests
// implement with a recorder.
class MessageSink {
public:
    virtual ~MessageSink();

    // Runs a modal box of the given kind and returns the pressed button's code
    // (the kind's close code when the box is closed by its frame). For kind 1
    // the key names the "Do not show again" entry of the settings group
    // "messagebox"; the implementation skips the box when that entry is set.
    virtual int ShowMessageBox(const QString& text, int kind, const QString& key) = 0;

    // Shows the warning box (kind 2) with the text, then asks the application
    // to quit and blocks the calling thread for 3000 ms before returning.
    virtual void ShowFatalErrorAndQuit(const QString& text) = 0;

    // An information box (kind 0) that reports no failure: a task that
    // completed, or advice about a file that loaded. It looks like every
    // other information box, and by default is one; a sink that keeps count
    // of failures (an unattended run) does not count it.
    virtual int ShowNotice(const QString& text);
};

// Installs the sink every message box goes through; null restores the default,
// which prints the text on stderr and answers with the kind's close code.
// The caller keeps ownership and uninstalls the sink before destroying it.
void SetMessageSink(MessageSink* sink);
MessageSink* GetMessageSink();

}  // namespace Tandrel
