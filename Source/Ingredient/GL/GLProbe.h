#pragma once

namespace Tandrel {

// The one-time probe of the GL driver: runs the extension loader, prints the
// driver's vendor, renderer, version and extensions and then checks GLSL.
// Does its work until it has once succeeded; a failed loader is tried again
// on the next call.
bool InitGLExtensions();
// The driver lines the probe prints: vendor, renderer, version, extensions.
void PrintGLDriver();
// Whether GLSL programs can be used: the core version line and the shader
// extension checks are printed once; the answer is the process-wide flag.
bool CheckGLSL();
// The process-wide GLSL flag without probing.
bool IsGLSLAvailable();
// Turns the shader path off (or back on) for the rest of the process, as a
// driver without GLSL would; the scene then draws with the fixed pipeline.
void SetGLSLAvailable(bool available);
// Drains the GL error queue, printing one "GL Error #" line per error with
// the caller's source name and line; true when there was any.
bool CheckGLError(const char* source, int line);

}  // namespace Tandrel
