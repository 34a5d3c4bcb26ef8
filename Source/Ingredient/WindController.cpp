/*
 * Keeps a wind source, computes its strength step by step and draws its marker. The pose is held
 * twice, as a frame matrix and as position and direction: moves edit the frame and then call
 * UpdateFromFrame, while direct changes to the two fields need BuildFrame. Step advances the clock
 * and fills in the current wind, and Draw prepares the GL state before DrawGeometry emits the
 * shape.
 */
#include <GL/glew.h>

#include "Ingredient/WindController.h"

#include "Common/DrawingHelpers.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/GL/glShader.h"
#include "Math/Angles.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace Tandrel {

namespace {

constexpr float kShortestAxis = 0.00001f;
constexpr float kSteadyFrequency = 0.1f;

// A vector too short to have a usable direction gives the fallback, which avoids dividing by
// nearly zero.
vec3 NormalizedOr(const vec3& v, const vec3& fallback)
{
    const float length = v.Length();
    return length >= kShortestAxis ? v / length : fallback;
}

void SetColumn(mat4& matrix, int column, const vec3& v)
{
    matrix.m[column * 4 + 0] = v.x;
    matrix.m[column * 4 + 1] = v.y;
    matrix.m[column * 4 + 2] = v.z;
}

}  // namespace

WindController::WindController() : m_random([] { return std::rand(); })
{
    SetVisible(false);
    SetType(kElementTypeWindController);
    SetName(QStringLiteral("Wind Controller"));
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    BuildFrame();
}

void WindController::SetRandomSource(RandomSource source)
{
    // Calling an empty std::function throws, so an empty source is replaced by rand() and Step can
    // call it unchecked.
    m_random = source ? std::move(source) : RandomSource([] { return std::rand(); });
}

void WindController::BuildFrame()
{
    const vec3& d = m_Direction;
    // The cross product vanishes when the wind runs along the reference, so a wind along +y uses x
    // instead. A wind along -y ends in the fallback of the next line. For a wind along +z, a is x
    // and b is y.
    const vec3 reference = std::fabs(d.y - 1.0f) < kShortestAxis ? vec3(1.0f, 0.0f, 0.0f) : vec3(0.0f, 1.0f, 0.0f);
    const vec3 a = NormalizedOr(Cross(reference, d), vec3(1.0f, 0.0f, 0.0f));
    const vec3 b = NormalizedOr(Cross(d, a), vec3(1.0f, 0.0f, 0.0f));
    m_frame = mat4();
    SetColumn(m_frame, 0, a);
    SetColumn(m_frame, 1, b);
    SetColumn(m_frame, 2, d);
    SetColumn(m_frame, 3, m_Position);
}

float WindController::GetGustFactor(float time) const
{
    // This also keeps the division below away from zero. With a period of 4 the factor is 1.5 at
    // time 0 and -0.5 at time 2, so the strength changes sign within a period.
    if (m_GustPeriod < kSteadyFrequency)
        return 1.0f;
    return std::cos(time / m_GustPeriod * 2.0f * kPi) + 0.5f;
}

bool WindController::Step(float dt, DeforTandrelProperties* /*properties*/)
{
    // The gust uses the time before dt is added, so the first step sees time 0.
    const float gust = GetGustFactor(m_time);
    // The remainder of a negative number would leave 0..99.
    int r = m_random() % 100;
    if (r < 0)
        r += 100;
    m_time += dt;
    m_CurrentDirection = m_Direction;
    // The random part runs from -1 to 0.98. With turbulence 5, r = 0, gust 1 and strength 10 the
    // result is (-5 / 25 + 1) * 10 = 8.
    m_CurrentStrength =
        ((static_cast<float>(r) - 50.0f) / 50.0f * m_Turbulence / 25.0f + 1.0f) * gust * m_Strength;
    return true;
}

void WindController::Translate(const vec3& delta)
{
    m_frame.SetTranslation(m_frame.GetTranslation() + delta);
    UpdateFromFrame();
}

void WindController::Rotate(const vec3& axis, float angle, const vec3& /*pivot*/)
{
    const vec3 unitAxis = NormalizedOr(axis, vec3());
    if (unitAxis.LengthSquared() == 0.0f)
        return;
    mat4 turn;
    turn.SetRotation(angle, unitAxis);
    const vec3 position = m_frame.GetTranslation();
    // The turn is multiplied from the left and would swing the position around the world origin,
    // so the translation is taken out first and put back afterwards.
    m_frame.SetTranslation(vec3());
    m_frame = turn * m_frame;
    m_frame.SetTranslation(position);
    UpdateFromFrame();
}

vec3 WindController::GetPosition() const
{
    return m_frame.GetTranslation();
}

vec3 WindController::TransformDirection(const vec3& direction) const
{
    return m_frame.TransformDirection(direction).Normalized();
}

void WindController::UpdateFromFrame()
{
    m_Position = m_frame.GetTranslation();
    // Elements 8 to 10 are the third column, where BuildFrame puts the direction.
    m_Direction = vec3(m_frame.m[8], m_frame.m[9], m_frame.m[10]).Normalized();
}

void WindController::Draw(uint32_t pass, glShader* shader)
{
    if (!IsVisible() || pass == 1 || !ShadowCasterSplit::Draws(false))
        return;
    ShadowFootprint::AddUnbounded();
    // This saves the texture switches of the units, but not the material colours, which stay set
    // after the pop.
    glPushAttrib(GL_ENABLE_BIT);
    const int units = GetMaxTextureUnits();
    for (int unit = 0; unit < units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    if (shader != nullptr) {
        shader->SetUniformInt("bUseLight", 1);
        // With a count of 0 the null array is never read.
        EncodeFlagsInFogEnd(shader, 0, nullptr);
    }
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float activeDiffuse[4] = {0.2f, 0.2f, 0.9f, 1.0f};
    const float idleDiffuse[4] = {0.4f, 0.4f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_Active ? activeDiffuse : idleDiffuse);
    DrawGeometry(0);
    glPopAttrib();
    if (shader != nullptr)
        shader->SetUniformInt("bUseLight", 1);
}

void WindController::DrawGeometry(uint32_t /*mode*/)
{
    if (!IsVisible())
        return;
    // The name identifies this object in GL selection mode and is ignored in normal rendering.
    glLoadName(GetId());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m_frame.Data());
    if (m_Directional) {
        // The half turn makes the disk face backwards; it is undone so that the cone runs along
        // the wind.
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        DrawDisk(70.0f, 10, true);
        glRotatef(-180.0f, 1.0f, 0.0f, 0.0f);
        DrawCylinder(70.0f, 0.0f, 150.0f, 10, 10, true);
    } else {
        DrawSphere(100.0f, 20, 20, true);
    }
    glPopMatrix();
}

}  // namespace Tandrel
