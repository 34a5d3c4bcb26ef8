#pragma once

#include "Ingredient/GL/glShader.h"

#include <memory>
#include <vector>

namespace Tandrel {

// The owner of the scene's GLSL programs: turns a vertex and a fragment
// shader file into a linked program, printing each step's log.
class glShaderManager {
public:
    glShaderManager();
    glShaderManager(const glShaderManager&) = delete;
    glShaderManager& operator=(const glShaderManager&) = delete;
    virtual ~glShaderManager();

    // Either path may be null (local 8-bit paths). Null, after printing why,
    // when a file does not load or a stage does not compile or link; the
    // caller then draws with the fixed pipeline.
    glShader* LoadFromFile(const char* vertexPath, const char* fragmentPath);

private:
    std::vector<std::unique_ptr<glShader>> m_programs;
};

}  // namespace Tandrel
