#pragma once

#include "Common/MessageSink.h"

#include <QString>

namespace Tandrel {

// Notes whether any box was shown while it lives, handing every box on to
// the sink it found, so that a caller can tell whether a step it ran has
// already told the user why it failed.
class MessageWatch final : public MessageSink {
public:
    MessageWatch();
    ~MessageWatch() override;
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    bool AnyShown() const { return m_shown; }

    int ShowMessageBox(const QString& text, int kind, const QString& key) override;
    void ShowFatalErrorAndQuit(const QString& text) override;
    int ShowNotice(const QString& text) override;

private:
    MessageSink* m_previous;
    bool m_shown = false;
};

}  // namespace Tandrel
