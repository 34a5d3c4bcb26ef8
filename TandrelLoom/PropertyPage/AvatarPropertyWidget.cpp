/*
 * Builds and refreshes the property rows for the selected nodes of the avatar: name, mesh facts,
 * matrix, collision settings and material. The mesh texts are read from the selected objects,
 * while the collision rows read and write the one loaded avatar whichever node is selected. On a
 * new selection, the type of its first element decides whether the matrix and material groups
 * appear. When there is nothing to show, HideRows empties the editors and hides both groups.
 */
#include "PropertyPage/AvatarPropertyWidget.h"

#include "Avatar/Avatar.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Transformer3D.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "PropertyGrid/TREditorT.h"
#include "PropertyPage/GeneralRowBuilder.h"
#include "PropertyPage/PageMaterial.h"
#include "TRWidget/TRPropertyItem.h"

#include <QSignalBlocker>

using Tandrel::Avatar;
using Tandrel::Element;
using Tandrel::MatMesh;
using Tandrel::Transformer3D;

namespace {

// Used both for the limit of the spin box and for the range printed in its caption, so the two
// agree.
constexpr double kLargestSkinOffsetMm = 100.0;
constexpr double kLargestFriction = 1.0;
constexpr int kCollisionDecimals = 2;

using MeshText = Tandrel::TREditorT<MatMesh, QString>;
using AvatarAmount = Tandrel::TRDoubleSpinboxT<Transformer3D, float>;

// The setter is left empty because these texts are only shown; the field is made read-only to
// match.
MeshText* MeshTextRow(QString (MatMesh::*getter)() const, const QString& caption, QWidget* parent)
{
    auto* editor = new MeshText({}, getter, caption, parent);
    editor->SetReadOnly(true);
    return editor;
}

// "Skin Offset [0.00~100.00 mm]": the label names the range it accepts.
QString SkinOffsetCaption(const QString& caption)
{
    return caption + QStringLiteral(" [%1~%2 mm]")
                         .arg(0.0, 0, 'f', kCollisionDecimals)
                         .arg(kLargestSkinOffsetMm, 0, 'f', kCollisionDecimals);
}

// Looked up on each call, so the row lambdas reach the avatar that is loaded when they run, not
// the one present when the page was built.
Avatar& LoadedAvatar()
{
    return Tandrel::Library::Instance().GetAvatar();
}

}  // namespace

AvatarPropertyWidget::AvatarPropertyWidget(QWidget* parent)
    : PropertyEditorUtil(parent)
{
    SetupFrame(this, tr("AvatarProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);

    GeneralRowBuilder::AddNameRow(*this);
    AddRowBuiltInPlace(GetBaseLayout(), true,
                       [&](QWidget* row) { return MeshTextRow(&MatMesh::GetMeshTypeText, tr("Mesh Type"), row); });
    AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* row) {
        return MeshTextRow(&MatMesh::GetElementCountText, tr("Element Count"), row);
    });
    m_matrixGroup = GeneralRowBuilder::AddMatrixGroup(*this);
    BuildCollisionRows();

    m_materialGroup = AddGroup(tr("Material"));
    m_materialPage = new PageMaterial(m_materialGroup->SubItemParent(), false);
    m_materialGroup->AddSubItem(m_materialPage);
    m_materialGroup->ShowSubItem(true);
    AddSpacer(GetBaseLayout());
}

AvatarPropertyWidget::~AvatarPropertyWidget() = default;

void AvatarPropertyWidget::BuildCollisionRows()
{
    // The collision settings are the avatar's, whichever of its nodes is
    // selected: every skin takes the same values.
    struct CollisionRow {
        QString caption;
        void (Avatar::*setter)(float);
        float (Avatar::*getter)() const;
        double maximum;
    };
    const CollisionRow rows[] = {
        {SkinOffsetCaption(tr("Skin Offset")), &Avatar::SetSkinOffset, &Avatar::GetSkinOffset,
         kLargestSkinOffsetMm},
        {tr("Static Friction Coefficient"), &Avatar::SetStaticFriction, &Avatar::GetStaticFriction,
         kLargestFriction},
        {tr("Kinetic Friction Coefficient"), &Avatar::SetKineticFriction, &Avatar::GetKineticFriction,
         kLargestFriction},
    };
    for (const CollisionRow& row : rows) {
        // The editor outlives this function, but row and the array it refers to do not. The member
        // pointers are therefore copied, and the editor's lambdas capture the copies by value.
        const auto setter = row.setter;
        const auto getter = row.getter;
        AvatarAmount* amount = nullptr;
        AddRowBuiltInPlace(GetBaseLayout(), true, [&](QWidget* parent) {
            // The Transformer3D argument only ties the row to the selected nodes; its value is
            // ignored. Two selected nodes read the same avatar number, so they do not make the row
            // look mixed.
            return amount = new AvatarAmount([setter](Transformer3D&, float value) { (LoadedAvatar().*setter)(value); },
                                             [getter](Transformer3D&) { return (LoadedAvatar().*getter)(); }, true,
                                             row.caption, parent);
        });
        // Setting the range or the decimals can make Qt clamp or round the current value and emit
        // a change. Blocked until the end of this pass, the box cannot send such a value on as if
        // the user had typed it.
        const QSignalBlocker blocker(amount->doubleSpinBox);
        amount->SetRange(0.0, row.maximum);
        amount->doubleSpinBox->setDecimals(kCollisionDecimals);
    }
}

void AvatarPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (!ShowForSelection(elements))
        return;
    const std::vector<Element*> selection = GetElements();
    // Without an avatar the rows would go on naming nodes of the one that
    // was removed.
    if (selection.empty() || LoadedAvatar().GetRoot() == nullptr) {
        HideRows();
        return;
    }
    // Only the first element is asked, so in a selection of several types it decides for all; the
    // check above guarantees that there is one.
    const int type = selection.front()->GetType();
    m_matrixGroup->setVisible(type != Tandrel::kElementTypeMatShape && type != Tandrel::kElementTypeMatMesh);
    UpdateEditors();
    const bool renderMesh = type == Tandrel::kElementTypeMatMesh;
    m_materialGroup->setVisible(renderMesh);
    // The material page is refreshed only while its group is shown, and it receives the whole
    // selection, not just the first element.
    if (renderMesh)
        m_materialPage->UpdateFromSelection(selection);
}

void AvatarPropertyWidget::HideRows()
{
    // An empty list leaves the editors no nodes to show. The groups hidden below come back through
    // UpdateFromSelection, which sets their visibility again for the next selection it can show.
    for (Tandrel::TRSubPropertyItemT* editor : GetEditors())
        editor->UpdateFromObjects({});
    m_matrixGroup->setVisible(false);
    m_materialGroup->setVisible(false);
}
