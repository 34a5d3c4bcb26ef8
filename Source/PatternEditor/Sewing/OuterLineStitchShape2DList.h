#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class MatShape;
class Shape2D;
class Voxel;

// The outline topstitches of a shape.
class OuterLineStitchShape2DList : public ElementVector<OuterLineStitchShape2D*> {
public:
    explicit OuterLineStitchShape2DList(bool ownsElements = false)
        : ElementVector<OuterLineStitchShape2D*>(ownsElements)
    {
    }

    // i32 count, then every stitch record in list order.
    bool Write(FILE* file) const;
    // Appends the stitches of a list record read on the shape. A stitch
    // whose strip mesh has no vertices is dropped. False, with a diagnostic
    // line, when the record is damaged; the stitches read before the damage
    // stay appended.
    bool Read(FILE* file, uint32_t version, Shape2D* shape, const QString& folder);

    // Every stitch in the 2D window, in list order.
    void Draw2D(bool textured, bool draw);
    // Every stitch selected with its whole span.
    void SelectAll();
    // Every stitch's strip cut from the pattern mesh, in list order.
    void ClipToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t vertexCount, uint32_t triangleCount,
                           const std::vector<uint32_t>& triangleIndices, std::vector<TriangleBox2D>& triangleBoxes,
                           const Voxel& triangleGrid);
    // The render shapes of the stitches that have one, with the stitches'
    // names, appended in list order.
    void CollectRenderShapes(std::vector<MatShape*>& shapes, QStringList& names) const;
};

}  // namespace Tandrel
