#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <vector>

namespace Tandrel {
class Element;
class TRPropertyItem;
class TRSubPropertyItemT;
template <typename Model, typename Value>
class TRComboBoxT;
class Pattern;
}  // namespace Tandrel

// The pattern page's "Arrangement" group: the arrangement point each
// selected pattern hangs on, its shape style, where the patterns sit on
// the point as a group, their orientation and spiral.
class ArrangementPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit ArrangementPropertyWidget(QWidget* parent = nullptr);
    ~ArrangementPropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

private:
    // A choice of point places each pattern anew; the record keeps the
    // whole arrangements and the placements, so that undo puts a pattern
    // back where it hung, with or without a point.
    void ChoosePoint(int index);

    Tandrel::TRComboBoxT<Tandrel::Pattern, int>* m_pointEditor = nullptr;
    std::vector<Tandrel::TRSubPropertyItemT*> m_listEditors;
    std::vector<Tandrel::TRPropertyItem*> m_dependentRows;
};
