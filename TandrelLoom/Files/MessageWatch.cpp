/*
 * Chains itself in front of the current message sink; since destruction reinstates the sink saved
 * at construction, nested watches have to end in reverse order of their creation.
 */
#include "Files/MessageWatch.h"

namespace Tandrel {

MessageWatch::MessageWatch() : m_previous(GetMessageSink())
{
    SetMessageSink(this);
}

MessageWatch::~MessageWatch()
{
    SetMessageSink(m_previous);
}

int MessageWatch::ShowMessageBox(const QString& text, int kind, const QString& key)
{
    m_shown = true;
    return m_previous->ShowMessageBox(text, kind, key);
}

void MessageWatch::ShowFatalErrorAndQuit(const QString& text)
{
    m_shown = true;
    m_previous->ShowFatalErrorAndQuit(text);
}

int MessageWatch::ShowNotice(const QString& text)
{
    m_shown = true;
    return m_previous->ShowNotice(text);
}

}  // namespace Tandrel
