#pragma once

#include <cstdint>

namespace Tandrel {

// The program's one application mode, kept by the library: it decides what
// the windows show and which tools act. A 2D pattern tool enters simulation,
// adding a sketch enters sketch mode, and the 3D window's play action moves
// between animation and simulation.
enum ApplicationMode : int32_t {
    kAnimationMode = 0,
    kSimulationMode = 1,
    kSketchMode = 2,
};

}  // namespace Tandrel
