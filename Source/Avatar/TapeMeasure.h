#pragma once

#include "Avatar/Measure.h"

#include <vector>

namespace Tandrel {

// A path over the skin through any number of control points; segment i of
// each path runs from control point i to control point i + 1.
class TapeMeasure : public Measure {
public:
    TapeMeasure();

    // Name "TapeMeasure_<id>", no points, no paths; the lengths stay.
    void Reset();
    // Appends the point with the binding written into it; from the second
    // point on the previews become the next committed segment.
    void AppendPoint(const MeasurePoint& point, const SkinBinding& binding);

    void TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding& binding) override;
    void BindToSkin(const SkinController* skin) override;
    void UpdatePointsOnSkin(const SkinController* skin) override;
    void Draw() override;
    bool GetLabelPosition(vec3& out) const override;
    int32_t GetKind() const override { return kKindTape; }
    bool Read(FILE* file, uint32_t version) override;

    // The points of an open path in the plane with normal n that a taut
    // tape touches, as indices in order: the first and the last always,
    // and no point that lies on the body side of a chord between kept ones.
    static void ComputeTautIndices(const MeasurePointList& points, std::vector<uint32_t>& indices, const vec3& n);

    int32_t GetPointCount() const { return m_pointCount; }
    const std::vector<MeasurePoint>& GetPoints() const { return m_points; }
    const std::vector<SkinBinding>& GetBindings() const { return m_bindings; }

protected:
    bool WriteRecord(FILE* file) const override;

private:
    int32_t m_pointCount = 0;
    std::vector<MeasurePoint> m_points;
    std::vector<SkinBinding> m_bindings;
};

}  // namespace Tandrel
