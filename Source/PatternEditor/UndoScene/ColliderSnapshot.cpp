/*
 * Copies the vertex positions of each collider and later tells whether the live colliders still
 * match that copy. The check compares by index and stops at the first difference in collider
 * count, vertex count or position.
 */
#include "PatternEditor/UndoScene/ColliderSnapshot.h"

#include "Cloth/Solver/Mesh.h"

#include <algorithm>
#include <span>

namespace Tandrel {

ColliderSnapshot::ColliderSnapshot(const std::vector<Mesh*>& colliders)
{
    m_positions.reserve(colliders.size());
    for (const Mesh* collider : colliders) {
        std::vector<vec3>& positions = m_positions.emplace_back();
        // A null collider keeps its empty entry, so later indices still line up.
        if (collider != nullptr)
            positions.assign(collider->GetPositions().begin(), collider->GetPositions().end());
    }
}

bool ColliderSnapshot::StandsStill(const std::vector<Mesh*>& colliders) const
{
    if (colliders.size() != m_positions.size())
        return false;
    // Squared to spare the root: 0.5 gives 0.25, so a vertex moved by (0.3, 0.3, 0) passes with
    // 0.18 and one moved by (0.4, 0.4, 0) fails with 0.32.
    const float tolerance2 = kStillTolerance * kStillTolerance;
    for (size_t i = 0; i < colliders.size(); ++i) {
        const std::span<const vec3> now =
            colliders[i] != nullptr ? colliders[i]->GetPositions() : std::span<const vec3>();
        const std::vector<vec3>& then = m_positions[i];
        // The sizes must agree before std::equal, which reads as many elements from the copy as
        // the live mesh has.
        if (now.size() != then.size())
            return false;
        // NaN moved too: the comparison below is false for it.
        const bool still = std::equal(now.begin(), now.end(), then.begin(), [&](const vec3& a, const vec3& b) {
            return (a - b).LengthSquared() <= tolerance2;
        });
        if (!still)
            return false;
    }
    return true;
}

}  // namespace Tandrel
