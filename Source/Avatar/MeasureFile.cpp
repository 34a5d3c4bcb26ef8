// The measure records of the measures file: kind, the kind's record and
// the two path sets.
#include "Avatar/Measure.h"

#include "Common/RecordIO.h"

namespace Tandrel {

namespace {

// Binding and normal of a path point; positions come from the skin.
constexpr uint64_t kPathPointBytes = SkinBinding::kFileBytes + 12;
// An empty segment still takes its point count, so this is the least a segment can occupy.
constexpr uint64_t kSegmentHeaderBytes = 4;

// Layout: the segment count, then for each segment its point count and its points. After the first
// failed write the flag skips the remaining ones.
bool WritePathSet(FILE* file, const std::vector<MeasurePointList>& paths)
{
    bool written = WriteU32(file, static_cast<uint32_t>(paths.size()));
    for (const MeasurePointList& segment : paths) {
        written = written && WriteU32(file, static_cast<uint32_t>(segment.size()));
        for (const MeasurePoint& point : segment) {
            written = written && point.binding.Write(file) && WriteF32(file, point.normal.x) &&
                      WriteF32(file, point.normal.y) && WriteF32(file, point.normal.z);
        }
    }
    return written;
}

bool ReadPathSet(FILE* file, std::vector<MeasurePointList>& paths)
{
    uint32_t segmentCount = 0;
    // The count is checked before it is used, so a damaged one is refused instead of driving the
    // loop.
    if (!ReadU32(file, segmentCount) || !IsPlausibleCount(file, segmentCount, kSegmentHeaderBytes))
        return false;
    for (uint32_t s = 0; s < segmentCount; ++s) {
        uint32_t pointCount = 0;
        // This check must come before reserve, which would otherwise request memory for whatever
        // number was read.
        if (!ReadU32(file, pointCount) || !IsPlausibleCount(file, pointCount, kPathPointBytes))
            return false;
        MeasurePointList segment;
        segment.reserve(pointCount);
        for (uint32_t i = 0; i < pointCount; ++i) {
            MeasurePoint point;
            if (!point.binding.Read(file) || !ReadF32(file, point.normal.x) || !ReadF32(file, point.normal.y) ||
                !ReadF32(file, point.normal.z))
                return false;
            // The point has its binding and normal but no position from the file; that has to be
            // worked out from a skin before the path is measured or drawn.
            segment.push_back(point);
        }
        // Segments are appended, so the lists should be empty beforehand. After a failure the
        // segments already completed stay in them.
        paths.push_back(std::move(segment));
    }
    return true;
}

}  // namespace

bool Measure::Write(FILE* file) const
{
    // The kind leads because the reader must know it before it can pick the class whose Read takes
    // the rest.
    return WriteI32(file, GetKind()) && WriteRecord(file) && WritePathSet(file, m_paths[0]) &&
           WritePathSet(file, m_paths[1]);
}

bool Measure::WriteRecord(FILE*) const
{
    return true;
}

bool Measure::Read(FILE*, uint32_t)
{
    return true;
}

bool Measure::ReadPaths(FILE* file)
{
    // Basic comes before Surface, as in Write; swapped, the two sets would load into each other's
    // slots without an error.
    return ReadPathSet(file, m_paths[0]) && ReadPathSet(file, m_paths[1]);
}

}  // namespace Tandrel
