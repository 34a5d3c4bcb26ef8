/*
 * Draws and picks the 3D mesh of a cloth piece while leaving the selection state to the piece
 * itself. No piece pointer is kept: each operation looks the piece up again through the mesh's
 * owner and the document's cloth, and does without it when the lookup fails. Drawing also sets
 * shader flags that have to be back to false when it ends.
 */
#include "Ingredient/PatternMatMesh.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Shape.h"
#include "Ingredient/GL/glShader.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <GL/glew.h>

#include <cstdio>

namespace Tandrel {

void PatternMatMesh::Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader)
{
    // Comes before the pass test, so the flag is cleared even when this mesh draws nothing in the
    // pass.
    if (shader != nullptr)
        shader->SetNormalMap(false);
    if (!DrawsIn(pass, useTextures))
        return;
    MatMesh::Draw(pass, polygonMode, useTextures, shader);
    if (shader == nullptr)
        return;
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    // The bands are drawn only for a mesh whose owner is bound to the document's current cloth,
    // since that cloth supplies the edge normal map and the show setting.
    if (pass == 2 && polygonMode != GL_LINE && cloth != nullptr && GetIndexedMesh() != nullptr &&
        GetIndexedMesh()->GetOwner().GetBoundController() == cloth) {
        shader->SetSeamLine(true);
        Pattern* pattern = FindPattern();
        if (pattern != nullptr && cloth->AreSeamLinesShown()) {
            const auto drawBand = [&](Shape2D& shape) {
                shape.DrawSeamLines(shader, GetDrawMode(), cloth->GetEdgeNormalMap(), useTextures, IsHighlighted());
            };
            drawBand(*pattern);
            for (Shape2D* inner : pattern->GetInternalShapes()) {
                // Internal shapes that are not holes get no band.
                if (inner != nullptr && inner->IsHole())
                    drawBand(*inner);
            }
        }
        // Reset outside the inner test, so the flag does not stay on for the next mesh when there
        // was no band to draw.
        shader->SetSeamLine(false);
    }
    shader->SetNormalMap(false);
}

void PatternMatMesh::Pick3D(const vec3& point, const vec3& direction, bool select)
{
    Pattern* pattern = FindPattern();
    if (pattern == nullptr || Library::Instance().IsInteractionMode13To16())
        return;
    // With select false, a selected piece under a held toggle is left as it is. Both cases return
    // before the ray test, so no new hit is reported.
    if (IsSelectionToggleHeld() && pattern->IsSelected()) {
        if (select)
            Unselect();
        return;
    }
    if (select)
        Select();
    // The ray test comes first because ReportPick passes on its result. With select false these
    // two steps still run, and the selection stays unchanged.
    PickRay(point, direction);
    ReportPick();
}

void PatternMatMesh::DrawGeometry()
{
    const Pattern* pattern = FindPatternOrReport("geometry draw");
    if (pattern == nullptr || !IsVisible() || GetIndexedMesh() == nullptr)
        return;
    // OpenGL ignores this outside selection mode. In selection mode the name stack must already
    // hold an entry, because glLoadName replaces the top one.
    glLoadName(pattern->GetId());
    GetIndexedMesh()->DrawPositions();
}

Pattern* PatternMatMesh::FindPattern() const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    const IndexedMesh* list = GetIndexedMesh();
    if (cloth == nullptr || list == nullptr)
        return nullptr;
    Pattern* pattern = list->GetOwner().GetSourcePattern();
    // Membership is tested on every call, so a piece taken out of the cloth stops being found at
    // once.
    return pattern != nullptr && cloth->FindPatternIndex(pattern) >= 0 ? pattern : nullptr;
}

Pattern* PatternMatMesh::FindPatternOrReport(const char* operation) const
{
    Pattern* pattern = FindPattern();
    // Having no cloth at all is an ordinary state and stays silent.
    if (pattern == nullptr && Library::Instance().GetGarmentCloth() != nullptr)
        std::fprintf(stderr, "render mesh %u: %s skipped, its pattern is no longer in the cloth\n", GetId(), operation);
    return pattern;
}

bool PatternMatMesh::IsSelected() const
{
    const Pattern* pattern = FindPatternOrReport("selection query");
    return pattern != nullptr && pattern->IsSelected();
}

void PatternMatMesh::Select()
{
    Pattern* pattern = FindPatternOrReport("select");
    if (pattern != nullptr && !pattern->IsSelected())
        pattern->Select();
}

void PatternMatMesh::Unselect()
{
    Pattern* pattern = FindPatternOrReport("unselect");
    if (pattern != nullptr && pattern->IsSelected())
        pattern->Unselect();
    // Runs even when the piece was not found, so no old hit outlives the unselect.
    ClearPick();
}

void PatternMatMesh::CollectSelected(std::vector<Element*>& out)
{
    if (Pattern* pattern = FindPatternOrReport("collecting the selection"))
        pattern->CollectSelected(out);
}

void PatternMatMesh::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    if (Pattern* pattern = FindPatternOrReport("collecting the selection"))
        pattern->CollectSelectionStates(out);
}

}  // namespace Tandrel
