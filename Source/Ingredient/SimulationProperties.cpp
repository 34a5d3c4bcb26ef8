/*
 * Holds the settings of a simulation run, keeps them in range through its setters, and passes on
 * those that act elsewhere. Ground settings are stored here and also sent to the ground object,
 * and a new thread count goes to OpenMP and to the cloth's meshes. Copying an object transfers
 * stored values without running the setters, whereas SetSettings takes a whole block and then runs
 * it through ClampProperties.
 */
#include "Ingredient/SimulationProperties.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Cloth/Solver/GroundTriangle.h"
#include "Cloth/Solver/Mesh.h"
#include "Ingredient/Library/Library.h"

#include <algorithm>
#include <omp.h>

namespace Tandrel {

// Starts with 4 threads, or fewer where there are fewer processors: 2 processors give 2.
SimulationProperties::SimulationProperties()
{
    SetName(QStringLiteral("Simulation Property"));
    // Only the count: a preset or a copy being built must not change the
    // threads of the cloth that is running; the cloth applies the scene's
    // count when it prepares a run.
    m_threadCount = std::clamp<uint32_t>(4, 1, static_cast<uint32_t>(std::max(1, omp_get_num_procs())));
}

SimulationProperties::SimulationProperties(const SimulationProperties& other) : SceneObject(other)
{
    CopySettings(other);
}

SimulationProperties& SimulationProperties::operator=(const SimulationProperties& other)
{
    if (this != &other) {
        SceneObject::operator=(other);
        CopySettings(other);
    }
    return *this;
}

// Leaves m_ground out, so copying settings neither shares nor changes a ground.
void SimulationProperties::CopySettings(const SimulationProperties& other)
{
    m_presetName = other.m_presetName;
    m_timeStep = other.m_timeStep;
    m_substepCount = other.m_substepCount;
    m_threadCount = other.m_threadCount;
    m_properties = other.m_properties;
}

// An object without its own ground works on the library's, so its ground setters change what other
// users of that ground see.
GroundTriangle& SimulationProperties::Ground() const
{
    return m_ground != nullptr ? *m_ground : Library::Instance().GetGround();
}

void SimulationProperties::SetTimeStep(float seconds)
{
    m_timeStep = std::max(seconds, kMinTimeStep);
}

void SimulationProperties::SetSubstepCount(uint32_t count)
{
    m_substepCount = std::clamp<uint32_t>(count, 1, kMaxSubstepCount);
}

uint32_t SimulationProperties::SetThreadCount(uint32_t count)
{
    // Kept at 1 or more because std::clamp needs an upper bound no lower than its lower one.
    // Asking for 64 threads on 8 processors stores and returns 8.
    const auto processors = static_cast<uint32_t>(std::max(1, omp_get_num_procs()));
    count = std::clamp<uint32_t>(count, 1, processors);
    m_threadCount = count;
    // Set before the meshes below reallocate their per-thread buffers, so the new count is already
    // in force.
    omp_set_num_threads(static_cast<int>(count));
    // The solver sized its per-thread buffers for the old count.
    if (GarmentCloth* cloth = Library::Instance().GetGarmentCloth()) {
        if (Mesh* mesh = cloth->GetSolverMesh())
            mesh->AllocateThreadBuffers();
        for (Mesh* collider : cloth->GetColliders()) {
            if (collider != nullptr)
                collider->AllocateThreadBuffers();
        }
    }
    return m_threadCount;
}

// The sign is kept: -5 gives the vector (0, -5, 0).
void SimulationProperties::SetGravity(float g)
{
    m_properties.m_Gravity = vec3(0.0f, g, 0.0f);
}

void SimulationProperties::SetCGIterationCount(int32_t count)
{
    m_properties.m_CgIterationCount = count == 0 ? 1 : count;
}

uint32_t SimulationProperties::GetSelfCollisionIterationCount() const
{
    return static_cast<uint32_t>(m_properties.m_SelfCollisionIterationCount);
}

void SimulationProperties::SetSelfCollisionIterationCount(uint32_t count)
{
    m_properties.m_SelfCollisionIterationCount =
        static_cast<int32_t>(std::clamp<uint32_t>(count, 1, kMaxSelfCollisionIterationCount));
}

void SimulationProperties::SetGroundCollision(bool on)
{
    m_properties.m_GroundCollision = on;
    Ground().SetCollision(on);
}

void SimulationProperties::SetGroundHeight(float height)
{
    m_properties.m_GroundHeight = height;
    Ground().SetHeight(height);
}

// The thread count is not part of the block, so applying settings elsewhere leaves the threads
// there alone.
SimulationProperties::Settings SimulationProperties::GetSettings() const
{
    return Settings{m_presetName, m_timeStep, m_substepCount, m_properties};
}

void SimulationProperties::SetSettings(const Settings& settings)
{
    // Saved first because the assignment of the whole property block overwrites it; the wind in
    // the incoming settings is therefore ignored.
    const WindProperties wind = m_properties.m_Wind;
    m_presetName = settings.presetName;
    m_timeStep = settings.timeStep;
    m_substepCount = settings.substepCount;
    m_properties = settings.properties;
    m_properties.m_Wind = wind;
    ClampProperties();
}

// Feeds each stored value back through its setter, which limits the counts and the time step and
// also brings the ground into line with the new collision flag and height.
void SimulationProperties::ClampProperties()
{
    SetTimeStep(m_timeStep);
    SetSubstepCount(m_substepCount);
    SetCGIterationCount(m_properties.m_CgIterationCount);
    // The stored count is signed; a negative one counts as "5 or more".
    const int32_t selfCount = m_properties.m_SelfCollisionIterationCount;
    // A stored 0 ends up as 1, and -1 as the maximum.
    SetSelfCollisionIterationCount(selfCount < 0 ? kMaxSelfCollisionIterationCount : static_cast<uint32_t>(selfCount));
    SetGroundCollision(m_properties.m_GroundCollision);
    SetGroundHeight(m_properties.m_GroundHeight);
}

}  // namespace Tandrel
