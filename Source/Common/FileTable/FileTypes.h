#pragma once

#include <QString>

namespace Tandrel {

enum FileCode : int;

// What the library browser may show and do with a file, decided by its
// extension (the text after the last '.', see GetFileExtension).

// "library_img_file_<extension>.png" for the file types that have an icon of
// their own (the extension compared exactly, so callers pass it in lower
// case), otherwise "library_img_file_other.png".
QString GetFileTypeIconName(const QString& extension);

// The remaining tests ignore letter case.
bool IsImageFileExtension(const QString& extension);     // the tile shows the picture itself
bool IsOwnFileExtension(const QString& extension);       // the tile shows the header thumbnail
bool IsLoadableFileExtension(const QString& extension);  // a double-click opens the file (a type of FileTable.h)
bool IsTextureImageExtension(const QString& extension);  // may be dragged onto a pattern
bool HasFileContextMenu(const QString& extension);       // a right-click opens the tile's menu
// The type "Add to Workplace" adds a file of the extension as;
// kFileCodeUnknown for a kind it does not offer.
FileCode WorkplaceFileCode(const QString& extension);

}  // namespace Tandrel
