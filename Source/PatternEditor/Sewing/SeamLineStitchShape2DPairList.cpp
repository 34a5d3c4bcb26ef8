#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"

#include "Common/RecordIO.h"

#include <memory>

namespace Tandrel {
namespace {

// The smallest pair record: an empty type name, a front material of a few
// dozen bytes, an empty preset name, the sizes and the range.
constexpr uint64_t kMinimumPairBytes = 40;

}  // namespace

bool SeamLineStitchShape2DPairList::Write(FILE* file) const
{
    uint32_t count = 0;
    for (const SeamLineStitchShape2DPair* pair : *this)
        count += pair != nullptr ? 1 : 0;
    bool ok = WriteI32(file, static_cast<int32_t>(count));
    for (const SeamLineStitchShape2DPair* pair : *this)
        ok = ok && (pair == nullptr || pair->Write(file));
    return ok;
}

bool SeamLineStitchShape2DPairList::Read(FILE* file, uint32_t version, SeamLinePair* seam, const QString& folder)
{
    int32_t count = 0;
    if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumPairBytes)) {
        std::fprintf(stderr, "Seam stitch list: the stitch count is damaged.\n");
        return false;
    }
    std::vector<std::unique_ptr<SeamLineStitchShape2DPair>> pairs;
    for (int32_t i = 0; i < count; ++i) {
        auto pair = std::make_unique<SeamLineStitchShape2DPair>();
        if (!pair->Read(file, version, seam, folder))
            return false;
        // A side without strip cannot be drawn or mapped: the pair goes.
        if (pair->GetSide(0).GetVertexCount() == 0 || pair->GetSide(1).GetVertexCount() == 0)
            continue;
        pairs.push_back(std::move(pair));
    }
    for (auto& pair : pairs)
        push_back(pair.release());
    return true;
}

void SeamLineStitchShape2DPairList::CollectSelected(std::vector<Element*>& out) const
{
    for (SeamLineStitchShape2DPair* pair : *this) {
        if (pair != nullptr && pair->Element::IsSelected())
            out.push_back(pair);
    }
}

void SeamLineStitchShape2DPairList::UnselectAll()
{
    for (SeamLineStitchShape2DPair* pair : *this) {
        if (pair != nullptr)
            pair->Element::Unselect();
    }
}

}  // namespace Tandrel
