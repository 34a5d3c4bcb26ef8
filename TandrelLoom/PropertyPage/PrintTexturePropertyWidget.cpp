#include "PropertyPage/PrintTexturePropertyWidget.h"

#include "Files/FileDialogs.h"
#include "Ingredient/ElementType.h"
#include "PatternEditor/Editor/StitchOptionTables.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyPage/FabricPropertyWidget.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PageTextureTransform.h"
#include "TRWidget/TREditImage.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <utility>

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::PrintTexture;
using Tandrel::TRPropertyItem;

namespace {

using PrintName = Tandrel::TREditorT<Element, QString>;

// The face row's choice is its own undo step in the pattern editor's stack.
constexpr int kPrintFaceUpdateLevel = 5;

QString TrPrint(const char* text)
{
    return QCoreApplication::translate("PrintTexturePropertyWidget", text);
}

std::vector<PrintTexture*> PrintTexturesOf(const std::vector<Element*>& elements)
{
    std::vector<PrintTexture*> prints;
    for (Element* element : elements) {
        if (element != nullptr && element->GetType() == Tandrel::kElementTypePrintTexture) {
            if (auto* print = dynamic_cast<PrintTexture*>(element))
                prints.push_back(print);
        }
    }
    return prints;
}

Fabric* FabricOf(const PrintTexture& print)
{
    return print.HasFabric() ? print.GetFabric() : nullptr;
}

}  // namespace

PrintTexturePropertyWidget::PrintTexturePropertyWidget(QWidget* parent, std::function<FileDialogs&()> dialogs)
    : PropertyEditorUtil(parent), m_dialogs(std::move(dialogs))
{
    SetupFrame(this, QStringLiteral("PrintTextureProperty"), true);
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    QVBoxLayout* base = GetBaseLayout();

    AddRowBuiltInPlace(base, true, [](QWidget* row) {
        auto* name = new PrintName(&Element::SetName, [](Element& element) { return element.GetName(); },
                                   TrPrint("Name"), row);
        name->setObjectName(QStringLiteral("Name"));
        return name;
    });

    AddRowBuiltInPlace(base, true, [this](QWidget* row) {
        m_faceCombo = new FaceCombo(&PrintTexture::SetSide, &PrintTexture::GetSide,
                                    [](PrintTexture&) { return Tandrel::StitchOptionTables::GetFaceItems(); },
                                    TrPrint("Face"), row, true, kPrintFaceUpdateLevel);
        m_faceCombo->setObjectName(QStringLiteral("Face"));
        m_faceCombo->m_showNotAssigned = true;
        return m_faceCombo;
    });

    auto* material = new TRPropertyItem(base->parentWidget());
    material->AddEditor(CreateMaterialHeader(this));
    AppendToLayout(material, base);
    m_materialPage = new PageMaterial(material->SubItemParent(), true);
    material->AddSubItem(m_materialPage);
    material->ShowSubItem(true);

    m_transformGroup = AddGroup(TrPrint("Texture Transformation"));
    m_transformPage = new PageTextureTransform(m_transformGroup->SubItemParent(), Fabric::kFront);
    m_transformGroup->AddSubItem(m_transformPage);
    m_transformGroup->ShowSubItem(true);

    AddSpacer(base);
}

PrintTexturePropertyWidget::~PrintTexturePropertyWidget() = default;

QWidget* PrintTexturePropertyWidget::GetTransformGroup() const
{
    return m_transformGroup;
}

void PrintTexturePropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (!ShowForSelection(elements))
        return;
    const std::vector<Element*> live = GetElements();
    // Other elements share the print's type number; only a print is read.
    auto* first = live.empty() ? nullptr : dynamic_cast<PrintTexture*>(live.front());
    if (first == nullptr)
        return;
    UpdateEditors();
    std::vector<Element*> fabrics;
    for (PrintTexture* print : PrintTexturesOf(live)) {
        if (Fabric* fabric = FabricOf(*print))
            fabrics.push_back(fabric);
    }
    m_transformPage->UpdateFromSelection(fabrics);
    for (auto* image : m_materialPage->findChildren<Tandrel::TREditImage*>())
        image->SetFileDialogs(&m_dialogs());
    m_materialPage->UpdateFromSelection(live);
    Fabric* firstFabric = FabricOf(*first);
    m_transformGroup->setVisible(firstFabric != nullptr && firstFabric->GetFaceTexture(Fabric::kFront) != nullptr);
}

void PrintTexturePropertyWidget::OnResetMaterial()
{
    std::vector<Fabric*> fabrics;
    for (PrintTexture* print : PrintTexturesOf(GetElements()))
        fabrics.push_back(FabricOf(*print));
    if (Tandrel::ResetFaceMaterialsToDefault(fabrics, true))
        UpdateFromSelection(GetElements());
}
