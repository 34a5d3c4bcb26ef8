#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <vector>

namespace Tandrel {
class Element;
class TREditor;
class TRPropertyItem;
}  // namespace Tandrel

// The page of 2D shapes, patterns included: the name, the length and the
// elasticity of the selected outline lines, and the fold of internal
// shapes.
class ShapePropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit ShapePropertyWidget(QWidget* parent = nullptr);
    ~ShapePropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

public slots:
    // "Ratio" and "Length" depend on each other: every row reads again.
    void OnEditingFinished();

private:
    Tandrel::TREditor* m_lineLength = nullptr;
    Tandrel::TRPropertyItem* m_foldGroup = nullptr;
};
