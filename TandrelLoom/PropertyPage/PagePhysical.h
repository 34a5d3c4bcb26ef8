#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <vector>

namespace Tandrel {
class Fabric;
class PatternPhysicalProperty;
}  // namespace Tandrel

// The physical values of the selected fabrics: a preset choice over ten
// slider rows whose positions follow each value's own scale. A slider drag
// reaches the built cloth at every step and leaves one record at the release.
class PagePhysical : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit PagePhysical(QWidget* parent = nullptr);
    ~PagePhysical() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;
};

// Gives every fabric the whole physical property (preset name and values)
// with one undo record that keeps each fabric's former property, so that
// undo brings back custom values no preset names.
void SetPhysicalPropertyWithUndo(const std::vector<Tandrel::Fabric*>& fabrics,
                                 const Tandrel::PatternPhysicalProperty& property);
