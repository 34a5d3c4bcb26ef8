#pragma once

#include "Cloth/Solver/DeforTandrelVertex.h"
#include "Cloth/Solver/Mesh.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandrel {

class InteractiveMesh;

// The floor of the scene as a collider: the infinite plane y = height with
// normal (0, 1, 0), held as one triangle so that it answers the collider
// interface like any other surface. Static: no displacement, and a held
// velocity loses its normal component.
class GroundTriangle : public Mesh {
public:
    GroundTriangle();

    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetCollision(bool on) { m_Collision = on; }
    bool IsCollisionOn() const { return m_Collision; }

    // The collider pass of the solver: DetectClothContacts on the cloth's
    // kinds and vertex records. The switches are the avatar's; the ground
    // ignores them.
    void DetectContacts(DeforTandrel& cloth, bool triangleVertex, bool vertexTriangle, bool initial) override;
    // One record per vertex, none for triangles.
    std::uint32_t GetTriangleContactRoom() const override { return 0; }
    // Tests every cloth vertex whose constraint kind lacks the bit of value
    // 4 against the plane. The solver's collider pass reaches it with the
    // cloth's constraint kinds and solver vertex records (held = attached
    // to a collider); nothing when collision is off.
    void DetectClothContacts(InteractiveMesh& cloth, std::span<const std::int32_t> constraintKinds,
                             std::span<const DeforTandrelVertex> vertices);
    // Records a contact when the vertex lies in the band above the plane:
    // within thickness + 0.1 when held, within thickness - 0.1 and moving
    // down when free, or below the plane. The earliest contact stays first.
    void TestVertexContact(std::uint32_t clothVertex, const vec3& position, const vec3& startPosition, bool held,
                           float thickness, RecordList<VertexSolidTriangleCollision>& contacts) override;

private:
    float m_Height = 0.0f;
    bool m_Collision = true;
};

}  // namespace Tandrel
