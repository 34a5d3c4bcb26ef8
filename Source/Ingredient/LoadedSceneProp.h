#pragma once

namespace Tandrel {

class Library;
class Transformer3D;

// One scene prop loaded from a model file (OBJ, COLLADA, STL). The entry
// owns the prop's root node and its subtree.
class LoadedSceneProp {
public:
    LoadedSceneProp() = default;
    LoadedSceneProp(const LoadedSceneProp&) = delete;
    LoadedSceneProp& operator=(const LoadedSceneProp&) = delete;
    // Release on the document that holds the entry, so no subtree is left behind.
    virtual ~LoadedSceneProp();

    Transformer3D* GetRoot() const { return m_root; }
    void SetRoot(Transformer3D* root) { m_root = root; }

    // When there is a root: its subtree is deleted, it leaves its parent and
    // is deleted, and the document is purged of unreferenced elements.
    // Nothing without a root.
    void Release(Library& library);

private:
    Transformer3D* m_root = nullptr;
};

}  // namespace Tandrel
