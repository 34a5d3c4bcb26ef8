/*
 * Gives an outline stitch its element type and a name built from its id.
 */
#include "PatternEditor/OuterLineStitchShape2D.h"

#include <QString>

namespace Tandrel {

OuterLineStitchShape2D::OuterLineStitchShape2D() { InitDefaults(); }

OuterLineStitchShape2D::OuterLineStitchShape2D(Shape2D* shape, const OuterLineStitchShape2D& source, bool rebuild)
    : StitchShape2D(source), m_pShape(shape)
{
    // Runs after the base copy, so the stitch has its own name, such as Stitch_7 for id 7, before
    // Rebuild.
    InitDefaults();
    if (rebuild)
        Rebuild();
}

OuterLineStitchShape2D::~OuterLineStitchShape2D() = default;

void OuterLineStitchShape2D::InitDefaults()
{
    SetType(kElementTypeStitchShape2D);
    SetName(QStringLiteral("Stitch_%1").arg(GetId()));
}

}  // namespace Tandrel
