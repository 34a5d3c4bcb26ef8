#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace Tandrel {

// The one way the kit hands an address to the system web browser: the
// message box's "Report", the notice links and "more...". Tests and the
// application replace the opener; the addresses are empty until set, and an
// empty address opens nothing.
class TRUrlOpener {
public:
    using Opener = std::function<void(const QUrl&)>;

    // Null restores the default, QDesktopServices::openUrl.
    static void SetOpener(Opener opener);

    static void SetSupportAddress(const QString& address);
    static QString GetSupportAddress();
    static void SetNoticeAddress(const QString& address);
    static QString GetNoticeAddress();

    // An http or https address as given; one without a scheme as https; a
    // host under any other scheme over http; an address without a host
    // (file:, javascript:, ...) is refused with an empty URL.
    static QUrl WebLink(const QString& address);

    // Opens WebLink(address) when it is valid; false when nothing opened.
    static bool OpenLink(const QString& address);
};

}  // namespace Tandrel
