#include "Common/CurrentGLContext.h"

// Qt's GL headers and GLEW must not meet in one file: this one includes only Qt's.
#include <QCoreApplication>
#include <QOpenGLContext>

namespace Tandrel {

bool HasCurrentGLContext()
{
    // The document is a static that outlives the application: its pictures
    // are released at exit, when Qt's per-thread context storage is gone.
    if (QCoreApplication::instance() == nullptr)
        return false;
    return QOpenGLContext::currentContext() != nullptr;
}

QObject* CurrentGLContextGroup()
{
    if (!HasCurrentGLContext())
        return nullptr;
    return QOpenGLContext::currentContext()->shareGroup();
}

}  // namespace Tandrel
