#include "Common/MessageSink.h"

#include "Common/StringUtility.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>

namespace Tandrel {

namespace {

// Used while the application has installed nothing (command-line tools,
// early start-up): the text still reaches the developer.
class StderrMessageSink final : public MessageSink {
public:
    int ShowMessageBox(const QString& text, int kind, const QString& key) override
    {
        std::fprintf(stderr, "Message (kind %d): %s\n", kind, ToLocal8Bit(text).constData());
        return MessageBoxCloseCode(kind);
    }

    void ShowFatalErrorAndQuit(const QString& text) override
    {
        std::fprintf(stderr, "Fatal error: %s\n", ToLocal8Bit(text).constData());
        // Queued, so the quit takes effect once control is back in the event loop.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};

StderrMessageSink g_stderrSink;
MessageSink* g_sink = nullptr;

}  // namespace

MessageSink::~MessageSink() = default;

int MessageSink::ShowNotice(const QString& text)
{
    return ShowMessageBox(text, kMessageInformation, QString());
}

int MessageBoxCloseCode(int kind)
{
    switch (kind) {
    case kMessageQuestion:
        return kButtonNo;
    case kMessageYesNoCancel:
    case kMessageOverwriteSaveAs:
    case kMessageSaveAs:
        return kButtonCancel;
    default:
        return kButtonOk;
    }
}

void SetMessageSink(MessageSink* sink)
{
    g_sink = sink;
}

MessageSink* GetMessageSink()
{
    return g_sink ? g_sink : &g_stderrSink;
}

}  // namespace Tandrel
