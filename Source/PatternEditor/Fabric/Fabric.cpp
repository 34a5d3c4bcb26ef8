#include "PatternEditor/Fabric/Fabric.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/ColorByte.h"
#include "Common/TRAssert.h"
#include "Common/Units.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/MtlMaterial.h"
#include "Ingredient/Texture.h"
#include "Ingredient/GL/TextureColorChangeHelper.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace Tandrel {

namespace {

// The ten values SetPhysicalProperty hands on, in the order it hands them,
// each with the pattern operation that writes it into the solver.
struct PhysicalValue {
    float PhysicalProperty::*member;
    void (Pattern::*apply)(float, GarmentCloth*);
};
constexpr PhysicalValue kPhysicalValues[] = {
    {&PhysicalProperty::m_Density, &Pattern::ApplyDensity},
    {&PhysicalProperty::m_StretchWeft, &Pattern::ApplyStretchWeft},
    {&PhysicalProperty::m_StretchWarp, &Pattern::ApplyStretchWarp},
    {&PhysicalProperty::m_Shear, &Pattern::ApplyShear},
    {&PhysicalProperty::m_BendingWeft, &Pattern::ApplyBendingWeft},
    {&PhysicalProperty::m_BendingWarp, &Pattern::ApplyBendingWarp},
    {&PhysicalProperty::m_BucklingRatio, &Pattern::ApplyBucklingRatio},
    {&PhysicalProperty::m_InternalDamping, &Pattern::ApplyInternalDamping},
    {&PhysicalProperty::m_Friction, &Pattern::ApplyFriction},
    {&PhysicalProperty::m_BucklingStiffness, &Pattern::ApplyBucklingStiffness},
};

// The patterns below the pattern editor, in its order.
void CollectEditorPatterns(std::vector<Pattern*>& patterns)
{
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return;
    for (Transformer* child : editor->GetChildren()) {
        if (auto* pattern = dynamic_cast<Pattern*>(child))
            patterns.push_back(pattern);
    }
}

// A deactivated pattern (neither active nor frozen) takes no solver values.
bool TakesPartInSimulation(const Pattern* pattern)
{
    return pattern->IsActive() || pattern->IsFrozen();
}

// The shape sizes the face's texture to the fabric's picture of that face.
void FitPatternTexture(Pattern* pattern, const Fabric& fabric, uint32_t faceSide)
{
    const Texture* texture = fabric.GetFaceTextureOfKind(Texture::kBaseColor, faceSide);
    const Image* image = texture != nullptr ? texture->GetImage() : nullptr;
    if (image == nullptr)
        return;
    pattern->FitTextureToImage(faceSide, static_cast<uint32_t>(std::max(0, image->GetWidth())),
                               static_cast<uint32_t>(std::max(0, image->GetHeight())), image->GetDotsPerMetreX(),
                               image->GetDotsPerMetreY());
}

// Print textures take the front picture whatever the side.
void FitPrintTexture(PrintTexture* printTexture, Fabric& fabric)
{
    if (Texture* picture = fabric.GetFaceTexture(Fabric::kFront))
        printTexture->FitTextureToImage(Fabric::kFront, picture);
}

// The face's material on its render mesh, then texture coordinates and meshes.
void RefreshFace(FabricShape2D* shape, uint32_t faceSide)
{
    if (MatMesh* mesh = shape->GetMatMesh(faceSide))
        mesh->SetMaterial(shape->GetMaterial(faceSide));
    shape->UpdateTextureCoordinates(faceSide);
    if (auto* pattern = dynamic_cast<Pattern*>(shape))
        pattern->BuildRenderMeshes(faceSide);
    else if (auto* printTexture = dynamic_cast<PrintTexture*>(shape))
        printTexture->BuildRenderMeshes(faceSide);
}

// The swatch sample of a colour-adjusted picture, through the same colour
// change that made the picture's look.
std::vector<uint8_t> RecolourSwatchSample(const QImage& sample)
{
    const auto size = static_cast<int32_t>(sample.bytesPerLine() * sample.height());
    std::vector<uint8_t> buffer(sample.constBits(), sample.constBits() + size);
    TextureColorChangeHelper helper(sample.constBits(), buffer.data(), size, sample.width(), sample.height(),
                                    static_cast<int32_t>(sample.bytesPerLine()), 32);
    helper.ChangeColor(255, 255, 255, 0, 0, false);
    helper.Release();
    return buffer;
}

}  // namespace

// ---- Construction ------------------------------------------------------------------

Fabric::Fabric()
{
    InitDefaults();
    UpdateThumbnail();
}

Fabric::Fabric(const QString& name)
{
    InitDefaults();
    SetName(name);
    UpdateThumbnail();
}

Fabric::Fabric(const QString& nameOrPath, bool isNew, bool copyName, bool printTexture)
{
    InitDefaults();
    const Library& library = Library::Instance();
    if (isNew && copyName)
        SetName(library.MakeFabricCopyName(nameOrPath));
    else if (isNew)
        SetName(library.NextDefaultFabricName());
    else
        SetName(QFileInfo(nameOrPath).baseName());
    if (printTexture) {
        m_printTexture = true;
        GetFaceMaterial(kFront)->SetAspectRatioLocked(true);
    }
    UpdateThumbnail();
}

Fabric::Fabric(const std::vector<MtlMaterial>& materials)
{
    InitDefaults();
    UpdateThumbnail();
    if (materials.empty())
        return;
    Library& library = Library::Instance();
    Material* material = library.CreateMaterialFromMtl(materials.front(), true);
    if (material == nullptr)
        return;
    CopyFrontFrom(material);
    SetName(material->GetName());
    UpdateThumbnail();
    // The material was only the carrier of the record's values and textures.
    library.DeleteUnreferencedMaterials();
}

Fabric::Fabric(const Fabric& other, bool deep)
{
    InitDefaults();
    UpdateThumbnail();
    m_useBack = other.m_useBack;
    m_useSide = other.m_useSide;
    Material2D::CopyFrom(&other, deep);
    SetPhysicalProperty(other.GetPhysicalProperty());
}

Fabric::Fabric(FILE* file, const QString& searchFolder, uint32_t version)
{
    InitDefaults();
    UpdateThumbnail();
    ReadFromGarment(file, searchFolder, version);
}

Fabric::~Fabric() = default;

void Fabric::InitDefaults()
{
    SetType(kElementTypeFabric);
    m_isDefault = false;
    m_filePath.clear();
    m_active = true;
    m_usedBySelection = false;
    m_inUse = false;
    m_printTexture = false;
    m_useBack = false;
    m_useSide = false;
}

// ---- Element ---------------------------------------------------------------------

Material* Fabric::GetMaterial(uint32_t faceSide)
{
    return GetFaceMaterial(faceSide);
}

void Fabric::Select()
{
    Element::Select();
    Library& library = Library::Instance();
    if (MainFrameBase* frame = library.GetMainFrame())
        frame->SetCurrentFabricIndex(library.GetFabricListIndex(this));
}

// ---- Names -----------------------------------------------------------------------

void Fabric::SetName(const QString& name)
{
    Element::SetName(name);
    RenameFaces();
}

void Fabric::SetNameAndNotify(const QString& name)
{
    SetName(name);
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->UpdateFabricName(this);
}

void Fabric::RenameFaces()
{
    const QString& name = GetName();
    if (FaceMaterial* front = GetFaceMaterial(kFront))
        front->SetName(name + QStringLiteral("_FRONT"));
    if (m_useBack) {
        if (FaceMaterial* back = GetFaceMaterial(kBack))
            back->SetName(name + QStringLiteral("_BACK"));
    }
    if (m_useSide) {
        if (FaceMaterial* side = GetFaceMaterial(kSide))
            side->SetName(name + QStringLiteral("_SIDE"));
    }
}

void Fabric::Deactivate()
{
    Unselect();
    m_active = false;
}

// ---- Face use --------------------------------------------------------------------

void Fabric::SetBackSameAsFront(bool same)
{
    SetFaceUsedOnSelectedFabrics(!same, kBack, true);
}

void Fabric::SetSideSameAsFront(bool same)
{
    SetFaceUsedOnSelectedFabrics(!same, kSide, true);
}

bool Fabric::IsFaceUsed(uint32_t faceSide) const
{
    switch (faceSide) {
    case kFront: return true;
    case kBack: return m_useBack;
    case kSide: return m_useSide;
    default: return false;
    }
}

FaceMaterial* Fabric::SetFaceUsed(bool used, uint32_t faceSide)
{
    if (!trAssert(faceSide == kBack || faceSide == kSide, __FILE__, __LINE__))
        return nullptr;
    (faceSide == kBack ? m_useBack : m_useSide) = used;
    FaceMaterial* face = nullptr;
    if (used) {
        face = new FaceMaterial();
        face->CopyFrom(GetFaceMaterial(kFront), true);
    }
    SetFaceMaterial(faceSide, face);
    RenameFaces();
    return face;
}

void Fabric::ToggleFaceUsed(uint32_t faceSide)
{
    if (!trAssert(faceSide == kBack || faceSide == kSide, __FILE__, __LINE__))
        return;
    bool& flag = faceSide == kBack ? m_useBack : m_useSide;
    flag = !flag;
}

// ---- Texture placement -------------------------------------------------------------

FaceMaterial* Fabric::FaceOrAssert(uint32_t faceSide) const
{
    FaceMaterial* face = GetFaceMaterial(faceSide);
    trAssert(face != nullptr, __FILE__, __LINE__);
    return face;
}

vec2 Fabric::GetTextureSize(uint32_t faceSide) const
{
    const FaceMaterial* face = FaceOrAssert(faceSide);
    return face != nullptr ? face->GetTextureSize() : vec2(0.0f, 0.0f);
}

void Fabric::SetTextureSize(uint32_t faceSide, const vec2& size)
{
    if (FaceMaterial* face = FaceOrAssert(faceSide))
        face->SetTextureSize(size);
}

float Fabric::GetTextureWidth(uint32_t faceSide) const
{
    return GetTextureSize(faceSide).x;
}

void Fabric::SetTextureWidth(uint32_t faceSide, float width)
{
    if (FaceMaterial* face = FaceOrAssert(faceSide))
        face->SetTextureWidth(width);
}

float Fabric::GetTextureHeight(uint32_t faceSide) const
{
    return GetTextureSize(faceSide).y;
}

void Fabric::SetTextureHeight(uint32_t faceSide, float height)
{
    if (FaceMaterial* face = FaceOrAssert(faceSide))
        face->SetTextureHeight(height);
}

float Fabric::GetTextureAngle(uint32_t faceSide) const
{
    const FaceMaterial* face = FaceOrAssert(faceSide);
    return face != nullptr ? face->GetTextureAngle() : 0.0f;
}

void Fabric::SetTextureAngleOfFace(uint32_t faceSide, float degrees)
{
    if (FaceMaterial* face = FaceOrAssert(faceSide))
        face->SetTextureAngle(WrapAngle360(degrees));
    UpdateUsers(false);
}

float Fabric::GetTextureWidthInDisplayUnit(uint32_t faceSide) const
{
    return Library::Instance().ToDisplayUnit(GetTextureWidth(faceSide));
}

float Fabric::GetTextureHeightInDisplayUnit(uint32_t faceSide) const
{
    return Library::Instance().ToDisplayUnit(GetTextureHeight(faceSide));
}

void Fabric::SetTextureWidthInDisplayUnit(uint32_t faceSide, float value)
{
    FaceMaterial* face = FaceOrAssert(faceSide);
    if (face == nullptr)
        return;
    const Library& library = Library::Instance();
    const float width = library.FromDisplayUnit(value);
    const float currentWidth = library.ToDisplayUnit(face->GetTextureWidth());
    const float currentHeight = library.ToDisplayUnit(face->GetTextureHeight());
    // A zero side leaves no ratio to keep: only the edited value is stored.
    if (face->IsAspectRatioLocked() && currentWidth != 0.0f && currentHeight != 0.0f)
        face->SetTextureSize(vec2(width, width / currentWidth * currentHeight));
    else
        face->SetTextureWidth(width);
    UpdateUsers(false);
}

void Fabric::SetTextureHeightInDisplayUnit(uint32_t faceSide, float value)
{
    FaceMaterial* face = FaceOrAssert(faceSide);
    if (face == nullptr)
        return;
    const Library& library = Library::Instance();
    const float height = library.FromDisplayUnit(value);
    const float currentWidth = library.ToDisplayUnit(face->GetTextureWidth());
    const float currentHeight = library.ToDisplayUnit(face->GetTextureHeight());
    if (face->IsAspectRatioLocked() && currentWidth != 0.0f && currentHeight != 0.0f)
        face->SetTextureSize(vec2(height / currentHeight * currentWidth, height));
    else
        face->SetTextureHeight(height);
    UpdateUsers(false);
}

bool Fabric::IsAspectRatioLocked(uint32_t faceSide) const
{
    const FaceMaterial* face = FaceOrAssert(faceSide);
    return face != nullptr && face->IsAspectRatioLocked();
}

void Fabric::SetAspectRatioLocked(uint32_t faceSide, bool locked)
{
    if (FaceMaterial* face = FaceOrAssert(faceSide))
        face->SetAspectRatioLocked(locked);
}

// ---- Opacity ---------------------------------------------------------------------

int Fabric::GetOpacityPercent() const
{
    const FaceMaterial* front = GetFaceMaterial(kFront);
    // Truncated, but a percent written here reads back as itself: 30 % is
    // stored as a float a hair below 0.3.
    constexpr float kWrittenPercentTolerance = 1e-3f;
    return front != nullptr ? static_cast<int>(front->GetOpacity() * 100.0f + kWrittenPercentTolerance) : 0;
}

void Fabric::SetOpacityPercent(int percent)
{
    const float opacity = static_cast<float>(percent) * 0.01f;
    for (uint32_t side = kFront; side < kFaceCount; ++side) {
        if (!IsFaceUsed(side))
            continue;
        if (FaceMaterial* face = GetFaceMaterial(side))
            face->SetOpacity(opacity);
    }
}

// ---- Physical properties -------------------------------------------------------------

void Fabric::SetPhysicalValue(float PhysicalProperty::*member, float value)
{
    this->*member = value;
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (cloth == nullptr || !cloth->IsClothBuilt())
        return;
    const auto entry = std::find_if(std::begin(kPhysicalValues), std::end(kPhysicalValues),
                                    [member](const PhysicalValue& v) { return v.member == member; });
    if (entry == std::end(kPhysicalValues))
        return;
    std::vector<Pattern*> patterns;
    CollectPatterns(patterns);
    for (Pattern* pattern : patterns) {
        if (TakesPartInSimulation(pattern))
            (pattern->*(entry->apply))(value, nullptr);
    }
}

void Fabric::SetDensity(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_Density, value);
}

void Fabric::SetStretchWeft(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_StretchWeft, value);
}

void Fabric::SetStretchWarp(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_StretchWarp, value);
}

void Fabric::SetShear(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_Shear, value);
}

void Fabric::SetBendingWeft(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_BendingWeft, value);
}

void Fabric::SetBendingWarp(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_BendingWarp, value);
}

void Fabric::SetBucklingRatio(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_BucklingRatio, value);
}

void Fabric::SetInternalDamping(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_InternalDamping, value);
}

void Fabric::SetFriction(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_Friction, value);
}

void Fabric::SetBucklingStiffness(float value)
{
    SetPhysicalValue(&PhysicalProperty::m_BucklingStiffness, value);
}

void Fabric::SetPhysicalProperty(const PatternPhysicalProperty& property)
{
    m_PresetName = property.m_PresetName;
    for (const PhysicalValue& value : kPhysicalValues)
        SetPhysicalValue(value.member, property.*(value.member));
}

int Fabric::GetPhysicalPresetIndex() const
{
    return Library::Instance().FindPhysicalPreset(m_PresetName);
}

void Fabric::ApplyPhysicalPreset(int index)
{
    // The document fills the list at start; an empty one has nothing to give.
    const std::vector<PatternPhysicalProperty>& presets = Library::Instance().GetPhysicalPresets();
    if (presets.empty())
        return;
    if (index < 0 || static_cast<size_t>(index) >= presets.size())
        index = 0;
    SetPhysicalProperty(presets[static_cast<size_t>(index)]);
}

void Fabric::ApplyLegacyPressure()
{
    std::vector<Pattern*> patterns;
    CollectPatterns(patterns);
    for (Pattern* pattern : patterns)
        pattern->SetPressure(m_Reserved10);
}

void Fabric::UpdatePatternPhysics()
{
    std::vector<FabricShape2D*> shapes;
    Library::Instance().FindShapesUsingFabrics({this}, shapes);
    for (FabricShape2D* shape : shapes) {
        auto* pattern = dynamic_cast<Pattern*>(shape);
        if (pattern != nullptr && TakesPartInSimulation(pattern))
            pattern->ApplyFabricPhysicalProperties(nullptr);
    }
}

// ---- Copies, equality, reset -----------------------------------------------------------

bool Fabric::IsEqual(const Fabric* other) const
{
    if (other == this)
        return true;
    if (other == nullptr)
        return false;
    for (uint32_t side = kFront; side < kFaceCount; ++side) {
        const FaceMaterial* mine = GetFaceMaterial(side);
        const FaceMaterial* theirs = other->GetFaceMaterial(side);
        if (mine == nullptr || theirs == nullptr) {
            if (mine != theirs)
                return false;
            continue;
        }
        if (!mine->IsEqual(*theirs))
            return false;
    }
    if (!PatternPhysicalProperty::IsEqual(*other))
        return false;
    if (!m_isDefault && m_filePath != other->m_filePath)
        return false;
    for (uint32_t side = kFront; side < kFaceCount; ++side) {
        if (!(GetTextureAngle(side) == other->GetTextureAngle(side)))
            return false;
    }
    for (uint32_t side = kFront; side < kFaceCount; ++side) {
        const vec2 mine = GetTextureSize(side);
        const vec2 theirs = other->GetTextureSize(side);
        if (!(mine.x == theirs.x) || !(mine.y == theirs.y))
            return false;
    }
    return true;
}

void Fabric::CopyFrom(const Fabric* other, bool deep)
{
    if (!trAssert(other != nullptr, __FILE__, __LINE__))
        return;
    if (other == this)
        return;
    m_useBack = other->m_useBack;
    m_useSide = other->m_useSide;
    Material2D::CopyFrom(other, deep);
    SetPhysicalProperty(other->GetPhysicalProperty());
}

void Fabric::ResetToDefault()
{
    const Fabric fresh{QString()};
    m_useBack = fresh.m_useBack;
    m_useSide = fresh.m_useSide;
    Material2D::CopyFrom(&fresh, false);
    SetPhysicalProperty(fresh.GetPhysicalProperty());
    UpdateUsers(false);
}

// ---- Users and the swatch ----------------------------------------------------------------

void Fabric::UpdateThumbnail()
{
    m_thumbnail.reset();
    const FaceMaterial* front = GetFaceMaterial(kFront);
    if (front == nullptr)
        return;

    QImage sample;
    std::vector<uint8_t> recoloured;
    const uchar* samplePixels = nullptr;
    qsizetype sampleBytesPerLine = 0;
    if (const Texture* texture = front->GetTexture(Texture::kBaseColor)) {
        if (const QPixmap* preview = texture->GetPreview(); preview != nullptr && !preview->isNull()) {
            sample = preview->toImage()
                         .scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
            samplePixels = sample.constBits();
            sampleBytesPerLine = sample.bytesPerLine();
            const Image* image = texture->GetImage();
            if (image != nullptr && image->IsColorAdjusted()) {
                recoloured = RecolourSwatchSample(sample);
                samplePixels = recoloured.data();
            }
        }
    }

    const vec3& color = front->GetColor();
    const int red = ColorByte(color.x);
    const int green = ColorByte(color.y);
    const int blue = ColorByte(color.z);
    QImage swatch(kThumbnailWidth, kThumbnailHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kThumbnailHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(swatch.scanLine(y));
        for (int x = 0; x < kThumbnailWidth; ++x) {
            int r = red;
            int g = green;
            int b = blue;
            if (samplePixels != nullptr) {
                // 32-bit pixels in memory order blue, green, red, alpha.
                const uchar* pixel = samplePixels + y * sampleBytesPerLine + x * 4;
                r = r * pixel[2] / 255;
                g = g * pixel[1] / 255;
                b = b * pixel[0] / 255;
            }
            row[x] = qRgba(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), 255);
        }
    }
    m_thumbnail = std::make_unique<QPixmap>(QPixmap::fromImage(swatch));
    if (MainFrameBase* frame = Library::Instance().GetMainFrame())
        frame->UpdateFabricThumbnail(this);
}

void Fabric::UpdateUsers(bool withTextures)
{
    std::vector<Pattern*> patterns;
    std::vector<FabricShape2D*> printTextures;
    CollectUsers(patterns, printTextures);
    for (Pattern* pattern : patterns) {
        for (uint32_t side = kFront; side < kFaceCount; ++side) {
            if (withTextures)
                FitPatternTexture(pattern, *this, side);
            RefreshFace(pattern, side);
        }
    }
    for (FabricShape2D* shape : printTextures) {
        auto* printTexture = dynamic_cast<PrintTexture*>(shape);
        if (printTexture != nullptr && withTextures)
            FitPrintTexture(printTexture, *this);
        RefreshFace(shape, kFront);
    }
    if (MainFrameBase* frame = Library::Instance().GetMainFrame()) {
        if (View2DBase* view2D = frame->GetView2D())
            view2D->RequestRedraw();
        if (View3DBase* view3D = frame->GetScene3D())
            view3D->RequestRedraw();
    }
}

void Fabric::CollectPatterns(std::vector<Pattern*>& patterns) const
{
    patterns.clear();
    std::vector<Pattern*> all;
    CollectEditorPatterns(all);
    for (Pattern* pattern : all) {
        if (pattern->GetFabric() == this)
            patterns.push_back(pattern);
    }
}

void Fabric::CollectUsers(std::vector<Pattern*>& patterns, std::vector<FabricShape2D*>& printTextures) const
{
    patterns.clear();
    printTextures.clear();
    std::vector<Pattern*> all;
    CollectEditorPatterns(all);
    for (Pattern* pattern : all) {
        if (pattern->GetFabric() == this)
            patterns.push_back(pattern);
        // A print texture has a fabric of its own, whatever its pattern's is.
        for (Shape2D* shape : pattern->GetPrintTextures()) {
            auto* printTexture = dynamic_cast<FabricShape2D*>(shape);
            if (printTexture != nullptr && printTexture->HasFabric() && printTexture->GetFabric() == this)
                printTextures.push_back(printTexture);
        }
    }
}

// ---- Free functions ------------------------------------------------------------------------

int GetFabricIndex(const Fabric* fabric)
{
    return Library::Instance().GetFabricLibrary().IndexOf(fabric);
}

QStringList GetPhysicalPresetNames()
{
    QStringList names;
    for (const PatternPhysicalProperty& preset : Library::Instance().GetPhysicalPresets())
        names.push_back(preset.m_PresetName);
    return names;
}

void RefreshShapeFace(FabricShape2D& shape, uint32_t faceSide)
{
    RefreshFace(&shape, faceSide);
}

void FitShapeTextureToImage(FabricShape2D& shape, uint32_t faceSide)
{
    Fabric* fabric = shape.GetFabric();
    if (fabric == nullptr)
        return;
    if (auto* pattern = dynamic_cast<Pattern*>(&shape))
        FitPatternTexture(pattern, *fabric, faceSide);
    else if (auto* printTexture = dynamic_cast<PrintTexture*>(&shape))
        FitPrintTexture(printTexture, *fabric);
}

}  // namespace Tandrel
