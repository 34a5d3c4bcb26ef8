// Avatar style record files (the ".acs" member of an avatar style).
#include "Common/AvatarStyleRecords.h"
#include "FuzzEnvironment.h"

#include <QByteArray>
#include <cstdlib>

using namespace Tandrel;

namespace {

bool FuzzAvatarStyleUsableName(const QByteArray& name)
{
    return !name.isEmpty() && name.size() <= AvatarStyleRecords::kMaxValueBytes && !name.contains('|') &&
           !name.contains('^');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    AvatarStyleRecords records;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (records.Read(text) != AvatarStyleRecords::ReadResult::kRead)
        return 0;
    if (records.m_version > AvatarStyleRecords::kVersion)
        std::abort();  // a newer file was taken
    for (const QByteArray* name : {&records.m_model, &records.m_size, &records.m_pose, &records.m_boards,
                                   &records.m_points, &records.m_accessories[0], &records.m_accessories[1],
                                   &records.m_accessories[2], &records.m_measures}) {
        if (!FuzzAvatarStyleUsableName(*name))
            std::abort();  // a part name the loader cannot resolve
    }
    // What was read writes again and reads back the same.
    QByteArray written;
    if (!records.Write(written))
        return 0;
    AvatarStyleRecords again;
    if (again.Read(written) != AvatarStyleRecords::ReadResult::kRead || again.m_model != records.m_model ||
        again.m_pose != records.m_pose || again.m_accessories != records.m_accessories)
        std::abort();
    return 0;
}
