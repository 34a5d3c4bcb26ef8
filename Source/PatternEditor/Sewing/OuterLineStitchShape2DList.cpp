/*
 * Saves and restores an outline's stitches as a counted run of records, and hands drawing,
 * selection, clipping and render shape collection on to the stitches in list order. Read filters
 * out stitches without strip vertices, so a list written after reading can be shorter than the one
 * that was read. The passes from Draw2D onward step over null entries.
 */
#include "PatternEditor/Sewing/OuterLineStitchShape2DList.h"

#include "Common/RecordIO.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/MatShape.h"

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
    // Tested before the loop so that a damaged count cannot drive it. The smallest record is 37 +
    // 168 + 40 = 245 bytes, so a count of 1000 stands for at least 245000 bytes.
    if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumStitchBytes)) {
        std::fprintf(stderr, "Outline stitch list: the stitch count is damaged.\n");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The record is read in full before it can be dropped, which leaves the file at the next
        // one. The unique_ptr frees the stitch on both early ways out.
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

namespace Tandrel {

void OuterLineStitchShape2DList::Draw2D(bool textured, bool draw)
{
    for (OuterLineStitchShape2D* stitch : *this) {
        if (stitch != nullptr)
            stitch->Draw2D(textured, draw);
    }
}

void OuterLineStitchShape2DList::SelectAll()
{
    for (OuterLineStitchShape2D* stitch : *this) {
        if (stitch != nullptr)
            stitch->Select();
    }
}

void OuterLineStitchShape2DList::ClipToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t vertexCount,
                                                   uint32_t triangleCount, const std::vector<uint32_t>& triangleIndices,
                                                   std::vector<TriangleBox2D>& triangleBoxes,
                                                   const Voxel& triangleGrid)
{
    for (OuterLineStitchShape2D* stitch : *this) {
        if (stitch != nullptr)
            stitch->ClipToPatternMesh(meshPositions, vertexCount, triangleCount, triangleIndices, triangleBoxes,
                                      triangleGrid);
    }
}

void OuterLineStitchShape2DList::CollectRenderShapes(std::vector<MatShape*>& shapes, QStringList& names) const
{
    for (const OuterLineStitchShape2D* stitch : *this) {
        if (stitch == nullptr || stitch->GetRenderShapeId() == 0)
            continue;
        // An id that yields no MatShape leaves out the name as well, so shapes and names grow in
        // step.
        if (auto* shape = dynamic_cast<MatShape*>(ElementRegistry::Lookup(stitch->GetRenderShapeId()))) {
            shapes.push_back(shape);
            names.push_back(stitch->GetName());
        }
    }
}

}  // namespace Tandrel
