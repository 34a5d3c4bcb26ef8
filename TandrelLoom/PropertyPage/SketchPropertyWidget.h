#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

// The property page of the sketch mode, whatever is selected there but a
// fabric: the identity of the selected elements and the width, colour and
// line style of the selected strokes.
class SketchPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit SketchPropertyWidget(QWidget* parent);
    ~SketchPropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;
};
