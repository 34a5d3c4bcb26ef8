#pragma once

// A garment of two pieces (three and two vertices) as the document's cloth,
// which cloth recordings in animation files are checked against. Its welded
// order holds the same five vertices.

#include "Cloth/ClothController.h"
#include "Ingredient/Library.h"
#include "PatternEditor/Pattern.h"

#include <array>
#include <cstdint>

namespace Tandrel::Fuzz {

class FuzzAnimationScene {
public:
    static constexpr uint32_t kVertexCount = 5;

    FuzzAnimationScene() : m_cloth(new Cloth)
    {
        for (size_t p = 0; p < m_patterns.size(); ++p) {
            m_patterns[p].m_VertexCount = static_cast<uint32_t>(3 - p);
            m_patterns[p].GetPositions3D().assign(3 - p, vec3());
            m_cloth->GetPatterns().push_back(&m_patterns[p]);
        }
        Library::Instance().AddController(m_cloth);
    }
    ~FuzzAnimationScene()
    {
        m_cloth->GetPatterns().clear();
        Library::Instance().RemoveController(m_cloth);
    }
    FuzzAnimationScene(const FuzzAnimationScene&) = delete;
    FuzzAnimationScene& operator=(const FuzzAnimationScene&) = delete;

    ClothController& GetCloth() { return *m_cloth; }
    // Every vertex at (value, 2 value, 3 value).
    void Pose(float value)
    {
        for (Pattern& pattern : m_patterns)
            pattern.GetPositions3D().assign(pattern.m_VertexCount, vec3(value, 2.0f * value, 3.0f * value));
    }

private:
    class Cloth : public ClothController {
    public:
        uint32_t GetWeldedVertexCount() override { return kVertexCount; }
    };

    std::array<Pattern, 2> m_patterns;
    ClothController* m_cloth;
};

}  // namespace Tandrel::Fuzz
