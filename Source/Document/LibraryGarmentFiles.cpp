// The picture files a garment container packs beside the garment stream.
#include "Ingredient/Library/Library.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Image.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <set>

namespace Tandrel {

namespace {

// The cloth's lists first, then the editor's: both may hold pieces the other
// does not (the editor runs ahead of the cloth until the next sync).
template <typename Visit>
void VisitGarmentLists(Library& library, const Visit& visit)
{
    if (GarmentCloth* cloth = library.GetGarmentCloth())
        visit(cloth->GetPatterns(), cloth->GetSeamLinePairs());
    if (PatternEditor* editor = library.FindPatternEditor())
        visit(editor->GetPatterns(), editor->GetSeamLinePairs());
}

}  // namespace

void Library::CollectTextureFiles(std::map<QString, QDateTime>& files)
{
    std::set<Image*> images;
    VisitGarmentLists(*this, [&images](const PatternList& patterns, const SeamLinePairList& seams) {
        patterns.CollectTextureImages(images);
        seams.CollectStitchTextureImages(images);
    });
    for (const Image* image : images) {
        if (image != nullptr && !image->GetPath().isEmpty())
            files.emplace(image->GetPath(), image->GetModified());
    }
}

void Library::CollectStitchImageFiles(QStringList& paths)
{
    VisitGarmentLists(*this, [&paths](const PatternList& patterns, const SeamLinePairList& seams) {
        patterns.CollectStitchImagePaths(paths);
        seams.CollectStitchImageFiles(paths);
    });
}

}  // namespace Tandrel
