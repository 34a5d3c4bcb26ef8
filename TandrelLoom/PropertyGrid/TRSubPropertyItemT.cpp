/*
 * Common ground of the property rows: it keeps the listed objects, writes values with undo records
 * and colours captions and fields. SetObjects stores the objects together with handles, and
 * LiveObjects later filters them, so a row that outlasts its objects skips the ones that are gone.
 * The writing helpers read the old values first, then write, then push one record to the pattern
 * editor. Without an editor the values are still written, only unrecorded.
 */
#include "PropertyGrid/TRSubPropertyItemT.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Transformer.h"
#include "Math/vec3.h"
#include "Math/vec4.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/LineList.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "TRWidget/TRPropertyItem.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace Tandrel {

namespace {

const QString kMixedCaptionColor = QStringLiteral("#E35B00");
const QString kPlainCaptionColor = QStringLiteral("#8C8C8E");
// The two templates differ by the blank before the colon; both stay as the
// pages have always written them.
const QString kMixedCaptionStyle = QStringLiteral("QLabel { color: %1;}");
const QString kPlainCaptionStyle = QStringLiteral("QLabel { color : %1;}");

// A new sheet polishes the widget again, the costly part of a refresh:
// an unchanged one is left as it is.
void SetSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

}  // namespace

// The same orange as kMixedCaptionColor, here for palettes instead of style sheets: E3 is 227, 5B
// is 91 and 00 is 0. A change of one needs the other too.
TRSubPropertyItemT::TRSubPropertyItemT() : m_mixedColor(227, 91, 0) {}

TRSubPropertyItemT::~TRSubPropertyItemT() = default;

void TRSubPropertyItemT::SetObjects(const std::vector<Element*>& objects)
{
    m_objects = objects;
    // One handle for each object, nulls included, keeps both lists the same length; LiveObjects
    // takes equal lengths as the sign that the handles belong to this list.
    m_handles.clear();
    m_handles.reserve(objects.size());
    for (Element* object : objects)
        m_handles.emplace_back(object);
}

std::vector<Element*> TRSubPropertyItemT::LiveObjects() const
{
    std::vector<Element*> live;
    // A list set without SetObjects has no handles: taken as it stands.
    if (m_handles.size() != m_objects.size())
        return m_objects;
    for (const ElementHandle& handle : m_handles) {
        // An object whose handle gives null is dropped, so the result can be shorter than the list
        // that was set and its indexes need not match.
        Element* object = handle.Get();
        if (object != nullptr && !IsDetachedFromDocument(object))
            live.push_back(object);
    }
    return live;
}

bool TRSubPropertyItemT::IsDetachedFromDocument(Element* object)
{
    // An undo can take a pattern out of the document while keeping it for
    // its redo: it lives, but an edit there would reach nothing shown.
    if (dynamic_cast<Shape2D*>(object) == nullptr)
        return false;
    Pattern* owner = FindOwningPattern(object);
    const PatternEditor* editor = Library::Instance().FindPatternEditor();
    // A pattern the editor never took in (one made on its own) is not out.
    if (owner == nullptr || editor == nullptr || owner->GetParent() != editor)
        return false;
    // A pattern can still name the editor as its parent after leaving its list, so the list
    // decides. Shapes are judged by the pattern that owns them: a line of a removed pattern counts
    // as detached too.
    const PatternList& patterns = editor->GetPatterns();
    return std::find(patterns.begin(), patterns.end(), owner) == patterns.end();
}

Editor2D* TRSubPropertyItemT::UndoEditor()
{
    return Library::Instance().FindPatternEditor();
}

void TRSubPropertyItemT::PushUndo(Editor2D* editor, UnReFunction* record)
{
    editor->PushUndo(record);
}

// Values pair with stitches by index; lists of different lengths write nothing at all, rather than
// a part.
void TRSubPropertyItemT::ApplyStitchProperties(const std::vector<StitchProperty*>& stitches,
                                               const std::vector<StitchProperty>& values)
{
    if (stitches.empty() || values.size() != stitches.size())
        return;
    // The old values are copied before the first write, since SetProperty replaces what the record
    // has to bring back.
    std::vector<StitchProperty> before;
    before.reserve(stitches.size());
    for (const StitchProperty* stitch : stitches)
        before.push_back(stitch->GetProperty());
    for (size_t i = 0; i < stitches.size(); ++i)
        stitches[i]->SetProperty(values[i]);
    if (Editor2D* editor = UndoEditor())
        PushUndo(editor, new UnReSetParameter<StitchProperty, StitchProperty>(
                             editor, stitches, std::move(before), &StitchProperty::GetProperty,
                             &StitchProperty::SetProperty, kStitchUpdateLevel));
}

void TRSubPropertyItemT::ApplyStitchProperty(const std::vector<StitchProperty*>& stitches, const StitchProperty& value)
{
    // Three stitches get three copies of the value and share one record; an empty list ends in the
    // early return.
    ApplyStitchProperties(stitches, std::vector<StitchProperty>(stitches.size(), value));
}

void TRSubPropertyItemT::RedrawViews()
{
    Library::Instance().RedrawViews();
}

PatternList TRSubPropertyItemT::CollectPatternList() const
{
    PatternList group;
    for (Pattern* pattern : CollectObjects<Pattern>())
        group.push_back(pattern);
    return group;
}

namespace {

// Every material takes the value; one record keeps the old values.
template <typename Value, typename Getter, typename Setter>
void SetEveryMaterial(const std::vector<Material*>& materials, const Value& value, bool undo, Getter getter,
                      Setter setter, Editor2D* editor)
{
    // Null materials are left out of both lists, so targets and before stay paired: A, null, B
    // gives two targets and two old values.
    std::vector<Material*> targets;
    std::vector<Value> before;
    for (Material* material : materials) {
        if (material == nullptr)
            continue;
        targets.push_back(material);
        before.push_back(std::invoke(getter, *material));
        std::invoke(setter, *material, value);
    }
    // The materials already hold the new value here; the record only adds the way back, and no
    // empty record is pushed.
    if (undo && editor != nullptr && !targets.empty())
        editor->PushUndo(new UnReSetParameter<Material, Value>(editor, std::move(targets), std::move(before), getter,
                                                               setter));
}

}  // namespace

void TRSubPropertyItemT::SetMaterialColor(const std::vector<Material*>& materials, const vec3& color, bool undo)
{
    SetEveryMaterial<vec3>(materials, color, undo, &Material::GetColor, &Material::SetColor, UndoEditor());
}

void TRSubPropertyItemT::SetMaterialEmission(const std::vector<Material*>& materials, const vec4& emission, bool undo)
{
    SetEveryMaterial<vec4>(materials, emission, undo, &Material::GetEmission, &Material::SetEmission, UndoEditor());
}

void TRSubPropertyItemT::SetMixedPalette(QWidget* widget, bool mixed) const
{
    if (widget == nullptr)
        return;
    // Starting from the application's palette clears an earlier mixed colour, so the unmixed case
    // needs no branch of its own.
    QPalette palette = QApplication::palette();
    if (mixed) {
        // Each group is set, or the mark would vanish when the window loses focus or the widget is
        // disabled. Entry fields draw with Text, labels and buttons' captions with WindowText.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, m_mixedColor);
            palette.setColor(group, QPalette::WindowText, m_mixedColor);
        }
    }
    widget->setPalette(palette);
}

void TRSubPropertyItemT::SetMixedPalette(QWidget* first, QWidget* second, bool mixed) const
{
    SetMixedPalette(first, mixed);
    SetMixedPalette(second, mixed);
}

void TRSubPropertyItemT::StyleCaption(QLabel* caption, bool mixed)
{
    if (caption == nullptr)
        return;
    SetSheet(caption, mixed ? kMixedCaptionStyle.arg(kMixedCaptionColor) : kPlainCaptionStyle.arg(kPlainCaptionColor));
}

void TRSubPropertyItemT::StyleField(QAbstractSpinBox* field, bool mixed, const QString& plainColor)
{
    if (field == nullptr)
        return;
    // The sheet selects by class name, and QDoubleSpinBox does not derive from QSpinBox, so the
    // wrong name would match nothing. A mixed double field gets "QDoubleSpinBox { border-color:
    // transparent; color: #E35B00;}"; plainColor counts only when not mixed.
    const QString type = qobject_cast<QDoubleSpinBox*>(field) != nullptr ? QStringLiteral("QDoubleSpinBox")
                                                                         : QStringLiteral("QSpinBox");
    SetSheet(field, QStringLiteral("%1 { border-color: transparent; color: %2;}")
                        .arg(type, mixed ? kMixedCaptionColor : plainColor));
}

void TRSubPropertyItemT::ShowRow(bool show) const
{
    if (m_ownerRow != nullptr)
        m_ownerRow->setVisible(show);
}

// Appends without clearing, so callers pass an empty list for a fresh result. Objects without a
// material on that face add nothing, and a material shared by two objects appears twice.
void TRSubPropertyItemT::CollectMaterials(std::vector<Material*>& materials, const std::vector<Element*>& objects,
                                          const int& faceSide)
{
    for (Element* object : objects) {
        if (object == nullptr)
            continue;
        if (Material* material = object->GetMaterial(static_cast<uint32_t>(faceSide)))
            materials.push_back(material);
    }
}

bool TRSubPropertyItemT::AnyLineSelected(const LineList& lines)
{
    for (const Line* line : lines) {
        if (line != nullptr && line->m_Selected)
            return true;
    }
    return false;
}

}  // namespace Tandrel
