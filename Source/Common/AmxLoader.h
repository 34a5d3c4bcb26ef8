#pragma once

#include "Common/AmxMessageTally.h"
#include "Common/AmxRecords.h"
#include "Common/XmlNodeTree.h"

#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;

namespace Tandrel {

// Reads one AMX pattern file ("DUZ File (*.amx)") into plain records: the
// parts of the size that was current when the file was saved, the seams and
// the arrangement placements. No unit conversion, no curve sampling: the
// pattern editor builds pieces, seams and placements from the records.
//
// The document is handled in its own order: "views" picks the size from the
// size table read so far, and "parts" are kept or dropped by the size current
// when they are met. Messages go through the message sink, each kind once per
// file with a count.
class AmxLoader {
public:
    // One entry of the file's size grid.
    struct SizeIndex {
        int32_t row = 0;
        int32_t col = 0;
        int32_t value = 0;
    };

    AmxLoader() = default;

    // False for an empty path or a missing file (no message), a file that
    // cannot be opened or one that is not well-formed XML (one message each).
    // True otherwise, even when no part matched the current size.
    bool Load(const QString& path);
    // The document walk over an open device; the relative file names resolve
    // against Folder(), which Load sets.
    bool Parse(QIODevice& device);

    int32_t CurrentSize() const { return m_CurrentSize; }
    const QString& Folder() const { return m_Folder; }
    void SetFolder(const QString& folder) { m_Folder = folder; }

    // Whether a line of the parts read held fewer than two points: a line
    // runs from its start to its end, so such a line lost its points, and
    // the pieces built from it would have lines and holes of no length.
    bool HasLinesWithoutEnds() const { return m_LinesWithoutEnds > 0; }

    std::vector<AmxPart>& Parts() { return m_Parts; }
    const std::vector<AmxPart>& Parts() const { return m_Parts; }
    const std::vector<AmxSeam>& Seams() const { return m_Seams; }
    const std::vector<AmxArrangement>& Arrangements() const { return m_Arrangements; }

    // The finishing steps of a part, open for their own tests.
    static void ResolveMirrorAxis(AmxPart& part, const AmxPoint& p1, const AmxPoint& p2);
    static void CleanLines(std::vector<AmxLine>& lines);
    static void CleanInternalGroups(std::vector<AmxInternalGroup>& groups);
    static void RemoveEndPoints(AmxLine& line);
    static void MapPointTypes(AmxLine& line);

private:
    using Node = XmlNodeTree::Node;

    void ReadSizes(const Node& element, std::vector<SizeIndex>& table);
    void ReadCurrentSize(const Node& element, const std::vector<SizeIndex>& table);
    void ReadPart(const Node& element);
    AmxLine ReadLine(const Node& element, int32_t kind, int32_t gid, int32_t mirGid);
    void ReadNotch(const Node& element, AmxPart& part);
    void ReadButtons(const Node& element, AmxPart& part);
    void ReadLinkMark(const Node& element, AmxPart& part);
    void ReadInternalLines(const Node& element, AmxPart& part);
    void ReadInternalPoint(const Node& element, AmxPart& part);
    void ReadBaseImage(const Node& element, AmxPart& part);
    void ReadSewing(const Node& element);
    void ReadSeamRatios(const Node& element, AmxSeamSide& side);
    void ReadArrangement(const Node& element);
    void ReadImageSource(const Node& element);
    void ApplyArrangementVisibility();
    void MarkSeamSidesOnInternalLines();

    // The picture file the file names, when it lies inside the file's folder
    // and is a picture; empty otherwise.
    QString PictureInFolder(const QString& name) const;

    int32_t m_CurrentSize = -1;
    int32_t m_LinesWithoutEnds = 0;
    std::vector<AmxPart> m_Parts;
    std::vector<AmxSeam> m_Seams;
    std::vector<AmxArrangement> m_Arrangements;
    QString m_Folder;
    AmxMessageTally m_Messages;
};

}  // namespace Tandrel
