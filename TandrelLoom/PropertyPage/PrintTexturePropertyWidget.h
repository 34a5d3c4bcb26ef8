#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <functional>
#include <vector>

class FileDialogs;
class PageMaterial;
class PageTextureTransform;

namespace Tandrel {
class PrintTexture;
template <typename Model, typename Value>
class TRComboBoxT;
}  // namespace Tandrel

// The page of the selected print textures: their name, the face they are
// printed on, the front material of each one's own fabric with a reset to
// the default material, and how that fabric's picture lies on the print.
class PrintTexturePropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    using FaceCombo = Tandrel::TRComboBoxT<Tandrel::PrintTexture, int>;

    // dialogs gives the file dialogs the material's image rows ask with.
    PrintTexturePropertyWidget(QWidget* parent, std::function<FileDialogs&()> dialogs);
    ~PrintTexturePropertyWidget() override;

    // Rows refresh only for a selection led by a print texture; for any
    // other the page shows what it showed.
    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

    FaceCombo* GetFaceRow() const { return m_faceCombo; }
    PageMaterial* GetMaterialPage() const { return m_materialPage; }
    PageTextureTransform* GetTransformPage() const { return m_transformPage; }
    QWidget* GetTransformGroup() const;

public slots:
    // Gives the changed front materials of the shown prints the default
    // material again, as one undo step.
    void OnResetMaterial();

private:
    std::function<FileDialogs&()> m_dialogs;
    FaceCombo* m_faceCombo = nullptr;
    PageMaterial* m_materialPage = nullptr;
    Tandrel::TRPropertyItem* m_transformGroup = nullptr;
    PageTextureTransform* m_transformPage = nullptr;
};
