#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

class PageMaterial;

namespace Tandrel {
class TRPropertyItem;
}  // namespace Tandrel

// The page of the avatar and its render parts: the name, a render mesh's
// primitive kind and count, a node's local matrix, the avatar's skin offset
// and frictions, and a render mesh's material.
class AvatarPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    explicit AvatarPropertyWidget(QWidget* parent);
    ~AvatarPropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

private:
    void BuildCollisionRows();
    // Every row hides: nothing left to show, or no avatar to act on.
    void HideRows();

    PageMaterial* m_materialPage = nullptr;
    Tandrel::TRPropertyItem* m_materialGroup = nullptr;
    Tandrel::TRPropertyItem* m_matrixGroup = nullptr;
};
