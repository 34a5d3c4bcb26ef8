#include "PatternEditor/Segment.h"

namespace Tandrel {

Segment::~Segment() = default;

}  // namespace Tandrel
