#include "Ingredient/PrintOverlayMatMesh.h"

#include "Cloth/ClothController.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library.h"
#include "Ingredient/Shape.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/PrintTexture.h"

#include <GL/glew.h>

namespace Tandrel {

PrintTexture* PrintOverlayMatMesh::FindPrintTexture() const
{
    const ClothController* cloth = Library::Instance().GetClothController();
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
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    GetIndexedMesh()->DrawPositions();
    glPopAttrib();
}

}  // namespace Tandrel
