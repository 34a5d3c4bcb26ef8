#include "Common/CurrentGLContext.h"

// Qt's GL headers and GLEW must not meet in one file: this one includes only Qt's.
#include <QOpenGLContext>

namespace Tandrel {

bool HasCurrentGLContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

}  // namespace Tandrel
