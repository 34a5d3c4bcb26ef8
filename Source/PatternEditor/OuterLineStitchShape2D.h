#pragma once

#include "PatternEditor/StitchShape2D.h"

namespace Tandrel {

class Shape2D;

// A topstitch that runs along one shape's outline ("Stitch_<id>").
class OuterLineStitchShape2D : public StitchShape2D {
public:
    OuterLineStitchShape2D();
    // A new stitch bound to the shape with the source's span and values;
    // rebuilt at once when asked.
    OuterLineStitchShape2D(Shape2D* shape, const OuterLineStitchShape2D& source, bool rebuild);
    OuterLineStitchShape2D(const OuterLineStitchShape2D&) = delete;
    OuterLineStitchShape2D& operator=(const OuterLineStitchShape2D&) = delete;
    ~OuterLineStitchShape2D() override;

    Shape2D* GetShape() const { return m_pShape; }

private:
    // Element type 28 and the name from the element id.
    void InitDefaults();

    Shape2D* m_pShape = nullptr;
};

}  // namespace Tandrel
