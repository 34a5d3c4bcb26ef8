#pragma once

#include "Math/vec3.h"

#include <vector>

namespace Tandrel {

class Mesh;

// Where the bodies a cloth collides with stood when a record took the
// cloth's points. Those points are the cloth's shape against those bodies;
// a body moves without a record of its own (a pose, a motion, a new size),
// and points put back after it moved would leave the cloth inside it.
class ColliderSnapshot {
public:
    // A body that moved less than this still holds the points taken against
    // it: far less than a cloth's contact thickness.
    static constexpr float kStillTolerance = 0.5f;  // mm

    ColliderSnapshot() = default;
    explicit ColliderSnapshot(const std::vector<Mesh*>& colliders);

    // Whether these are the colliders taken, in the same order, each vertex
    // within the tolerance of where it stood.
    bool StandsStill(const std::vector<Mesh*>& colliders) const;

private:
    std::vector<std::vector<vec3>> m_positions;
};

}  // namespace Tandrel
