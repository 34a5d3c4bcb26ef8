#pragma once

namespace Tandrel {

// Whether this thread has a current GL context. Code that frees GL names at
// exit asks first: once the window's context is gone its names went with it.
bool HasCurrentGLContext();

}  // namespace Tandrel
