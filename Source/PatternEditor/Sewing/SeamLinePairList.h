#pragma once

#include "Ingredient/ElementVector.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

namespace Tandrel {

class Image;
class Line;
class LineList;
class Pattern;
class Transformer;

// One entry of the menu that asks which of several seam sides under the
// pointer is meant: the seam's name and the side's colour.
struct SeamMenuEntry {
    QString text;
    vec3 color;
};

// Shows the seam menu at the screen position and returns the chosen entry's
// index, or -1 when nothing was chosen. The GUI installs one; without it
// nothing is ever chosen.
using SeamMenuChooser = std::function<int(int x, int y, const std::vector<SeamMenuEntry>& entries)>;

// The seams of a garment, with the operations the seam tools run over all
// of them at once.
class SeamLinePairList : public ElementVector<SeamLinePair*> {
public:
    explicit SeamLinePairList(bool ownsElements = false) : ElementVector<SeamLinePair*>(ownsElements) {}

    // Set while every pair's paired mesh point lists and spring indices are
    // current for the cloth controller that holds the list.
    bool m_PairsCurrent = false;
    static void SetMenuChooser(SeamMenuChooser chooser);

    // Appends the seam, registers it with the document and takes a reference.
    void AddPair(SeamLinePair* pair);
    // The seams whose two sides lie on pieces of the vector, in list order.
    void CollectPairsBetween(const std::vector<Pattern*>& patterns, SeamLinePairList& out) const;

    bool AreAllValid(bool checkLengths) const;
    bool OverlapsSpan(const ParametricLine* span, bool skipLast) const;
    bool OverlapsLine(const Shape2D* shape, const Line* line, bool skipLast) const;
    bool FindSideBDirectionOnShape(const Shape2D* shape, bool& direction, bool skipLast) const;
    bool HasInvalidSide() const;

    // Hit flags: seams shown with a side on the shape under the point.
    void MarkHitPairs(const Shape2D* shape, const vec2& point, float parameter, float tolerance);
    // Picks the seam side under the point; several sides ask the menu
    // chooser, unless the side the user chose last is among them.
    bool PickSeamLine(const Shape2D* shape, const vec2& point, float parameter, float tolerance, float screenX,
                      float screenY);
    void ClearPickedExcept(const SeamLine* side);
    bool CollectSeamLinesInRect(const vec2& cornerA, const vec2& cornerB, std::vector<SeamLine*>& out) const;

    // Snaps one end of the span (t on the line) to the ends of the other
    // seams on the same outline.
    void MoveSpanEnd(ParametricLine& span, const LineList& lines, const Line& line, float& t, float tolerance,
                     bool isStart) const;
    void MoveSpanEnds(ParametricLine& span, float tolerance) const;
    void MoveAllSpanEnds(float tolerance);
    // Side A of each seam becomes a consecutive part of the seam line, in
    // proportion to the seams' sides B. Nothing for fewer than two seams or
    // sides B of no length.
    static void DivideSeamLineByLengths(const std::vector<SeamLinePair*>& seams, const SeamLinePairList& allSeams,
                                        const SeamLine& seamLine, bool excludeLast, float tolerance);

    void CollectStitchTextureImages(std::set<Image*>& images) const;
    void CollectStitchImageFiles(QStringList& paths) const;

    // i32 count, then every seam's record.
    bool Write(FILE* file) const;
    // Reads the seam section of a stream of that version (text below 50);
    // the seams are read aside and appended (AddPair) only when all are
    // complete. False, with a message, for a damaged section.
    bool Read(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset, int32_t hingeOffset,
              const QString& filePath);

    // While a scene shader exists (the bands are drawn only in shaded
    // rendering), every seam's sides get new seam-puckering bands.
    void RebuildDetailedSeamLines();

    SeamLinePair* GetPickedPair() const { return m_pPickedPair; }
    SeamLine* GetPickedSide() const { return m_pPickedSide; }
    int32_t GetPickedHit() const { return m_PickedHit; }
    bool IsReadFromBinary() const { return m_ReadFromBinary; }
    void SetReadFromBinary(bool binary) { m_ReadFromBinary = binary; }

    // ---- Current seam set by the sewing tools ----
    // The pair and its side become the current ones, with the part grabbed
    // (0 none, 1 start, 2 end, 3 the whole side).
    void SetCurrent(SeamLinePair* pair, SeamLine* side, int32_t hit = 0)
    {
        m_pPickedPair = pair;
        m_pPickedSide = side;
        m_PickedHit = hit;
    }

private:
    SeamLinePair* m_pPickedPair = nullptr;
    SeamLine* m_pPickedSide = nullptr;
    bool m_ReadFromBinary = false;
    int32_t m_PickedHit = 0;
};

}  // namespace Tandrel
