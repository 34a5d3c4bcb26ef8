#pragma once

#include <QString>
#include <QStringList>

namespace Tandrel {

// The settings of one kind of topstitch; also the record of a stitch preset,
// which its preset name identifies.
class StitchProperty {
public:
    // The image is the basic stitch picture of the program's preset folder.
    StitchProperty();
    StitchProperty(const StitchProperty&) = default;
    StitchProperty& operator=(const StitchProperty&) = default;
    virtual ~StitchProperty() = default;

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

private:
    QString m_imagePath;
    QString m_presetName;
};

}  // namespace Tandrel
