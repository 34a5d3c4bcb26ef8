#pragma once

#include "Common/TRAssert.h"
#include "Ingredient/Element.h"
#include "Ingredient/ElementHandle.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tandrel {

// A change of one property on a set of objects, recorded through the
// property's getter and setter. The objects already hold the new value when
// the record is made; undo and redo both write the stored values back and
// exchange them with the values the objects held.
//
// Objects that are elements are reached through handles, so a record never
// writes to an element a purge has deleted since. A record whose value list
// does not match its object list is a creator's fault: it then only
// exchanges the synchronisation flag.
template <typename Model, typename Value>
class UnReSetParameter : public UnReFunctionCloth {
public:
    using Getter = std::function<Value(Model&)>;
    using Setter = std::function<void(Model&, Value)>;

    // getter and setter: member functions of Model (or anything callable
    // with a Model&); any result of the setter is ignored.
    template <typename GetterFunction, typename SetterFunction>
    UnReSetParameter(Editor2D* editor, std::vector<Model*> objects, std::vector<Value> valuesBefore,
                     GetterFunction getter, SetterFunction setter, int updateLevel = 0)
        : UnReFunctionCloth(editor),
          m_getter([getter](Model& object) { return Value(std::invoke(getter, object)); }),
          m_setter([setter](Model& object, Value value) { std::invoke(setter, object, std::move(value)); }),
          m_objects(std::move(objects)),
          m_values(std::move(valuesBefore)),
          m_updateLevel(updateLevel)
    {
        m_refreshPanels = true;
        m_consistent = trAssert(m_values.size() == m_objects.size(), __FILE__, __LINE__);
        if constexpr (std::is_base_of_v<Element, Model>) {
            for (Model* object : m_objects)
                m_handles.emplace_back(static_cast<Element*>(object));
        }
        for (Model* object : m_objects)
            m_currentValues.push_back(object != nullptr ? m_getter(*object) : Value());
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        if (!m_consistent)
            return;
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (Model* object = Live(i))
                m_setter(*object, m_values[i]);
        }
        std::swap(m_values, m_currentValues);
    }
    void Redo(Editor2D* editor) override { Undo(editor); }

    int GetUpdateLevel() const override { return m_updateLevel; }

    // Raises the pending level of the shapes the edit touched: every pattern
    // of a record led by a pattern, the shapes under every outline stitch and
    // both sides of every seam topstitch of a record led by a stitch. Levels
    // only go up.
    int ApplyUpdateLevel() override
    {
        if (!trAssert(!m_objects.empty() && m_objects.front() != nullptr, __FILE__, __LINE__) || m_updateLevel == 0)
            return m_updateLevel;
        if constexpr (std::is_polymorphic_v<Model>) {
            // The rule follows the first object still alive.
            Model* first = nullptr;
            for (size_t i = 0; i < m_objects.size() && first == nullptr; ++i)
                first = Live(i);
            const bool stitchRule = first != nullptr && dynamic_cast<StitchProperty*>(first) != nullptr;
            const bool patternRule = first != nullptr && dynamic_cast<Pattern*>(first) != nullptr;
            for (size_t i = 0; i < m_objects.size(); ++i) {
                Model* object = Live(i);
                if (object == nullptr)
                    continue;
                if (stitchRule) {
                    if (auto* stitch = dynamic_cast<OuterLineStitchShape2D*>(object)) {
                        Raise(stitch->GetShape());
                    } else if (auto* seamStitch = dynamic_cast<SeamLineStitchShape2DPair*>(object)) {
                        // A seam topstitch lies on both pieces of its seam.
                        Raise(seamStitch->GetSide(0).GetShape());
                        Raise(seamStitch->GetSide(1).GetShape());
                    }
                } else if (patternRule) {
                    Raise(dynamic_cast<Pattern*>(object));
                }
            }
        }
        return m_updateLevel;
    }

    int Print(FILE* file) const override { return UnReFunction::Print(file); }

    const std::vector<Model*>& GetObjects() const { return m_objects; }
    const std::vector<Value>& GetValues() const { return m_values; }
    const std::vector<Value>& GetCurrentValues() const { return m_currentValues; }

private:
    // The object at index while it lives.
    Model* Live(size_t index) const
    {
        if constexpr (std::is_base_of_v<Element, Model>) {
            if (m_handles[index].Get() == nullptr)
                return nullptr;
        }
        return m_objects[index];
    }

    void Raise(Shape2D* shape) const
    {
        if (shape != nullptr)
            shape->m_pendingUpdateLevel = std::max(shape->m_pendingUpdateLevel, m_updateLevel);
    }

    Getter m_getter;
    Setter m_setter;
    std::vector<Model*> m_objects;
    std::vector<ElementHandle> m_handles;
    std::vector<Value> m_values;
    std::vector<Value> m_currentValues;
    int m_updateLevel = 0;
    bool m_consistent = true;
};

}  // namespace Tandrel
