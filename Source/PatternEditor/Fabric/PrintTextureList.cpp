/*
 * Applies drawing, mesh mapping, removal and collection to a pattern's print textures, passing
 * over null entries. Drawing and mapping go straight to the prints, while removal and collection
 * also find each print's render shape through its id in the element registry.
 */
#include "PatternEditor/Fabric/PrintTextureList.h"

#include "Ingredient/ElementRegistry.h"
#include "Ingredient/MatShape.h"

#include <algorithm>

namespace Tandrel {
namespace {

// The print's render shape in the 3D scene; null when it has none.
MatShape* FindMatShape(const PrintTexture& print)
{
    // Tested while still signed, so a negative id never turns into a large unsigned key.
    if (print.GetMatShapeId() <= 0)
        return nullptr;
    return dynamic_cast<MatShape*>(ElementRegistry::Lookup(static_cast<uint32_t>(print.GetMatShapeId())));
}

}  // namespace

PrintTextureList::~PrintTextureList() = default;

void PrintTextureList::DrawImages(bool draw)
{
    for (PrintTexture* print : *this) {
        if (print != nullptr)
            print->DrawImage(draw);
    }
}

void PrintTextureList::MapToMesh(const std::vector<vec2>& patternPositions, uint32_t patternVertexCount,
                                 uint32_t patternTriangleCount, const std::vector<uint32_t>& patternIndices,
                                 std::vector<TriangleBox2D>& boxes, const Voxel& voxel)
{
    for (PrintTexture* print : *this) {
        if (print != nullptr)
            print->MapToMesh(patternPositions, patternVertexCount, patternTriangleCount, patternIndices, boxes, voxel);
    }
}

void PrintTextureList::RemoveSelected()
{
    // The number of rounds is fixed before erasing starts, and each round searches from the
    // beginning because erase shifts the later entries. Three prints with two selected take three
    // rounds, the last finding nothing.
    const size_t rounds = size();
    for (size_t i = 0; i < rounds; ++i) {
        const auto it = std::find_if(begin(), end(), [](const PrintTexture* p) { return p != nullptr && p->IsSelected(); });
        if (it == end())
            continue;
        PrintTexture* print = *it;
        print->DetachFromParent();
        if (MatShape* shape = FindMatShape(*print))
            shape->DetachFromParent();
        erase(it);
    }
}

void PrintTextureList::CollectMatShapes(std::vector<MatShape*>& shapes, QStringList& names) const
{
    for (const PrintTexture* print : *this) {
        if (print == nullptr)
            continue;
        // Shape and name are pushed together, so lists that start out equally long stay matched by
        // index.
        if (MatShape* shape = FindMatShape(*print)) {
            shapes.push_back(shape);
            names.push_back(print->GetName());
        }
    }
}

}  // namespace Tandrel
