/*
 * Forwards highlight drawing, image drawing and mesh mapping from the list to its print textures,
 * in list order. Null entries may sit in the list and are skipped, so one empty slot does not stop
 * the prints behind it. Arguments are handed on unchanged, and no result comes back from the
 * prints.
 */
#include "PatternEditor/PrintTextureList.h"

namespace Tandrel {

PrintTextureList::~PrintTextureList() = default;

void PrintTextureList::DrawHighlightingSelectedFabric(int32_t mode)
{
    for (PrintTexture* print : *this) {
        if (print != nullptr)
            print->DrawHighlightingSelectedFabric(mode);
    }
}

void PrintTextureList::DrawImages(bool draw)
{
    for (PrintTexture* print : *this) {
        if (print != nullptr)
            print->DrawImage(draw);
    }
}

// The prints run one after another on the same boxes vector, so whatever one print changes in it
// is what the next one gets. List order can therefore matter here.
void PrintTextureList::MapToMesh(const std::vector<vec2>& patternPositions, uint32_t patternVertexCount,
                                 uint32_t patternTriangleCount, const std::vector<uint32_t>& patternIndices,
                                 std::vector<TriangleBox2D>& boxes, const Voxel& voxel)
{
    for (PrintTexture* print : *this) {
        if (print != nullptr)
            print->MapToMesh(patternPositions, patternVertexCount, patternTriangleCount, patternIndices, boxes, voxel);
    }
}

void PrintTextureList::RemoveSelected() {}

void PrintTextureList::CollectMatShapes(std::vector<MatShape*>& /*shapes*/, QStringList& /*names*/) const {}

bool PrintTextureList::Write(FILE* /*file*/) const { return false; }

bool PrintTextureList::Read(FILE* /*file*/, uint32_t /*version*/, Pattern* /*pattern*/, const QString& /*folder*/,
                            uint32_t /*foldIndexBase*/, int32_t /*fabricIndexOffset*/)
{
    return false;
}

void PrintTextureList::WriteXml(QXmlStreamWriter& /*writer*/, std::vector<uint32_t>& /*gids*/) const {}

}  // namespace Tandrel
