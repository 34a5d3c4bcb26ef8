#pragma once

// Pattern pieces with hand-made grid meshes and seams with hand-made paired
// vertex lists, for the cloth controller tests.
#include "Cloth/ClothController.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"

#include <memory>
#include <vector>

namespace Tandrel::Test {

// nx x ny cells of side spacing in the pattern plane, two triangles per
// cell (counter-clockwise); vertex (i, j) is j (nx + 1) + i. The 3D points
// lie in the plane z = origin.z at origin + (x, y, 0).
inline void ClothSceneMakeGrid(Pattern& pattern, int nx, int ny, float spacing, const vec3& origin)
{
    pattern.m_VertexCount = static_cast<uint32_t>((nx + 1) * (ny + 1));
    pattern.m_Positions.clear();
    pattern.GetPositions3D().clear();
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const vec2 p(static_cast<float>(i) * spacing, static_cast<float>(j) * spacing);
            pattern.m_Positions.push_back(p);
            pattern.GetPositions3D().push_back(origin + vec3(p.x, p.y, 0.0f));
        }
    }
    pattern.m_Indices.clear();
    const auto at = [nx](int i, int j) { return static_cast<uint32_t>(j * (nx + 1) + i); };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            pattern.m_Indices.insert(pattern.m_Indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            pattern.m_Indices.insert(pattern.m_Indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    pattern.m_TriangleCount = static_cast<uint32_t>(pattern.m_Indices.size() / 3);
}

// The vertices of column i of a grid, bottom to top.
inline std::vector<int32_t> ClothSceneColumn(int nx, int ny, int i)
{
    std::vector<int32_t> column;
    for (int j = 0; j <= ny; ++j)
        column.push_back(j * (nx + 1) + i);
    return column;
}

// Pieces, internal shapes and seams that outlive the controller that lists
// them; the controller is built from them on demand and destroyed first.
class ClothSceneGarment {
public:
    ClothSceneGarment() = default;
    ClothSceneGarment(const ClothSceneGarment&) = delete;
    ClothSceneGarment& operator=(const ClothSceneGarment&) = delete;
    ~ClothSceneGarment()
    {
        if (m_registered != nullptr)
            Library::Instance().RemoveController(m_registered);
        m_cloth.reset();
        for (auto& inner : m_inner) {
            if (auto* parent = dynamic_cast<Transformer*>(inner->GetParent()))
                parent->RemoveChild(inner.get());
        }
        for (auto& pattern : m_patterns)
            pattern->GetInternalShapes().clear();
    }

    Pattern& AddGrid(int nx, int ny, float spacing, const vec3& origin, bool active = true)
    {
        const float w = static_cast<float>(nx) * spacing;
        const float h = static_cast<float>(ny) * spacing;
        auto pattern = std::make_unique<Pattern>(std::vector<vec2>{vec2(0, 0), vec2(w, 0), vec2(w, h), vec2(0, h)});
        ClothSceneMakeGrid(*pattern, nx, ny, spacing, origin);
        pattern->SetActive(active);
        m_patterns.push_back(std::move(pattern));
        return *m_patterns.back();
    }

    // An open internal line of the pattern (a hole when asked).
    Shape2D& AddInternal(Pattern& pattern, const std::vector<vec2>& corners, bool closed, bool hole)
    {
        auto inner = std::make_unique<Shape2D>(corners, &pattern, closed, hole);
        pattern.AddChild(inner.get());
        pattern.GetInternalShapes().push_back(inner.get());
        m_inner.push_back(std::move(inner));
        return *m_inner.back();
    }

    // A seam whose paired lists are given (the controller's own refill
    // from the covered segments is not run on these).
    SeamLinePair& AddSeam(Shape2D& one, std::vector<int32_t> first, Shape2D& two, std::vector<int32_t> second,
                          bool sewn = false)
    {
        auto pair = std::make_unique<SeamLinePair>();
        pair->m_SideA.m_pShape = &one;
        pair->m_SideB.m_pShape = &two;
        pair->m_SideA.m_MeshPointIndices = std::move(first);
        pair->m_SideB.m_MeshPointIndices = std::move(second);
        pair->SetSewn(sewn);
        m_pairs.push_back(std::move(pair));
        return *m_pairs.back();
    }

    // A controller listing every piece and seam, without counting them.
    ClothController& Cloth()
    {
        if (m_registered != nullptr)
            return *m_registered;
        if (!m_cloth) {
            m_cloth = std::make_unique<ClothController>();
            for (auto& pattern : m_patterns) {
                m_cloth->GetPatterns().push_back(pattern.get());
                pattern->SetClothController(m_cloth.get());
            }
            for (auto& pair : m_pairs)
                m_cloth->GetSeamLinePairs().push_back(pair.get());
        }
        return *m_cloth;
    }

    // The controller becomes the document's current cloth controller, which
    // deletes it when the garment removes it again.
    ClothController& Register()
    {
        Cloth();
        m_registered = m_cloth.release();
        Library::Instance().AddController(m_registered);
        return *m_registered;
    }

    std::vector<std::unique_ptr<Pattern>>& Patterns() { return m_patterns; }

private:
    std::vector<std::unique_ptr<Pattern>> m_patterns;
    std::vector<std::unique_ptr<Shape2D>> m_inner;
    std::vector<std::unique_ptr<SeamLinePair>> m_pairs;
    std::unique_ptr<ClothController> m_cloth;
    ClothController* m_registered = nullptr;
};

}  // namespace Tandrel::Test
