#pragma once

// Patterns with internal shapes under a pattern-editor node, and the
// preparation steps that turn their outlines into segments with merged
// boundary points, for the cloth-preparation tests and benchmark.
#include "Ingredient/ElementType.h"
#include "Ingredient/Transformer.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SegmentSetList.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/UBPList.h"

#include <memory>
#include <vector>

namespace Tandrel::Test {

class PreparationScene {
public:
    PreparationScene() { m_Root.SetType(kElementTypePatternEditor); }
    PreparationScene(const PreparationScene&) = delete;
    PreparationScene& operator=(const PreparationScene&) = delete;
    ~PreparationScene()
    {
        for (auto& pattern : m_Patterns) {
            for (Shape2D* inner : pattern->GetInternalShapes())
                pattern->RemoveChild(inner);
            pattern->GetInternalShapes().clear();
            m_Root.RemoveChild(pattern.get());
        }
    }

    Pattern& AddPattern(const std::vector<vec2>& corners, bool closed = true)
    {
        auto pattern = std::make_unique<Pattern>();
        pattern->InitFromPositions(corners, nullptr, closed, false);
        pattern->SetType(kElementTypePattern);
        m_Root.AddChild(pattern.get());
        m_Root.ReindexChildren();
        m_Patterns.push_back(std::move(pattern));
        return *m_Patterns.back();
    }

    Shape2D& AddInternal(Pattern& pattern, const std::vector<vec2>& corners, bool closed, bool hole)
    {
        auto inner = std::make_unique<Shape2D>(corners, &pattern, closed, hole);
        pattern.AddChild(inner.get());
        pattern.GetInternalShapes().push_back(inner.get());
        m_Inner.push_back(std::move(inner));
        return *m_Inner.back();
    }

    // Outline preparation (with the seam ends the test wrote into the lines)
    // and boundary points; coincident boundary points of
    // different outlines (closer than 1e-3) are merged as the editor's
    // snapping would.
    bool BuildBoundaryPoints(Pattern& pattern)
    {
        pattern.UpdateGeometry(false);
        for (Shape2D* inner : pattern.GetInternalShapes())
            inner->UpdateGeometry(false);
        pattern.CollectSegmentBreakParameters();
        pattern.RebuildSegments(m_Sets);
        if (!pattern.BindSegmentsToLines())
            return false;
        m_Points.Clear(true);
        pattern.ClearSegmentBoundaryPoints();
        if (!pattern.CreateSegmentBoundaryPoints(m_Points))
            return false;
        for (Shape2D* inner : pattern.GetInternalShapes())
            if (!inner->CreateSegmentBoundaryPoints(m_Points))
                return false;
        for (size_t i = 0; i < m_Points.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (m_Points[i]->m_pShape != m_Points[j]->m_pShape &&
                    (m_Points[i]->m_Position - m_Points[j]->m_Position).Length() < 1e-3f)
                    m_Points[i]->FindRoot()->Merge(m_Points[j]->FindRoot());
        pattern.AttachSegmentsToLines();
        for (Shape2D* inner : pattern.GetInternalShapes())
            inner->AttachSegmentsToLines();
        return true;
    }

    // Normalisation and the boundary-point parameters.
    bool Normalize(Pattern& pattern)
    {
        if (!pattern.NormalizeSegments())
            return false;
        pattern.ComputeSegmentLength();
        return pattern.ComputeBoundaryPointParameters();
    }

    Transformer m_Root;
    UBPList m_Points;
    SegmentSetList m_Sets;

private:
    std::vector<std::unique_ptr<Pattern>> m_Patterns;
    std::vector<std::unique_ptr<Shape2D>> m_Inner;
};

}  // namespace Tandrel::Test
