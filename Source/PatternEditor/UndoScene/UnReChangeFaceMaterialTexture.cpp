/*
 * Records a texture change that has already been made in the slots, then carries out its
 * consequences: the constructor stores sizes and placements, resizes faces no pattern shows, fits
 * the shapes and refreshes the fabrics. Undo and redo pick their textures by direction, but sizes
 * and placements are exchanged with the stored ones, so the two calls must alternate. Target
 * materials get textures put back; matching materials only have their sizes and placements
 * handled.
 */
#include "PatternEditor/UndoScene/UnReChangeFaceMaterialTexture.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <utility>

namespace Tandrel {

namespace {

// A missing pattern or a pattern without fabric counts as not showing the face. The material is
// compared by address, so an equal copy does not match.
bool PatternShowsFace(const Pattern* pattern, const FaceMaterial* material, uint32_t faceSide)
{
    const Fabric* fabric = pattern != nullptr ? pattern->GetFabric() : nullptr;
    return fabric != nullptr && fabric->GetFaceMaterialOrNull(faceSide) == material;
}

// Whether a pattern of the editor or of the cloth shows the face material on
// that side.
bool IsFaceShown(const FaceMaterial* material, uint32_t faceSide)
{
    Library& library = Library::Instance();
    if (PatternEditor* editor = library.FindPatternEditor()) {
        // Children that are not patterns become null in the cast and are passed over by the
        // helper.
        for (Transformer* child : editor->GetChildren()) {
            if (PatternShowsFace(dynamic_cast<Pattern*>(child), material, faceSide))
                return true;
        }
    }
    // The cloth's patterns are searched as well, even when there is no editor; with neither
    // present the face counts as not shown.
    if (GarmentCloth* cloth = library.GetGarmentCloth()) {
        for (const Pattern* pattern : cloth->GetPatterns()) {
            if (PatternShowsFace(pattern, material, faceSide))
                return true;
        }
    }
    return false;
}

// The result runs parallel to the materials, which must not be null; ExchangeSizes relies on the
// shared index.
std::vector<vec2> CaptureSizes(const std::vector<FaceMaterial*>& materials)
{
    std::vector<vec2> sizes;
    for (const FaceMaterial* material : materials)
        sizes.push_back(material->GetTextureSize());
    return sizes;
}

// Puts the texture into the slot of its kind, or empties exactly that slot.
void RestoreTexture(FaceMaterial* material, Texture* texture, int kind)
{
    // A null texture cannot tell which slot it belongs to, so the kind is passed along for this
    // case.
    if (texture == nullptr) {
        material->RemoveTexturesOfKindOnly(kind);
        return;
    }
    material->SetTexture(texture);
    std::vector<Fabric*> owners;
    // Only the first fabric found using the material is asked to update its users; a material no
    // fabric uses trips the assertion and ends here, with its texture already set.
    Library::Instance().FindFabricsByMaterials({material}, owners);
    if (!trAssert(!owners.empty(), __FILE__, __LINE__))
        return;
    owners.front()->UpdateUsers(false);
}

}  // namespace

UnReChangeFaceMaterialTexture::UnReChangeFaceMaterialTexture(Editor2D* editor,
                                                             const std::vector<FaceMaterial*>& targets,
                                                             const std::vector<FaceMaterial*>& matching,
                                                             const std::vector<Texture*>& previous,
                                                             const std::vector<Texture*>& added, int kind,
                                                             uint32_t faceSide)
    : UnReFunctionCloth(editor),
      m_faceSide(faceSide),
      m_kind(kind),
      m_targets(targets),
      m_matching(matching),
      m_previous(previous),
      m_added(added)
{
    // Without one former and one new texture per target the record changes
    // no slot; the counts handed over still go back with it.
    if (!trAssert(m_previous.size() == m_targets.size() && m_added.size() == m_targets.size(), __FILE__,
                  __LINE__))
        m_targets.clear();
    // All four captures come before the first resize or fit. A shape may show materials of both
    // groups, and fitting it for the targets first would store an already changed placement for
    // the matching ones.
    m_targetSizes = CaptureSizes(m_targets);
    m_matchingSizes = CaptureSizes(m_matching);
    m_targetPlacements = CapturePlacements(m_targets);
    m_matchingPlacements = CapturePlacements(m_matching);
    // Sizes are settled before the shapes of the same group are fitted to the picture.
    SizeUnusedToImage(m_targets);
    FitShapes(m_targetPlacements);
    SizeUnusedToImage(m_matching);
    FitShapes(m_matchingPlacements);
    RefreshFabrics();
}

UnReChangeFaceMaterialTexture::~UnReChangeFaceMaterialTexture()
{
    // An entry is null where the slot was empty before the edit, and no count was handed over for
    // it.
    for (Texture* texture : m_previous) {
        if (texture != nullptr)
            texture->MinusRefer();
    }
    for (Texture* texture : m_added)
        Library::Instance().ReleaseTexture(texture);
}

// Other kinds leave the size alone. For the base colour, a face some pattern shows keeps its size,
// and so does one without a picture.
void UnReChangeFaceMaterialTexture::SizeUnusedToImage(const std::vector<FaceMaterial*>& materials) const
{
    if (m_kind != Texture::kBaseColor)
        return;
    for (FaceMaterial* material : materials) {
        const Texture* texture = material->GetTexture(Texture::kBaseColor);
        if (texture != nullptr && !IsFaceShown(material, m_faceSide))
            material->SetTextureSize(texture->GetSizeMm());
    }
}

// If a face went from 100 x 100 to 50 x 80, the record holds 100 x 100. Undo sets that and stores
// 50 x 80, which the next redo sets again.
void UnReChangeFaceMaterialTexture::ExchangeSizes(const std::vector<FaceMaterial*>& materials,
                                                  std::vector<vec2>& sizes)
{
    for (size_t i = 0; i < materials.size(); ++i) {
        const vec2 current = materials[i]->GetTextureSize();
        materials[i]->SetTextureSize(sizes[i]);
        sizes[i] = current;
    }
}

// Shapes, offsets and angles share one index, so the three lists must stay the same length and
// order.
UnReChangeFaceMaterialTexture::ShapePlacements UnReChangeFaceMaterialTexture::CapturePlacements(
    const std::vector<FaceMaterial*>& materials)
{
    ShapePlacements placements;
    // The search takes base class pointers, and a vector of derived pointers does not convert by
    // itself, hence the temporary copy.
    Library::Instance().FindShapesUsingMaterials(std::vector<Material*>(materials.begin(), materials.end()),
                                                 placements.shapes);
    for (const FabricShape2D* shape : placements.shapes) {
        placements.offsets.push_back(shape->GetTextureOffset());
        placements.angles.push_back(shape->GetTextureAngle());
    }
    return placements;
}

// For kinds other than the base colour the placement stays as it was and the face is only
// refreshed.
void UnReChangeFaceMaterialTexture::FitShapes(const ShapePlacements& placements) const
{
    for (FabricShape2D* shape : placements.shapes) {
        if (m_kind == Texture::kBaseColor)
            FitShapeTextureToImage(*shape, m_faceSide);
        RefreshShapeFace(*shape, m_faceSide);
    }
}

void UnReChangeFaceMaterialTexture::ExchangePlacements(ShapePlacements& placements) const
{
    for (size_t i = 0; i < placements.shapes.size(); ++i) {
        FabricShape2D* shape = placements.shapes[i];
        // Both live values are read before either is overwritten, as they become the record's
        // values for the opposite direction.
        const vec2 offset = shape->GetTextureOffset();
        const float angle = shape->GetTextureAngle();
        shape->SetTextureOffset(placements.offsets[i]);
        shape->SetTextureAngle(placements.angles[i]);
        placements.offsets[i] = offset;
        placements.angles[i] = angle;
        RefreshShapeFace(*shape, m_faceSide);
    }
}

void UnReChangeFaceMaterialTexture::RefreshFabrics() const
{
    Library& library = Library::Instance();
    std::vector<Fabric*> fabrics;
    library.FindFabricsByMaterials(std::vector<Material*>(m_targets.begin(), m_targets.end()), fabrics);
    std::vector<Fabric*> matchingFabrics;
    library.FindFabricsByMaterials(std::vector<Material*>(m_matching.begin(), m_matching.end()), matchingFabrics);
    // The two groups are joined without removing duplicates, so a fabric using materials of both
    // has its thumbnail updated twice.
    fabrics.insert(fabrics.end(), matchingFabrics.begin(), matchingFabrics.end());
    for (Fabric* fabric : fabrics)
        fabric->UpdateThumbnail();
    library.RefreshFabricList();
    library.RedrawViews();
}

void UnReChangeFaceMaterialTexture::SwapState(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    const std::vector<Texture*>& textures = undo ? m_previous : m_added;
    for (size_t i = 0; i < m_targets.size(); ++i)
        RestoreTexture(m_targets[i], textures[i], m_kind);
    // The constructor changes sizes and placements for the base colour alone, so other kinds have
    // nothing to exchange.
    if (m_kind == Texture::kBaseColor) {
        ExchangeSizes(m_targets, m_targetSizes);
        ExchangePlacements(m_targetPlacements);
        ExchangeSizes(m_matching, m_matchingSizes);
        ExchangePlacements(m_matchingPlacements);
    }
    // Comes last so that the thumbnails are updated with textures, sizes and placements already in
    // place.
    RefreshFabrics();
}

}  // namespace Tandrel
