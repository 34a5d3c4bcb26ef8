#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <cstdint>

// How the base texture of one face of the selected fabrics lies on their
// patterns: angle, width and height in the display unit, and whether width
// and height keep their ratio. A face without a material of its own shows
// and edits the front's.
class PageTextureTransform : public PropertyEditorUtil {
    Q_OBJECT

public:
    PageTextureTransform(QWidget* parent, uint32_t faceSide);
    ~PageTextureTransform() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;
};
