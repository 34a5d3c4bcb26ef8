#include "Ingredient/PrintOverlayMatMesh.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Shape.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <GL/glew.h>

namespace Tandrel {

namespace {

// Share of the depth range the pick drawing of a print moves toward the
// viewer: some sixteen float steps near the far end of the range.
constexpr double kSelectionDepthNudge = 1.0 / (1 << 20);

}  // namespace

PrintTexture* PrintOverlayMatMesh::FindPrintTexture() const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    const IndexedMesh* list = GetIndexedMesh();
    if (cloth == nullptr || list == nullptr)
        return nullptr;
    PrintTexture* print = list->GetOwner().GetSourcePrintTexture();
    if (print == nullptr)
        return nullptr;
    const auto* pattern = dynamic_cast<const Pattern*>(print->GetParent());
    return pattern != nullptr && cloth->FindPatternIndex(pattern) >= 0 ? print : nullptr;
}

bool PrintOverlayMatMesh::IsSelected() const
{
    const PrintTexture* print = FindPrintTexture();
    return print != nullptr && print->IsSelected();
}

void PrintOverlayMatMesh::Select()
{
    if (PrintTexture* print = FindPrintTexture(); print != nullptr && !print->IsSelected())
        print->Select();
    Element::Select();
}

void PrintOverlayMatMesh::Unselect()
{
    if (PrintTexture* print = FindPrintTexture(); print != nullptr && print->IsSelected())
        print->Unselect();
    Element::Unselect();
    ClearPick();
}

void PrintOverlayMatMesh::CollectSelected(std::vector<Element*>& out)
{
    if (PrintTexture* print = FindPrintTexture())
        print->CollectSelected(out);
}

void PrintOverlayMatMesh::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    if (PrintTexture* print = FindPrintTexture())
        print->CollectSelectionStates(out);
}

void PrintOverlayMatMesh::DrawGeometry()
{
    if (!IsVisible() || GetIndexedMesh() == nullptr)
        return;
    glLoadName(GetId());
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    if (renderMode == GL_SELECT) {
        // Selection hit depths take no polygon offset, so the print would tie
        // with the cloth under it, which is drawn first and wins the tie. A
        // hair nearer in depth (about 0.1 mm a metre away) puts it in front,
        // as it is shown.
        GLdouble range[2] = {0.0, 1.0};
        glGetDoublev(GL_DEPTH_RANGE, range);
        glDepthRange(range[0], range[0] + (range[1] - range[0]) * (1.0 - kSelectionDepthNudge));
    }
    GetIndexedMesh()->DrawPositions();
    glPopAttrib();
}

}  // namespace Tandrel
