#pragma once

#include "Avatar/Measure.h"

#include <array>
#include <vector>

namespace Tandrel {

// The closed section of the skin by the plane through three placed points;
// a finished one has one segment per path list, the loop.
class CircumMeasure : public Measure {
public:
    static constexpr int32_t kPlacedPointCount = 3;

    CircumMeasure();

    // Name "CircumferenceMeasure_<id>", no paths or placed points, lengths
    // 0; the plane normal and the bindings stay.
    void Reset();
    // The previews become the committed loop.
    void CommitPath();

    void TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding& binding) override;
    void BindToSkin(const SkinController* skin) override;
    void UpdatePointsOnSkin(const SkinController* skin) override;
    void Draw() override;
    bool GetLabelPosition(vec3& out) const override;
    int32_t GetKind() const override { return kKindCircumference; }
    bool Read(FILE* file, uint32_t version) override;

    // The convex hull of a closed loop in the plane with normal n, as a
    // closed polygon of indices that starts and ends at the lowest point
    // and runs counter-clockwise in the plane coordinates.
    static void ComputeHullIndices(const MeasurePointList& points, std::vector<uint32_t>& indices, const vec3& n);

    int32_t GetPointCount() const { return m_pointCount; }
    const vec3& GetPlaneNormal() const { return m_planeNormal; }
    const std::array<MeasurePoint, 3>& GetPoints() const { return m_points; }
    const std::array<SkinBinding, 3>& GetBindings() const { return m_bindings; }
    // The stored binding of placed point index (0 to 2); BindToSkin places
    // the points from these.
    void SetBinding(size_t index, const SkinBinding& binding)
    {
        if (index < m_bindings.size())
            m_bindings[index] = binding;
    }

protected:
    bool WriteRecord(FILE* file) const override;

private:
    int32_t m_pointCount = 0;
    vec3 m_planeNormal;
    std::array<MeasurePoint, 3> m_points;
    std::array<SkinBinding, 3> m_bindings;
};

}  // namespace Tandrel
