#pragma once

#include "Common/MessageSink.h"

namespace Tandrel {

// Shows the core's message boxes as DialogMessageBox. The application
// installs one with SetMessageSink at start-up.
class DialogMessageSink : public MessageSink {
public:
    int ShowMessageBox(const QString& text, int kind, const QString& key) override;
    void ShowFatalErrorAndQuit(const QString& text) override;
};

}  // namespace Tandrel
