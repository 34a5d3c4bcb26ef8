#pragma once

namespace Tandrel {

// Per interactive-mesh edge of the solver cloth; it carries no data.
struct DeforTandrelEdge {};

}  // namespace Tandrel
