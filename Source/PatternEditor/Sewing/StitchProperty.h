#pragma once

#include "PatternEditor/Fabric/Material2D.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

class Material;
class Texture;

// The settings of one kind of topstitch, with the face materials that render
// the stitch texture; also the record of a stitch preset, which its preset
// name identifies. Outline topstitches and seam topstitch pairs are stitch
// properties; copies copy the faces deep.
class StitchProperty : public Material2D {
public:
    // The eighteen words from the corner type to the reserved words, stored
    // in one piece.
    static constexpr size_t kBlockWords = 18;
    // Places of the option indices in the block.
    enum BlockWord : size_t {
        kCornerTypeWord = 0,
        kStitchOffsetIndexWord = 1,
        kThreadTypeWord = 2,
        kCottonCountYarnIndexWord = 3,
        kCottonCountPlyIndexWord = 4,
        kTexIndexWord = 5,
        kSpiIndexWord = 6,
        kPickIntervalIndexWord = 7,
    };
    // The newest stream layout the records are written in.
    static constexpr int32_t kRecordVersion = 223;

    // The image is the basic stitch picture of the program's preset folder.
    StitchProperty();
    StitchProperty(const StitchProperty& other);
    StitchProperty& operator=(const StitchProperty& other);
    ~StitchProperty() override = default;

    const QString& GetImagePath() const { return m_imagePath; }
    void SetImagePath(const QString& path) { m_imagePath = path; }
    // Appends the image path, then each of its thickness variants that
    // differs from it, thinnest first, whether the files exist or not: the
    // variants lie beside the image, the suffix before the extension
    // (Zigzag.png, Zigzag.thin.png ...). Nothing for a property without an
    // image path, whose variants would name files of the current folder.
    void AddImageVariantPaths(QStringList& paths) const;

    const QString& GetPresetName() const { return m_presetName; }
    void SetPresetName(const QString& name) { m_presetName = name; }

    // ---- Operations of the stitch shapes that carry a property --------------------

    // Rebuilds the stitch geometry from the current values; a free-standing
    // value has none.
    virtual void Rebuild() {}
    // Regenerates the stitch texture of the render material; a free-standing
    // value has none.
    virtual void SetStitchSpace(const QString& /*imagePath*/, float /*space*/, float /*length*/, float /*thickness*/)
    {
    }
    // The material the stitch texture is drawn with: the front face.
    virtual Material* GetFrontMaterial();

    // ---- Values in the display unit (lengths stored in millimetres) ---------------

    // The offset the user sees: without the 0.1 mm clearance and, for the
    // zigzag-like types, without half the strip width.
    void SetOffset(float display);
    float GetOffset() const;
    void SetThickness(float display);
    float GetThickness() const;
    void SetThreadThickness(float display);
    float GetThreadThickness() const;
    void SetStitchLength(float display);
    float GetStitchLength() const;
    void SetSpace(float display);
    float GetSpace() const;

    // ---- Option indices ------------------------------------------------------------

    // Also sets the offset of the chosen inch fraction.
    void SetStitchOffsetIndex(int32_t index);
    int32_t GetStitchOffsetIndex() const { return m_Block[kStitchOffsetIndexWord]; }
    void SetThreadIndex(int32_t index) { m_Block[kThreadTypeWord] = index + 1; }
    int32_t GetThreadIndex() const { return m_Block[kThreadTypeWord] - 1; }
    void SetCottonCountYarnIndex(int32_t index) { m_Block[kCottonCountYarnIndexWord] = index; }
    int32_t GetCottonCountYarnIndex() const { return m_Block[kCottonCountYarnIndexWord]; }
    void SetCottonCountPlyIndex(int32_t index) { m_Block[kCottonCountPlyIndexWord] = index; }
    int32_t GetCottonCountPlyIndex() const { return m_Block[kCottonCountPlyIndexWord]; }
    void SetTexIndex(int32_t index) { m_Block[kTexIndexWord] = index; }
    int32_t GetTexIndex() const { return m_Block[kTexIndexWord]; }
    void SetSpiIndex(int32_t index) { m_Block[kSpiIndexWord] = index; }
    int32_t GetSpiIndex() const { return m_Block[kSpiIndexWord]; }
    void SetPickIntervalIndex(int32_t index) { m_Block[kPickIntervalIndexWord] = index; }
    int32_t GetPickIntervalIndex() const { return m_Block[kPickIntervalIndexWord]; }
    void SetCornerTypeIndex(int32_t index) { m_Block[kCornerTypeWord] = index + 1; }
    void SetCurvedCorner(bool curved);
    void SetFace(int32_t face) { m_Face = face; }
    int32_t GetFace() const { return m_Face; }
    void SetFrontTexture(Texture* texture);

    // True for the types whose strip carries a zigzag-like picture: their
    // stored offset includes half the strip width.
    bool IsZigzagLike() const;
    // The picture of the thread thickness for the zigzag-like types (a
    // thickness variant beside the image when it exists), or the image with
    // the space and length for the straight types; nothing for other types.
    void ApplyTypeImage();
    // The thickness variant suffix of a thread thickness ("" for the image itself).
    static QString ImageVariantSuffix(float threadThickness);

    // ---- Whole values and presets ----------------------------------------------------

    void CopyFrom(const StitchProperty& other) { *this = other; }
    StitchProperty GetProperty() const { return *this; }
    // Applies the value to the stitch whose property this is and makes it the
    // pattern editor's current property for the next stitch of that kind.
    // Refused (assertion) on a free-standing value.
    void SetProperty(StitchProperty value);
    // Applies preset number index of the library's list (-1: the first one)
    // and keeps the face this stitch is shown on.
    void SetSTPByIndex(int32_t index);
    // The place of this value's preset name in the library's list; -1 none.
    int32_t FindPresetIndex() const;

    // A ".STP" preset file at path: the header with a thumbnail around a zip
    // of the body, the texture and the pictures. The file is built aside and
    // replaces what was at path only once it is complete.
    bool SavePreset(const QString& path) const;
    // Fills this value from a ".STP" file (or an older bare archive) and
    // adds it to the library's presets. False, with a message, when the file
    // cannot be read or was made by a newer program.
    bool LoadPreset(const QString& path);

    // The settings back to a new stitch's (faces untouched).
    void InitPropertyDefaults();

    // The stitch property record of the current layout: type name, front
    // material, preset name, sizes, flags and the option block.
    bool Write(FILE* file) const;
    // The record of a garment stream of that version; pictures are looked
    // up in the folder. False, with a diagnostic line, when it is damaged.
    bool Read(FILE* file, const QString& folder, uint32_t version);
    // The old front material form, into a front face made when missing.
    bool ReadFrontMaterialChecked(FILE* file, const QString& folder, uint32_t version);

    // ---- Settings (millimetres) ---------------------------------------------------

    QString m_TypeName;
    // Stored with 0.1 mm clearance (and half the strip width for the
    // zigzag-like types) on top of what the user sees.
    float m_Offset = 5.0f;
    float m_Thickness = 0.3f;
    float m_Period = 3.0f;
    float m_Length = 3.0f;
    float m_Space = 0.0f;
    float m_ThreadThickness = 0.3f;
    bool m_CurvedCorner = false;
    // 0 both faces, 1 front, 2 back.
    int32_t m_Face = 1;
    bool m_ShowDetail = false;
    // Corner type, offset index, thread type, cotton count, ply, tex, SPI,
    // pick interval, then ten reserved words.
    std::array<int32_t, kBlockWords> m_Block = {1, 0, 1};

protected:
    // The old preset body after its type name: front material, sizes and,
    // from version 212 on, space, face and the option block.
    bool ReadOlderPresetBody(FILE* file, const QString& folder, uint32_t version);

private:
    // A record whose front material lost its picture shares the picture of
    // the preset it names.
    void TakePresetTextureWhenMissing();
    // A front material without a picture takes the stitch's own image as
    // its base texture, listed with the document's textures, so that the
    // generated spacing has a texture to go to. Nothing without a GL
    // context, a front material or the image file.
    void TakeOwnImageWhenMissing();
    // The image file of the stitch texture after a record of version 212 on.
    void ResolveImagePath(const QString& folder);

    QString m_imagePath;
    QString m_presetName;

    // --- textured drawing in the pattern window ---
public:
    // The GL state for drawing a stitch with its texture in the pattern
    // window: texturing and a white light on, the front material applied.
    // Nothing without draw or without a front face material; End undoes
    // what Begin did.
    void BeginTexturedDraw(bool draw);
    void EndTexturedDraw(bool draw);
    // --- end textured drawing in the pattern window ---
};

}  // namespace Tandrel
