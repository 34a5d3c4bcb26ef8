#include "Common/MessageBox.h"

#include "Common/MessageFileScope.h"
#include "Common/MessageSink.h"

namespace Tandrel {

namespace {

RenderEnabledAccess g_renderAccess;

// Runs an information box: it runs its own event loop, and the 3D view must
// not draw meanwhile.
template <typename ShowBox>
int WithDrawingOff(const ShowBox& show)
{
    const bool canSwitch = g_renderAccess.isEnabled && g_renderAccess.setEnabled;
    const bool wasEnabled = canSwitch && g_renderAccess.isEnabled();
    if (canSwitch)
        g_renderAccess.setEnabled(false);
    show();
    if (canSwitch)
        g_renderAccess.setEnabled(wasEnabled);
    return 0;
}

}  // namespace

void SetRenderEnabledAccess(const RenderEnabledAccess& access)
{
    g_renderAccess = access;
}

void ShowFatalErrorAndQuit(const QString& text)
{
    GetMessageSink()->ShowFatalErrorAndQuit(text);
}

int ShowInformationMessage(const QString& text)
{
    return WithDrawingOff([&] {
        GetMessageSink()->ShowMessageBox(MessageFileScope::Decorate(text), kMessageInformation, QString());
    });
}

int ShowInformationNotice(const QString& text)
{
    return WithDrawingOff([&] { GetMessageSink()->ShowNotice(MessageFileScope::Decorate(text)); });
}

int ShowMessageBox(const QString& text, int kind)
{
    // Questions name their subject themselves; reports name the file at hand.
    const bool report = kind == kMessageInformation || kind == kMessageWarning;
    const int code = GetMessageSink()->ShowMessageBox(report ? MessageFileScope::Decorate(text) : text, kind,
                                                      QString());
    if (kind == kMessageInformation || kind == kMessageWarning)
        return 0;
    return code;
}

int ShowNoticeOnce(const QString& text, int kind, const QString& key)
{
    if (kind != kMessageNotice)
        return 0;
    GetMessageSink()->ShowMessageBox(text, kMessageNotice, key);
    return 0;
}

}  // namespace Tandrel
