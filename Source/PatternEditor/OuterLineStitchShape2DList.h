#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/OuterLineStitchShape2D.h"

#include <QString>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

class Shape2D;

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
};

}  // namespace Tandrel
