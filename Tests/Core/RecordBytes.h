#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

// Hand-built little-endian record fixtures and the damage runs fed to the
// record readers.
namespace Tandrel::Test {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using RecordFile = std::unique_ptr<FILE, FileCloser>;

inline RecordFile OpenBytes(const std::string& bytes)
{
    RecordFile file(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

inline std::string ReadAll(FILE* file)
{
    std::string bytes;
    std::rewind(file);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

class Bytes {
public:
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& U8(uint8_t v)
    {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& Text(const std::string& text)
    {
        m_bytes += text;
        return *this;
    }
    Bytes& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Feeds every truncation and a spread of single-bit flips of the fixture
// to the reader; the reader must come back (true or false) every time.
inline int DamageRuns(const std::string& fixture, const std::function<void(FILE*)>& read)
{
    int runs = 0;
    for (size_t length = 0; length < fixture.size(); ++length) {
        RecordFile file = OpenBytes(fixture.substr(0, length));
        read(file.get());
        ++runs;
    }
    for (size_t at = 0; at < fixture.size(); ++at) {
        for (int bit : {0, 3, 7}) {
            std::string damaged = fixture;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            RecordFile file = OpenBytes(damaged);
            read(file.get());
            ++runs;
        }
    }
    return runs;
}

}  // namespace Tandrel::Test
