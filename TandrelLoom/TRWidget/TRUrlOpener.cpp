#include "TRWidget/TRUrlOpener.h"

#include <QDesktopServices>

namespace Tandrel {

namespace {

struct UrlOpenerState {
    TRUrlOpener::Opener opener;
    QString supportAddress;
    QString noticeAddress;
};

UrlOpenerState& OpenerState()
{
    static UrlOpenerState state;
    return state;
}

}  // namespace

void TRUrlOpener::SetOpener(Opener opener)
{
    OpenerState().opener = std::move(opener);
}

void TRUrlOpener::SetSupportAddress(const QString& address)
{
    OpenerState().supportAddress = address;
}

QString TRUrlOpener::GetSupportAddress()
{
    return OpenerState().supportAddress;
}

void TRUrlOpener::SetNoticeAddress(const QString& address)
{
    OpenerState().noticeAddress = address;
}

QString TRUrlOpener::GetNoticeAddress()
{
    return OpenerState().noticeAddress;
}

QUrl TRUrlOpener::WebLink(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // A link to a web host under another scheme (ftp:, gopher:, ...) opens
    // in the browser over http; links without a host (file:, javascript:,
    // mailto:) stay refused.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        url.setScheme(QStringLiteral("http"));
    return url;
}

bool TRUrlOpener::OpenLink(const QString& address)
{
    const QUrl url = WebLink(address);
    if (url.isEmpty())
        return false;
    const Opener& opener = OpenerState().opener;
    if (opener)
        opener(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

}  // namespace Tandrel
