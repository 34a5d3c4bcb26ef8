/*
 * Keeps a measure point on the moving skin by blending its triangle's corner positions, which are
 * looked up through the skin rather than the binding's stored vertices.
 */
#include "Avatar/MeasurePoint.h"

#include "Avatar/SkinController.h"

namespace Tandrel {

void MeasurePoint::UpdatePosition(const SkinController* skin)
{
    if (skin == nullptr || binding.triangle >= skin->GetTriangleCount())
        return;
    const auto positions = skin->GetPositions();
    vec3 sum;
    for (int corner = 0; corner < 3; ++corner)
        sum += binding.weights[static_cast<size_t>(corner)] * positions[skin->GetCorner(binding.triangle, corner)];
    position = sum;
}

}  // namespace Tandrel
