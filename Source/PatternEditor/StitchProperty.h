#pragma once

#include "PatternEditor/Material2D.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

// The settings of one kind of topstitch, with the face materials that render
// the stitch texture; also the record of a stitch preset, which its preset
// name identifies. Outline topstitches and seam topstitch pairs are stitch
// properties; copies copy the faces deep.
class StitchProperty : public Material2D {
public:
    // The eighteen words from the corner type to the reserved words, stored
    // in one piece.
    static constexpr size_t kBlockWords = 18;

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

private:
    // The image file of the stitch texture after a record of version 212 on.
    void ResolveImagePath(const QString& folder);

    QString m_imagePath;
    QString m_presetName;
};

}  // namespace Tandrel
