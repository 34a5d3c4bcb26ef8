#pragma once

#include "Cloth/Solver/DeforTandrelProperties.h"
#include "Ingredient/SceneObject.h"

#include <QString>
#include <cstdint>

namespace Tandrel {

class GroundTriangle;

// The scene's simulation settings: the displayed frame's time step, the
// solver steps per frame, the worker thread count and the cloth solver's
// property set. Also the record of a simulation preset.
class SimulationProperties : public SceneObject {
public:
    static constexpr float kMinTimeStep = 0.001f;
    // One unit in the last place below the float nearest to 1/30.
    static constexpr float kDefaultTimeStep = 0.033333331f;
    static constexpr uint32_t kMaxSubstepCount = 50;
    static constexpr int32_t kMaxSelfCollisionIterationCount = 5;

    // Element name "Simulation Property", preset "Normal"; sets the thread
    // count to 4 (clamped), which also sets the process's OpenMP thread count.
    SimulationProperties();
    // The element part takes a new id; every setting is copied.
    SimulationProperties(const SimulationProperties& other);
    SimulationProperties& operator=(const SimulationProperties& other);

    const QString& GetPresetName() const { return m_presetName; }
    void SetPresetName(const QString& name) { m_presetName = name; }

    // "Time Step": below 0.001 s is stored as 0.001 s.
    float GetTimeStep() const { return m_timeStep; }
    void SetTimeStep(float seconds);
    // "Number of Simulation": 0 becomes 1, above 50 becomes 50.
    uint32_t GetSubstepCount() const { return m_substepCount; }
    void SetSubstepCount(uint32_t count);
    // "Number Of CPU In Use": at most the processor count, at least 1. Sets
    // the OpenMP thread count and lets the document's cloth re-size its
    // per-thread buffers. Returns the stored count.
    uint32_t GetThreadCount() const { return m_threadCount; }
    uint32_t SetThreadCount(uint32_t count);

    // The y component of gravity.
    float GetGravity() const { return m_properties.m_Gravity.y; }
    void SetGravity(float g);
    float GetAirDamping() const { return m_properties.m_AirDamping; }
    void SetAirDamping(float damping) { m_properties.m_AirDamping = damping; }
    // 0 iteration count, 1 residual; any non-zero stored value reads as 1.
    int32_t GetFinishCondition() const { return m_properties.m_CgFinishCondition != 0 ? 1 : 0; }
    void SetFinishCondition(int32_t condition) { m_properties.m_CgFinishCondition = condition; }
    int32_t GetCGIterationCount() const { return m_properties.m_CgIterationCount; }
    // 0 becomes 1.
    void SetCGIterationCount(int32_t count);
    uint32_t GetSelfCollisionIterationCount() const;
    // 0 becomes 1, 5 or more becomes 5.
    void SetSelfCollisionIterationCount(uint32_t count);
    float GetCGResidual() const { return m_properties.m_CgResidual; }
    void SetCGResidual(float residual) { m_properties.m_CgResidual = residual; }
    float GetAvoidanceStiffness() const { return m_properties.m_AvoidanceStiffness; }
    void SetAvoidanceStiffness(float stiffness) { m_properties.m_AvoidanceStiffness = stiffness; }

    bool GetProximityVertexTriangle() const { return m_properties.m_ProximityVertexTriangle; }
    void SetProximityVertexTriangle(bool on) { m_properties.m_ProximityVertexTriangle = on; }
    bool GetProximityEdgeEdge() const { return m_properties.m_ProximityEdgeEdge; }
    void SetProximityEdgeEdge(bool on) { m_properties.m_ProximityEdgeEdge = on; }
    bool GetIntersectionResolution() const { return m_properties.m_IntersectionResolution; }
    void SetIntersectionResolution(bool on) { m_properties.m_IntersectionResolution = on; }
    bool GetSelfCollisionTriangleVertex() const { return m_properties.m_SelfCollisionTriangleVertex; }
    void SetSelfCollisionTriangleVertex(bool on) { m_properties.m_SelfCollisionTriangleVertex = on; }
    bool GetSelfCollisionEdgeEdge() const { return m_properties.m_SelfCollisionEdgeEdge; }
    void SetSelfCollisionEdgeEdge(bool on) { m_properties.m_SelfCollisionEdgeEdge = on; }
    bool GetAvatarTriangleVertex() const { return m_properties.m_AvatarTriangleVertex; }
    void SetAvatarTriangleVertex(bool on) { m_properties.m_AvatarTriangleVertex = on; }
    bool GetAvatarVertexTriangle() const { return m_properties.m_AvatarVertexTriangle; }
    void SetAvatarVertexTriangle(bool on) { m_properties.m_AvatarVertexTriangle = on; }
    bool GetLayerBasedCollision() const { return m_properties.m_LayerBasedCollision; }
    void SetLayerBasedCollision(bool on) { m_properties.m_LayerBasedCollision = on; }

    // The ground switch and height are passed on to the document's ground.
    bool GetGroundCollision() const { return m_properties.m_GroundCollision; }
    void SetGroundCollision(bool on);
    float GetGroundHeight() const { return m_properties.m_GroundHeight; }
    void SetGroundHeight(float height);

    // Every value a preset sets, apart from the element: what an undo of a
    // preset brings back, custom values included.
    struct Settings {
        QString presetName;
        float timeStep = kDefaultTimeStep;
        uint32_t substepCount = 1;
        DeforTandrelProperties properties;
    };
    Settings GetSettings() const;
    // Takes the values (the wind and the thread count stay, as a preset
    // leaves them) and passes the ground switch and height on.
    void SetSettings(const Settings& settings);

    // Brings every clamped field into its range, then passes the ground
    // switch and height to the document's ground.
    void ClampProperties();

    // The ground collider the ground settings are passed to; null (the
    // default, and for every copy) means the document's ground.
    void SetGround(GroundTriangle* ground) { m_ground = ground; }

    // The ".smp" preset text file, version 5, in the C numeric locale,
    // written aside: false, with any file at the path as it was, when it
    // cannot be written whole.
    bool WritePreset(const QString& path) const;
    // Reads the preset file of version 5 and before; values a version or a
    // short file does not carry keep theirs. A newer version is refused with
    // a message and changes nothing. The preset name becomes the file name
    // without its last four characters; then the values are brought into
    // the page's ranges (a value that is no number takes its default) and
    // clamped. False, nothing changed, when the file cannot be opened or
    // does not start with its "Version:" line.
    bool ReadPreset(const QString& path);

    DeforTandrelProperties& GetProperties() { return m_properties; }
    const DeforTandrelProperties& GetProperties() const { return m_properties; }

private:
    void CopySettings(const SimulationProperties& other);
    GroundTriangle& Ground() const;

    QString m_presetName = QStringLiteral("Normal");
    float m_timeStep = kDefaultTimeStep;
    uint32_t m_substepCount = 1;
    uint32_t m_threadCount = 1;
    DeforTandrelProperties m_properties;
    GroundTriangle* m_ground = nullptr;
};

}  // namespace Tandrel
