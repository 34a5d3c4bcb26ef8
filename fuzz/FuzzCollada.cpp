// COLLADA documents: the loader's node hierarchy, geometry, materials,
// skins and animation, and the typed reading of every <source>.
#include "Avatar/SkinController.h"
#include "Avatar/Collada/ColladaDocument.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Avatar/Collada/DomSourceReader.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <cstdlib>
#include <dae.h>
#include <dae/daeDatabase.h>
#include <dom/domCOLLADA.h>

using namespace Tandrel;

namespace {

// Every mesh the load hung on the tree must be drawable as it is.
void RequireUsableMeshes(const Transformer3D& node)
{
    // An attached object that is not a MatShape gives a null shape here, so it aborts just like a
    // MatShape without its Shape.
    for (SceneObject* object : node.GetAttachedObjects()) {
        const auto* matShape = dynamic_cast<const MatShape*>(object);
        const Shape* shape = matShape == nullptr ? nullptr : matShape->GetShape();
        if (shape == nullptr)
            std::abort();
        for (std::size_t i = 0; i < shape->GetMeshCount(); ++i) {
            QString reason;
            if (!shape->GetMesh(i)->CheckIndexes(reason))
                std::abort();
        }
        // A bound material's textures each read an existing coordinate array.
        for (std::size_t i = 0; i < matShape->GetMeshCount(); ++i) {
            const MatMesh* mesh = matShape->GetMeshAt(i);
            const Material* material = mesh->GetMeshMaterial();
            const std::vector<int32_t>& channels = mesh->GetTextureChannels();
            // An empty channel list means there is no texture binding to check, so such a mesh may
            // also have no material.
            if (channels.empty())
                continue;
            // The null test comes first because the size comparison reads the material. There must
            // be exactly one channel per texture in its list.
            if (material == nullptr || channels.size() != material->GetTextureList().size())
                std::abort();
            for (int32_t channel : channels) {
                // Channel 0 passes even when the mesh has no coordinate set. With two sets,
                // channels 0 and 1 pass, while 2 or -1 aborts.
                if (channel < 0 || (channel > 0 && std::size_t(channel) >= mesh->GetIndexedMesh()->GetTexCoordSetCount()))
                    std::abort();
            }
        }
    }
    // A child that is not a Transformer3D is skipped together with everything below it.
    for (Transformer* child : node.GetChildren()) {
        if (const auto* child3D = dynamic_cast<const Transformer3D*>(child))
            RequireUsableMeshes(*child3D);
    }
}

// Every track the load handed over drives a node of the loaded tree, or
// none, and names a matrix entry that exists.
void RequireTracksOnTree(const AnimationController& motion, Transformer3D& root)
{
    // Targets are compared by address with the nodes collected here, so this must run while the
    // tree is still whole.
    std::vector<Transformer*> nodes;
    root.CollectSubtree(nodes);
    for (std::size_t i = 0; i < motion.GetAnimationCount(); ++i) {
        const auto* animation = dynamic_cast<const ArticulatedBodyAnimation*>(motion.GetAnimation(i));
        if (animation == nullptr)
            std::abort();
        for (std::size_t t = 0; t < animation->GetTrackCount(); ++t) {
            const TransformerAnimation& track = animation->GetTrack(t);
            if (track.GetTarget() != nullptr && std::find(nodes.begin(), nodes.end(), track.GetTarget()) == nodes.end())
                std::abort();
            // Row and column are zero-based indexes into a 4 by 4 matrix, so 3 is the last usable
            // value of each.
            if (track.GetRow() < 0 || track.GetRow() > 3 || track.GetColumn() < 0 || track.GetColumn() > 3)
                std::abort();
        }
    }
}

void ReadEverySource(ColladaDocument& document, const QByteArray& text)
{
    if (!document.OpenFromMemory(QStringLiteral("/fuzz/input.dae"), text))
        return;
    daeDatabase* database = document.GetRoot()->getDAE()->getDatabase();
    std::vector<daeElement*> sources = database->typeLookup(ColladaDOM141::domSource::ID());
    for (daeElement* element : sources) {
        const DomSourceReader reader(daeSafeCast<ColladaDOM141::domSource>(element));
        // The declared count is signed and may be negative. It is raised to 0 before the cast,
        // because -1 cast directly would become a huge limit that no read count exceeds. A count
        // of -1 thus allows no reads.
        if (reader.GetReadCount() > static_cast<std::size_t>(std::max(reader.m_count, 0)))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const uint8_t selector = input.TakeByte();
    // An odd first byte sends the text straight from memory to the source reader and ends there.
    // An even one goes through a file and the whole loader.
    if ((selector & 1) != 0) {
        ColladaDocument document;
        ReadEverySource(document, input.Rest());
        return 0;
    }
    const QString path = environment.WriteInput(QStringLiteral("input.dae"), input.Rest());
    auto& controllers = Library::Instance().GetControllers();
    // The library outlives each input, so this count marks where this input's controllers begin,
    // both for the skin check and for the deletion at the end.
    const std::size_t controllersBefore = controllers.size();
    {
        ColladaLoader loader;
        // The tree belongs to this scope and is destroyed before the loader, which was declared
        // earlier.
        std::unique_ptr<Transformer3D> root(loader.Load(path, false, 1.0f, false));
        AnimationController& motion = Library::Instance().GetMotionController();
        if (root != nullptr) {
            // A skin the load could not read moves nothing, and the user is told.
            for (std::size_t i = controllersBefore; i < controllers.size(); ++i) {
                const auto* skin = dynamic_cast<const SkinController*>(controllers[i]);
                // An invalid skin is acceptable as long as the loader reports invalid data; the
                // abort is for one that went unreported.
                if (skin != nullptr && !skin->IsValid() && !loader.HadInvalidData())
                    std::abort();
            }
            RequireUsableMeshes(*root);
            RequireTracksOnTree(motion, *root);
            // The children go after both checks, which walk them. The root itself is deleted when
            // the scope ends.
            root->DeleteAllChildren();
        } else if (motion.GetAnimationCount() != 0) {
            // A refused load hands nothing over.
            std::abort();
        }
        // The motion controller is shared between inputs. Without this, tracks from one input
        // would remain, and the next refused load would abort on a count that is not 0.
        motion.Clear();
    }
    // Removal from the back stops at the earlier size, so controllers that were there before the
    // load stay untouched.
    while (controllers.size() > controllersBefore) {
        delete controllers.back();
        controllers.pop_back();
    }
    // The purges wait until the scope above has closed, since shapes and materials still in use by
    // the tree would not count as unreferenced.
    Library::Instance().GetRenderShapes().DeleteUnreferenced();
    Library::Instance().GetShapes().DeleteUnreferenced();
    Library::Instance().DeleteUnreferencedMaterials();
    return 0;
}
