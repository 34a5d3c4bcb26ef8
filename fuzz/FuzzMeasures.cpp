// Measures files (.mea), with a header or in the older text form, read
// against a small tube as the avatar's main skin.
#include "FuzzEnvironment.h"
#include "FuzzMeasureScene.h"

#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    const QString path = environment.WriteInput(QStringLiteral("input.mea"), data, size);
    Fuzz::FuzzMeasureScene scene;
    auto* kept = new HeightMeasure();
    scene.avatar.AppendMeasure(kept);
    if (!scene.avatar.LoadMeasuresFile(path, false)) {
        if (scene.avatar.GetMeasures().size() != 1 || scene.avatar.GetMeasures()[0] != kept)
            std::abort();  // a refused file changed the measures
        return 0;
    }
    for (Measure* measure : scene.avatar.GetMeasures()) {
        if (measure == nullptr)
            std::abort();
        measure->FollowSkin(&scene.skin);
        measure->ComputeLengths();
    }
    return 0;
}
