#include "Ingredient/PatternMatMesh.h"

#include "Cloth/ClothController.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library.h"
#include "Ingredient/Shape.h"
#include "Ingredient/glShader.h"
#include "PatternEditor/Pattern.h"

#include <cstdio>

namespace Tandrel {

void PatternMatMesh::Draw(uint32_t pass, uint32_t polygonMode, bool useTextures, glShader* shader)
{
    if (shader != nullptr)
        shader->SetUniformInt("bUseNormal", 0);
    MatMesh::Draw(pass, polygonMode, useTextures, shader);
    if (shader != nullptr) {
        shader->SetUniformInt("bSeamLine", 0);
        shader->SetUniformInt("bUseNormal", 0);
    }
}

void PatternMatMesh::DrawGeometry()
{
    const Pattern* pattern = FindPatternOrReport("geometry draw");
    if (pattern == nullptr || !IsVisible() || GetIndexedMesh() == nullptr)
        return;
    glLoadName(pattern->GetId());
    GetIndexedMesh()->DrawPositions();
}

Pattern* PatternMatMesh::FindPattern() const
{
    const ClothController* cloth = Library::Instance().GetClothController();
    const IndexedMesh* list = GetIndexedMesh();
    if (cloth == nullptr || list == nullptr)
        return nullptr;
    Pattern* pattern = list->GetOwner().GetSourcePattern();
    return pattern != nullptr && cloth->FindPatternIndex(pattern) >= 0 ? pattern : nullptr;
}

Pattern* PatternMatMesh::FindPatternOrReport(const char* operation) const
{
    Pattern* pattern = FindPattern();
    if (pattern == nullptr && Library::Instance().GetClothController() != nullptr)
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
