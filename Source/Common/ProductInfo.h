#pragma once

#include <QString>
#include <cstdint>

namespace Tandrel {

// The program's identity: product name and four-part version. Filled once at
// start-up; read by message-box titles, settings stores and saved files.
class ProductInfo {
public:
    static ProductInfo& Instance();

    void Set(uint32_t major, uint32_t minor, uint32_t patch, uint32_t build, const QString& productName);

    QString GetProductName() const { return m_productName; }
    QString GetVersionString() const;

    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    uint32_t build = 0;

private:
    ProductInfo() = default;

    QString m_productName;
};

}  // namespace Tandrel
