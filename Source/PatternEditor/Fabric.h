#pragma once

#include "Ingredient/Element.h"
#include "PatternEditor/Material2D.h"
#include "PatternEditor/PatternPhysicalProperty.h"

#include <QString>
#include <cstdint>

namespace Tandrel {

class FaceMaterial;

// A fabric: the faces and physical properties given to patterns (element type 31).
// Deleting a fabric from the document only deactivates it, so that undo can
// bring it back.
class Fabric : public Material2D, public PatternPhysicalProperty, public Element {
public:
    Fabric();
    // The given name, with the faces named after it.
    explicit Fabric(const QString& name);
    Fabric(const Fabric&) = delete;
    Fabric& operator=(const Fabric&) = delete;
    ~Fabric() override;

    // Sets the name and names the faces after it.
    void SetName(const QString& name);
    // Front face: name + "_FRONT"; back and side, when used: "_BACK", "_SIDE".
    void RenameFaces();

    const QString& GetFilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path; }
    bool IsDefault() const { return m_isDefault; }
    void SetDefault(bool isDefault) { m_isDefault = isDefault; }

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    void Activate() { m_active = true; }
    void Deactivate();
    bool IsUsedBySelection() const { return m_usedBySelection; }
    void SetUsedBySelection(bool used) { m_usedBySelection = used; }
    bool IsInUse() const { return m_inUse; }
    void SetInUse(bool inUse) { m_inUse = inUse; }
    bool IsPrintTexture() const { return m_printTexture; }
    void SetPrintTexture(bool printTexture) { m_printTexture = printTexture; }

    // True for the front; the back and side have their own face only when used.
    bool IsFaceUsed(uint32_t faceSide) const;
    // Side 1 or 2: gives the side its own face, a deep copy of the front, or
    // drops it. Returns the new face, null when switching off or for another side.
    FaceMaterial* SetFaceUsed(bool used, uint32_t faceSide);
    // Inverts the use flag of side 1 or 2 only; the undo of a face-use change
    // puts the faces back itself.
    void ToggleFaceUsed(uint32_t faceSide);
    bool IsBackSameAsFront() const { return !m_useBack; }
    bool IsSideSameAsFront() const { return !m_useSide; }

    float GetDensity() const { return m_Density; }
    float GetStretchWeft() const { return m_StretchWeft; }
    float GetStretchWarp() const { return m_StretchWarp; }
    float GetShear() const { return m_Shear; }
    float GetBendingWeft() const { return m_BendingWeft; }
    float GetBendingWarp() const { return m_BendingWarp; }
    float GetBucklingRatio() const { return m_BucklingRatio; }
    float GetInternalDamping() const { return m_InternalDamping; }
    float GetFriction() const { return m_Friction; }
    float GetBucklingStiffness() const { return m_BucklingStiffness; }
    PatternPhysicalProperty GetPhysicalProperty() const { return *this; }
    const QString& GetPhysicalPresetName() const { return m_PresetName; }

    // Renews the swatch of the fabric list after the front face changed.
    void UpdateThumbnail() {}

private:
    bool m_isDefault = false;
    QString m_filePath;
    bool m_active = true;
    bool m_usedBySelection = false;
    bool m_inUse = false;
    bool m_printTexture = false;
    bool m_useBack = false;
    bool m_useSide = false;
};

}  // namespace Tandrel
