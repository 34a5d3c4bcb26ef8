#pragma once

#include "Ingredient/Image.h"
#include "PropertyGrid/PropertyEditorUtil.h"

#include <QColor>
#include <cstdint>
#include <optional>
#include <vector>

class PageTextureTransform;
class QVBoxLayout;

namespace Tandrel {
class FaceMaterial;
class Material;
template <typename Model>
class TREditImageT;
template <typename Model, typename Value>
class TRCheckboxT;
template <typename Model, typename Value>
class TRSpinSliderT;
class Fabric;
class TRPropertyItem;
}  // namespace Tandrel

// The render material of one face (front, back or side) of the selected
// elements. The fabric layout edits the base texture with desaturation and
// bump, the colour with its intensities and the specular colour; both
// layouts end with emission, opacity and the texture transform. The back
// and side pages of a fabric start with "Use same material as front".
class PageMaterial : public PropertyEditorUtil {
    Q_OBJECT

public:
    // The front face's page; plain layout for materials that are no fabric's.
    PageMaterial(QWidget* parent, bool fabricLayout);
    // A fabric's back (1) or side (2) face.
    PageMaterial(QWidget* parent, uint32_t faceSide);
    ~PageMaterial() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;
    // The first selected element's material of the page's face; null for
    // elements without one.
    Tandrel::Material* GetCurrentMaterial() const;
    uint32_t GetFaceSide() const { return m_face; }

    // From now on every edit of the colour, texture, desaturation, bump and
    // shadow rows is followed by PropertyChange(); a refresh is not.
    void ConnectChangeSignals();
    // Pages whose elements have no use for a specular or an emission colour
    // keep those rows hidden, whatever the selection.
    void HideSpecularAndEmissionRows();

signals:
    void PropertyChange();

private:
    void BuildFabricRows();
    void BuildPlainRows();
    void BuildCommonRows();
    void UseMaterialBackground();
    Tandrel::TRPropertyItem* AddColourRow(QVBoxLayout* base, const char* caption,
                                          void (Tandrel::Material::*setter)(const QColor&),
                                          QColor (Tandrel::Material::*getter)() const, int type);
    // Rows whose kind changes what the page shows refresh it after the write.
    void RefreshAfter(QObject* sender, bool radio);
    void FollowBumpMode(const Tandrel::Material& material);
    // A drag of the row's slider makes a new picture at every step: the
    // steps keep what the next one reads until the handle is let go.
    void KeepPictureStepsWhileDragged(Tandrel::TRSpinSliderT<Tandrel::Material, int>* row);
    void EmitChange();

    uint32_t m_face = 0;
    Tandrel::TREditImageT<Tandrel::FaceMaterial>* m_textureEditor = nullptr;
    Tandrel::TREditImageT<Tandrel::FaceMaterial>* m_normalMapEditor = nullptr;
    Tandrel::TRCheckboxT<Tandrel::Material, bool>* m_desaturationBox = nullptr;
    Tandrel::TRCheckboxT<Tandrel::Material, bool>* m_bumpBox = nullptr;
    QWidget* m_autoGenerationButton = nullptr;
    QWidget* m_bumpMapButton = nullptr;
    Tandrel::TRSpinSliderT<Tandrel::Material, int>* m_opacityEditor = nullptr;
    Tandrel::TRCheckboxT<Tandrel::Fabric, bool>* m_useSameBox = nullptr;
    std::vector<QWidget*> m_followFrontRows;
    std::vector<Tandrel::TRSubPropertyItemT*> m_mapEditors;
    Tandrel::TRPropertyItem* m_transformGroup = nullptr;
    PageTextureTransform* m_transformPage = nullptr;
    QWidget* m_specularRow = nullptr;
    QWidget* m_emissionRow = nullptr;
    Tandrel::TRSpinSliderT<Tandrel::Material, int>* m_shadowIntensityEditor = nullptr;
    Tandrel::TRSpinSliderT<Tandrel::Material, int>* m_shadowBrightnessEditor = nullptr;
    Tandrel::TRSpinSliderT<Tandrel::Material, int>* m_bumpIntensityEditor = nullptr;
    std::vector<QWidget*> m_alwaysHiddenRows;
    bool m_emitChanges = false;
    std::optional<Tandrel::Image::StepScope> m_pictureSteps;
    // The rows' own signals during a refresh are no user's edit.
    bool m_refreshing = false;
};
