#pragma once

#include "Common/MessageSink.h"

#include <QString>
#include <optional>
#include <vector>

namespace Tandrel::Test {

// Installs itself as the message sink for its lifetime and records every box
// instead of showing it. Boxes answer with the chosen button, or with the
// kind's close code when none was chosen. Fatal errors neither quit nor sleep.
class RecordingMessageSink : public MessageSink {
public:
    struct Message {
        QString text;
        int kind = 0;
        QString key;
        bool fatal = false;  // came through ShowFatalErrorAndQuit
    };

    RecordingMessageSink();
    ~RecordingMessageSink() override;
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    // The button code every later box answers with; nullopt for the close code.
    void SetAnswer(std::optional<int> button) { m_answer = button; }

    int ShowMessageBox(const QString& text, int kind, const QString& key) override;
    void ShowFatalErrorAndQuit(const QString& text) override;

    // Reading the boxes, or dropping them, looks at the fatal ones among
    // them too.
    const std::vector<Message>& Messages() const;
    int FatalCount() const;
    void Clear();

    // The fatal boxes that recorders of the run took and a test then looked
    // at: a failed assertion is that test's to check once it looked; the
    // test main fails the run for any other (Support/AssertionWatch.h).
    static int FatalCountLookedAt();

protected:
    // The fatal boxes recorded so far are looked at.
    void LookAtFatalBoxes() const;

private:
    MessageSink* m_previous = nullptr;
    std::optional<int> m_answer;
    std::vector<Message> m_messages;
    mutable int m_fatalLookedAt = 0;
};

}  // namespace Tandrel::Test
