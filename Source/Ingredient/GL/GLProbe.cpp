/*
 * Loads the GL entry points through GLEW, reports the driver and its shader support on standard
 * output, and drains the GL error queue for callers. Two process-wide flags hold the state:
 * whether the loader has succeeded, and whether shaders may be used. InitGLExtensions and
 * CheckGLSL call each other, so each raises its own flag before that call; the nested call then
 * returns at once instead of recursing.
 */
#include <GL/glew.h>

#include "Ingredient/GL/GLProbe.h"

#include <GL/glu.h>

#include <cstdio>
#include <cstring>

namespace Tandrel {

namespace {

bool g_glInitialised = false;
bool g_glslAvailable = false;

const char* GLText(GLenum name)
{
    // glGetString gives null when it fails, for instance without a current context; the empty text
    // keeps the printf and strstr calls valid.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// The exact name among the space-separated words of the extension string.
bool HasExtension(const char* name)
{
    const char* list = GLText(GL_EXTENSIONS);
    const size_t length = std::strlen(name);
    for (const char* word = std::strstr(list, name); word != nullptr; word = std::strstr(word + 1, name)) {
        // word[-1] is read only past the start of the list. Both ends are tested because strstr
        // also finds the name inside a longer word: GL_ARB_shader_objects would match within
        // GL_ARB_shader_objects_x.
        const bool starts = word == list || word[-1] == ' ';
        const bool ends = word[length] == ' ' || word[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace

bool InitGLExtensions()
{
    if (g_glInitialised)
        return true;
    g_glInitialised = true;
    // Must be set before glewInit: it makes GLEW load entry points that the driver offers without
    // listing their extension.
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK) {
        std::printf("Error:%s\n", reinterpret_cast<const char*>(glewGetErrorString(error)));
        g_glInitialised = false;
        return false;
    }
    // glewInit may leave an error from probing for extensions.
    while (glGetError() != GL_NO_ERROR) {
    }
    PrintGLDriver();
    CheckGLSL();
    return true;
}

void PrintGLDriver()
{
    std::printf("OpenGL Vendor: %s\n", GLText(GL_VENDOR));
    std::printf("OpenGL Renderer: %s\n", GLText(GL_RENDERER));
    std::printf("OpenGL Version: %s\n\n", GLText(GL_VERSION));
    std::printf("OpenGL Extensions:\n%s\n\n", GLText(GL_EXTENSIONS));
}

bool CheckGLSL()
{
    if (g_glslAvailable)
        return true;
    g_glslAvailable = true;
    if (!g_glInitialised)
        InitGLExtensions();
    // The version macros are cumulative, so the newest is asked first; a 2.0 driver also satisfies
    // the 1.5 test.
    if (GLEW_VERSION_2_0)
        std::printf("OpenGL 2.0 (or higher) is available!\n");
    else if (GLEW_VERSION_1_5)
        std::printf("OpenGL 1.5 core functions are available\n");
    else if (GLEW_VERSION_1_4)
        std::printf("OpenGL 1.4 core functions are available\n");
    else if (GLEW_VERSION_1_3)
        std::printf("OpenGL 1.3 core functions are available\n");
    else if (GLEW_VERSION_1_2)
        std::printf("OpenGL 1.2 core functions are available\n");
    if (!HasExtension("GL_ARB_fragment_shader")) {
        std::printf("[WARNING] GL_ARB_fragment_shader extension is not available!\n");
        g_glslAvailable = false;
    }
    if (!HasExtension("GL_ARB_vertex_shader")) {
        std::printf("[WARNING] GL_ARB_vertex_shader extension is not available!\n");
        g_glslAvailable = false;
    }
    if (!HasExtension("GL_ARB_shader_objects")) {
        std::printf("[WARNING] GL_ARB_shader_objects extension is not available!\n");
        g_glslAvailable = false;
    }
    std::printf(g_glslAvailable ? "[OK] OpenGL Shading Language is available!\n\n"
                                : "[FAILED] OpenGL Shading Language is not available...\n\n");
    std::fflush(stdout);
    return g_glslAvailable;
}

bool IsGLSLAvailable()
{
    return g_glslAvailable;
}

void SetGLSLAvailable(bool available)
{
    g_glslAvailable = available;
}

bool CheckGLError(const char* source, int line)
{
    bool any = false;
    // Bounded: without a current context some drivers report an error on
    // every call.
    constexpr int kMostErrors = 64;
    int drained = 0;
    // The count rises after each printed error, so one call prints at most 64 lines and leaves
    // further errors queued.
    for (GLenum code = glGetError(); code != GL_NO_ERROR && drained < kMostErrors; code = glGetError(), ++drained) {
        any = true;
        const auto* text = reinterpret_cast<const char*>(gluErrorString(code));
        if (text != nullptr)
            std::printf("GL Error #%u(%s)  in File %s at line: %d\n", code, text, source, line);
        else
            std::printf("GL Error #%u (no message available) in File %s at line: %d\n", code, source, line);
    }
    return any;
}

}  // namespace Tandrel
