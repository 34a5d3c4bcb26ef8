#pragma once

#include "Cloth/Solver/TriangleBox2D.h"
#include "Ingredient/ElementVector.h"
#include "Math/vec2.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class MatShape;
class Pattern;
class Voxel;

// A pattern's print textures in order.
class PrintTextureList : public ElementVector<PrintTexture*> {
public:
    explicit PrintTextureList(bool ownsElements = false) : ElementVector<PrintTexture*>(ownsElements) {}
    PrintTextureList(const PrintTextureList&) = delete;
    PrintTextureList& operator=(const PrintTextureList&) = delete;
    ~PrintTextureList() override;

    void DrawImages(bool draw);
    // --- drawing ---
    // Every print's outline: mode 1 with its points, else in (1, 0, 0.5)
    // when its fabric is selected, else black.
    void DrawHighlightingSelectedFabric(int32_t mode);
    // --- end drawing ---
    // Each print cut out of the pattern's mesh (PrintTexture::MapToMesh).
    void MapToMesh(const std::vector<vec2>& patternPositions, uint32_t patternVertexCount,
                   uint32_t patternTriangleCount, const std::vector<uint32_t>& patternIndices,
                   std::vector<TriangleBox2D>& boxes, const Voxel& voxel);
    // Takes the selected prints out of the list and detaches them (and their
    // render shapes) from their parents; nothing is deleted.
    void RemoveSelected();
    // The render shape and name of every print that has a render shape.
    void CollectMatShapes(std::vector<MatShape*>& shapes, QStringList& names) const;

    // i32 count, then each record.
    bool Write(FILE* file) const;
    // Appends the prints of a list record (text before 50). A damaged print
    // is discarded and the read stops false; prints read before it stay.
    bool Read(FILE* file, uint32_t version, Pattern* pattern, const QString& folder, uint32_t foldIndexBase,
              int32_t fabricIndexOffset);
    void WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids) const;
};

}  // namespace Tandrel
