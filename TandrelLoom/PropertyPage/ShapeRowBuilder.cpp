/*
 * Builds the line and fold rows on whichever page is passed in and formats the length text that
 * goes with them. Each row is made by a small maker function that the page calls with the row's
 * widget; the maker binds the editor to getters and setters of Shape2D and to a collector of
 * PatternPropertyWidget. No state is kept here: AddLineRows hands back the length editor, and its
 * caller fills it with SelectedLinesLengthText.
 */
#include "PropertyPage/ShapeRowBuilder.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRCheckboxVT.h"
#include "PropertyGrid/TRDoubleSpinboxVT.h"
#include "PropertyGrid/TRSpinSliderT.h"
#include "PropertyGrid/TRSpinSliderVT.h"
#include "PropertyPage/PatternPropertyWidget.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <limits>

using Tandrel::Library;
using Tandrel::Shape2D;
using Tandrel::TRPropertyItem;

namespace {

using FoldSlider = Tandrel::TRSpinSliderT<Shape2D, int>;
using FoldSwitch = Tandrel::TRCheckboxT<Shape2D, bool>;
using LineSwitch = Tandrel::TRCheckboxVT<Shape2D, bool>;
using LineSlider = Tandrel::TRSpinSliderVT<Shape2D, int>;
using LineReal = Tandrel::TRDoubleSpinboxVT<Shape2D, float>;

// The length is stored as a float, so the spin box, which works in double, must not offer more
// than a float can hold.
constexpr double kLongestLength = static_cast<double>(std::numeric_limits<float>::max());

// The translation context stays that of the pattern page whichever page the row is for. A caption
// looked up under another context would not find these translations.
QString TrShape(const char* text)
{
    return QCoreApplication::translate("PatternPropertyWidget", text);
}

// The registered flag is passed on unchanged; the group only decides whether the row becomes a sub
// row or goes on the base layout.
TRPropertyItem* AddTo(PropertyEditorUtil& page, TRPropertyItem* group, bool registered,
                      const PropertyEditorUtil::EditorMaker& makeEditor)
{
    return group != nullptr ? page.AddSubRowBuiltInPlace(group, registered, makeEditor)
                            : page.AddRowBuiltInPlace(page.GetBaseLayout(), registered, makeEditor);
}

// Gives back the same pointer with its full type, so it can wrap a new expression and the caller
// can still set m_collector on the result.
template <typename Slider>
Slider* Ranged(Slider* slider, int minimum, int maximum)
{
    slider->SetRange(minimum, maximum);
    return slider;
}

}  // namespace

// The refresh function is copied into both connections and runs long after this call returns, so
// whatever it captures must live as long as the page. The page is the context object of the
// connections, so they end when it is destroyed.
Tandrel::TREditor* ShapeRowBuilder::AddLineRows(PropertyEditorUtil& page, TRPropertyItem* group,
                                                const QString& unitSuffix, const std::function<void()>& refresh)
{
    Tandrel::TREditor* lineLength = nullptr;
    AddTo(page, group, false, [&](QWidget* row) {
        lineLength = new Tandrel::TREditor(TrShape("Line Length"), row);
        lineLength->SetReadOnly(true);
        lineLength->lineEdit->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#FFF08E")));
        return lineLength;
    });

    TRPropertyItem* elasticRow = AddTo(page, group, true, [](QWidget* row) {
        auto* elastic =
            new LineSwitch(LineSwitch::Reading(&Shape2D::GetSelectedLinesElastic), &Shape2D::SetSelectedLinesElastic,
                           &Shape2D::SetSelectedLinesElasticValues, TrShape("Elastic"), row);
        elastic->m_collector = &PatternPropertyWidget::CollectLineElasticFlags;
        return elastic;
    });

    // The parent is the elastic row and not the group, so strength, ratio and length nest one
    // level below "Elastic".
    page.AddSubRowBuiltInPlace(elasticRow, true, [](QWidget* row) {
        auto* strength = Ranged(new LineSlider(LineSlider::Reading(&Shape2D::GetSelectedLinesElasticStrength),
                                               &Shape2D::SetSelectedLinesElasticStrength,
                                               &Shape2D::SetSelectedLinesElasticStrengthValues, TrShape("Strength"),
                                               row),
                                1, 100);
        strength->m_collector = &PatternPropertyWidget::CollectLineStrengths;
        return strength;
    });

    // The maker writes this local through a reference capture. It must therefore run before the
    // row call returns, and the connections below rely on the pointer being set. The same holds
    // for the length editor.
    LineSlider* ratio = nullptr;
    page.AddSubRowBuiltInPlace(elasticRow, true, [&](QWidget* row) {
        ratio = Ranged(new LineSlider(LineSlider::Reading(&Shape2D::GetSelectedLinesElasticRatio),
                                      &Shape2D::SetSelectedLinesElasticRatio,
                                      &Shape2D::SetSelectedLinesElasticRatioValues, TrShape("Ratio"), row),
                       0, 200);
        ratio->m_collector = &PatternPropertyWidget::CollectLineRatios;
        return ratio;
    });

    LineReal* length = nullptr;
    page.AddSubRowBuiltInPlace(elasticRow, true, [&](QWidget* row) {
        length = new LineReal(LineReal::Reading(&Shape2D::GetSelectedLinesElasticLength),
                              &Shape2D::SetSelectedLinesElasticLength, &Shape2D::SetSelectedLinesElasticLengthValues,
                              TrShape("Length") + unitSuffix, row);
        // A spin box moves a value that falls outside a new range and signals the change. Blocking
        // its signals until the maker returns keeps that from looking like an edit by the user.
        const QSignalBlocker blocker(length->doubleSpinBox);
        length->SetRange(0.0, kLongestLength);
        return length;
    });

    QObject::connect(length, &Tandrel::TRDoubleSpinbox::editingFinished, &page, refresh);
    // A typed, stepped or released ratio: the length follows. The steps of
    // a drag wait for its release.
    QObject::connect(ratio, &Tandrel::TRSpinSlider::editingFinished, &page, [ratio, refresh] {
        if (!ratio->hSlider->isSliderDown())
            refresh();
    });
    return lineLength;
}

// The caller chooses the setter behind "Fold Rendering", while the getter is the same for every
// page. That is how one page can set the flag on more shapes than another.
void ShapeRowBuilder::AddFoldRows(PropertyEditorUtil& page, TRPropertyItem* group,
                                  void (Shape2D::*setFoldRendering)(bool))
{
    // Both sliders start at 0 and differ only in their upper end, 100 for the strength and 360 for
    // the angle. The inner maker captures these parameters by reference, which holds only because
    // it runs before this lambda returns.
    const auto addSlider = [&page, group](auto setter, auto getter, const QString& caption, int maximum,
                                          decltype(FoldSlider::m_collector) collector) {
        page.AddSubRowBuiltInPlace(group, true, [&](QWidget* row) {
            auto* slider = Ranged(new FoldSlider(setter, getter, caption, row), 0, maximum);
            slider->m_collector = collector;
            return slider;
        });
    };
    addSlider(&Shape2D::SetFoldStrengthLevel, &Shape2D::GetFoldStrengthLevel, TrShape("Fold Strength"), 100,
              &PatternPropertyWidget::CollectFoldStrengths);
    addSlider(&Shape2D::SetFoldAngleDegrees, &Shape2D::GetFoldAngleDegrees, TrShape("Fold Angle"), 360,
              &PatternPropertyWidget::CollectFoldAngles);
    page.AddSubRowBuiltInPlace(group, true, [setFoldRendering](QWidget* row) {
        return new FoldSwitch(setFoldRendering, &Shape2D::IsFoldRendering, TrShape("Fold Rendering"), true, false, row);
    });
}

QString ShapeRowBuilder::SelectedLinesLengthText(const std::vector<Tandrel::Element*>& elements)
{
    // Lengths are added in the model's unit and converted once at the end. Where the display unit
    // equals the model's, lengths of 100 and 25.4 add up to 125.4 and read "125.40" plus the unit.
    // An empty list gives "0.00" plus the unit.
    float length = 0.0f;
    for (Tandrel::Element* element : elements) {
        // The cast gives null for a null entry as well as for an element that is no Shape2D, so
        // both are passed over.
        if (const auto* shape = dynamic_cast<const Shape2D*>(element))
            length += shape->GetSelectedLinesLength();
    }
    const Library& library = Library::Instance();
    // QString::number ignores the user's locale, so the decimal sign is a point everywhere.
    return QString::number(double(library.ToDisplayUnit(length)), 'f', 2) + library.GetDisplayUnitText();
}

// The unit is read at the call and the text is returned by value, so a caption put together from
// it does not follow a later change of unit by itself.
QString ShapeRowBuilder::UnitSuffix()
{
    return QStringLiteral(" (") + Library::Instance().GetDisplayUnitText() + QStringLiteral(")");
}
