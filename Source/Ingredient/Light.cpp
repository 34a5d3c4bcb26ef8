/*
 * Keeps a scene light as a node whose world matrix is the source of its GL position, its position
 * text and its marker. The constructor builds a frame with the light's direction as z axis, and
 * GetGLPosition reads that axis or the translation back, so turning or moving the node changes the
 * lighting without a second copy to update. ApplyToGL hands the result and the three colours to
 * fixed-function GL, while Draw sets up state for the marker and leaves its shape to DrawGeometry.
 */
#include "Ingredient/Light.h"

#include "Common/DrawingHelpers.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/GL/glShader.h"

#include <GL/glew.h>

#include <cmath>

namespace Tandrel {

Light::Light(const vec4& position, const Color& ambient, const Color& diffuse, const Color& specular,
             bool attachedOnCamera, bool castsShadow)
    : m_directional(position.w == 0.0f), m_attachedOnCamera(attachedOnCamera), m_castsShadow(castsShadow),
      m_ambient(ambient), m_diffuse(diffuse), m_specular(specular)
{
    mat4 frame;
    if (m_directional) {
        vec3 d = position.Xyz();
        d.Normalize();  // a zero direction becomes (1, 0, 0)
        vec3 a;
        vec3 b;
        const vec3 xAxis(1.0f, 0.0f, 0.0f);
        // Crossing with the x axis gives no usable length when d is nearly parallel to it, so that
        // case starts from the y axis instead. Both branches give a right-handed frame: d = (0, 0,
        // 1) yields a = (1, 0, 0) and b = (0, 1, 0), while d = (1, 0, 0) yields a = (0, 0, -1) and
        // b = (0, 1, 0).
        if (std::fabs(Dot(d, xAxis)) < 0.99999f) {
            b = Cross(d, xAxis).Normalized();
            a = Cross(b, d).Normalized();
        } else {
            a = Cross(vec3(0.0f, 1.0f, 0.0f), d).Normalized();
            b = Cross(d, a).Normalized();
        }
        const vec3 columns[3] = {a, b, d};
        for (int c = 0; c < 3; ++c) {
            frame[c * 4 + 0] = columns[c].x;
            frame[c * 4 + 1] = columns[c].y;
            frame[c * 4 + 2] = columns[c].z;
            frame[c * 4 + 3] = 0.0f;
        }
    }
    frame.SetTranslation(position.Xyz());
    Initialize(kElementTypeLight, QStringLiteral("Light"), frame);
    UpdateWorldMatrix();
}

vec4 Light::GetGLPosition() const
{
    const mat4 world = GetWorldMatrix();
    if (m_directional)
        return {world[8], world[9], world[10], 0.0f};
    const vec3 t = world.GetTranslation();
    return {t.x, t.y, t.z, 1.0f};
}

vec3 Light::GetPosition() const { return GetWorldMatrix().GetTranslation(); }

void Light::ApplyToGL(int32_t index) const
{
    // GL multiplies GL_POSITION by the modelview matrix current at the glLightfv call. With the
    // identity loaded, the position counts as eye coordinates and the light follows the camera;
    // otherwise the caller must have the view matrix in place.
    if (m_attachedOnCamera) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    const vec4 position = GetGLPosition();
    const float glPosition[4] = {position.x, position.y, position.z, position.w};
    glEnable(light);
    glLightfv(light, GL_POSITION, glPosition);
    glLightfv(light, GL_AMBIENT, m_ambient.data());
    glLightfv(light, GL_DIFFUSE, m_diffuse.data());
    glLightfv(light, GL_SPECULAR, m_specular.data());
    if (m_attachedOnCamera)
        glPopMatrix();
}

QString Light::GetTypeText() const
{
    return GetGLPosition().w != 1.0f ? QStringLiteral("Directional Light") : QStringLiteral("Point Light");
}

QString Light::GetPositionText() const
{
    const vec4 p = GetGLPosition();
    return QStringLiteral("%1, %2, %3").arg(p.x, 0, 'f', 1).arg(p.y, 0, 'f', 1).arg(p.z, 0, 'f', 1);
}

QColor Light::ToColor(const Color& c)
{
    // The cast cuts off the fraction, so a colour may shift on its way through QColor: 0.5 becomes
    // 127, which FromColor turns into about 0.498.
    return QColor(static_cast<int>(c[0] * 255.0f), static_cast<int>(c[1] * 255.0f), static_cast<int>(c[2] * 255.0f),
                  255);
}

Light::Color Light::FromColor(const QColor& color)
{
    return {static_cast<float>(color.red()) / 255.0f, static_cast<float>(color.green()) / 255.0f,
            static_cast<float>(color.blue()) / 255.0f, 1.0f};
}

void Light::Draw(uint32_t pass, glShader* shader)
{
    if (!IsVisible() || pass == 1 || !ShadowCasterSplit::Draws(false))
        return;
    glPushAttrib(GL_ENABLE_BIT);
    const int units = GetMaxTextureUnits();
    for (int unit = 0; unit < units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    if (shader != nullptr) {
        shader->SetUniformInt("bUseLight", 1);
        EncodeFlagsInFogEnd(shader, 0, nullptr);
    }
    ShadowFootprint::AddUnbounded();
    glColor3f(0.9f, 0.9f, 0.9f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_specular.data());
    DrawGeometry(0);
    glPopAttrib();
    if (shader != nullptr)
        shader->SetUniformInt("bUseLight", 1);
}

void Light::DrawGeometry(uint32_t)
{
    if (!IsVisible())
        return;
    glLoadName(GetId());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(GetWorldMatrix().Data());
    if (m_directional) {
        DrawDisk(70.0f, 10, true);
        // Stepping back by the cone's length of 150 puts its tip at z = -150 and its wide end on
        // the disk at z = 0.
        glTranslatef(0.0f, 0.0f, -150.0f);
        DrawCylinder(0.0f, 70.0f, 150.0f, 10, 10, true);
    } else {
        DrawSphere(100.0f, 20, 20, true);
    }
    glPopMatrix();
}

void Light::Rotate(const vec3& axis, float angle, const vec3&)
{
    mat4 rotation;
    rotation.SetRotation(angle, axis);
    mat4 local = GetLocalMatrix();
    const vec3 t = local.GetTranslation();
    // The translation is taken out before the product and put back afterwards, so only the axes
    // turn. Left in, a quarter turn about z would carry a light at (10, 0, 0) to (0, 10, 0).
    local.SetTranslation(vec3(0.0f, 0.0f, 0.0f));
    mat4 turned = rotation * local;
    turned.SetTranslation(t);
    SetLocalMatrix(turned);
    UpdateWorldMatrix();
}

}  // namespace Tandrel
