#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/PatternList.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePairList.h"

#include <algorithm>

namespace Tandrel {

bool PatternEditor::LoadGarmentSections(FILE* file, uint32_t version, const QString& sourcePath,
                                        PatternList& patterns, SeamLinePairList& seams)
{
    Library& library = Library::Instance();
    const size_t firstPattern = patterns.size();
    // The seams name their shapes among the editor's children, counted from
    // the first one this load adds.
    const auto firstChild = static_cast<uint32_t>(GetChildren().size());
    std::vector<Fabric*> newFabrics;
    if (!patterns.Load(file, version, this, sourcePath, 0, newFabrics, static_cast<int32_t>(library.GetFabricCount())))
        return false;
    if (seams.Read(file, version, this, firstChild, 0, sourcePath))
        return true;

    // The fabrics leave the document first, so that releasing the pieces
    // cannot purge them; the pieces then let go of them.
    for (Fabric* fabric : newFabrics) {
        std::erase(library.GetFabricLibrary(), fabric);
        std::erase(library.GetFabricList(), fabric);
    }
    const std::vector<Pattern*> added(patterns.begin() + static_cast<std::ptrdiff_t>(firstPattern), patterns.end());
    // The document's own list lets its pieces go when they are released.
    if (&patterns != &library.GetPatterns())
        patterns.resize(firstPattern);
    for (Pattern* pattern : added) {
        RemoveChild(pattern);
        library.ReleasePattern(pattern);
    }
    for (Fabric* fabric : newFabrics)
        delete fabric;
    return false;
}

}  // namespace Tandrel
