/*
 * Takes the editor back to the list lengths stored at construction by cutting off and releasing
 * what was appended since. This works only while new entries go to the end of the lists and
 * nothing before the marks is removed. The new fabrics are unlisted first and deleted last, with
 * sub-layers, seams and pieces going in between.
 */
#include "PatternEditor/Files/GarmentSectionMark.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <algorithm>

namespace Tandrel {

GarmentSectionMark::GarmentSectionMark(PatternEditor& editor)
    : m_editor(editor),
      m_firstPattern(editor.GetPatterns().size()),
      m_firstSeam(editor.GetSeamLinePairs().size()),
      m_firstSubLayer(editor.GetSubLayers().size())
{
}

void GarmentSectionMark::TakeOutAdditions(const std::vector<Fabric*>& newFabrics)
{
    Library& library = Library::Instance();
    // Out of the library's lists first: releasing a seam or a piece purges
    // the unreferenced fabrics there, and these are deleted here at the end.
    for (Fabric* fabric : newFabrics) {
        std::erase(library.GetFabricLibrary(), fabric);
        std::erase(library.GetFabricList(), fabric);
    }
    std::vector<SubLayer>& subLayers = m_editor.GetSubLayers();
    if (subLayers.size() > m_firstSubLayer)
        subLayers.erase(subLayers.begin() + static_cast<std::ptrdiff_t>(m_firstSubLayer), subLayers.end());

    SeamLinePairList& seams = m_editor.GetSeamLinePairs();
    // The tail is copied before the cut, so the editor no longer lists a seam when it is released.
    // With a mark of 5 and 3 seams left, min gives 3 and nothing is taken out.
    const std::vector<SeamLinePair*> addedSeams(seams.begin() + static_cast<std::ptrdiff_t>(std::min(m_firstSeam, seams.size())),
                                                seams.end());
    seams.resize(std::min(m_firstSeam, seams.size()));
    for (SeamLinePair* pair : addedSeams)
        library.ReleaseSeamLinePair(pair);

    PatternList& patterns = m_editor.GetPatterns();
    const std::vector<Pattern*> addedPatterns(
        patterns.begin() + static_cast<std::ptrdiff_t>(std::min(m_firstPattern, patterns.size())), patterns.end());
    patterns.resize(std::min(m_firstPattern, patterns.size()));
    for (Pattern* pattern : addedPatterns) {
        // Detached first, so that the editor does not keep a released piece as its child.
        m_editor.RemoveChild(pattern);
        library.ReleasePattern(pattern);
    }
    for (Fabric* fabric : newFabrics)
        delete fabric;
}

}  // namespace Tandrel
