// The common header of the own binary files, both access kinds.
#include "Common/FileHeader.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"

#include <QPixmap>

using namespace Tandrel;

namespace {

void ReadAllOf(FILE* stream)
{
    char buffer[4096];
    // A return of 0 ends the loop at the end of the stream and on a read error alike. The bytes
    // are dropped, as reading them is the whole test.
    while (std::fread(buffer, 1, sizeof buffer, stream) > 0) {
    }
}

void ReadThroughQFile(const QString& path)
{
    FileHeader header(path, kHeaderAccessQFile);
    if (!header.IsValid())
        return;
    uint32_t version[4] = {};
    header.GetVersion(version[0], version[1], version[2], version[3]);
    QPixmap thumbnail;
    header.GetThumbnail(thumbnail);
    QByteArray body;
    header.ReadBody(body);
}

// The caller keeps the header alive throughout, because the stream handed out here is closed by
// the header.
void ReadThroughStdio(FileHeader& header)
{
    if (!header.IsValid())
        return;
    FILE* body = nullptr;
    if (header.GetBodyFile(&body) && body != nullptr)
        ReadAllOf(body);  // the header closes the stream
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // For example, a first byte of 7 gives 1, the stdio reader without a given type.
    const int reader = input.TakeByte() % 3;
    // This byte is taken for every reader, though just the last one uses it, so the file content
    // starts at the same input offset whichever reader is picked.
    const int type = input.TakeByte() % kFileTypeCount;
    const QString path = environment.WriteInput(QStringLiteral("input.bin"), input.RestData(), input.RestSize());
    if (reader == 0) {
        ReadThroughQFile(path);
    } else if (reader == 1) {
        FileHeader header(path, kHeaderAccessStdio);
        ReadThroughStdio(header);
    } else {
        FileHeader header(path, kHeaderAccessStdio, type, QStringLiteral("r"));
        ReadThroughStdio(header);
    }
    return 0;
}
