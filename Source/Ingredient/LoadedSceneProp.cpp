#include "Ingredient/LoadedSceneProp.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

namespace Tandrel {

LoadedSceneProp::~LoadedSceneProp()
{
    // The document releases its entries before it forgets them; an entry
    // dropped on its own still frees its subtree.
    if (m_root != nullptr) {
        m_root->DeleteAllChildren();
        m_root->DetachFromParent();
        delete m_root;
    }
}

void LoadedSceneProp::Release(Library& library)
{
    if (m_root == nullptr)
        return;
    m_root->DeleteAllChildren();
    m_root->DetachFromParent();
    delete m_root;
    m_root = nullptr;
    library.DeleteUnreferencedElements();
}

}  // namespace Tandrel
