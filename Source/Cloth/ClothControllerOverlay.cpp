// What the controller draws over the cloth's render shapes every frame.
#include "Cloth/ClothController.h"

#include "Common/InterfaceColors.h"
#include "Ingredient/Library/InteractionMode.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/GL/glShader.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <GL/glew.h>

#include <QGuiApplication>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// Draws the marks on top of the cloth: maps, seam lines and springs, contact points, pins,
// outlines, names and the vertex selection. DrawSimulation is the entry point; it sets a common
// OpenGL state, calls the other methods in a fixed order and restores the state at the end.
// Depth-tested marks come first, and the depth test is then switched off for those that should
// show through the cloth. Methods that read the solver's arrays wait for a running step, while the
// others work from the patterns' own points.
constexpr int32_t kConstraintSliding = 1;
// Tested as a bit, whereas the sliding value is compared as a whole; see DrawContactPoints.
constexpr int32_t kConstraintSticking = 4;

void Vertex(const vec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}

// The pattern's 3D point of the mesh vertex; false when it has none.
bool PatternPoint(const Pattern* pattern, int32_t vertex, vec3& out)
{
    if (pattern == nullptr || vertex < 0 || static_cast<size_t>(vertex) >= pattern->GetPositions3D().size())
        return false;
    out = pattern->GetPositions3D()[static_cast<size_t>(vertex)];
    return true;
}

// Every pin of the pattern: its own, then those of its outline lines.
template <class Visit>
void ForEachPatternPin(const Pattern& pattern, Visit&& visit)
{
    for (const Pin* pin : pattern.GetPins()) {
        if (pin != nullptr)
            visit(*pin);
    }
    for (const Line* line : pattern.GetLines()) {
        for (const Pin* pin : line->m_PinList) {
            if (pin != nullptr)
                visit(*pin);
        }
    }
}

// A pattern without a render shape counts as hidden.
bool IsShown(const Pattern& pattern)
{
    const MatShape* shape = pattern.GetRenderShape();
    return shape != nullptr && shape->IsVisible();
}

}  // namespace

// The triangle index is local to the pattern. The weights belong to its second and third corners,
// and the first corner gets what remains of 1.
void ClothController::SetPickedSurface(int32_t pattern, int32_t triangle, float u, float v)
{
    m_pickedTriangle = {pattern, triangle};
    m_pickWeights[0] = u;
    m_pickWeights[1] = v;
}

// The pick is stored as indices and weights, not as a point, so the result follows the cloth as it
// moves. A pick that no longer fits the pattern's mesh gives false and the zero vector.
bool ClothController::GetPickedSurfacePosition(vec3& out) const
{
    out = vec3(0.0f, 0.0f, 0.0f);
    const Pattern* pattern = PatternAt(m_pickedTriangle.first);
    if (pattern == nullptr || m_pickedTriangle.second < 0)
        return false;
    const std::vector<uint32_t>& corners = pattern->GetTriangleIndices();
    const std::vector<vec3>& points = pattern->GetPositions3D();
    const size_t t = static_cast<size_t>(m_pickedTriangle.second);
    if (3 * t + 2 >= corners.size() || corners[3 * t] >= points.size() || corners[3 * t + 1] >= points.size() ||
        corners[3 * t + 2] >= points.size())
        return false;
    const float u = m_pickWeights[0];
    const float v = m_pickWeights[1];
    // With u = 0.25 and v = 0.5 the first corner weighs 0.25, so the point stays in the triangle's
    // plane.
    out = points[corners[3 * t]] * (1.0f - u - v) + points[corners[3 * t + 1]] * u + points[corners[3 * t + 2]] * v;
    return true;
}

// The order of the tests sets the priority: frozen, inactive, attached, selected, then the normal
// colour. A selected pin on a frozen pattern therefore shows the frozen colour. The marker colour
// is for the cells around the vertex, the point colour for the dot on it.
ClothController::PinColours ClothController::GetPinColours(const Pattern& pattern, const Pin& pin)
{
    const auto make = [](const float rgb[3], float markerAlpha, float pointAlpha) {
        return PinColours{{rgb[0], rgb[1], rgb[2], markerAlpha}, {rgb[0], rgb[1], rgb[2], pointAlpha}};
    };
    constexpr float kFrozen[3] = {0.58f, 0.59f, 0.91f};
    constexpr float kSelected[3] = {0.94f, 0.61f, 0.25f};
    if (pattern.IsFrozen())
        return make(kFrozen, 0.5f, 1.0f);
    if (!pattern.IsActive())
        return PinColours{{0.0f, 0.0f, 0.8f, 0.2f}, {0.58f, 0.59f, 0.91f, 0.6f}};
    if (pin.m_Attached)
        return make(AttachedPinColor, 0.5f, 1.0f);
    if (pin.IsSelected())
        return make(kSelected, 0.5f, 1.0f);
    return make(PinColor, 0.5f, 1.0f);
}

// A hidden or absent render transformer suppresses every overlay. A nonzero mode adds the cartoon
// outlines, and a nonzero flag leaves out the seam strips.
void ClothController::DrawSimulation(int mode, const mat4& matrix, int flag)
{
    if (m_renderTransformer == nullptr || !m_renderTransformer->IsVisible())
        return;
    const int32_t display = GetDisplayMode();
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    // Maps need filled triangles. In the other modes polygons are drawn as lines, so methods that
    // fill set the polygon mode themselves.
    glPolygonMode(GL_FRONT_AND_BACK, IsMapMode(display) ? GL_FILL : GL_LINE);
    // The overlays lie on the cloth itself; with less-or-equal, fragments at exactly the cloth's
    // depth still pass.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Counting down leaves texture unit 0 active, which is what code that never selects a unit
    // expects.
    for (GLint unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_LIGHTING);
    if (IsMapMode(display))
        DrawMaps();
    if (flag == 0)
        DrawSeamLineStrips();
    glPointSize(4.0f);
    if (m_showSeamSprings)
        DrawSeamSprings();
    glLineWidth(4.0f);
    if (m_showContactPoints && IsClothBuilt())
        DrawContactPoints();
    if (m_showFixedPoints)
        DrawPins(m_patterns);
    if (mode != 0 && IsClothBuilt())
        DrawCartoonOutlines(matrix);
    const int32_t tool = Library::Instance().GetToolKind3D();
    DrawPatternOutlines(tool == kInteractionEditPatterns, IsSewingInteraction(tool));
    const bool sewing = Library::Instance().FindPatternEditor() != nullptr && IsSewingInteraction(tool);
    if (sewing)
        DrawShownSeamLines(1);
    // From here on marks are drawn regardless of depth, so seam lines being edited and pattern
    // names stay visible behind the cloth. The selection overlay turns the test on again for
    // itself.
    glDisable(GL_DEPTH_TEST);
    // Holding Shift selects drawing mode 2 for the editor's seam lines in place of mode 1.
    if (sewing && tool != kInteractionEditSeamLines)
        DrawEditorSeamLines((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0 ? 2 : 1);
    if (m_showPatternNames) {
        for (const Pattern* pattern : m_patterns) {
            if (pattern != nullptr)
                pattern->DrawName3D();
        }
    }
    // Spares the shader and state changes of the selection overlay when no pattern has a selected
    // vertex.
    const bool anySelected = std::any_of(m_patterns.begin(), m_patterns.end(), [](Pattern* pattern) {
        return pattern != nullptr && !pattern->GetSelected3DVertices().empty();
    });
    if (anySelected)
        DrawVertexSelectionOverlay();
    glPopAttrib();
}

void ClothController::DrawMaps() const
{
    // The overlays that read the solver's own arrays wait for a step the
    // worker runs beside the paint.
    WaitForSolverStep();
    const std::span<const vec3> positions = GetPositions();
    // There must be exactly one value per vertex. After a rebuild with another vertex count the
    // map is left out until the values are computed again, which also keeps the lookups below in
    // range.
    if (!IsClothBuilt() || m_mapValues.size() != positions.size())
        return;
    const Library& library = Library::Instance();
    const MapDisplaySettings& settings = const_cast<Library&>(library).GetMapDisplaySettings();
    const int32_t kind = settings.m_mapKind;
    const std::span<const uint32_t> corners = GetTriangleIndices();
    const auto triangleVertex = [&](size_t t, size_t k) { return positions[corners[3 * t + k]]; };
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the filled map towards the viewer so that it does not flicker against the cloth
    // surface at the same depth.
    glPolygonOffset(-1.0f, -3.0f);
    // The pick holds a pattern and a triangle within it, while values and normals are indexed by
    // solver triangle, so the pair is translated through the pattern list's map. -1 means nothing
    // usable is picked.
    const int32_t solverTriangle =
        m_pickedTriangle.first >= 0 && m_pickedTriangle.second >= 0
            ? m_patterns.GetSolverTriangleIndex(PatternList::MakeSolverKey(static_cast<uint32_t>(m_pickedTriangle.second),
                                                                           static_cast<uint32_t>(m_pickedTriangle.first)))
            : -1;
    vec3 picked;
    const std::span<const vec3> faceNormals = GetFaceNormals();
    if (solverTriangle >= 0 && GetPickedSurfacePosition(picked) && static_cast<size_t>(solverTriangle) < faceNormals.size()) {
        // The label floats 50 units off the surface along the face normal, so that the cloth does
        // not cover it.
        const vec3 at = picked + faceNormals[static_cast<size_t>(solverTriangle)] * 50.0f;
        glColor3f(0.0f, 0.0f, 0.0f);
        if (const Text* text = library.GetText12())
            text->DrawAt3D(at.x, at.y, at.z,
                           MapLabel(kind, GetTriangleMapValue(static_cast<uint32_t>(solverTriangle))).toUtf8().constData());
    }
    if (kind == 2) {
        // Yellow for the lower threshold and red for the higher. The lists are drawn in that
        // order, and with equal depth passing, red replaces yellow where a triangle is in both.
        const float colours[2][3] = {{1.0f, 0.894118f, 0.0f}, {0.996078f, 0.066667f, 0.0f}};
        const auto drawRegion = [&](const std::set<uint32_t>& region) {
            glBegin(GL_TRIANGLES);
            for (const uint32_t t : region) {
                if (3 * size_t{t} + 2 >= corners.size())
                    continue;
                for (size_t k = 0; k < 3; ++k)
                    Vertex(triangleVertex(t, k));
            }
            glEnd();
        };
        for (size_t list = 0; list < 2; ++list) {
            glColor3fv(colours[list]);
            for (const std::set<uint32_t>& region : m_fitRegions[list])
                drawRegion(region);
        }
        // Of the list being shown, m_mapSpots holds the index of the region to highlight. Both are
        // -1 after UpdateMapDisplay, which means no highlight.
        if (m_shownRegionList == 0 || m_shownRegionList == 1) {
            const int32_t shown = m_mapSpots[m_shownRegionList];
            const auto& regions = m_fitRegions[m_shownRegionList];
            if (shown >= 0 && static_cast<size_t>(shown) < regions.size()) {
                // The polygon bit also covers the offset values and their switches, so the pop
                // brings back fill mode and the weaker offset for whatever follows.
                glPushAttrib(GL_POLYGON_BIT | GL_CURRENT_BIT);
                glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                glEnable(GL_POLYGON_OFFSET_LINE);
                // A stronger offset than that of the fill lifts the green wireframe above the
                // region it marks.
                glPolygonOffset(-2.0f, -3.0f);
                glColor3f(0.541176f, 0.909804f, 0.0f);
                drawRegion(regions[static_cast<size_t>(shown)]);
                glPopAttrib();
            }
        }
    } else {
        const float minimum = kind == 0 ? settings.m_mapStressMin : settings.m_mapStrainMin;
        const float maximum = kind == 0 ? settings.m_mapStressMax : settings.m_mapStrainMax;
        glBegin(GL_TRIANGLES);
        for (const auto& [key, t] : m_patterns.GetSolverTriangleMap()) {
            // The low 32 bits of a solver key are the pattern index. It is needed here because
            // hidden patterns still have triangles in the solver and must be left out.
            const Pattern* pattern = PatternAt(static_cast<int32_t>(key & 0xffffffffu));
            if (pattern == nullptr || !IsShown(*pattern) || t < 0 || 3 * static_cast<size_t>(t) + 2 >= corners.size())
                continue;
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t v = corners[3 * static_cast<size_t>(t) + k];
                // Colours are set per vertex, so OpenGL blends them across the triangle when
                // smooth shading is on.
                const vec3 colour = MapColour(m_mapValues[v], minimum, maximum);
                glColor3f(colour.x, colour.y, colour.z);
                Vertex(positions[v]);
            }
        }
        glEnd();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ClothController::DrawSeamLineStrips() const
{
    if (!m_showSeamLines)
        return;
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair != nullptr)
            pair->DrawSeamStrip(m_textures[0]);
    }
}

void ClothController::DrawPatternOutlines(bool editingPatterns, bool sewing) const
{
    for (const Pattern* pattern : m_patterns) {
        const MatShape* renderShape = pattern != nullptr ? pattern->GetRenderShape() : nullptr;
        // The outlines are drawn from the render shape's positions, so a pattern without that
        // shape has nothing to follow and is skipped.
        if (renderShape == nullptr || renderShape->GetShape() == nullptr)
            continue;
        pattern->DrawOutlines3D(renderShape->GetShape()->GetPositions(), editingPatterns ? 1 : 0, sewing);
    }
}

// Draws the controller's own pairs, honouring each pair's visibility and passing on whether it is
// active. DrawEditorSeamLines draws the pattern editor's pairs instead and treats them all as
// active.
void ClothController::DrawShownSeamLines(int32_t mode) const
{
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr || !pair->IsSeamLineShown())
            continue;
        pair->m_SideA.Draw3D(mode, pair->IsActive());
        pair->m_SideB.Draw3D(mode, pair->IsActive());
    }
}

void ClothController::DrawEditorSeamLines(int32_t mode) const
{
    const PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return;
    for (const SeamLinePair* pair : editor->GetSeamLinePairs()) {
        if (pair == nullptr)
            continue;
        pair->m_SideA.Draw3D(mode, true);
        pair->m_SideB.Draw3D(mode, true);
    }
    // While the second side of a new seam is being placed, dashed lines join
    // the ends of its two sides on the cloth.
    if (const SeamLinePair* building = editor->GetTempSeamLinePair(); building != nullptr && editor->GetSewingStep() == 1)
        building->DrawConnectionLines3D(mode);
}

// Has two sources. While the pair lists are current, lines join matching mesh points of the two
// sides, using the patterns' points, so no built cloth is needed. Otherwise the solver's seam
// springs are drawn, which needs a built cloth and a finished step.
void ClothController::DrawSeamSprings() const
{
    // The width has to be set here, because OpenGL does not accept a line width change between
    // glBegin and glEnd. Colours may change inside the block.
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    if (m_seamLinePairs.m_PairsCurrent) {
        const bool ownColour = Library::Instance().IsSewingThreadSeamLineColor();
        for (const SeamLinePair* pair : m_seamLinePairs) {
            if (pair == nullptr || !pair->IsSeamLineShown())
                continue;
            const std::vector<int32_t>& one = pair->m_SideA.m_MeshPointIndices;
            const std::vector<int32_t>& two = pair->m_SideB.m_MeshPointIndices;
            // Lists of unequal length come from a damaged file: that pair is
            // left out rather than ending the program.
            if (one.size() != two.size())
                continue;
            if (!pair->IsActive())
                glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
            else if (ownColour) {
                const vec3 colour = pair->m_SideA.GetDrawColor(1, true);
                glColor4f(colour.x, colour.y, colour.z, 1.0f);
            }
            else
                glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            const Pattern* first = pair->m_SideA.GetPattern();
            const Pattern* second = pair->m_SideB.GetPattern();
            for (size_t k = 0; k < one.size(); ++k) {
                vec3 a;
                vec3 b;
                // Both ends must exist before either is sent. GL_LINES pairs vertices strictly in
                // order, so a lone end would shift every line after it.
                if (PatternPoint(first, one[k], a) && PatternPoint(second, two[k], b)) {
                    Vertex(a);
                    Vertex(b);
                }
            }
        }
    } else if (IsClothBuilt()) {
        WaitForSolverStep();
        const std::span<const vec3> positions = GetPositions();
        glColor3f(1.0f, 0.0f, 0.0f);
        for (const DeforTandrelSpring& spring : GetSprings()) {
            // Only the two seam spring types are wanted; the solver's other springs are passed
            // over.
            if ((spring.m_Type != DeforTandrelSpring::kSeamFirst && spring.m_Type != DeforTandrelSpring::kSeamSecond) ||
                spring.m_VertexA >= positions.size() || spring.m_VertexB >= positions.size())
                continue;
            Vertex(positions[spring.m_VertexA]);
            Vertex(positions[spring.m_VertexB]);
        }
    }
    glEnd();
}

// Marks sticking vertices blue and sliding ones red. A kind of 4 or 5 gives blue, as the sticking
// bit is tested first; 1 gives red; 2 and 3 draw nothing.
void ClothController::DrawContactPoints() const
{
    WaitForSolverStep();
    const std::span<const vec3> positions = GetPositions();
    const std::span<const int32_t> kinds = GetConstraintKinds();
    glPushAttrib(GL_POINT_BIT | GL_CURRENT_BIT);
    glPointSize(6.0f);
    glBegin(GL_POINTS);
    for (size_t v = 0; v < positions.size() && v < kinds.size(); ++v) {
        if ((kinds[v] & kConstraintSticking) != 0)
            glColor3f(0.0f, 0.0f, 1.0f);
        else if (kinds[v] == kConstraintSliding)
            glColor3f(1.0f, 0.0f, 0.0f);
        else
            continue;
        Vertex(positions[v]);
    }
    glEnd();
    glPopAttrib();
}

// Works in two passes: first the cells around each pinned vertex in the marker colour, then a dot
// on the vertex in the point colour. Pins without a valid mesh vertex and patterns that are not
// shown are left out of both.
void ClothController::DrawPins(const PatternList& patterns) const
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_FOG_BIT);
    // The caller may have left the polygon mode at lines, and the cells have to be filled.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShader* shader = Library::Instance().GetOverlayShader();
    if (shader != nullptr) {
        shader->BindForMarks(0.6f);
    } else {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Without the overlay shader, a polygon offset keeps the cells in front of the cloth.
        glPolygonOffset(-1.0f, -3.0f);
    }
    glPointSize(5.0f);
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    // Names only while picking; outside a name stack they are a GL error.
    GLint names = 0;
    glGetIntegerv(GL_NAME_STACK_DEPTH, &names);
    for (const Pattern* pattern : patterns) {
        if (pattern == nullptr || !IsShown(*pattern))
            continue;
        // A pick names every pin's cells; a paint draws the cells of one
        // colour in one batch, as hundreds of pins are drawn every frame.
        std::vector<std::pair<PinColours, std::set<uint32_t>>> batches;
        ForEachPatternPin(*pattern, [&](const Pin& pin) {
            if (pin.m_VertexIndex < 0 || static_cast<uint32_t>(pin.m_VertexIndex) >= pattern->GetMeshVertexCount())
                return;
            const auto vertex = static_cast<uint32_t>(pin.m_VertexIndex);
            const PinColours colours = GetPinColours(*pattern, pin);
            if (names > 0) {
                // Each pin needs its own name before its cells are drawn, so pins cannot be
                // batched while picking.
                glLoadName(pin.GetId());
                glColor4fv(colours.marker);
                pattern->DrawVertexCellsOnCloth({vertex});
                return;
            }
            // Only the marker colour is compared, since the cells use nothing else. The set keeps
            // two pins on one vertex from drawing its cells twice.
            const auto same = std::find_if(batches.begin(), batches.end(), [&](const auto& batch) {
                return std::equal(std::begin(colours.marker), std::end(colours.marker), std::begin(batch.first.marker));
            });
            if (same != batches.end())
                same->second.insert(vertex);
            else
                batches.push_back({colours, {vertex}});
        });
        for (const auto& [colours, vertices] : batches) {
            glColor4fv(colours.marker);
            pattern->DrawVertexCellsOnCloth(vertices);
        }
    }
    glBegin(GL_POINTS);
    for (const Pattern* pattern : patterns) {
        if (pattern == nullptr || !IsShown(*pattern))
            continue;
        const std::span<const vec3> front = pattern->GetCurrentVertexPositions(false);
        // Only the thick display mode has a separate back surface to put dots on. Otherwise the
        // span is empty, and the size check below skips the back dot.
        const std::span<const vec3> back =
            GetDisplayMode() == kModeThick ? pattern->GetCurrentVertexPositions(true) : std::span<const vec3>();
        ForEachPatternPin(*pattern, [&](const Pin& pin) {
            const auto v = static_cast<size_t>(pin.m_VertexIndex);
            if (pin.m_VertexIndex < 0 || v >= pattern->GetMeshVertexCount())
                return;
            glColor4fv(GetPinColours(*pattern, pin).point);
            if (v < front.size())
                Vertex(front[v]);
            if (v < back.size())
                Vertex(back[v]);
        });
    }
    glEnd();
    // The position offset is reset while the shader is still bound, so that it does not carry over
    // to the next use of the shared shader.
    if (shader != nullptr) {
        shader->SetPositionOffset(0.0f);
        shader->Unbind();
    }
    glPopAttrib();
}

// Set up like the cells in DrawPins, with the shader or else a polygon offset. It turns the depth
// test on because DrawSimulation has switched it off by now, and its own push and pop keep that
// local.
void ClothController::DrawVertexSelectionOverlay() const
{
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT | GL_FOG_BIT);
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glShader* shader = Library::Instance().GetOverlayShader();
    if (shader != nullptr) {
        shader->BindForMarks(0.6f);
    } else {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -3.0f);
    }
    glColor4f(0.0f, 0.8f, 0.0f, 0.6f);
    for (const Pattern* pattern : m_patterns) {
        if (pattern != nullptr && IsShown(*pattern))
            pattern->DrawSelectedVerticesOnCloth();
    }
    if (shader != nullptr) {
        shader->SetPositionOffset(0.0f);
        shader->Unbind();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPopAttrib();
}

// Draws silhouette and border edges from the solver mesh, then internal shapes and both sides of
// every seam as line strips from the patterns' points.
void ClothController::DrawCartoonOutlines(const mat4& camera) const
{
    WaitForSolverStep();
    const std::span<const vec3> positions = GetPositions();
    const std::span<const vec3> faceNormals = GetFaceNormals();
    glLineWidth(3.0f);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    for (const BendingWing& wing : GetHinges()) {
        if (wing.m_Triangle1 >= faceNormals.size() || wing.m_Triangle2 >= faceNormals.size() ||
            wing.m_Hinge1 >= positions.size() || wing.m_Hinge2 >= positions.size())
            continue;
        // Only the normals' directions in camera space matter here, to tell which way each face is
        // turned along the view axis.
        const vec3 a = camera.TransformDirection(faceNormals[wing.m_Triangle1]);
        const vec3 b = camera.TransformDirection(faceNormals[wing.m_Triangle2]);
        // Opposite signs mean one face is turned towards the viewer and the other away, so the
        // hinge lies on the silhouette: 0.3 and -0.2 give -0.06 and a line. A face exactly edge-on
        // gives 0 and draws none.
        if (a.z * b.z < 0.0f) {
            Vertex(positions[wing.m_Hinge1]);
            Vertex(positions[wing.m_Hinge2]);
        }
    }
    for (const InteractiveEdge& edge : GetEdgeRecords()) {
        // An edge with a single triangle is a border of the mesh and is drawn whatever the view.
        if (edge.m_AdjacentTriangles.size() == 1 && edge.m_VertexA < positions.size() &&
            edge.m_VertexB < positions.size()) {
            Vertex(positions[edge.m_VertexA]);
            Vertex(positions[edge.m_VertexB]);
        }
    }
    glEnd();
    // Opens its own glBegin block, so the block above has to be closed before it is called.
    // Vertices without a 3D point are dropped, and the strip joins their neighbours.
    const auto strip = [](const Pattern* pattern, const std::vector<uint32_t>& vertices) {
        glBegin(GL_LINE_STRIP);
        for (const uint32_t v : vertices) {
            vec3 p;
            if (PatternPoint(pattern, static_cast<int32_t>(v), p))
                Vertex(p);
        }
        glEnd();
    };
    for (const Pattern* pattern : m_patterns) {
        if (pattern == nullptr)
            continue;
        for (const Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape == nullptr)
                continue;
            // The vertices of the shape's lines are put into one list, so that the shape is drawn
            // as a single connected strip without gaps between its lines.
            std::vector<uint32_t> vertices;
            for (const Line* line : shape->GetLines())
                vertices.insert(vertices.end(), line->m_MeshVertexIndices.begin(), line->m_MeshVertexIndices.end());
            strip(pattern, vertices);
        }
    }
    for (const SeamLinePair* pair : m_seamLinePairs) {
        if (pair == nullptr)
            continue;
        // Seam sides hold signed indices. A negative one becomes a huge unsigned number here,
        // turns negative again in the strip's cast and is then rejected by PatternPoint.
        const auto toUnsigned = [](const std::vector<int32_t>& list) {
            return std::vector<uint32_t>(list.begin(), list.end());
        };
        if (const Pattern* one = pair->m_SideA.GetPattern())
            strip(one, toUnsigned(pair->m_SideA.m_MeshPointIndices));
        if (const Pattern* two = pair->m_SideB.GetPattern())
            strip(two, toUnsigned(pair->m_SideB.m_MeshPointIndices));
    }
}

}  // namespace Tandrel
