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
    // The organisation of the program's settings stores: the product's name,
    // also before start-up has filled the record, so that every writer and
    // reader of a store meets in the same one.
    QString GetSettingsOrganisation() const;
    QString GetVersionString() const;
    // Where users send files the importers could not read; empty by default,
    // and then the refusal messages do not ask for the file.
    QString GetSupportAddress() const { return m_supportAddress; }
    void SetSupportAddress(const QString& address) { m_supportAddress = address; }

    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    uint32_t build = 0;

private:
    ProductInfo() = default;

    QString m_productName;
    QString m_supportAddress;
};

}  // namespace Tandrel
