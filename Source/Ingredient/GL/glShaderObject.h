#pragma once

#include <GL/glew.h>

#include <string>
#include <utility>

namespace Tandrel {

// The source of one vertex or fragment shader and its GL shader object.
// Without GLSL nothing is created in GL and every operation reports failure.
class glShaderObject {
public:
    static constexpr unsigned kVertex = 1;
    static constexpr unsigned kFragment = 2;

    glShaderObject(const glShaderObject&) = delete;
    glShaderObject& operator=(const glShaderObject&) = delete;
    virtual ~glShaderObject();

    unsigned GetKind() const { return m_kind; }
    GLuint GetShader() const { return m_shader; }
    bool IsCompiled() const { return m_compiled; }
    const std::string& GetSource() const { return m_source; }

    // Reads the file as text: 0 done, -1 it cannot be opened, -2 it is
    // empty, -3 its text cannot be held.
    int Load(const char* path);
    void SetSource(std::string source) { m_source = std::move(source); }
    bool Compile();
    // The compiler's log, or a bracketed message when there is none.
    std::string GetCompilerLog();

protected:
    glShaderObject(unsigned kind, GLenum shaderType);

private:
    unsigned m_kind;
    GLuint m_shader = 0;
    std::string m_source;
    std::string m_compilerLog;
    bool m_compiled = false;
};

// The two kinds differ only in the GL shader they create.
class aVertexShader : public glShaderObject {
public:
    aVertexShader() : glShaderObject(kVertex, GL_VERTEX_SHADER) {}
};

class aFragmentShader : public glShaderObject {
public:
    aFragmentShader() : glShaderObject(kFragment, GL_FRAGMENT_SHADER) {}
};

}  // namespace Tandrel
