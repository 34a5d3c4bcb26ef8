/*
 * Builds the rows that edit how the selected patterns are arranged, and refreshes them when the
 * selection changes. The constructor makes the point choice first, then the rows that depend on
 * it, kept in one list so that they show and hide together. A choice of point bypasses the
 * editor's setter: the box signals ChoosePoint, which takes the old state, writes the index to the
 * patterns and pushes the record. The sliders work in whole levels, converted here to the
 * arrangement's floats and back. UpdateFromSelection refreshes the point box before the rest,
 * because what it then shows decides whether the other rows appear.
 */
#include "PropertyPage/ArrangementPropertyWidget.h"

#include "Avatar/Arrangement.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/UndoScene/UnReSetArrangementPoint.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRSpinSliderListT.h"
#include "PropertyGrid/TRSpinSliderT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <cmath>

using Tandrel::Arrangement;
using Tandrel::Element;
using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::PatternList;
using Tandrel::TRPropertyItem;

namespace {

using Choice = Tandrel::TRComboBoxT<Pattern, int>;
using GroupSlider = Tandrel::TRSpinSliderListT<PatternList, int>;
using ArrangementLevel = Tandrel::TRSpinSliderT<Pattern, int>;

// Level 50 stands for zero on the position and offset sliders, so level 0 is the lowest negative
// value and level 100 the highest positive one.
constexpr int kLevelCentre = 50;
constexpr float kPositionPerLevel = 0.01f;
constexpr float kOffsetPerLevel = 2.0f;
constexpr int kHalfTurn = 180;

// The lambdas and helpers here are outside the class and cannot call its tr(), so the context is
// given by name. It has to stay the same string as the entries in the translation catalogue; Qt
// returns the source text when it finds no entry.
QString TrArrangement(const char* text)
{
    return QCoreApplication::translate("ArrangementPropertyWidget", text);
}

// The group's mean of one arrangement value.
template <typename Read>
float MeanOf(const PatternList& patterns, Read read)
{
    // An empty group would otherwise divide by zero; a mean of 0 puts a position slider at its
    // centre.
    if (patterns.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const Pattern* pattern : patterns)
        sum += read(pattern->GetArrangement());
    return sum / static_cast<float>(patterns.size());
}

// Inverse of the position setters. The fraction is cut toward the centre on both sides: a mean of
// 0.256 gives 50 + 25 = 75, and -0.256 gives 50 - 25 = 25.
int PositionLevel(float mean)
{
    return kLevelCentre - static_cast<int>(std::trunc(-100.0f * mean));
}

// The place in this list is the index that the choice reads and writes, so a null point still adds
// an empty name; skipping it would shift every later point by one. The "not assigned" entry comes
// last: with three points it has index 3.
QStringList PointNames(Pattern&)
{
    QStringList names;
    for (const Arrangement* point : Library::Instance().GetArrangements())
        names.push_back(point != nullptr ? point->GetName() : QString());
    names.push_back(Tandrel::TRComboBox::NotAssignedText());
    return names;
}

}  // namespace

ArrangementPropertyWidget::ArrangementPropertyWidget(QWidget* parent) : PropertyEditorUtil(parent)
{
    SetupFrame(this, TrArrangement("ArrangemenetProperty"), false);
    setWindowFlags(Qt::FramelessWindowHint);

    // Built without a setter: the choice is written, as one record of whole
    // arrangements, by ChoosePoint before the editor refreshes the page.
    QVBoxLayout* base = GetBaseLayout();
    auto* pointRow = new TRPropertyItem(base->parentWidget());
    m_pointEditor = new Choice(nullptr, &Pattern::GetArrangementPointIndex, &PointNames, TrArrangement("Point Name"),
                               pointRow, false);
    m_pointEditor->m_showNotAssigned = true;
    m_pointEditor->m_listener = this;
    connect(m_pointEditor, &Tandrel::TRComboBox::TRCurrentIndexChanged, this, &ArrangementPropertyWidget::ChoosePoint);
    pointRow->AddEditor(m_pointEditor);
    AppendToLayout(pointRow, base);

    m_dependentRows.push_back(AddRowBuiltInPlace(base, true, [](QWidget* row) {
        return new Choice(
            &Pattern::SetArrangementType, &Pattern::GetArrangementType,
            [](Pattern&) {
                return QStringList{TrArrangement("Flat"), TrArrangement("Curved")};
            },
            TrArrangement("Shape Style"), row);
    }));

    // Each slider goes into two lists: m_listEditors, because its model is the whole group and it
    // is refreshed through UpdateFromList, and m_dependentRows, because it is hidden while no
    // point is assigned.
    const auto groupRow = [this, base](auto setter, auto getter, const char* caption) {
        auto* row = new TRPropertyItem(base->parentWidget());
        auto* slider = new GroupSlider(setter, getter, TrArrangement(caption), row);
        slider->SetRange(0, 100);
        m_listEditors.push_back(slider);
        row->AddEditor(slider);
        AppendToLayout(row, base);
        m_dependentRows.push_back(row);
    };
    // The setter passes the distance from the centre level: level 75 gives 0.25, level 0 gives
    // -0.5 and level 100 gives 0.5.
    groupRow([](PatternList& patterns,
                int level) { patterns.MoveArrangementPositionX(float(level - kLevelCentre) * kPositionPerLevel); },
             [](PatternList& patterns) {
                 return PositionLevel(MeanOf(patterns, [](const Arrangement& a) { return a.GetPositionX(); }));
             },
             "Position X");
    groupRow([](PatternList& patterns,
                int level) { patterns.MoveArrangementPositionY(float(level - kLevelCentre) * kPositionPerLevel); },
             [](PatternList& patterns) {
                 return PositionLevel(MeanOf(patterns, [](const Arrangement& a) { return a.GetPositionY(); }));
             },
             "Position Y");
    // One level is two units here, so 0 to 100 covers -100 to 100. Level 75 writes 50, and reading
    // 50 gives (50 + 100) * 0.5 = 75; a mean of 51 gives 75.5, which is cut to 75.
    groupRow([](PatternList& patterns,
                int level) { patterns.MoveArrangementOffset(float(level - kLevelCentre) * kOffsetPerLevel); },
             [](PatternList& patterns) {
                 const float mean = MeanOf(patterns, [](const Arrangement& a) { return a.GetOffset(); });
                 return static_cast<int>(std::trunc((mean + 100.0f) * 0.5f));
             },
             "Offset");

    // Unlike the three sliders above, this one has the single pattern as its model, so
    // orientations are read and written pattern by pattern. The slider runs from 0 to 360 for -180
    // to 180: level 150 writes -30, and an orientation of -30.7 is cut to -30 and shows as 150.
    m_dependentRows.push_back(AddRowBuiltInPlace(base, true, [](QWidget* row) {
        auto* orientation = new ArrangementLevel(
            [](Pattern& pattern, int level) { pattern.SetArrangementOrientation(float(level - kHalfTurn)); },
            [](Pattern& pattern) {
                return static_cast<int>(std::trunc(pattern.GetArrangementOrientation())) + kHalfTurn;
            },
            TrArrangement("Orientation"), row);
        orientation->SetRange(0, 2 * kHalfTurn);
        return orientation;
    }));

    m_dependentRows.push_back(AddRowBuiltInPlace(base, true, [](QWidget* row) {
        return new Choice(
            &Pattern::SetArrangementSpiralType, &Pattern::GetArrangementSpiralType,
            [](Pattern&) {
                return QStringList{TrArrangement("Even"), TrArrangement("Down"), TrArrangement("Up")};
            },
            TrArrangement("Spiral Type"), row);
    }));
}

ArrangementPropertyWidget::~ArrangementPropertyWidget() = default;

void ArrangementPropertyWidget::ChoosePoint(int index)
{
    const std::vector<Pattern*> patterns = m_pointEditor->CollectObjects<Pattern>();
    if (patterns.empty())
        return;
    Library& library = Library::Instance();
    std::vector<Tandrel::ElementSelectionState> selection;
    library.CollectSelectionStates(selection);
    PatternList placed;
    placed.SetOwnsElements(false);
    placed.assign(patterns.begin(), patterns.end());
    // Has to run before the loop that sets the index, since that loop replaces the arrangements
    // and matrices which undo must bring back.
    Tandrel::UnReSetArrangementPoint::Placements before = Tandrel::UnReSetArrangementPoint::Remember(placed);
    Tandrel::PatternEditor* editor = library.FindPatternEditor();
    // The draped shapes are lost by the placement: their own record comes
    // first.
    if (Tandrel::GarmentCloth* cloth = library.GetGarmentCloth(); cloth != nullptr && before.draped && editor != nullptr)
        cloth->RecordClothShapeUndo();
    for (Pattern* pattern : patterns)
        pattern->SetArrangementPointIndex(index);
    // Without a pattern editor there is no stack to push to: the patterns are still placed and the
    // views redrawn, but no record is made. The same selection serves as the state before and
    // after, because the choice does not alter what is selected.
    if (editor != nullptr) {
        editor->PushUndo(new Tandrel::UnReSetArrangementPoint(editor, placed, std::move(before.arrangements),
                                                              std::move(before.matrices), selection, selection));
    }
    library.RedrawViews();
}

void ArrangementPropertyWidget::UpdateFromSelection(const std::vector<Element*>& elements)
{
    // Null for an empty selection; the cast below then gives null as well and the refresh stops
    // there.
    Element* const leader = elements.empty() ? nullptr : elements.front();
    if (!ShowForSelection(elements))
        return;
    const std::vector<Element*> live = GetElements();
    if (dynamic_cast<Pattern*>(leader) == nullptr || std::find(live.begin(), live.end(), leader) == live.end())
        return;
    PatternList patterns;
    for (Element* element : live) {
        if (auto* pattern = dynamic_cast<Pattern*>(element))
            patterns.push_back(pattern);
    }
    // Must come before the test of the box's current entry below, which would otherwise judge the
    // previous selection.
    m_pointEditor->UpdateFromObjects(live);
    QComboBox* combo = m_pointEditor->comboBox;
    // A list of "not assigned" alone says why when the mouse rests on it.
    combo->setToolTip(Library::Instance().GetArrangements().empty()
                          ? TrArrangement("The avatar has no arrangement points.")
                          : QString());
    // An index below zero, where the box has no current entry, counts as not assigned, just like
    // the "not assigned" text itself.
    const bool assigned = combo->currentIndex() >= 0 && combo->currentText() != Tandrel::TRComboBox::NotAssignedText();
    for (TRPropertyItem* row : m_dependentRows)
        row->setVisible(assigned);
    if (!assigned)
        return;
    UpdateEditors();
    // The group is a local list, so the pointer handed to the sliders is valid only during this
    // call.
    for (Tandrel::TRSubPropertyItemT* editor : m_listEditors)
        editor->UpdateFromList(live, &patterns);
}
