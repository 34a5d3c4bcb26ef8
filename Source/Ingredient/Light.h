#pragma once

#include "Ingredient/Transformer3D.h"
#include "Math/vec3.h"
#include "Math/vec4.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace Tandrel {

// A light of the 3D scene (element type 13): one fixed-function GL light in
// every lit pass. Its node frame carries the geometry: the translation is
// the position it was made with, the z axis the direction a directional
// light shines along.
class Light : public Transformer3D {
public:
    using Color = std::array<float, 4>;

    // position.w = 0 makes a directional light, any other w a point light.
    Light(const vec4& position, const Color& ambient, const Color& diffuse, const Color& specular,
          bool attachedOnCamera, bool castsShadow);

    bool IsDirectional() const { return m_directional; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsAttachedOnCamera() const { return m_attachedOnCamera; }
    bool CastsShadow() const { return m_castsShadow; }
    void SetCastsShadow(bool casts) { m_castsShadow = casts; }

    // Directional: (world z axis, 0); point: (world translation, 1).
    vec4 GetGLPosition() const;
    // The world translation of the node.
    vec3 GetPosition() const override;
    // Makes this light GL light number index.
    void ApplyToGL(int32_t index) const;

    QString GetTypeText() const;
    QString GetPositionText() const;
    QColor GetAmbientColor() const { return ToColor(m_ambient); }
    QColor GetDiffuseColor() const { return ToColor(m_diffuse); }
    QColor GetSpecularColor() const { return ToColor(m_specular); }
    // Alpha always becomes 1.
    void SetAmbientColor(const QColor& color) { m_ambient = FromColor(color); }
    void SetDiffuseColor(const QColor& color) { m_diffuse = FromColor(color); }
    void SetSpecularColor(const QColor& color) { m_specular = FromColor(color); }
    const Color& GetAmbient() const { return m_ambient; }
    const Color& GetDiffuse() const { return m_diffuse; }
    const Color& GetSpecular() const { return m_specular; }

    // The marker (a cone or a sphere) while the light is shown; never in the
    // translucent pass.
    void Draw(uint32_t pass, glShader* shader) override;
    void DrawGeometry(uint32_t mode) override;
    // Turns the light about its own position; the pivot is not used.
    void Rotate(const vec3& axis, float angle, const vec3& pivot) override;

private:
    static QColor ToColor(const Color& c);
    static Color FromColor(const QColor& color);

    bool m_directional = true;
    bool m_enabled = true;
    bool m_attachedOnCamera = false;
    bool m_castsShadow = false;
    Color m_ambient{0.5f, 0.5f, 0.5f, 1.0f};
    Color m_diffuse{0.5f, 0.5f, 0.5f, 1.0f};
    Color m_specular{0.5f, 0.5f, 0.5f, 1.0f};
};

}  // namespace Tandrel
