#pragma once

#include "Ingredient/ElementHandle.h"
#include "Ingredient/ElementVector.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ElementSelectionState.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace Tandrel::Test {

// Runs the purge of unreferenced fabrics the way releasing a fabric does.
inline void PurgeUnreferencedFabrics()
{
    auto* spent = new Fabric(QStringLiteral("Spent"));
    spent->PlusRefer();
    Library::Instance().GetFabricLibrary().push_back(spent);
    Library::Instance().ReleaseFabric(spent);
}

inline std::vector<ElementSelectionState> DocumentSelection()
{
    std::vector<ElementSelectionState> states;
    Library::Instance().CollectSelectionStates(states);
    return states;
}

// Fabrics made for one test in the global Library, each counted once as a
// shape using it would. The document fabric list starts empty and is put
// back afterwards; the fabrics go when the scope ends, unless a purge took
// them already, and the document is left unselected.
class FabricTestScope {
public:
    FabricTestScope()
    {
        Library::Instance().CopyFabricList(m_savedList);
        for (Fabric* fabric : m_savedList)
            m_savedHandles.emplace_back(fabric);
        Library::Instance().ClearFabricList();
    }
    ~FabricTestScope()
    {
        Library& library = Library::Instance();
        for (const ElementHandle& handle : m_handles) {
            auto* fabric = static_cast<Fabric*>(handle.Get());
            if (fabric == nullptr)
                continue;
            fabric->MinusRefer();
            std::erase(library.GetFabricLibrary(), fabric);
            std::erase(library.GetFabricList(), fabric);
            delete fabric;
        }
        // A listed fabric nothing used may have been purged meanwhile (the
        // test's editor clearing its pieces does that): it is not put back.
        std::erase_if(m_savedList, [this](Fabric* fabric) {
            return std::none_of(m_savedHandles.begin(), m_savedHandles.end(), [fabric](const ElementHandle& handle) {
                return handle.Get() == fabric;
            });
        });
        library.SetFabricList(m_savedList);
        m_savedList.SetOwnsElements(false);
        library.DeleteUnreferencedMaterials();
        library.UnselectAll();
    }
    FabricTestScope(const FabricTestScope&) = delete;
    FabricTestScope& operator=(const FabricTestScope&) = delete;

    // A new fabric kept by this scope; listed in the Library when asked.
    Fabric* Make(const char* name, bool listed = true)
    {
        auto* fabric = new Fabric(QString::fromLatin1(name));
        Keep(fabric);
        if (listed) {
            Library::Instance().GetFabricLibrary().push_back(fabric);
            Library::Instance().GetFabricList().push_back(fabric);
        }
        return fabric;
    }
    // A fabric made elsewhere, counted by this scope from now on.
    void Keep(Fabric* fabric)
    {
        fabric->PlusRefer();
        m_handles.emplace_back(fabric);
    }

private:
    ElementVector<Fabric*> m_savedList;
    std::vector<ElementHandle> m_savedHandles;  // null once their fabric is gone
    std::vector<ElementHandle> m_handles;
};

}  // namespace Tandrel::Test
