#include "PatternEditor/Model/Line.h"

namespace Tandrel {

// An imported run is thinned and fitted by the same rule that thins the
// polylines of an outline: the kept points lie at least 0.55 apart along
// the run, and the run's ends stay.
void Line::ThinPointRun(const std::vector<vec2>& run, std::vector<bool>& marks)
{
    MarkPolylineVerticesToDrop(run, marks);
}

void Line::FitPointRun(const std::vector<vec2>& run, std::vector<vec2>& out)
{
    ThinPolyline(run, out);
}

}  // namespace Tandrel
