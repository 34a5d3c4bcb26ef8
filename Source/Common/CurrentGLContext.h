#pragma once

class QObject;

namespace Tandrel {

// Whether this thread has a current GL context. Code that frees GL names at
// exit asks first: once the window's context is gone its names went with it.
bool HasCurrentGLContext();

// The share group of the current context (a QOpenGLContextGroup), whose GL
// names every context of the group sees; null without a current context.
// A QPointer to it tells when the group, and its names, are gone.
QObject* CurrentGLContextGroup();

}  // namespace Tandrel
