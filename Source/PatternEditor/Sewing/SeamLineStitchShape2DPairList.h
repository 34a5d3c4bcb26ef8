#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Element;
class SeamLinePair;

// The topstitch pairs of a seam, in creation order.
class SeamLineStitchShape2DPairList : public ElementVector<SeamLineStitchShape2DPair*> {
public:
    explicit SeamLineStitchShape2DPairList(bool ownsElements = false)
        : ElementVector<SeamLineStitchShape2DPair*>(ownsElements)
    {
    }

    // i32 count, then every pair's record.
    bool Write(FILE* file) const;
    // Appends the pairs of the stream's list, bound to the seam; a pair
    // whose side A or side B strip has no vertex is dropped. False, with
    // nothing appended, for a damaged list.
    bool Read(FILE* file, uint32_t version, SeamLinePair* seam, const QString& folder);
    void CollectSelected(std::vector<Element*>& out) const;
    void UnselectAll();
    // Every pair in the 2D window, picking off.
    void Draw2D(bool textured, bool draw);
};

}  // namespace Tandrel
