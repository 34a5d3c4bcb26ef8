#include "Common/ProductInfo.h"

namespace Tandrel {

ProductInfo& ProductInfo::Instance()
{
    static ProductInfo instance;
    return instance;
}

void ProductInfo::Set(uint32_t majorVersion, uint32_t minorVersion, uint32_t patchVersion,
                      uint32_t buildNumber, const QString& productName)
{
    major = majorVersion;
    minor = minorVersion;
    patch = patchVersion;
    build = buildNumber;
    m_productName = productName;
}

QString ProductInfo::GetSettingsOrganisation() const
{
    return m_productName.isEmpty() ? QStringLiteral("Tandrel Loom 3 Pro") : m_productName;
}

QString ProductInfo::GetVersionString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(build);
}

}  // namespace Tandrel
