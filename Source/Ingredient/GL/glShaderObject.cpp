/*
 * Holds one shader stage from file to compiled GL object. The constructor creates the GL object,
 * Load fills the source text, Compile hands that text to GL, and GetCompilerLog then fetches what
 * the compiler said. The handle stays 0 when GLSL is not available, and the later steps test for
 * that instead of calling GL.
 */
#include "Ingredient/GL/glShaderObject.h"

#include "Ingredient/GL/GLProbe.h"

#include <cstdio>
#include <fstream>
#include <new>

namespace Tandrel {

namespace {

constexpr const char* kGlShaderObjectSource = "Source/Ingredient/glShaderObject";

}  // namespace

glShaderObject::glShaderObject(unsigned kind, GLenum shaderType) : m_kind(kind)
{
    InitGLExtensions();
    if (IsGLSLAvailable()) {
        m_shader = glCreateShader(shaderType);
        CheckGLError(kGlShaderObjectSource, __LINE__);
    }
}

glShaderObject::~glShaderObject()
{
    // GL keeps an attached shader until its program lets it go.
    if (m_shader != 0 && IsGLSLAvailable())
        glDeleteShader(m_shader);
}

int glShaderObject::Load(const char* path)
{
    if (path == nullptr)
        return -1;
    std::ifstream file(path);
    if (!file.is_open())
        return -1;
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    // A failed tellg gives -1, so a stream whose size cannot be read ends here along with an empty
    // file.
    if (length <= 0)
        return -2;
    std::string text;
    try {
        text.reserve(static_cast<size_t>(length) + 1);
    } catch (const std::bad_alloc&) {
        return -3;
    } catch (const std::length_error&) {
        return -3;
    }
    char c = 0;
    // Unformatted reads keep spaces and line ends, which GLSL needs to end its # directives and //
    // comments.
    while (file.get(c))
        text.push_back(c);
    // The source is replaced only here, so a failed load leaves the earlier text in place.
    m_source = std::move(text);
    return 0;
}

bool glShaderObject::Compile()
{
    if (!IsGLSLAvailable())
        return false;
    // Cleared before the next check, so that a repeated call with no source does not keep an
    // earlier success.
    m_compiled = false;
    if (m_source.empty() || m_shader == 0)
        return false;
    const GLchar* text = m_source.c_str();
    // With an explicit length GL does not look for a terminating null.
    const auto length = static_cast<GLint>(m_source.size());
    glShaderSource(m_shader, 1, &text, &length);
    CheckGLError(kGlShaderObjectSource, __LINE__);
    glCompileShader(m_shader);
    CheckGLError(kGlShaderObjectSource, __LINE__);
    GLint status = 0;
    glGetShaderiv(m_shader, GL_COMPILE_STATUS, &status);
    CheckGLError(kGlShaderObjectSource, __LINE__);
    m_compiled = status != 0;
    return m_compiled;
}

std::string glShaderObject::GetCompilerLog()
{
    if (!IsGLSLAvailable())
        return "[e00] GLSL is not available!";
    if (m_shader == 0)
        return "[e01] Not a valid program object!";
    GLint length = 0;
    glGetShaderiv(m_shader, GL_INFO_LOG_LENGTH, &length);
    CheckGLError(kGlShaderObjectSource, __LINE__);
    // GL counts the terminating null: a 5-character log reports 6, is read into 6 bytes and cut to
    // the 5 written. A length of 1 is therefore an empty log.
    if (length > 1) {
        std::string log(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        glGetShaderInfoLog(m_shader, length, &written, log.data());
        CheckGLError(kGlShaderObjectSource, __LINE__);
        log.resize(static_cast<size_t>(written));
        m_compilerLog = std::move(log);
    }
    if (m_compilerLog.empty())
        return "[e06] Compiler log is not available!";
    return m_compilerLog;
}

}  // namespace Tandrel
