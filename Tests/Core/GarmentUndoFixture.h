#pragma once

#include "Math/mat3.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Shape2DTestSupport.h"
#include "Support/RecordLaw.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tandrel::Test {

// The garment the 2D undo records are tried on: a 4-point rectangle
// pattern and a 5-point pattern with one quadratic line, both hung under
// the pattern editor and in its pattern list, and one seam from the
// rectangle's line 1 to the other pattern's line 0 in its seam list, with
// one topstitch pair, and one outline topstitch on the rectangle.
// The fixture owns every element; it never reaches the editor after
// construction, so the editor may go first.
class GarmentUndoFixture {
public:
    explicit GarmentUndoFixture(PatternEditor& editor)
    {
        rect = std::make_unique<Pattern>(Square(0, 0, 100));
        // Five corners and one quadratic control point between the first two.
        curved = std::make_unique<Pattern>(
            std::vector<vec2>{vec2(200, 0), vec2(250, -20), vec2(300, 0), vec2(320, 80), vec2(250, 120),
                              vec2(180, 80)},
            std::vector<int32_t>{0, 1, 0, 0, 0, 0});
        for (Pattern* pattern : {rect.get(), curved.get()}) {
            editor.AddChild(pattern);
            editor.GetPatterns().push_back(pattern);
        }
        seam = std::make_unique<SeamLinePair>();
        seam->m_SideA.ParametricLine::Set(rect.get(), rect->GetLines()[1], rect->GetLines()[1], 0.0f, 1.0f, true);
        seam->m_SideB.ParametricLine::Set(curved.get(), curved->GetLines()[0], curved->GetLines()[0], 0.0f, 1.0f, false);
        editor.GetSeamLinePairs().push_back(seam.get());
        // A topstitch pair on the seam, which the seam owns, and an outline
        // topstitch on the rectangle's line 0.
        auto* pair = new SeamLineStitchShape2DPair();
        seam->m_OwnedStitchPairs.SetOwnsElements(true);
        seam->m_OwnedStitchPairs.push_back(pair);
        pair->SetSpan(seam.get(), 0.2f, 0.5f, false);
        seam->m_StitchPairs.push_back(pair);
        stitch = std::make_unique<OuterLineStitchShape2D>();
        stitch->GetSpan().Set(rect.get(), rect->GetLines()[0], rect->GetLines()[0], 0.2f, 0.8f, true);
        rect->GetOuterLineStitches().push_back(stitch.get());
    }
    // The selection of both patterns with every bit spelled out, so that
    // restoring it needs no unselecting of the document first.
    std::vector<ElementSelectionState> Selection() const
    {
        std::vector<ElementSelectionState> states;
        for (Shape2D* shape : {static_cast<Shape2D*>(rect.get()), static_cast<Shape2D*>(curved.get())}) {
            std::vector<bool> points;
            for (const Point* point : shape->GetPoints())
                points.push_back(point->m_Selected);
            std::vector<bool> lines;
            std::vector<std::vector<bool>> controls;
            for (const Line* line : shape->GetLines()) {
                lines.push_back(line->m_Selected);
                if (!line->IsCurve())
                    continue;
                controls.emplace_back();
                for (const Point* control : line->m_ControlPointList)
                    controls.back().push_back(control->m_Selected);
            }
            states.emplace_back(shape, points, lines, controls, std::set<int>());
        }
        return states;
    }

    std::unique_ptr<Pattern> rect;
    std::unique_ptr<Pattern> curved;
    std::unique_ptr<SeamLinePair> seam;
    std::unique_ptr<OuterLineStitchShape2D> stitch;
    // Elements an edit adds that the model holds but does not own.
    std::vector<std::unique_ptr<Shape2D>> extraShapes;
};

// The identity of an element in the state text.
inline std::string GarmentUndoId(const void* element)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", element);
    return text;
}

inline std::string GarmentUndoSpan(const ParametricLine& span)
{
    char text[160];
    std::snprintf(text, sizeof text, "[%s %.4f %s %.4f %d]", GarmentUndoId(span.m_pStartLine).c_str(), span.m_StartT,
                  GarmentUndoId(span.m_pEndLine).c_str(), span.m_EndT, span.m_Direction ? 1 : 0);
    return text;
}

// Everything of a shape the records change: transform, points with
// positions and selection, lines with ends, curve and control points,
// notches, outline stitches and child lists.
inline std::string GarmentUndoShapeState(const Shape2D& shape)
{
    std::string text = "shape " + GarmentUndoId(&shape);
    const mat3& m = shape.GetLocalMatrix();
    char number[64];
    for (int i = 0; i < 9; ++i) {
        std::snprintf(number, sizeof number, " %.3f", m.m[i]);
        text += number;
    }
    text += "\n points";
    for (const Point* point : shape.GetPoints()) {
        std::snprintf(number, sizeof number, " (%.3f %.3f %d)", point->m_Position.x, point->m_Position.y,
                      point->m_Selected ? 1 : 0);
        text += " " + GarmentUndoId(point) + number;
    }
    text += "\n lines";
    for (const Line* line : shape.GetLines()) {
        text += " " + GarmentUndoId(line) + ":" + GarmentUndoId(line->m_pStartPoint) + "-" +
                GarmentUndoId(line->m_pEndPoint) + " c" + std::to_string(line->m_CurveType) +
                (line->m_Selected ? " s" : "") + " n" + std::to_string(line->m_NotchPoints.size());
        for (const Point* control : line->m_ControlPointList) {
            std::snprintf(number, sizeof number, "(%.3f %.3f %d)", control->m_Position.x, control->m_Position.y,
                          control->m_Selected ? 1 : 0);
            text += " ctl " + GarmentUndoId(control) + number;
        }
    }
    text += "\n stitches";
    for (const OuterLineStitchShape2D* stitch : shape.GetOuterLineStitches())
        text += " " + GarmentUndoId(stitch) + GarmentUndoSpan(stitch->GetSpan());
    text += "\n children";
    for (const Transformer* child : shape.GetChildren())
        text += " " + GarmentUndoId(child);
    if (const auto* pattern = dynamic_cast<const Pattern*>(&shape)) {
        text += "\n inner";
        for (const Shape2D* inner : pattern->GetInternalShapes())
            text += " " + GarmentUndoId(inner);
        text += "\n dummies";
        for (const auto* dummy : pattern->GetDummyShapes())
            text += " " + GarmentUndoId(dummy);
        text += "\n cloth " + GarmentUndoId(pattern->GetClothController());
    }
    return text + "\n";
}

// The editor's lists and the fixture's shapes and seam.
inline std::string GarmentUndoState(const PatternEditor& editor, const GarmentUndoFixture& garment)
{
    std::string text = "editor children";
    for (const Transformer* child : editor.GetChildren())
        text += " " + GarmentUndoId(child);
    text += "\npatterns";
    for (const Pattern* pattern : editor.GetPatterns())
        text += " " + GarmentUndoId(pattern);
    text += "\nseams";
    for (const SeamLinePair* pair : editor.GetSeamLinePairs())
        text += " " + GarmentUndoId(pair);
    text += "\nsub-layers " + std::to_string(editor.GetSubLayers().size()) + "\n";
    text += GarmentUndoShapeState(*garment.rect) + GarmentUndoShapeState(*garment.curved);
    const SeamLinePair& seam = *garment.seam;
    text += "seam A" + GarmentUndoSpan(seam.m_SideA) + " B" + GarmentUndoSpan(seam.m_SideB);
    text += " line " + std::to_string(seam.IsSeamLineShown()) + " shown " + std::to_string(seam.m_SeamShown);
    text += " stitches";
    for (const SeamLineStitchShape2DPair* pair : seam.m_StitchPairs) {
        char range[64];
        std::snprintf(range, sizeof range, "[%.3f %.3f]", pair->GetRangeStart(), pair->GetRangeEnd());
        text += " " + GarmentUndoId(pair) + range;
    }
    return text + "\n";
}

// A record-law scene on the garment: the edit is given as a function.
class GarmentUndoScene : public RecordLawScene {
public:
    using EditFunction = std::function<UnReFunction*(PatternEditor&, GarmentUndoFixture&)>;
    // What the garment holds before the edit beyond the fixture.
    using SetupFunction = std::function<void(GarmentUndoFixture&)>;

    GarmentUndoScene(PatternEditor& editor, EditFunction edit, const SetupFunction& setup)
        : m_editor(&editor), m_garment(editor), m_edit(std::move(edit))
    {
        if (setup)
            setup(m_garment);
    }

    std::string State() const override { return GarmentUndoState(*m_editor, m_garment); }
    UnReFunction* Edit(PatternEditor& editor) override { return m_edit(editor, m_garment); }

private:
    PatternEditor* m_editor;
    GarmentUndoFixture m_garment;
    EditFunction m_edit;
};

inline RecordLawCase GarmentUndoCase(std::string name, GarmentUndoScene::EditFunction edit,
                                     GarmentUndoScene::SetupFunction setup = {})
{
    return {std::move(name), [edit, setup](PatternEditor& editor) {
                return std::unique_ptr<RecordLawScene>(std::make_unique<GarmentUndoScene>(editor, edit, setup));
            }};
}

// The editor and the garment of one test; the records go first, as when
// the garment is reset, so that none outlives the elements it refers to.
struct GarmentUndoTestScene {
    PatternEditor editor;
    GarmentUndoFixture garment{editor};

    ~GarmentUndoTestScene()
    {
        int first = -1;
        int second = -1;
        editor.RemoveNonAvatarRecords(first, second);
    }
};

// The law on the pattern editor's stack, then the editor torn down while
// the record is applied.
inline void CheckGarmentUndoCases(const std::vector<RecordLawCase>& cases)
{
    for (const RecordLawCase& lawCase : cases) {
        CheckRecordLaw(lawCase);
        CheckRecordTeardown(lawCase);
    }
}

}  // namespace Tandrel::Test
