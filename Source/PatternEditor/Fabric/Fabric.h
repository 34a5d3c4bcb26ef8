#pragma once

#include "Ingredient/Element.h"
#include "Math/vec2.h"
#include "PatternEditor/Fabric/Material2D.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {

class FabricShape2D;
class FaceMaterial;
class Material;
class MtlMaterial;
class Pattern;

// A fabric: the faces and physical properties given to patterns (element type 31).
// Deleting a fabric from the document only deactivates it, so that undo can
// bring it back.
//
// The faces present are exactly those whose use flags are set; the files
// rely on it to know how many face blocks follow.
class Fabric : public Material2D, public PatternPhysicalProperty, public Element {
public:
    // The fabric-file version written inside .zfab files and the newest read.
    static constexpr uint32_t kFabricFileVersion = 4;
    // The smallest fabric body of any version: an empty preset name and the
    // eleven physical values. Readers bound stored fabric counts with it.
    static constexpr uint64_t kMinBodyBytes = 4 + 11 * 4;
    static constexpr int kThumbnailWidth = 30;
    static constexpr int kThumbnailHeight = 15;

    Fabric();
    // The given name, with the faces named after it.
    explicit Fabric(const QString& name);
    // isNew and copyName: the document's next copy name of nameOrPath;
    // isNew alone: the next default fabric name; otherwise the base name of
    // the path. A print-texture fabric has its front aspect ratio locked.
    Fabric(const QString& nameOrPath, bool isNew, bool copyName, bool printTexture);
    // A fabric of the first material record of an OBJ/MTL source; the
    // defaults when the source holds none.
    explicit Fabric(const std::vector<MtlMaterial>& materials);
    // Name and file path empty; use flags, faces and physical values copied
    // (deep: own copies of the textures). For the copies undo records keep.
    Fabric(const Fabric& other, bool deep);
    // A fabric body of a garment file (ReadFromGarment).
    Fabric(FILE* file, const QString& searchFolder, uint32_t version);
    Fabric(const Fabric&) = delete;
    Fabric& operator=(const Fabric&) = delete;
    ~Fabric() override;

    // ---- Element ---------------------------------------------------------------

    // The face of the side, the front one when the side has none.
    Material* GetMaterial(uint32_t faceSide) override;
    // Selects the fabric and makes its row the fabric list's current one.
    void Select() override;

    // ---- Names and paths -------------------------------------------------------

    // Sets the name and names the faces after it.
    void SetName(const QString& name);
    // SetName, then the main window shows the new name.
    void SetNameAndNotify(const QString& name);
    // Front face: name + "_FRONT"; back and side, when used: "_BACK", "_SIDE".
    void RenameFaces();

    const QString& GetFilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path; }
    bool IsDefault() const { return m_isDefault; }
    void SetDefault(bool isDefault) { m_isDefault = isDefault; }

    // ---- Flags -----------------------------------------------------------------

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
    // The 30 x 15 swatch of the fabric list; owned by the fabric.
    const QPixmap* GetThumbnail() const { return m_thumbnail.get(); }

    // ---- Face use --------------------------------------------------------------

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
    // These switch the face on every selected active fabric of the document's
    // fabric list, with undo, not only on this one.
    void SetBackSameAsFront(bool same);
    void SetSideSameAsFront(bool same);

    // ---- Texture placement (millimetres and degrees; a side without a face of
    // its own reads and writes the front) ---------------------------------------

    vec2 GetTextureSize(uint32_t faceSide) const;
    void SetTextureSize(uint32_t faceSide, const vec2& size);
    float GetTextureWidth(uint32_t faceSide) const;
    void SetTextureWidth(uint32_t faceSide, float width);
    float GetTextureHeight(uint32_t faceSide) const;
    void SetTextureHeight(uint32_t faceSide, float height);
    float GetTextureAngle(uint32_t faceSide) const;

    // What the texture-transform pages bind, with the face given: the angle
    // loses whole turns; sizes are in the display unit; each setter then
    // updates the patterns using the fabric.
    void SetTextureAngleOfFace(uint32_t faceSide, float degrees);
    float GetTextureWidthInDisplayUnit(uint32_t faceSide) const;
    float GetTextureHeightInDisplayUnit(uint32_t faceSide) const;
    // With the aspect ratio locked the other side follows, unless the
    // current size has a zero side, which would leave no ratio to keep.
    void SetTextureWidthInDisplayUnit(uint32_t faceSide, float value);
    void SetTextureHeightInDisplayUnit(uint32_t faceSide, float value);
    bool IsAspectRatioLocked(uint32_t faceSide) const;
    void SetAspectRatioLocked(uint32_t faceSide, bool locked);

    float GetFrontTextureAngle() const { return GetTextureAngle(kFront); }
    float GetBackTextureAngle() const { return GetTextureAngle(kBack); }
    float GetSideTextureAngle() const { return GetTextureAngle(kSide); }
    void SetFrontTextureAngle(float degrees) { SetTextureAngleOfFace(kFront, degrees); }
    void SetBackTextureAngle(float degrees) { SetTextureAngleOfFace(kBack, degrees); }
    void SetSideTextureAngle(float degrees) { SetTextureAngleOfFace(kSide, degrees); }
    float GetFrontTextureWidthInDisplayUnit() const { return GetTextureWidthInDisplayUnit(kFront); }
    float GetBackTextureWidthInDisplayUnit() const { return GetTextureWidthInDisplayUnit(kBack); }
    float GetSideTextureWidthInDisplayUnit() const { return GetTextureWidthInDisplayUnit(kSide); }
    float GetFrontTextureHeightInDisplayUnit() const { return GetTextureHeightInDisplayUnit(kFront); }
    float GetBackTextureHeightInDisplayUnit() const { return GetTextureHeightInDisplayUnit(kBack); }
    float GetSideTextureHeightInDisplayUnit() const { return GetTextureHeightInDisplayUnit(kSide); }
    void SetFrontTextureWidthInDisplayUnit(float value) { SetTextureWidthInDisplayUnit(kFront, value); }
    void SetBackTextureWidthInDisplayUnit(float value) { SetTextureWidthInDisplayUnit(kBack, value); }
    void SetSideTextureWidthInDisplayUnit(float value) { SetTextureWidthInDisplayUnit(kSide, value); }
    void SetFrontTextureHeightInDisplayUnit(float value) { SetTextureHeightInDisplayUnit(kFront, value); }
    void SetBackTextureHeightInDisplayUnit(float value) { SetTextureHeightInDisplayUnit(kBack, value); }
    void SetSideTextureHeightInDisplayUnit(float value) { SetTextureHeightInDisplayUnit(kSide, value); }
    bool IsFrontAspectRatioLocked() const { return IsAspectRatioLocked(kFront); }
    bool IsBackAspectRatioLocked() const { return IsAspectRatioLocked(kBack); }
    bool IsSideAspectRatioLocked() const { return IsAspectRatioLocked(kSide); }
    void SetFrontAspectRatioLocked(bool locked) { SetAspectRatioLocked(kFront, locked); }
    void SetBackAspectRatioLocked(bool locked) { SetAspectRatioLocked(kBack, locked); }
    void SetSideAspectRatioLocked(bool locked) { SetAspectRatioLocked(kSide, locked); }

    // ---- Opacity ---------------------------------------------------------------

    // The front face's opacity in percent, truncated.
    int GetOpacityPercent() const;
    // The front face and the used back and side faces.
    void SetOpacityPercent(int percent);

    // ---- Physical properties ------------------------------------------------------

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
    // Each stores the value, then hands it to the patterns using the fabric
    // when the cloth is built; otherwise the next build takes it from here.
    void SetDensity(float value);
    void SetStretchWeft(float value);
    void SetStretchWarp(float value);
    void SetShear(float value);
    void SetBendingWeft(float value);
    void SetBendingWarp(float value);
    void SetBucklingRatio(float value);
    void SetInternalDamping(float value);
    void SetFriction(float value);
    void SetBucklingStiffness(float value);

    PatternPhysicalProperty GetPhysicalProperty() const { return *this; }
    // The preset name and the ten values through their setters; values 0
    // and 10 stay.
    void SetPhysicalProperty(const PatternPhysicalProperty& property);
    const QString& GetPhysicalPresetName() const { return m_PresetName; }
    // The position of the preset name in the document's preset list; -1 when absent.
    int GetPhysicalPresetIndex() const;
    // The preset at index, the first one for an index outside the list;
    // nothing when the list is empty.
    void ApplyPhysicalPreset(int index);
    // Gives each pattern using the fabric value 10 as its pressure, for
    // garments that kept the pressure in the fabric.
    void ApplyLegacyPressure();
    // Active or frozen patterns using the fabric take over all its values
    // into the solver.
    void UpdatePatternPhysics();

    // ---- Copies, equality, reset ---------------------------------------------------

    // Faces (by Material::IsEqual), physical values, the file path (unless
    // this is the default fabric) and the texture placement; never the names.
    bool IsEqual(const Fabric* other) const;
    // Use flags, faces and physical values; name, path, other flags and the
    // thumbnail stay.
    void CopyFrom(const Fabric* other, bool deep);
    void Assign(const Fabric* other) { CopyFrom(other, true); }
    // Use flags, faces and physical values of a fresh fabric, then the users
    // are updated.
    void ResetToDefault();

    // ---- Users and the swatch -------------------------------------------------------

    // Rebuilds the swatch from the front face's colour and base colour texture.
    void UpdateThumbnail();
    // Every pattern and print texture using the fabric takes its faces again
    // (fitted to the texture pictures on request) and is redrawn.
    void UpdateUsers(bool withTextures);
    // The pattern editor's patterns whose fabric this is, in its order.
    void CollectPatterns(std::vector<Pattern*>& patterns) const;
    // The same patterns, and every print texture of every pattern whose own
    // fabric this is.
    void CollectUsers(std::vector<Pattern*>& patterns, std::vector<FabricShape2D*>& printTextures) const;

    // ---- Fabric bodies (fabric files and garment files) -------------------------------

    // The current body: name, use flags, the used faces, the physical block.
    // False when the stream reports a write error.
    bool WriteBody(FILE* file) const;
    // The preset name and the eleven values in fabric order.
    bool WritePhysical(FILE* file) const;
    // A body of the fabric-file scale (versions 1 to 4); the stored name is
    // dropped. searchFolder is where missing texture pictures are looked for.
    // False when the file ends inside the body; the fabric may then be
    // partly read.
    bool ReadBody(FILE* file, const QString& searchFolder, uint32_t version);
    // Value 10 as well below version 2. Nothing changes on a short block.
    bool ReadPhysical(FILE* file, uint32_t version);
    // A body of the garment scale; the stored name becomes the name (from
    // version 202 on). The swatch is not rebuilt. False when the file ends
    // inside the body.
    bool ReadFromGarment(FILE* file, const QString& searchFolder, uint32_t version);
    // Value 10 as well below garment version 207. Nothing changes on a short block.
    bool ReadPhysicalFromGarment(FILE* file, uint32_t version);

    // ---- Fabric files ------------------------------------------------------------

    // A .zfab: a common header with the swatch, then a zip archive holding the
    // body as "<name>.fab" and the texture pictures. False, and nothing left
    // at path, on any failure.
    bool SaveZFab(const QString& path);
    // Loads a .fab or .zfab into this fabric (its name stays). False, with
    // the fabric unchanged, for a missing, foreign, damaged or newer file.
    bool Load(const QString& path);

private:
    // Element type, flags, empty file path.
    void InitDefaults();
    FaceMaterial* FaceOrAssert(uint32_t faceSide) const;
    // Stores one physical value and hands it to the solver's patterns.
    void SetPhysicalValue(float PhysicalProperty::*member, float value);
    // Takes over what a fabric read from a file holds: flags, faces and values.
    void AdoptReadFabric(Fabric& source);
    // The version-2 tail: front texture size and angle.
    void ApplyOldTextureTail(float width, float height, float angle);
    bool LoadFab(const QString& path);
    bool LoadZFab(const QString& path);
    bool ReadFabricFile(FILE* file, const QString& path);

    bool m_isDefault = false;
    std::unique_ptr<QPixmap> m_thumbnail;
    QString m_filePath;
    bool m_active = true;
    bool m_usedBySelection = false;
    bool m_inUse = false;
    bool m_printTexture = false;
    bool m_useBack = false;
    bool m_useSide = false;
};

// The fabric's position in the document's fabric library; -1 when absent.
int GetFabricIndex(const Fabric* fabric);
// The names of the document's physical presets, in list order.
QStringList GetPhysicalPresetNames();

// Puts the face's material of the shape's fabric on the shape's render mesh
// of that side, then rebuilds its texture coordinates and meshes.
void RefreshShapeFace(FabricShape2D& shape, uint32_t faceSide);
// Sizes and centres the shape's texture placement of that face to the
// fabric's base colour picture; nothing without one.
void FitShapeTextureToImage(FabricShape2D& shape, uint32_t faceSide);

}  // namespace Tandrel
