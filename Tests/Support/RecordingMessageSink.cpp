#include "Support/RecordingMessageSink.h"

#include <algorithm>

namespace Tandrel::Test {

RecordingMessageSink::RecordingMessageSink() : m_previous(GetMessageSink())
{
    SetMessageSink(this);
}

RecordingMessageSink::~RecordingMessageSink()
{
    // The default sink is reported as the current one too; installing it
    // explicitly is the same as installing nothing.
    SetMessageSink(m_previous);
}

int RecordingMessageSink::ShowMessageBox(const QString& text, int kind, const QString& key)
{
    m_messages.push_back({text, kind, key, false});
    return m_answer.value_or(MessageBoxCloseCode(kind));
}

void RecordingMessageSink::ShowFatalErrorAndQuit(const QString& text)
{
    m_messages.push_back({text, kMessageWarning, QString(), true});
}

int RecordingMessageSink::FatalCount() const
{
    return int(std::count_if(m_messages.begin(), m_messages.end(), [](const Message& m) { return m.fatal; }));
}

}  // namespace Tandrel::Test
