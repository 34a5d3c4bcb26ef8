// Camera projection (.cmp) and camera transformation (.cmt) files.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Camera.h"

#include <cmath>
#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    // The low bit of the first byte picks the format: an even byte loads the rest as a projection,
    // an odd one as a transformation.
    const bool projection = (input.TakeByte() & 1) == 0;
    const QString path = environment.WriteInput(projection ? QStringLiteral("input.cmp") : QStringLiteral("input.cmt"),
                                                input.RestData(), input.RestSize());
    Camera camera;
    camera.SetViewportRect(0, 0, 640, 480);
    // Taken after the viewport is set, so that a later difference can come from the load alone.
    const mat4 view = camera.GetLocalMatrix();
    const bool loaded = projection ? camera.LoadProjection(path) : camera.LoadTransformation(path);
    // Unlike the matrix, these settings have no saved copy. The literals must match what a newly
    // built camera reports, so a changed default has to be changed here too.
    if (!loaded && (camera.GetLocalMatrix() != view || camera.GetMode() != Camera::kPerspective ||
                    camera.GetFieldOfView() != 40.0f || camera.GetNear() != 10.0f))
        std::abort();  // a refused file changed the camera
    for (const float value : camera.GetLocalMatrix().m) {
        if (!std::isfinite(value))
            std::abort();  // a loaded pose the view cannot use
    }
    return 0;
}
