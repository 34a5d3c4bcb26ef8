#pragma once

#include <memory>
#include <vector>

namespace Tandrel {

class Transformer;

// The child lists of a transformer subtree as they were, so that an undo
// record can put the structure back exactly. It points at live nodes and
// never owns or deletes one; it owns its child deposits.
class HierarchyDeposit {
public:
    explicit HierarchyDeposit(Transformer* node);
    HierarchyDeposit(const HierarchyDeposit&) = delete;
    HierarchyDeposit& operator=(const HierarchyDeposit&) = delete;
    virtual ~HierarchyDeposit();

    // Records the node, its selected state and a deposit per child, in child
    // order; deposits taken before are dropped.
    void Build(Transformer* node);
    // Gives every recorded node its recorded children again, in order, each
    // linked to it as parent and owner. The selected state is not applied.
    // Restoring leaves the deposit unchanged.
    void Restore() const;
    void RemoveChild(unsigned index);

    Transformer* GetNode() const { return m_node; }
    bool WasSelected() const { return m_selected; }
    const std::vector<std::unique_ptr<HierarchyDeposit>>& GetChildren() const { return m_children; }

private:
    Transformer* m_node = nullptr;
    bool m_selected = false;
    std::vector<std::unique_ptr<HierarchyDeposit>> m_children;
};

}  // namespace Tandrel
