// The records of a garment file the code reads today: shapes and shape
// lists (patterns are shapes), lines, pattern dynamics and the sketch
// section, each of any garment version.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Library.h"
#include "Ingredient/vec2.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/PatternDynamicsProperties.h"
#include "PatternEditor/Shape2D.h"
#include "PatternEditor/Shape2DList.h"
#include "PatternEditor/SketchEditorList.h"

#include <cstdlib>
#include <vector>

using namespace Tandrel;

namespace {

constexpr uint32_t kNewestGarmentVersion = 223;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const int reader = input.TakeByte() % 5;
    const uint32_t version = 1 + input.TakeU16() % kNewestGarmentVersion;
    const Fuzz::Stream file = Fuzz::FuzzEnvironment::OpenMemoryStream(input.RestData(), input.RestSize());
    if (!file)
        std::abort();
    const QString folder = environment.GetFolder();
    switch (reader) {
    case 0: {
        Shape2D shape;
        shape.Read(file.get(), version, nullptr, folder, 0);
        break;
    }
    case 1: {
        Shape2DList list(true);
        list.Read(file.get(), version, nullptr, folder, 0);
        break;
    }
    case 2: {
        // A line names its end points in the points of its shape.
        Shape2D square(std::vector<vec2>{vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, nullptr, true,
                       false);
        uint32_t pinIds = 0;
        Line line;
        line.Read(file.get(), version, square.GetPoints(), 1, pinIds);
        break;
    }
    case 3: {
        PatternDynamicsProperties dynamics;
        dynamics.Read(file.get(), version, nullptr);
        break;
    }
    default: {
        Library library;
        const size_t before = library.GetSketchEditors().size();
        if (!library.ReadSketchEditors(file.get(), static_cast<int>(version), nullptr, false) &&
            library.GetSketchEditors().size() != before)
            std::abort();  // a damaged section changed the list
        library.DeleteAllSketchEditors();
        break;
    }
    }
    return 0;
}
