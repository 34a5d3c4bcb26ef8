// Taking back what a failed COLLADA load registered in the Library.
#include "Avatar/Collada/ColladaLoader.h"

#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Controller.h"
#include "Ingredient/Image.h"
#include "Ingredient/ImageLibrary.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"

#include <vector>

namespace Tandrel {

namespace {

// Takes the entries past the mark out of the list without deleting them.
template <typename List>
std::vector<typename List::value_type> TakeEntriesAfter(List& list, std::size_t mark)
{
    std::vector<typename List::value_type> taken;
    if (list.size() > mark) {
        taken.assign(list.begin() + static_cast<std::ptrdiff_t>(mark), list.end());
        list.resize(mark);
    }
    return taken;
}

// Deletes the taken entries nothing counts any more; one still in use goes
// back into its list, so it stays registered as long as it lives.
template <typename List>
void DeleteTaken(List& list, const std::vector<typename List::value_type>& taken)
{
    for (auto* element : taken) {
        if (element == nullptr)
            continue;
        if (element->GetReferCount() == 0)
            delete element;
        else
            list.push_back(element);
    }
}

}  // namespace

void ColladaLoader::MarkLibraryLists()
{
    Library& library = Library::Instance();
    m_listMarks.renderShapes = library.GetRenderShapes().size();
    m_listMarks.shapes = library.GetShapes().size();
    m_listMarks.materials = library.GetMaterials().size();
    m_listMarks.textures = library.GetTextures().size();
    m_listMarks.images = library.GetImages().size();
    m_listMarks.controllers = library.GetControllers().size();
}

void ColladaLoader::UnregisterLoad()
{
    Library& library = Library::Instance();
    const auto renderShapes = TakeEntriesAfter(library.GetRenderShapes(), m_listMarks.renderShapes);
    const auto controllers = TakeEntriesAfter(library.GetControllers(), m_listMarks.controllers);
    const auto shapes = TakeEntriesAfter(library.GetShapes(), m_listMarks.shapes);
    const auto materials = TakeEntriesAfter(library.GetMaterials(), m_listMarks.materials);
    const auto textures = TakeEntriesAfter(library.GetTextures(), m_listMarks.textures);
    const auto images = TakeEntriesAfter(library.GetImages(), m_listMarks.images);
    m_animation.reset();

    // The nodes give up their counts on the render shapes and controllers,
    // which give up theirs on shapes and materials, those on textures, and
    // textures on pictures.
    if (m_root != nullptr) {
        m_root->DeleteAllChildren();
        delete m_root;
        m_root = nullptr;
    }
    DeleteTaken(library.GetRenderShapes(), renderShapes);
    DeleteTaken(library.GetControllers(), controllers);
    DeleteTaken(library.GetShapes(), shapes);
    DeleteTaken(library.GetMaterials(), materials);
    DeleteTaken(library.GetTextures(), textures);
    DeleteTaken(library.GetImages(), images);
}

}  // namespace Tandrel
