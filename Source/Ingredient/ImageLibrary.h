#pragma once

#include "Ingredient/ElementVector.h"
#include "Ingredient/Image.h"

#include <QString>
#include <array>
#include <set>
#include <vector>

namespace Tandrel {

// The document's pictures. Images are addressed by their index, which stays
// valid until the document purges unreferenced images. Files are compared by
// absolute path with letter case ignored and by modification time, so a file
// changed on disk gets a new image while the old one stays until its textures
// let it go.
class ImageLibrary : public ElementVector<Image*> {
public:
    // What Find looks for.
    enum Kind : int {
        kPlain = 0,
        kColorAdjusted = 1,  // key: adjust intensity, grey coefficient
        kNormalMap = 2,      // key[0]: normal-map intensity
    };

    explicit ImageLibrary(bool ownsElements = false) : ElementVector<Image*>(ownsElements) {}

    // The first image of that file as it is now, of that kind and made with
    // that key; -1 when none is or the file does not exist.
    int Find(const QString& path, int kind, const std::array<int, 2>& key) const;
    // The shared plain image of the file (loaded and appended when missing),
    // or, with forceNew, always a separate new image; -1 when the file does
    // not exist or does not load into a GL texture.
    int FindOrLoad(const QString& path, bool forceNew);
    // A new image of the file with nothing loaded, for a derived picture
    // (normal map, colour change) that makes its own texture; -1 when the
    // file does not exist.
    int AddForDerivedPicture(const QString& path);
    // Reloads every image whose file changed on disk (as a plain image of the
    // new content) and lists each of them once, loaded or not. Images whose
    // file is gone are left alone.
    void ReloadChanged(std::vector<Image*>& changed);

    // Writes the picture of a stitch strip: the source scaled to the length
    // and thread thickness (millimetres, ten pixels per resolution dot) with
    // a blank gap of the spacing before it, as a PNG file. False when the
    // values or the picture give no pixels.
    static bool GenerateStitchImage(const QString& sourcePath, const QString& targetPath, float length, float space,
                                    float thickness);
};

// The file of the generated stitch picture of the source for those values, in
// the "Generated" folder beside the source (created when missing).
QString MakeGeneratedStitchImagePath(const QString& sourcePath, float length, float space, float thickness);

// Copies the images' files into the folder (made with its missing parents;
// files already there are kept) and points the images at the copies. False
// only when the folder cannot be made.
bool CopyImageFilesToFolder(const QString& folder, const std::set<Image*>& images);

// The file patterns of the open-image dialog.
extern const QString ImageFileDialogPatterns;

}  // namespace Tandrel
