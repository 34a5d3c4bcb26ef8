// Vertex caches: the Maya cache (description and body), PC2 and MDD.
//
// Leading byte: reader (mod 3: 0 Maya cache, 1 PC2, 2 MDD), bit 4 the MDD
// rest frame. A Maya cache input then holds the description's length
// (u16, little-endian), the description and the body.
#include "Common/VertexCacheFile.h"
#include "FuzzEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    if (size < 1)
        return 0;
    const int kind = data[0] % 3;
    const bool rest = (data[0] & 0x10) != 0;
    QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    VertexCacheFrames read;
    VertexCacheFile::ReadResult result = VertexCacheFile::ReadResult::kRead;
    qsizetype bodySize = input.size();
    if (kind == 0) {
        if (input.size() < 2)
            return 0;
        const qsizetype length =
            std::min<qsizetype>(input.size() - 2, static_cast<uint8_t>(input[0]) | (static_cast<uint8_t>(input[1]) << 8));
        const QString body = environment.WriteInput(QStringLiteral("cache.mc"), input.mid(2 + length));
        QFile description(environment.GetWorkFolder() + QStringLiteral("/cache.xml"));
        if (!description.open(QIODevice::WriteOnly) || description.write(input.mid(2, length)) != length)
            std::abort();
        description.close();
        bodySize = input.size() - 2 - length;
        result = VertexCacheFile::ReadMayaCache(body, {}, 1.0f, read);
    } else if (kind == 1) {
        result = VertexCacheFile::ReadPointCache2(environment.WriteInput(QStringLiteral("cache.pc2"), input), {},
                                                  30.0f, read);
    } else {
        result = VertexCacheFile::ReadMdd(environment.WriteInput(QStringLiteral("cache.mdd"), input), {}, 1.0f, rest,
                                          read);
    }
    if (result != VertexCacheFile::ReadResult::kRead)
        return 0;
    if (read.frames.empty() || read.frames.size() != read.times.size() || read.vertexCount == 0)
        std::abort();  // an import with nothing to build
    if (static_cast<qsizetype>(read.frames.size()) * read.vertexCount * 12 > bodySize)
        std::abort();  // more positions than the bytes could carry
    for (const std::vector<vec3>& frame : read.frames) {
        if (frame.size() != read.vertexCount)
            std::abort();  // a frame the animation would read past
    }
    return 0;
}
