#pragma once

#include <vector>

namespace Tandrel {

class AmxLoader;
class Pattern;
class PatternList;
class SeamLinePair;
struct AmxSeam;

// What an AMX file brings besides its pieces, taken onto the patterns whose
// GIDs its records name: seam line pairs from the sewing records, the
// arrangement placements and the textures they name.
class PatternEditorAmxImport {
public:
    // A seam line pair from a sewing record on the patterns of the list,
    // found by the sides' GIDs; null when a pattern or line is missing or
    // the record has fewer than two sides. Each side runs along its sew
    // line (or internal shape) from its first ratio entry to its last, all
    // of it without entries, against the line when the side is reversed.
    // The pair carries the record's GID as its serial and the fold value
    // sin((fold angle - 180) / 360 pi). The caller owns the pair.
    static SeamLinePair* CreateSeamLinePair(const PatternList& patterns, const AmxSeam& record);
    // One pair per record that can be built; the others are skipped.
    static std::vector<SeamLinePair*> CreateSeamLinePairs(const PatternList& patterns,
                                                          const std::vector<AmxSeam>& records);
    // The pair brought to what the record builds on the patterns: per side
    // the shape, start and end line, their parameters and the direction, and
    // the fold value. changed is set by each difference; nothing happens
    // when the record builds no pair. The pair keeps its colour, stitches
    // and flags.
    static void UpdateSeamLinePair(const PatternList& patterns, SeamLinePair& pair, const AmxSeam& record,
                                   bool& changed);
    // The loader's textures and arrangements applied to the pieces, and its
    // seams built on them into seams. Only the pieces of the same file are
    // looked at: its GIDs name its own parts, whatever the editor holds.
    static void TakeRecords(const AmxLoader& loader, const std::vector<Pattern*>& pieces,
                            std::vector<SeamLinePair*>& seams);
};

}  // namespace Tandrel
