#include "PropertyPage/PageTextureTransform.h"

#include "PropertyPage/FabricSelection.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <limits>

using Tandrel::Element;
using Tandrel::Fabric;

namespace {

using TransformReal = Tandrel::TRDoubleSpinboxT<Fabric, float>;
using TransformSwitch = Tandrel::TRCheckboxT<Fabric, bool>;

constexpr double kFullTurn = 360.0;
constexpr double kLargestTextureSize = static_cast<double>(std::numeric_limits<float>::max());
constexpr int kTextureSizeDecimals = 2;

QString TrTransform(const char* text)
{
    return QCoreApplication::translate("PageTextureTransform", text);
}

TransformReal* SizeRow(TransformReal* row)
{
    const QSignalBlocker blocker(row->doubleSpinBox);
    row->SetRange(-kLargestTextureSize, kLargestTextureSize);
    row->doubleSpinBox->setDecimals(kTextureSizeDecimals);
    return row;
}

}  // namespace

PageTextureTransform::PageTextureTransform(QWidget* parent, uint32_t faceSide) : PropertyEditorUtil(parent)
{
    SetupFrame(this, QStringLiteral("TextureTransform"), false);
    if (layout() == nullptr)
        new QGridLayout(this);
    setWindowFlags(Qt::FramelessWindowHint);
    const QString suffix = QStringLiteral(" (") + Tandrel::Library::Instance().GetDisplayUnitText() + QLatin1Char(')');

    // Set before the rows: a sheet set on a built page styles each of its
    // widgets again.
    setStyleSheet(QStringLiteral("background: #353537;"));

    QVBoxLayout* base = GetBaseLayout();
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        auto* angle = new TransformReal([faceSide](Fabric& f, float v) { f.SetTextureAngleOfFace(faceSide, v); },
                                        [faceSide](Fabric& f) { return f.GetTextureAngle(faceSide); }, true,
                                        TrTransform("Angle"), row);
        angle->setObjectName(QStringLiteral("Angle"));
        const QSignalBlocker blocker(angle->doubleSpinBox);
        angle->SetRange(-kFullTurn, kFullTurn);
        return angle;
    });
    TransformReal* width = nullptr;
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        width =
            SizeRow(new TransformReal([faceSide](Fabric& f, float v) { f.SetTextureWidthInDisplayUnit(faceSide, v); },
                                      [faceSide](Fabric& f) { return f.GetTextureWidthInDisplayUnit(faceSide); }, false,
                                      TrTransform("Width") + suffix, row));
        width->setObjectName(QStringLiteral("Width"));
        return width;
    });
    TransformReal* height = nullptr;
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        height =
            SizeRow(new TransformReal([faceSide](Fabric& f, float v) { f.SetTextureHeightInDisplayUnit(faceSide, v); },
                                      [faceSide](Fabric& f) { return f.GetTextureHeightInDisplayUnit(faceSide); },
                                      false, TrTransform("Height") + suffix, row));
        height->setObjectName(QStringLiteral("Height"));
        return height;
    });
    AddRowBuiltInPlace(base, true, [&](QWidget* row) {
        auto* lock = new TransformSwitch([faceSide](Fabric& f, bool v) { f.SetAspectRatioLocked(faceSide, v); },
                                         [faceSide](Fabric& f) { return f.IsAspectRatioLocked(faceSide); },
                                         TrTransform("Lock Aspectratio"), true, false, row);
        lock->setObjectName(QStringLiteral("Lock Aspectratio"));
        return lock;
    });
    // A locked ratio changes the other side too.
    width->m_dependents.push_back(height);
    height->m_dependents.push_back(width);
    AddSpacer(base);
}

PageTextureTransform::~PageTextureTransform() = default;

void PageTextureTransform::UpdateFromSelection(const std::vector<Element*>& elements)
{
    if (ShowForSelection(elements) && IsLedByFabricOrPattern(GetElements()))
        UpdateEditors();
}
