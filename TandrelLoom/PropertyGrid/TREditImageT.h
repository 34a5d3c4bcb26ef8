#pragma once

#include "PropertyGrid/TRBoundEditorT.h"
#include "TRWidget/TREditImage.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"

#include <QFileInfo>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <vector>

namespace Tandrel {

// The picture in one texture slot of the materials the listed objects show
// on one face: a preview, a file choice that loads the picture into the
// slot and a delete button that empties it. Fabrics' faces change with one
// record; materials of no fabric are the topstitches', and the pattern
// editor's selected topstitches change with one record of their whole
// values; meshes outside the fabrics take the picture directly, unrecorded,
// and give it up with one record that also keeps their coordinate sets.
template <typename Model>
class TREditImageT : public TREditImage, public TRBoundEditorT<Model, Texture*> {
public:
    using Bound = TRBoundEditorT<Model, Texture*>;

    // fabricMode: the materials are reached through fabrics (else through
    // the listed meshes).
    TREditImageT(typename Bound::Setter setter, typename Bound::Getter getter, int textureKind, bool fabricMode,
                 uint32_t faceSide, const QString& caption, QWidget* page)
        : TREditImage(caption, page), Bound(std::move(setter), std::move(getter)), m_textureKind(textureKind),
          m_fabricMode(fabricMode), m_faceSide(faceSide)
    {
        Connect(true);
    }

    void UpdateFromObjects(const std::vector<Element*>& objects) override
    {
        Connect(false);
        this->SetObjects(objects);
        const std::vector<Texture*> textures = ShownTextures();
        this->SetMixedPalette(lbModif, label, DistinctPaths(textures) > 1);
        Texture* first = textures.empty() ? nullptr : textures.front();
        ShowPreview(first);
        SetCurrentImagePath(first != nullptr ? first->GetFilePath() : QString());
        Connect(true);
    }

    void OnTextureChanged(const QString& path) override
    {
        Connect(false);
        // A file that is gone by now, or a picture that does not decode,
        // changes nothing.
        if (QFileInfo(path).isFile() && (m_fabricMode ? SetOnFabrics(path) : SetOnMeshes(path))) {
            Library::Instance().RedrawViews();
            emit TextureChanged();
        }
        Connect(true);
    }

    void OnPushDeleteToolButton() override
    {
        if (!m_fabricMode) {
            if (Library::Instance().RemoveMeshesTexture(ListedMeshes(), m_textureKind))
                ShowRemoved();
            return;
        }
        if (ListedFabrics().empty() && HasListedMaterials()) {
            if (ChangeSelectedTopstitches([this](StitchProperty& stitch) {
                    if (FaceMaterial* front = stitch.GetFaceMaterial(Fabric::kFront))
                        front->RemoveTextures(m_textureKind);
                })) {
                ShowPreview(nullptr);
                Library::Instance().RedrawViews();
            }
            return;
        }
        const std::vector<Fabric*> fabrics = FabricsWithTexture();
        if (fabrics.empty())
            return;
        Library::Instance().RemoveFabricsTexture(fabrics, m_textureKind,
                                                 std::vector<uint32_t>(fabrics.size(), m_faceSide));
        ShowRemoved();
    }

    int m_textureKind = Texture::kBaseColor;
    bool m_fabricMode = true;
    uint32_t m_faceSide = 0;

private:
    void Connect(bool on)
    {
        if (on)
            m_connection = connect(this, &TREditImage::ImageChanged, this, &TREditImageT::OnTextureChanged);
        else
            disconnect(m_connection);
    }

    // The slot's texture of every listed object's material of the face that
    // is a Model, in list order.
    std::vector<Texture*> ShownTextures() const
    {
        std::vector<Material*> materials;
        TRSubPropertyItemT::CollectMaterials(materials, this->LiveObjects(), static_cast<int>(m_faceSide));
        std::vector<Texture*> textures;
        for (Material* material : materials) {
            if (auto* model = dynamic_cast<Model*>(material))
                textures.push_back(this->m_getter(*model));
        }
        return textures;
    }

    static size_t DistinctPaths(const std::vector<Texture*>& textures)
    {
        std::vector<QString> paths;
        for (const Texture* texture : textures) {
            const QString path = texture != nullptr ? texture->GetFilePath() : QString();
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
        }
        return paths.size();
    }

    void ShowPreview(const Texture* texture)
    {
        static const QPixmap kNoPreview;
        SetPixmap(texture != nullptr && texture->GetPreview() != nullptr ? texture->GetPreview() : &kNoPreview);
    }

    void ShowRemoved()
    {
        ShowPreview(nullptr);
        Library::Instance().RedrawViews();
        emit TextureChanged();
    }

    std::vector<MatMesh*> ListedMeshes() const
    {
        std::vector<MatMesh*> meshes;
        for (Element* object : this->LiveObjects()) {
            if (auto* mesh = dynamic_cast<MatMesh*>(object))
                meshes.push_back(mesh);
        }
        return meshes;
    }

    std::vector<Fabric*> ListedFabrics() const
    {
        std::vector<Material*> materials;
        TRSubPropertyItemT::CollectMaterials(materials, this->LiveObjects(), static_cast<int>(m_faceSide));
        std::vector<Fabric*> fabrics;
        if (!materials.empty())
            Library::Instance().FindFabricsByMaterials(materials, fabrics);
        return fabrics;
    }

    bool HasListedMaterials() const
    {
        std::vector<Material*> materials;
        TRSubPropertyItemT::CollectMaterials(materials, this->LiveObjects(), static_cast<int>(m_faceSide));
        return !materials.empty();
    }

    // Every topstitch selected in the pattern editor takes the change on its
    // live value; one record keeps the values from before, and the property
    // page shows the selection again. False when none is selected.
    bool ChangeSelectedTopstitches(const std::function<void(StitchProperty&)>& change)
    {
        PatternEditor* editor = Library::Instance().FindPatternEditor();
        if (editor == nullptr)
            return false;
        std::vector<Element*> selection;
        editor->CollectSelected(selection);
        std::vector<StitchProperty*> stitches;
        std::vector<StitchProperty> before;
        for (Element* element : selection) {
            if (auto* stitch = dynamic_cast<StitchProperty*>(element)) {
                stitches.push_back(stitch);
                before.push_back(stitch->GetProperty());
            }
        }
        if (stitches.empty())
            return false;
        for (StitchProperty* stitch : stitches)
            change(*stitch);
        editor->PushUndo(new UnReSetParameter<StitchProperty, StitchProperty>(
            editor, stitches, std::move(before), &StitchProperty::GetProperty, &StitchProperty::SetProperty, 0));
        Library::Instance().UpdatePropertyPanel(selection);
        return true;
    }

    // The topstitches' fronts show the picture; a base picture is also the
    // stitch's own image, from which its strip is made again.
    bool SetOnTopstitches(const QString& path)
    {
        Texture* texture = Library::Instance().LoadTexture(path, QString());
        if (texture == nullptr)
            return false;
        texture->SetKind(m_textureKind);
        const bool changed = ChangeSelectedTopstitches([this, texture, &path](StitchProperty& stitch) {
            stitch.SetFrontTexture(texture);
            if (m_textureKind == Texture::kBaseColor) {
                stitch.SetImagePath(path);
                stitch.ApplyTypeImage();
            }
            stitch.Rebuild();
        });
        if (changed)
            ShowPreview(texture);
        return changed;
    }

    std::vector<Fabric*> FabricsWithTexture() const
    {
        std::vector<Fabric*> fabrics;
        for (Fabric* fabric : ListedFabrics()) {
            const Material* material = fabric->GetFaceMaterial(m_faceSide);
            if (material != nullptr && material->GetTexture(m_textureKind) != nullptr)
                fabrics.push_back(fabric);
        }
        return fabrics;
    }

    bool SetOnFabrics(const QString& path)
    {
        const std::vector<Fabric*> fabrics = ListedFabrics();
        if (fabrics.empty())
            return HasListedMaterials() ? SetOnTopstitches(path) : SetOnMeshes(path);
        if (!Library::Instance().SetFabricsTexture(path, fabrics, m_textureKind, m_faceSide))
            return false;
        const Material* material = fabrics.front()->GetFaceMaterial(m_faceSide);
        ShowPreview(material != nullptr ? material->GetTexture(m_textureKind) : nullptr);
        return true;
    }

    bool SetOnMeshes(const QString& path)
    {
        bool set = false;
        for (MatMesh* mesh : ListedMeshes()) {
            Texture* texture = Library::Instance().LoadTexture(path, QString());
            if (texture == nullptr)
                return set;
            texture->SetKind(m_textureKind);
            mesh->SetTexture(texture);
            ShowPreview(texture);
            set = true;
        }
        return set;
    }

    QMetaObject::Connection m_connection;
};

}  // namespace Tandrel
