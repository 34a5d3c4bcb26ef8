#pragma once

#include "Avatar/Measure.h"

namespace Tandrel {

// The vertical distance between a skin point and a horizontal level. It is
// always shown in Surface mode; its one Surface segment runs from the point
// straight down (or up) to the level, and its Basic segment stays empty.
class HeightMeasure : public Measure {
public:
    HeightMeasure();

    // Name "HeightMeasure_<id>", level 0, point at the origin, Surface mode,
    // no paths.
    void Reset();

    void TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding& binding) override;
    void BindToSkin(const SkinController* skin) override;
    void UpdatePointsOnSkin(const SkinController* skin) override;
    void Draw() override;
    bool GetLabelPosition(vec3& out) const override;
    int32_t GetKind() const override { return kKindHeight; }
    bool Read(FILE* file, uint32_t version) override;

    const MeasurePoint& GetPoint() const { return m_point; }
    const SkinBinding& GetBinding() const { return m_binding; }
    // The stored binding; BindToSkin places the point from it.
    void SetBinding(const SkinBinding& binding) { m_binding = binding; }
    float GetLevel() const { return m_level; }
    void SetLevel(float level) { m_level = level; }

protected:
    bool WriteRecord(FILE* file) const override;

private:
    MeasurePoint m_point;
    SkinBinding m_binding;
    float m_level = 0.0f;
};

}  // namespace Tandrel
