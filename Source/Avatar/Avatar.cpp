#include "Avatar/Avatar.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Library.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <limits>
#include <set>
#include <type_traits>

namespace Tandrel {

namespace {

// The same element may sit in both of its lists; each is deleted once.
template <typename T>
void DeleteBoth(ElementVector<T*>& first, ElementVector<T*>& second)
{
    std::set<T*> doomed(first.begin(), first.end());
    doomed.insert(second.begin(), second.end());
    doomed.erase(nullptr);
    first.clear();
    second.clear();
    for (T* element : doomed) {
        if constexpr (std::is_base_of_v<Transformer, T>)
            element->DetachFromParent();
        delete element;
    }
}

}  // namespace

Avatar::~Avatar() = default;

void Avatar::Clear()
{
    if (!IsLoaded())
        return;
    Library& library = Library::Instance();
    DeleteBoth(library.GetPans(), library.GetLoadedPans());
    DeleteBoth(library.GetArrangements(), library.GetLoadedArrangements());
    library.ResetPanFileInfo();
    library.ResetArrangementFileInfo();
    m_root = nullptr;
    library.DeleteUnreferencedElements();
}

void Avatar::GetBoundingBoxCenter(vec3& out) const
{
    std::vector<SkinController*> skins;
    if (m_root != nullptr)
        m_root->CollectSkinControllers(skins);
    if (skins.empty()) {
        out = vec3();
        return;
    }
    constexpr float kLargest = std::numeric_limits<float>::max();
    vec3 minimum(kLargest, kLargest, kLargest);
    vec3 maximum(-kLargest, -kLargest, -kLargest);
    for (const SkinController* skin : skins) {
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], skin->GetBoundingBoxMin()[axis]);
            maximum[axis] = std::max(maximum[axis], skin->GetBoundingBoxMax()[axis]);
        }
    }
    out = (minimum + maximum) * 0.5f;
}

void Avatar::CollectNodesByName(std::map<std::string, Transformer*>& out) const
{
    if (m_root != nullptr)
        m_root->CollectByName(out);
}

void Avatar::CollectSelectionStates(std::vector<ElementSelectionState>&) const {}

bool Avatar::SaveMeasuresFile(const QString&)
{
    return false;
}

bool Avatar::LoadMeasuresFile(const QString&, bool)
{
    return false;
}

}  // namespace Tandrel
