#include "PatternEditor/OuterLineStitchShape2DList.h"

#include "Common/RecordIO.h"

#include <memory>

namespace Tandrel {
namespace {

// The smallest stitch record of any version: a span (37 bytes), the
// smallest material (168) and an empty strip mesh (40).
constexpr uint64_t kMinimumStitchBytes = 37 + 168 + 40;

}  // namespace

bool OuterLineStitchShape2DList::Write(FILE* file) const
{
    bool ok = WriteI32(file, static_cast<int32_t>(size()));
    for (const OuterLineStitchShape2D* stitch : *this)
        ok = ok && stitch->Write(file);
    return ok;
}

bool OuterLineStitchShape2DList::Read(FILE* file, uint32_t version, Shape2D* shape, const QString& folder)
{
    int32_t count = 0;
    if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumStitchBytes)) {
        std::fprintf(stderr, "Outline stitch list: the stitch count is damaged.\n");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto stitch = std::make_unique<OuterLineStitchShape2D>();
        if (!stitch->Read(file, version, shape, folder))
            return false;
        // A stitch never cut from its pattern's mesh has nothing to show.
        if (stitch->GetVertexCount() == 0)
            continue;
        push_back(stitch.release());
    }
    return true;
}

}  // namespace Tandrel
