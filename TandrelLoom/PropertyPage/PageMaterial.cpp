/*
 * Shows and edits the material of one fabric face, or of elements with plain materials, as rows of
 * textures, colours and levels. The constructor picks the row set. UpdateFromSelection is the
 * centre: it gathers the materials of the page's face, feeds them to the rows, then settles which
 * rows are enabled or visible. Switches that change what other rows show call it again after their
 * own write. m_refreshing is true during that work, so that EmitChange reports a user's edits and
 * not the refresh, and only once ConnectChangeSignals has been called.
 */
#include "PropertyPage/PageMaterial.h"

#include "Common/ProductInfo.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TREditColorT.h"
#include "PropertyGrid/TREditImageT.h"
#include "PropertyGrid/TRRadioButtonT.h"
#include "PropertyGrid/TRSpinSliderT.h"
#include "PropertyPage/PageTextureTransform.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <utility>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::FaceMaterial;
using Tandrel::Material;
using Tandrel::Texture;
using Tandrel::TRPropertyItem;

namespace {

using FaceImage = Tandrel::TREditImageT<FaceMaterial>;
using MaterialImage = Tandrel::TREditImageT<Material>;
using MaterialSwitch = Tandrel::TRCheckboxT<Material, bool>;
using MaterialChoice = Tandrel::TRRadioButtonT<Material, bool>;
using MaterialLevel = Tandrel::TRSpinSliderT<Material, int>;
using MaterialColour = Tandrel::TREditColorT<Material>;
using FabricSwitch = Tandrel::TRCheckboxT<Fabric, bool>;

// The colour kinds the colour rows keep.
constexpr int kSpecularColourType = 1;
constexpr int kEmissionColourType = 2;
constexpr int kBaseColourType = 4;
constexpr int kAmbientColourType = 5;
constexpr int kDiffuseColourType = 6;

const QString kMaterialBackground = QStringLiteral("#353537");

QString TrMaterial(const char* text)
{
    return QCoreApplication::translate("PageMaterial", text);
}

MaterialLevel* MaterialLevelRanged(MaterialLevel* row, int minimum, int maximum)
{
    row->SetRange(minimum, maximum);
    return row;
}

// A level row under the group.
template <class Setter, class Getter>
MaterialLevel* AddLevelSubRow(PropertyEditorUtil& page, TRPropertyItem* group, const char* caption, Setter setter,
                              Getter getter, int minimum, int maximum, const char* objectName = nullptr)
{
    MaterialLevel* level = nullptr;
    page.AddSubRowBuiltInPlace(group, true, [&](QWidget* row) {
        level = MaterialLevelRanged(new MaterialLevel(setter, getter, TrMaterial(caption), row), minimum, maximum);
        if (objectName)
            level->setObjectName(QLatin1String(objectName));
        return level;
    });
    return level;
}

// A choice row under the group, built in its row and named by its caption.
template <class Setter, class Getter>
TRPropertyItem* AddChoiceSubRow(PropertyEditorUtil& page, TRPropertyItem* group, const char* caption, Setter setter,
                                Getter getter, MaterialChoice*& choice)
{
    return page.AddSubRowBuiltInPlace(group, true, [&](QWidget* row) {
        choice = new MaterialChoice(setter, getter, TrMaterial(caption), row);
        // The untranslated caption names the widget, so a lookup by name works in every language.
        choice->setObjectName(QLatin1String(caption));
        return choice;
    });
}

// Bump rows need the shader renderer; the graphic options can turn it off.
bool ShaderInUse()
{
    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"));
    // Only the exact text "false" turns the bump rows off; a setting that was never written counts
    // as on.
    return settings.value(QStringLiteral("useShader")).toString() != QStringLiteral("false");
}

// The kind is a template argument so that each instance is a plain function taking just a
// Material, the shape the image rows are given as a getter.
template <int Kind>
Texture* TextureOfKind(Material& material)
{
    return material.GetTexture(Kind);
}

}  // namespace

// Builds a page without the same-as-front box: the fabric rows, or with false the plain colours
// and maps, and the common rows last in both cases.
PageMaterial::PageMaterial(QWidget* parent, bool fabricLayout) : PropertyEditorUtil(parent)
{
    SetupFrame(this, QStringLiteral("Material"), false);
    UseMaterialBackground();
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    if (fabricLayout)
        BuildFabricRows();
    else
        BuildPlainRows();
    BuildCommonRows();
}

// A page for a face that can borrow the front's material; its box is added first and so stands
// above the rows it switches off.
PageMaterial::PageMaterial(QWidget* parent, uint32_t faceSide) : PropertyEditorUtil(parent), m_face(faceSide)
{
    SetupFrame(this, QStringLiteral("Material"), false);
    UseMaterialBackground();
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    const bool back = faceSide == Fabric::kBack;
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        // This box works on Fabric, not on Material like its neighbours, which is why
        // UpdateFromSelection leaves it out of the material loop and gives it the elements.
        m_useSameBox = new FabricSwitch(back ? &Fabric::SetBackSameAsFront : &Fabric::SetSideSameAsFront,
                                        back ? &Fabric::IsBackSameAsFront : &Fabric::IsSideSameAsFront,
                                        TrMaterial("Use same material as front"), false, true, row);
        m_useSameBox->setObjectName(QStringLiteral("Use same material as front"));
        return m_useSameBox;
    });
    // The setter acted on every selected fabric with its own record; the
    // face rows now show the face's own material or the front's.
    connect(m_useSameBox->checkBox, &QCheckBox::stateChanged, this, [this] { UpdateFromSelection(GetElements()); });
    BuildFabricRows();
    BuildCommonRows();
}

PageMaterial::~PageMaterial() = default;

// Rows nest through the item each call returns: Desaturation and Bump Effect sit under Texture,
// the shadow levels under Desaturation, the two bump choices under Bump Effect, and each choice
// holds its own detail, an intensity or an image.
void PageMaterial::BuildFabricRows()
{
    QVBoxLayout* base = GetBaseLayout();
    TRPropertyItem* texture = AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        m_textureEditor =
            new FaceImage([](FaceMaterial& m, Texture* t) { m.SetTexture(t); }, TextureOfKind<Texture::kBaseColor>,
                          Texture::kBaseColor, true, m_face, TrMaterial("Texture"), row);
        m_textureEditor->setObjectName(QStringLiteral("Texture"));
        return m_textureEditor;
    });

    TRPropertyItem* desaturation = AddSubRowBuiltInPlace(texture, true, [&](QWidget* row) {
        m_desaturationBox = new MaterialSwitch(&Material::SetDesaturation, &Material::IsDesaturated,
                                               TrMaterial("Desaturation"), true, false, row);
        m_desaturationBox->setObjectName(QStringLiteral("Desaturation"));
        return m_desaturationBox;
    });
    m_shadowIntensityEditor = AddLevelSubRow(*this, desaturation, "Shadow Intensity", &Material::SetShadowIntensity,
                                             &Material::GetShadowIntensity, -50, 50, "Shadow Intensity");
    m_shadowBrightnessEditor = AddLevelSubRow(*this, desaturation, "Shadow Brightness", &Material::SetShadowBrightness,
                                              &Material::GetShadowBrightness, -50, 50, "Shadow Brightness");
    RefreshAfter(m_desaturationBox->checkBox, false);
    KeepPictureStepsWhileDragged(m_shadowIntensityEditor);
    KeepPictureStepsWhileDragged(m_shadowBrightnessEditor);

    // Asked once, while building: a page keeps the rows it was built with. Without the shader the
    // bump editors are not made, so later code that reaches them is guarded by a null test.
    if (ShaderInUse()) {
        TRPropertyItem* bump = AddSubRowBuiltInPlace(texture, true, [&](QWidget* row) {
            m_bumpBox = new MaterialSwitch(&Material::SetBumpEffect, &Material::HasBumpEffect,
                                           TrMaterial("Bump Effect"), true, false, row);
            m_bumpBox->setObjectName(QStringLiteral("Bump Effect"));
            return m_bumpBox;
        });
        MaterialChoice* generated = nullptr;
        TRPropertyItem* generatedRow = AddChoiceSubRow(*this, bump, "Auto Generation", &Material::SetBumpAutoGenerated,
                                                       &Material::IsBumpAutoGenerated, generated);
        // Kept for FollowBumpMode, which casts it back to MaterialChoice; no other type may be
        // stored here.
        m_autoGenerationButton = generated;
        MaterialLevel* intensity = AddLevelSubRow(*this, generatedRow, "Intensity", &Material::SetBumpIntensity,
                                                  &Material::GetBumpIntensity, -10, 10, "Bump Intensity");
        m_bumpIntensityEditor = intensity;
        KeepPictureStepsWhileDragged(intensity);
        MaterialChoice* fromImage = nullptr;
        TRPropertyItem* imageRow = AddChoiceSubRow(*this, bump, "Bump Map", &Material::SetBumpFromImage,
                                                   &Material::IsBumpFromImage, fromImage);
        m_bumpMapButton = fromImage;
        AddSubRowBuiltInPlace(imageRow, true, [&](QWidget* row) {
            m_normalMapEditor =
                new FaceImage([](FaceMaterial& m, Texture* t) { m.SetTexture(t); }, TextureOfKind<Texture::kNormalMap>,
                              Texture::kNormalMap, true, m_face, TrMaterial("Image"), row);
            m_normalMapEditor->setObjectName(QStringLiteral("Image"));
            return m_normalMapEditor;
        });
        RefreshAfter(m_bumpBox->checkBox, false);
        RefreshAfter(generated->radioButton, true);
        RefreshAfter(fromImage->radioButton, true);
        connect(m_normalMapEditor, &Tandrel::TREditImage::TextureChanged, this,
                [this] { UpdateFromSelection(GetElements()); });
    }

    TRPropertyItem* colourRow = AddColourRow(base, "Color", &Material::SetColorFromQColor, &Material::GetColorAsQColor,
                                             kBaseColourType);
    AddLevelSubRow(*this, colourRow, "Ambient Intensity", &Material::SetAmbientIntensity,
                   &Material::GetAmbientIntensity, 0, 255);
    AddLevelSubRow(*this, colourRow, "Diffuse Intensity", &Material::SetDiffuseIntensity,
                   &Material::GetDiffuseIntensity, 0, 255);
    TRPropertyItem* specularRow = AddColourRow(base, "Specular Color", &Material::SetSpecularQColor,
                                               &Material::GetSpecularQColor, kSpecularColourType);
    m_specularRow = specularRow;
    MaterialLevel* shininess = AddLevelSubRow(*this, specularRow, "Shineness", &Material::SetShininessInt,
                                              &Material::GetShininessInt, 0, 100, "Shineness");
    // The material keeps the shininess within its own limits (0 becomes 1):
    // the row shows what was stored.
    connect(shininess->spinBox, &QSpinBox::editingFinished, shininess,
            [shininess] { shininess->UpdateFromObjects(shininess->m_objects); });
    const QString sheet = QStringLiteral("QFrame{background-color:%1;} QWidget{background-color:%1;}").arg(kMaterialBackground);
    // Every row's frame already has this sheet; set again, it would style
    // the sub-rows built in it anew.
    for (TRPropertyItem* row : {colourRow, specularRow}) {
        if (row->childFrame->styleSheet() != sheet)
            row->childFrame->setStyleSheet(sheet);
    }
    // These rows grey out while the face follows the front. The assignment replaces the whole
    // list, so BuildCommonRows, which appends the emission row, has to run afterwards.
    m_followFrontRows = {texture, colourRow, specularRow};
}

// Pairs a colour with its map for the diffuse, ambient and specular parts. The helpers here take
// the getter before the setter, the reverse of AddColourRow, so the arguments swap places in the
// call.
void PageMaterial::BuildPlainRows()
{
    QVBoxLayout* base = GetBaseLayout();
    const auto colourRow = [this, base](const char* caption, QColor (Material::*getter)() const,
                                        void (Material::*setter)(const QColor&), int type) {
        AddColourRow(base, caption, setter, getter, type);
    };
    const auto mapRow = [this, base](const char* caption, Texture* (*getter)(Material&),
                                     void (Material::*setter)(Texture*), int kind) {
        auto* row = new TRPropertyItem(base->parentWidget());
        auto* editor = new MaterialImage(setter, getter, kind, false, m_face, TrMaterial(caption), row);
        editor->setObjectName(QString::fromLatin1(caption));
        row->AddEditor(editor);
        AppendToLayout(row, base);
        // Remembered apart because UpdateFromSelection gives these editors the selected elements,
        // not the materials that the colour rows get.
        m_mapEditors.push_back(editor);
    };
    colourRow("Diffuse Color", &Material::GetDiffuseQColor, &Material::SetDiffuseQColor, kDiffuseColourType);
    mapRow("Diffuse Map", TextureOfKind<Texture::kDiffuse>, &Material::SetDiffuseMap, Texture::kDiffuse);
    colourRow("Ambient Color", &Material::GetAmbientQColor, &Material::SetAmbientQColor, kAmbientColourType);
    mapRow("Ambient Map", TextureOfKind<Texture::kAmbient>, &Material::SetAmbientMap, Texture::kAmbient);
    colourRow("Specular Color", &Material::GetSpecularQColor, &Material::SetSpecularQColor, kSpecularColourType);
    mapRow("Specular Map", TextureOfKind<Texture::kSpecular>, &Material::SetSpecularMap, Texture::kSpecular);
}

void PageMaterial::BuildCommonRows()
{
    QVBoxLayout* base = GetBaseLayout();
    m_emissionRow = AddColourRow(base, "Emission Color", &Material::SetEmissionQColor, &Material::GetEmissionQColor,
                                 kEmissionColourType);
    m_followFrontRows.push_back(m_emissionRow);
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        m_opacityEditor = MaterialLevelRanged(
            new MaterialLevel(&Material::SetOpacityPercent, &Material::GetOpacityPercent, TrMaterial("Opacity"), row),
            0, 100);
        m_opacityEditor->setObjectName(QStringLiteral("Opacity"));
        return m_opacityEditor;
    });
    m_transformGroup = AddGroup(TrMaterial("Texture Transformation"));
    // The transform page works on the same face as this one; UpdateFromSelection shows it only for
    // a fabric with a texture on that face.
    m_transformPage = new PageTextureTransform(m_transformGroup->SubItemParent(), m_face);
    m_transformGroup->AddSubItem(m_transformPage);
    m_transformGroup->ShowSubItem(true);
}

TRPropertyItem* PageMaterial::AddColourRow(QVBoxLayout* base, const char* caption,
                                           void (Material::*setter)(const QColor&),
                                           QColor (Material::*getter)() const, int type)
{
    return AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        auto* editor = new MaterialColour(setter, getter, TrMaterial(caption), type, true, 0, row);
        editor->setObjectName(QString::fromLatin1(caption));
        return editor;
    });
}

void PageMaterial::UseMaterialBackground()
{
    // Set before the rows: a sheet set on a built page styles each of its
    // hundreds of widgets again, a fifth of a main window's build.
    setStyleSheet(QStringLiteral("background: %1;").arg(kMaterialBackground));
}

// radio has to match the sender's real class, since static_cast checks nothing: true for a
// QRadioButton, false for a QCheckBox.
void PageMaterial::RefreshAfter(QObject* sender, bool radio)
{
    // Connected after the row's own write, so the refresh sees the new mode.
    if (radio)
        connect(static_cast<QRadioButton*>(sender), &QRadioButton::toggled, this,
                [this] { UpdateFromSelection(GetElements()); });
    else
        connect(static_cast<QCheckBox*>(sender), &QCheckBox::stateChanged, this,
                [this] { UpdateFromSelection(GetElements()); });
}

// Pressing the slider fills m_pictureSteps and releasing it empties it again, so its object lives
// as long as the drag. The levels share this one member; a new press replaces whatever it still
// holds.
void PageMaterial::KeepPictureStepsWhileDragged(MaterialLevel* row)
{
    connect(row->hSlider, &QSlider::sliderPressed, this, [this] { m_pictureSteps.emplace(); });
    // Queued: the row's own release handler makes the last step first.
    connect(
        row->hSlider, &QSlider::sliderReleased, this, [this] { m_pictureSteps.reset(); }, Qt::QueuedConnection);
}

void PageMaterial::ConnectChangeSignals()
{
    // exchange() sets the flag and returns the old value, so a second call stops here; otherwise
    // each edit would be reported twice.
    if (std::exchange(m_emitChanges, true))
        return;
    const auto change = [this] { EmitChange(); };
    for (auto* colour : findChildren<Tandrel::TREditColor*>())
        connect(colour, &Tandrel::TREditColor::colorChanged, this, change);
    // The image rows tell of a texture once it is set or removed.
    for (FaceImage* image : {m_textureEditor, m_normalMapEditor}) {
        if (image != nullptr)
            connect(image, &Tandrel::TREditImage::TextureChanged, this, change);
    }
    // Connected after the rows' own writes, so the change is already made.
    for (MaterialSwitch* box : {m_desaturationBox, m_bumpBox}) {
        if (box != nullptr)
            connect(box->checkBox, &QCheckBox::stateChanged, this, change);
    }
    for (MaterialLevel* level : {m_shadowIntensityEditor, m_shadowBrightnessEditor, m_bumpIntensityEditor}) {
        if (level == nullptr)
            continue;
        // Two signals, because the slider and the spin box each let the user set a level; the spin
        // box counts once editing is finished.
        connect(level, &Tandrel::TRSpinSlider::SliderChanged, this, change);
        connect(level->spinBox, &QSpinBox::editingFinished, this, change);
    }
}

// Hiding once is not enough, because a later refresh may show rows again; the list lets
// UpdateFromSelection hide them at its end.
void PageMaterial::HideSpecularAndEmissionRows()
{
    for (QWidget* row : {m_specularRow, m_emissionRow}) {
        if (row == nullptr)
            continue;
        m_alwaysHiddenRows.push_back(row);
        row->hide();
    }
}

void PageMaterial::EmitChange()
{
    // Filling the rows during a refresh can fire the same widget signals as a user's edit; those
    // are held back here.
    if (m_emitChanges && !m_refreshing)
        emit PropertyChange();
}

// Goes by the first element alone: a fabric gives this page's face, and an element that is neither
// fabric nor stitch, a pattern for instance, gives nullptr.
Material* PageMaterial::GetCurrentMaterial() const
{
    const std::vector<Element*> live = GetElements();
    if (live.empty() || live.front() == nullptr)
        return nullptr;
    Element* first = live.front();
    if (first->GetType() == Tandrel::kElementTypeFabric)
        return first->GetMaterial(m_face);
    // A stitch shows its front face's material whatever the page's face.
    if (dynamic_cast<Tandrel::StitchProperty*>(first) != nullptr)
        return first->GetMaterial(Fabric::kFront);
    return nullptr;
}

// Two lists are in play: live holds the selected elements, materials their materials for this
// face. Material editors get the second, while the box, the map editors and the transform page get
// the first.
void PageMaterial::UpdateFromSelection(const std::vector<Element*>& elements)
{
    // Puts back the earlier value rather than false, so a refresh started inside another leaves
    // the flag set until the outer one ends. It also holds on the early returns.
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    if (!ShowForSelection(elements))
        return;
    const std::vector<Element*> live = GetElements();
    if (live.empty() || live.front() == nullptr)
        return;
    // The first element's type decides for the whole selection; for a type not named here the
    // editors are not refilled.
    switch (live.front()->GetType()) {
    case Tandrel::kElementTypePattern:
    case Tandrel::kElementTypeMatMesh:
    case Tandrel::kElementTypePrintTexture:
    case Tandrel::kElementTypeStitchShape2D:
    case Tandrel::kElementTypeFabric:
        break;
    default:
        return;
    }
    std::vector<Element*> materials;
    for (Element* element : live) {
        // Elements without a material for this face drop out, so the list can be shorter than the
        // selection, or empty.
        if (Material* material = element->GetMaterial(m_face))
            materials.push_back(material);
    }
    for (Tandrel::TRSubPropertyItemT* editor : GetEditors()) {
        if (editor != m_useSameBox)
            editor->UpdateFromObjects(materials);
    }
    // The box is filled first, because its new state decides the rest: checked, the texture,
    // colour, specular and emission rows are disabled, as they then belong to the front; the
    // opacity row is not in that list.
    if (m_useSameBox != nullptr) {
        m_useSameBox->UpdateFromObjects(live);
        const bool followsFront = m_useSameBox->checkBox->isChecked();
        for (QWidget* row : m_followFrontRows)
            row->setEnabled(!followsFront);
    }
    for (Tandrel::TRSubPropertyItemT* editor : m_mapEditors)
        editor->UpdateFromObjects(live);
    // m_normalMapEditor is made together with the other bump rows, so testing it alone tells that
    // FollowBumpMode can use them all.
    if (Material* current = GetCurrentMaterial(); current != nullptr && m_normalMapEditor != nullptr)
        FollowBumpMode(*current);

    auto* fabric = dynamic_cast<Fabric*>(live.front());
    // Judged by the first element: a selection led by a pattern hides the transform group even if
    // fabrics follow. A hidden page is not refreshed.
    const bool textured = fabric != nullptr && fabric->GetFaceTexture(m_face) != nullptr;
    m_transformGroup->setVisible(textured);
    m_transformPage->setVisible(textured);
    if (textured)
        m_transformPage->UpdateFromSelection(live);
    if (!materials.empty()) {
        // Face materials show no opacity row here, since the fabric page has a single opacity for
        // all faces. The first material decides, and with no materials the row stays as it was.
        const bool faceMaterial = materials.front()->GetType() == Tandrel::kElementTypeFaceMaterial;
        if (m_opacityEditor->m_ownerRow != nullptr)
            m_opacityEditor->m_ownerRow->setVisible(!faceMaterial);
    }
    // Last, so that nothing earlier in the refresh can bring these rows back.
    for (QWidget* row : m_alwaysHiddenRows)
        row->hide();
}

// Needs the bump rows to exist, as it uses them without a test. Bump off disables the image and
// sends false to the box and both choices; with bump on all three get true, whichever choice is
// selected.
void PageMaterial::FollowBumpMode(const Material& material)
{
    const bool bumpOn = material.GetBumpMode() != Material::kBumpOff;
    m_normalMapEditor->SetImageEnabled(bumpOn);
    // The signals are sent by hand: a check box whose state does not change emits nothing of its
    // own.
    emit m_bumpBox->SubItemTriggered(bumpOn);
    emit static_cast<MaterialChoice*>(m_autoGenerationButton)->SubItemTriggered(bumpOn);
    emit static_cast<MaterialChoice*>(m_bumpMapButton)->SubItemTriggered(bumpOn);
    emit m_desaturationBox->SubItemTriggered(material.IsDesaturated());
}
