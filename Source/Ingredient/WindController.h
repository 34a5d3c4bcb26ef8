#pragma once

#include "Cloth/Solver/WindProperties.h"
#include "Ingredient/Controller.h"
#include "Math/mat4.h"

#include <functional>

namespace Tandrel {

// The scene's wind source (element type 11). Its WindProperties part is what
// the cloth step receives as the wind: every step turns the settings into
// the current direction and a gusting, randomly varied current strength.
// The user moves and turns it with the gizmo; it is hidden until shown.
class WindController : public Controller, public WindProperties {
public:
    // Whole numbers from 0 upwards; the step takes them modulo 100.
    using RandomSource = std::function<int()>;

    // Reseeds the C random generator with the calendar time.
    WindController();

    // The random numbers of the turbulence; rand() by default.
    void SetRandomSource(RandomSource source);

    float GetTime() const { return m_time; }
    // Columns: two unit axes across the wind, the direction, the position.
    const mat4& GetFrame() const { return m_frame; }
    // The gust factor at a time: 1 below a frequency of 0.1 s, otherwise
    // cos(2 pi t / frequency) + 0.5.
    float GetGustFactor(float time) const;

    // One wind step: the current direction and strength; always true.
    bool Step(float dt, DeforTandrelProperties* properties) override;

    void Translate(const vec3& delta) override;
    // Turns the frame about its own position (the pivot is not used).
    void Rotate(const vec3& axis, float angle, const vec3& pivot) override;
    vec3 GetPosition() const override;
    vec3 TransformDirection(const vec3& direction) const override;
    mat4 GetWorldMatrix() const override { return m_frame; }

    // The marker: nothing when hidden or in the translucent pass.
    void Draw(uint32_t pass, glShader* shader) override;
    // Planar: a disk facing against the wind and a cone along it;
    // spherical: a ball.
    void DrawGeometry(uint32_t mode) override;

    // Position and direction follow the frame.
    void UpdateFromFrame();
    // The frame from the position and the direction, as construction makes
    // it; for whoever sets those two directly.
    void BuildFrame();

private:
    float m_time = 0.0f;
    mat4 m_frame;
    RandomSource m_random;
};

}  // namespace Tandrel
