/*
 * Turns shader files into linked GL programs and keeps each one for the manager's lifetime. A load
 * runs in a fixed order: read the files, compile both stages, attach them, link. The first step to
 * fail prints its reason and returns null. Until the link succeeds, local unique pointers hold the
 * program and any stage not attached to it, so an early return frees them.
 */
#include "Ingredient/GL/glShaderManager.h"

#include "Ingredient/GL/GLProbe.h"
#include "Ingredient/GL/glShaderObject.h"

#include <cstdio>

namespace Tandrel {

namespace {

// Compiles a loaded stage and prints its log; false after the error lines.
bool CompileStage(glShaderObject& object, bool given, const char* stage)
{
    // A stage without a path skips the compile and counts as a success; its log line is still
    // printed.
    if (given && !object.Compile()) {
        std::printf("***COMPILER ERROR (%s Shader):\n%s\n", stage, object.GetCompilerLog().c_str());
        return false;
    }
    std::printf("***GLSL Compiler Log (%s Shader):\n%s\n", stage, object.GetCompilerLog().c_str());
    return true;
}

}  // namespace

glShaderManager::glShaderManager()
{
    InitGLExtensions();
}

glShaderManager::~glShaderManager() = default;

glShader* glShaderManager::LoadFromFile(const char* vertexPath, const char* fragmentPath)
{
    auto program = std::make_unique<glShader>();
    auto vertex = std::make_unique<aVertexShader>();
    auto fragment = std::make_unique<aFragmentShader>();

    if (vertexPath != nullptr && vertex->Load(vertexPath) != 0) {
        std::printf("error: can't load vertex shader!\n");
        return nullptr;
    }
    if (fragmentPath != nullptr && fragment->Load(fragmentPath) != 0) {
        std::printf("error: can't load fragment shader!\n");
        return nullptr;
    }
    if (!CompileStage(*vertex, vertexPath != nullptr, "Vertex") ||
        !CompileStage(*fragment, fragmentPath != nullptr, "Fragment"))
        return nullptr;

    // The program owns the stages it holds; a stage not handed over is
    // freed here.
    program->SetOwnsObjects(true);
    if (vertexPath != nullptr) {
        program->AddShader(vertex.get());
        // Ownership moves only once the program's list is seen to end with this stage; an
        // unconditional release would leak a stage that AddShader did not take.
        if (!program->GetObjects().empty() && program->GetObjects().back() == vertex.get())
            vertex.release();
    }
    if (fragmentPath != nullptr) {
        program->AddShader(fragment.get());
        if (!program->GetObjects().empty() && program->GetObjects().back() == fragment.get())
            fragment.release();
    }
    if (!program->Link()) {
        std::printf("**LINKER ERROR\n%s\n", program->GetLinkerLog().c_str());
        return nullptr;
    }
    std::printf("***GLSL Linker Log:\n%s\n", program->GetLinkerLog().c_str());
    // A growing vector moves the unique pointers, not the programs, so pointers returned earlier
    // stay valid.
    m_programs.push_back(std::move(program));
    return m_programs.back().get();
}

}  // namespace Tandrel
