#pragma once

#include <GL/glew.h>

namespace Tandrel {

// Blending for translucent draws into a view's framebuffer. The frames are
// read back as premultiplied ARGB (a window grab, a capture, a thumbnail),
// so the colour blends with the given factors while the alpha is laid over
// the target's: an opaque frame stays opaque and a frame on a transparent
// background keeps every colour within its alpha. Blending the alpha with
// the colour's own factors would leave a translucent mark's pixels less
// opaque than their colour, which a grab composites into wrapped colours.
void BlendTranslucent(GLenum source = GL_SRC_ALPHA, GLenum destination = GL_ONE_MINUS_SRC_ALPHA);

}  // namespace Tandrel
