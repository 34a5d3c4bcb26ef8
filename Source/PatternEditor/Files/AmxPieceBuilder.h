#pragma once

#include "Common/AmxRecords.h"
#include "Math/vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {

class AmxMessageTally;
class Pattern;
class PatternEditor;
class PatternList;

// Turns the parts of an AMX import into pattern pieces: per placement a
// normal and a mirrored piece, as the arrangement shows them, each with the
// GID the file gives it, carrying the part's internal lines and points,
// lines, buttons, link marks and notches; a symmetric part's normal piece
// unfolds on its mirror axis. A part too small to be a piece becomes a
// rectangle 15 larger on every side that carries its outline as a line.
class AmxPieceBuilder {
public:
    // Points, types and the per-line ids of a run of AMX lines: the GID of
    // each line that has one, the mirror GID of every line.
    struct LineRun {
        std::vector<vec2> points;
        std::vector<int32_t> types;
        std::vector<uint32_t> gids;
        std::vector<uint32_t> mirrorGids;
    };
    static LineRun CollectRun(const std::vector<AmxLine>& lines);

    // The pieces, built aside (nothing is registered with the document).
    // What cannot be built is counted in messages: "Invalid file format."
    // for a part or internal line without line GIDs, "Invalid Pattern." with
    // the GIDs of the pieces that fail validation.
    static std::vector<std::unique_ptr<Pattern>> BuildPieces(const std::vector<AmxPart>& parts,
                                                             AmxMessageTally& messages);
    // Builds the pieces of the parts, adds them to the list (and the editor,
    // when given) and empties the parts; each kind of failure is shown once,
    // with its count.
    static void CreatePatterns(PatternList& list, PatternEditor* editor, std::vector<AmxPart>& parts);
};

}  // namespace Tandrel
