#pragma once

#include "Ingredient/Element.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "PatternEditor/UndoScene/UnReSetPatternListParameter.h"

#include <QColor>
#include <QString>
#include <functional>
#include <set>
#include <vector>

class QAbstractSpinBox;
class QLabel;
class QWidget;

namespace Tandrel {

class Editor2D;
class LineList;
class Material;
class TRPropertyItem;
struct vec3;
struct vec4;

// The second base of every property editor: the objects the editor shows,
// the row that holds it, and the steps every editor shares: the mixed test,
// the row's showing and hiding, and the apply that writes one value to every
// object of the editor's model class as one undo record.
class TRSubPropertyItemT {
public:
    // What a spin slider reports through its SliderChanged signal.
    enum SliderEventType : int {
        kSliderMoved = 0,
        kSliderPressed = 1,
        kSliderDragged = 2,
        kSliderReleased = 3,
    };

    TRSubPropertyItemT();
    virtual ~TRSubPropertyItemT();
    TRSubPropertyItemT(const TRSubPropertyItemT&) = delete;
    TRSubPropertyItemT& operator=(const TRSubPropertyItemT&) = delete;

    // Takes a new object list and refreshes the editor.
    virtual void UpdateFromObjects(const std::vector<Element*>& objects) { (void)objects; }
    // The same for editors whose model is a pattern list.
    virtual void UpdateFromList(const std::vector<Element*>& objects, PatternList* list)
    {
        (void)objects;
        (void)list;
    }

    // The listed objects of class Model that still live, in list order.
    // Objects of other classes ride along in the list and are skipped; an
    // element deleted since the list was handed over (by an undo, say) is
    // skipped too, so that no edit reaches freed memory.
    template <typename Model>
    std::vector<Model*> CollectObjects() const
    {
        std::vector<Model*> models;
        for (Element* object : LiveObjects()) {
            if (auto* model = dynamic_cast<Model*>(object))
                models.push_back(model);
        }
        return models;
    }

    template <typename Model, typename Value, typename Getter>
    std::vector<Value> CollectValues(const Getter& getter) const
    {
        std::vector<Value> values;
        for (Model* model : CollectObjects<Model>())
            values.push_back(Value(std::invoke(getter, *model)));
        return values;
    }

    // Exact comparison through the value type's ordering: 0.5 and 0.5000001
    // differ. One object, or none, is never mixed.
    template <typename Model, typename Value, typename Getter>
    bool IsMixed(const Getter& getter) const
    {
        std::set<Value> distinct;
        for (Model* model : CollectObjects<Model>()) {
            distinct.insert(Value(std::invoke(getter, *model)));
            if (distinct.size() > 1)
                return true;
        }
        return false;
    }

    // The collector fills the set from the listed objects.
    template <typename Value>
    bool IsMixedCollected(
        const std::function<void(TRSubPropertyItemT&, std::set<Value>&, const std::vector<Element*>&)>& collector)
    {
        std::set<Value> distinct;
        collector(*this, distinct, LiveObjects());
        return distinct.size() > 1;
    }

    // Writes the value to every object of class Model, then records the
    // change (when asked) and redraws both views. An apply over the values
    // the objects already hold still records and redraws. With no object of
    // the class nothing is written and nothing recorded.
    template <typename Model, typename Value, typename Getter, typename Setter>
    void SetValue(Getter getter, Setter setter, const Value& value, bool undo, int updateLevel)
    {
        const std::vector<Model*> targets = CollectObjects<Model>();
        if (targets.empty())
            return;
        std::vector<Value> before;
        before.reserve(targets.size());
        for (Model* target : targets)
            before.push_back(Value(std::invoke(getter, *target)));
        WriteAndRecord<Model, Value>(targets, std::move(before), getter, setter, value, undo, updateLevel);
    }

    // The end of a drag: the values from before the gesture come from the
    // caller, so the whole drag is one record. They count only while they
    // match the targets one for one; otherwise the current values stand in.
    template <typename Model, typename Value, typename Getter, typename Setter>
    void CommitDrag(std::vector<Value> before, Getter getter, Setter setter, const Value& value, bool undo,
                    int updateLevel)
    {
        const std::vector<Model*> targets = CollectObjects<Model>();
        if (targets.empty())
            return;
        if (before.size() != targets.size()) {
            before.clear();
            for (Model* target : targets)
                before.push_back(Value(std::invoke(getter, *target)));
        }
        WriteAndRecord<Model, Value>(targets, std::move(before), getter, setter, value, undo, updateLevel);
    }

    // Makes the record of a write whose values to restore were taken
    // before it, in whatever form the property keeps them.
    using RecordMaker = std::function<UnReFunction*(Editor2D*)>;

    // Writes the value to the targets, pushes the record the maker gives
    // (none without a maker) and redraws both views.
    template <typename Model, typename Value, typename Setter>
    void WriteWithRecord(const std::vector<Model*>& targets, Setter setter, const Value& value,
                         const RecordMaker& makeRecord)
    {
        for (Model* target : targets)
            std::invoke(setter, *target, value);
        if (makeRecord) {
            if (Editor2D* editor = UndoEditor())
                PushUndo(editor, makeRecord(editor));
        }
        RedrawViews();
    }

    // Per-line properties: each shape gives one list (a value per selected
    // outline line, possibly none); one value is written to every selected
    // line and the record keeps each shape's own list.
    template <typename Model, typename Item, typename ListGetter>
    std::vector<std::vector<Item>> CollectLists(const ListGetter& getter) const
    {
        std::vector<std::vector<Item>> lists;
        for (Model* model : CollectObjects<Model>())
            lists.push_back(std::invoke(getter, *model));
        return lists;
    }

    template <typename Model, typename Item, typename ListGetter>
    std::vector<Item> CollectListValues(const ListGetter& getter) const
    {
        std::vector<Item> values;
        for (const std::vector<Item>& list : CollectLists<Model, Item>(getter))
            values.insert(values.end(), list.begin(), list.end());
        return values;
    }

    // Two shapes agree only with the same values in the same order: one
    // line against two equal lines is mixed.
    template <typename Model, typename Item, typename ListGetter>
    bool IsMixedLists(const ListGetter& getter) const
    {
        std::set<std::vector<Item>> distinct;
        for (Model* model : CollectObjects<Model>()) {
            distinct.insert(std::invoke(getter, *model));
            if (distinct.size() > 1)
                return true;
        }
        return false;
    }

    // before: the lists from a slider press; they count only while they
    // match the targets one for one, otherwise the current lists stand in.
    template <typename Model, typename Item, typename ListGetter, typename Setter, typename ListSetter>
    void SetLinesValue(std::vector<std::vector<Item>> before, ListGetter listGetter, Setter setter,
                       ListSetter listSetter, const Item& value, bool undo, int updateLevel)
    {
        const std::vector<Model*> targets = CollectObjects<Model>();
        if (targets.empty())
            return;
        if (before.size() != targets.size()) {
            before.clear();
            for (Model* target : targets)
                before.push_back(std::invoke(listGetter, *target));
        }
        for (Model* target : targets)
            std::invoke(setter, *target, value);
        if (undo) {
            if (Editor2D* editor = UndoEditor())
                PushUndo(editor, new UnReSetParameter<Model, std::vector<Item>>(editor, targets, std::move(before),
                                                                              listGetter, listSetter, updateLevel));
        }
        RedrawViews();
    }

    // The listed patterns that still live, in list order, as one group: the
    // whole selection is one list for a property of a pattern group.
    PatternList CollectPatternList() const;

    // Writes the value to the group of the listed patterns, then records it
    // (when asked) and redraws both views. No pattern: nothing at all.
    template <typename Getter, typename Setter>
    void SetListValue(Getter getter, Setter setter, int value, bool undo)
    {
        PatternList group = CollectPatternList();
        if (group.empty())
            return;
        const int before = int(std::invoke(getter, group));
        WriteAndRecordList(std::move(group), before, getter, setter, value, undo);
    }

    // The end of a drag over a pattern group: the value from before the press
    // counts only while the group is the one it was taken from; otherwise the
    // group's current value stands in.
    template <typename Getter, typename Setter>
    void CommitListDrag(const PatternList& pressGroup, int pressValue, Getter getter, Setter setter, int value,
                        bool undo)
    {
        PatternList group = CollectPatternList();
        if (group.empty())
            return;
        const bool sameGroup = static_cast<const std::vector<Pattern*>&>(group) ==
                               static_cast<const std::vector<Pattern*>&>(pressGroup);
        const int before = sameGroup ? pressValue : int(std::invoke(getter, group));
        WriteAndRecordList(std::move(group), before, getter, setter, value, undo);
    }

    // The material page's palettes: every listed material takes the colour
    // (or emission) and, when asked, one record keeps the old ones. The
    // caller redraws. An empty list records nothing.
    static void SetMaterialColor(const std::vector<Material*>& materials, const vec3& color, bool undo);
    static void SetMaterialEmission(const std::vector<Material*>& materials, const vec4& emission, bool undo);

    // Whole stitch values: each stitch takes the value of its place, in list
    // order, and one record at the stitch-geometry level keeps each stitch's
    // own value from before. No stitch, or a value list that does not match
    // the stitches one for one, changes nothing. The caller redraws.
    static void ApplyStitchProperties(const std::vector<StitchProperty*>& stitches,
                                      const std::vector<StitchProperty>& values);
    // Every stitch takes its own copy of the one value (a preset file).
    static void ApplyStitchProperty(const std::vector<StitchProperty*>& stitches, const StitchProperty& value);
    // What the stitch records ask the pattern editor to rebuild on undo.
    static constexpr int kStitchUpdateLevel = 5;

    // Text and window-text colours in the mixed colour while mixed, the
    // application's palette otherwise.
    void SetMixedPalette(QWidget* widget, bool mixed) const;
    void SetMixedPalette(QWidget* first, QWidget* second, bool mixed) const;
    // The caption's style sheet for the mixed and the plain state.
    static void StyleCaption(QLabel* caption, bool mixed);
    // A value field's text in the mixed colour, or in its plain colour.
    static void StyleField(QAbstractSpinBox* field, bool mixed, const QString& plainColor = QStringLiteral("#EAEAEF"));
    // Shows or hides the row that holds the editor, when there is one.
    void ShowRow(bool show) const;

    // Appends each object's material of the side; objects without one add
    // nothing. The list is not cleared first.
    static void CollectMaterials(std::vector<Material*>& materials, const std::vector<Element*>& objects,
                                 const int& faceSide);
    static bool AnyLineSelected(const LineList& lines);

    // Replaces the list (and the handles that tell which of it still lives).
    void SetObjects(const std::vector<Element*>& objects);
    std::vector<Element*> LiveObjects() const;
    // A shape of a pattern that the pattern editor no longer holds.
    static bool IsDetachedFromDocument(Element* object);

    // Set by the row when it adopts the editor; not owned.
    TRPropertyItem* m_ownerRow = nullptr;
    // The objects last handed to the editor; not owned.
    std::vector<Element*> m_objects;
    // Marks values that differ between the objects.
    QColor m_mixedColor;

private:
    template <typename Model, typename Value, typename Getter, typename Setter>
    void WriteAndRecord(const std::vector<Model*>& targets, std::vector<Value> before, Getter getter, Setter setter,
               const Value& value, bool undo, int updateLevel)
    {
        for (Model* target : targets)
            std::invoke(setter, *target, value);
        if (undo) {
            if (Editor2D* editor = UndoEditor())
                PushUndo(editor, new UnReSetParameter<Model, Value>(editor, targets, std::move(before), getter, setter,
                                                                   updateLevel));
        }
        RedrawViews();
    }

    template <typename Getter, typename Setter>
    static void WriteAndRecordList(PatternList group, int before, Getter getter, Setter setter, int value, bool undo)
    {
        std::invoke(setter, group, value);
        if (undo) {
            if (Editor2D* editor = UndoEditor()) {
                std::vector<PatternList> groups;
                groups.push_back(std::move(group));
                PushUndo(editor, new UnReSetPatternListParameter<int>(editor, std::move(groups), {before}, getter,
                                                                     setter));
            }
        }
        RedrawViews();
    }

    // The pattern editor whose stack takes the records; null before the 2D
    // window exists.
    static Editor2D* UndoEditor();
    static void PushUndo(Editor2D* editor, UnReFunction* record);
    static void RedrawViews();

    std::vector<ElementHandle> m_handles;
};

}  // namespace Tandrel
