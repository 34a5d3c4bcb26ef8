#pragma once

#include <GL/glew.h>

namespace Tandrel {

// A linked GLSL program of the 3D scene. Without GLSL support, or before a
// program was built and linked, binding and setting uniforms do nothing.
class glShader {
public:
    glShader() = default;
    glShader(const glShader&) = delete;
    glShader& operator=(const glShader&) = delete;
    virtual ~glShader() = default;

    // The owner's label of the program: 0 main, 1 partial physical property,
    // 2 overlay, 3 cartoon.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    GLuint GetProgram() const { return m_program; }
    bool IsLinked() const { return m_linked; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Makes the program current when it exists, is linked and enabled.
    void Bind();
    // Makes no program current when the program exists.
    void Unbind();
    // Sets an integer uniform by name. False without effect when GLSL is
    // unavailable or the program has no such uniform; true without effect
    // when the program is not linked or disabled.
    bool SetUniformInt(const char* name, int value);

    // Whether the driver runs GLSL programs at all.
    static bool IsGlslAvailable();

private:
    int m_kind = 0;
    GLuint m_program = 0;
    bool m_linked = false;
    bool m_enabled = true;
};

// Passes one flag to the GLSL programs through the fixed-function fog
// state: GL_FOG_START 1.0 when on, 0.0 when off.
void SetFogStartFlag(bool on);

// Passes a short list of small codes (0 to 5, one per texture unit) to the
// GLSL programs as decimal digits of GL_FOG_END: the value starts at 9 with a
// weight of 100000; each code c adds weight * (9 - c), other values add
// nothing; the weight is divided by 10 after every code. At most as many codes
// as the driver has texture units are used. With count 0 the value is 9.
void EncodeFlagsInFogEnd(glShader* shader, int count, const int codes[]);

}  // namespace Tandrel
