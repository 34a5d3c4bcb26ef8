#pragma once

#include "Common/Dxf/DxfImportRecords.h"

#include <QString>
#include <vector>

namespace Tandrel {

// One pattern piece of a DXF import (one block, or one kept polyline of the
// ENTITIES section), its polylines sorted by their DXF-AAMA layer.
class DxfImportPiece {
public:
    // Picks the longest closed cut line (layer 1) or the longest sew line
    // (layers 14, 84): the longer of the two with takeLongerOutline, else the
    // shorter; on a tie the sew line with it, the cut line without. The pick
    // is copied into out and the boundary and leaves its list. Whether one
    // was found (out stays as it was when not).
    bool ChooseBoundary(DxfPolyline& out, bool takeLongerOutline);
    // Whether ChooseBoundary would find one (either way of the flag).
    bool HasBoundary() const;
    // Append copies of the sew lines, cut lines, internal lines and other
    // polylines, in that order.
    void CollectRemainingPolylines();
    void CollectAllPolylines();

    QString name;
    std::vector<DxfLine> grainLines;
    std::vector<DxfPolyline> otherPolylines;
    std::vector<DxfPolyline> cutLines;
    std::vector<DxfPolyline> internalLines;
    std::vector<DxfPolyline> sewLines;
    std::vector<DxfNotch> notches;
    DxfPolyline boundary;
    std::vector<DxfPolyline> remainingPolylines;
    std::vector<DxfPolyline> allPolylines;
    std::vector<DxfCircle> circles;
    std::vector<vec2> cutLineCurvePoints;
    std::vector<vec2> internalCurvePoints;
    std::vector<vec2> sewCurvePoints;
    bool boundaryFound = false;

private:
    void AppendPolylines(std::vector<DxfPolyline>& target) const;
};

// One join pass over a group of a piece's outlines: open parts that meet end
// to end are joined into closed polylines; parts too short to join go to the
// piece's internal lines.
void JoinOpenPolylines(DxfImportPiece& piece, std::vector<DxfPolyline>& group);
// Tries to join two open polylines (a into b, or both into a closed one on
// output). Whether they met.
bool JoinPolylinePair(std::vector<DxfPolyline>& output, const DxfPolyline& a, DxfPolyline& b, bool& joinedBoth,
                      int32_t layer, int32_t value250);
// Marks the vertices that lie on one of the curve points as curve vertices.
void MarkCurveVertices(std::vector<DxfPolyline>& group, const std::vector<vec2>& curvePoints);

}  // namespace Tandrel
