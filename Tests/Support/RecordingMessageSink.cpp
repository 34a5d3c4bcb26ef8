/*
 * Keeps each box as a record and tracks which fatal ones have been looked at. Reading or clearing
 * goes through LookAtFatalBoxes, which moves the newly seen ones into a total shared by all
 * recorders, so that total outlives any single recorder.
 */
#include "Support/RecordingMessageSink.h"

#include <algorithm>

namespace Tandrel::Test {

namespace {

int g_fatalCountLookedAt = 0;

}  // namespace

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

const std::vector<RecordingMessageSink::Message>& RecordingMessageSink::Messages() const
{
    LookAtFatalBoxes();
    return m_messages;
}

void RecordingMessageSink::Clear()
{
    LookAtFatalBoxes();
    m_messages.clear();
    // The mark counts within the list just emptied; left at 2, it would make the next fatal box
    // add 1 - 2 = -1 to the total.
    m_fatalLookedAt = 0;
}

void RecordingMessageSink::LookAtFatalBoxes() const
{
    const int fatal = int(std::count_if(m_messages.begin(), m_messages.end(), [](const Message& m) { return m.fatal; }));
    // Adds only what is new since the last look: with 2 fatal boxes seen and a third recorded, 3 -
    // 2 adds 1, and looking again adds 0.
    g_fatalCountLookedAt += fatal - m_fatalLookedAt;
    m_fatalLookedAt = fatal;
}

int RecordingMessageSink::FatalCount() const
{
    LookAtFatalBoxes();
    return m_fatalLookedAt;
}

int RecordingMessageSink::FatalCountLookedAt()
{
    return g_fatalCountLookedAt;
}

}  // namespace Tandrel::Test
