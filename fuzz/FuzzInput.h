#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace Tandrel::Fuzz {

// Takes the few leading bytes a target uses to choose a reader or a version;
// what is left is the file. Past the end every value reads as 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t TakeByte() { return m_position < m_size ? m_data[m_position++] : 0; }
    uint16_t TakeU16()
    {
        const uint16_t low = TakeByte();
        return static_cast<uint16_t>(low | (TakeByte() << 8));
    }

    const uint8_t* RestData() const { return m_data + m_position; }
    size_t RestSize() const { return m_size - m_position; }
    QByteArray Rest() const
    {
        return QByteArray(reinterpret_cast<const char*>(RestData()), static_cast<qsizetype>(RestSize()));
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

}  // namespace Tandrel::Fuzz
