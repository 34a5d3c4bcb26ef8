#include "PatternEditor/Undo/HierarchyDeposit.h"

#include "Ingredient/Transformer.h"

namespace Tandrel {

HierarchyDeposit::HierarchyDeposit(Transformer* node)
{
    Build(node);
}

HierarchyDeposit::~HierarchyDeposit() = default;

void HierarchyDeposit::Build(Transformer* node)
{
    m_node = node;
    m_selected = node != nullptr && node->IsSelected();
    m_children.clear();
    if (node == nullptr)
        return;
    for (Transformer* child : node->GetChildren())
        m_children.push_back(std::make_unique<HierarchyDeposit>(child));
}

void HierarchyDeposit::Restore() const
{
    if (m_node == nullptr)
        return;
    m_node->GetChildren().clear();
    for (const auto& child : m_children) {
        if (child->m_node != nullptr)
            m_node->AddChild(child->m_node);
        child->Restore();
    }
}

void HierarchyDeposit::RemoveChild(unsigned index)
{
    if (index < m_children.size())
        m_children.erase(m_children.begin() + index);
}

}  // namespace Tandrel
