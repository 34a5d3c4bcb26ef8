/*
 * Guards the use of a GLSL program and passes per-unit codes to shaders through the fixed-function
 * fog parameters.
 */
#include "Ingredient/glShader.h"

namespace Tandrel {

bool glShader::IsGlslAvailable()
{
    return glUseProgram != nullptr && glGetUniformLocation != nullptr && glUniform1i != nullptr;
}

void glShader::Bind()
{
    if (IsGlslAvailable() && m_program != 0 && m_linked && m_enabled)
        glUseProgram(m_program);
}

void glShader::Unbind()
{
    if (IsGlslAvailable() && m_program != 0)
        glUseProgram(0);
}

bool glShader::SetUniformInt(const char* name, int value)
{
    if (!IsGlslAvailable() || m_program == 0)
        return false;
    // A program that is switched off or not linked counts as success, so false is left for missing
    // support or an unknown uniform.
    if (!m_linked || !m_enabled)
        return true;
    const GLint location = glGetUniformLocation(m_program, name);
    if (location < 0)
        return false;
    // This writes to the program in use, so Bind must come first.
    glUniform1i(location, value);
    return true;
}

void SetFogStartFlag(bool on)
{
    glFogf(GL_FOG_START, on ? 1.0f : 0.0f);
}

void EncodeFlagsInFogEnd(glShader*, int count, const int codes[])
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    float value = 9.0f;
    float weight = 100000.0f;
    // Each unit owns one decimal digit, 9 minus its code: codes 0 and 5 give 900000 + 40000 + 9 =
    // 940009. Other codes leave their digit 0.
    for (int i = 0; i < count && i < units; ++i) {
        const int code = codes[i];
        if (code >= 0 && code <= 5)
            value += weight * static_cast<float>(9 - code);
        weight /= 10.0f;
    }
    glFogf(GL_FOG_END, value);
}

}  // namespace Tandrel
