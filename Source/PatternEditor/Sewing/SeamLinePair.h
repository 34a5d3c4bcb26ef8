#pragma once

#include "Ingredient/Element.h"
#include "Math/vec3.h"
#include "PatternEditor/Sewing/SeamLine.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPairList.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace Tandrel {

class Camera;
class GarmentCloth;
class PatternList;
class Shape2D;
class Shape2DList;
class StitchShape2D;
class Texture;
class Transformer;
struct vec2;

// Two pattern edges sewn together (element type 20, "SeamLinePair_<id>"):
// mesh point k of side A is sewn to mesh point k of side B. The pair owns
// its two sides by value, its strip arrays and the stitch pairs of its
// owned list; it reaches the solver's hinges through the cloth controller.
class SeamLinePair : public Element {
public:
    SeamLinePair();
    // The sides copied with all their flags and vectors.
    SeamLinePair(const SeamLine& sideA, const SeamLine& sideB);
    // A copy onto copied patterns: the sides on the new list's pieces at the
    // old ones' places; fold values, active, shown and the stitch pairs.
    SeamLinePair(const PatternList& oldPatterns, const SeamLinePair& source, const PatternList& newPatterns);
    // A copy onto copied shapes of one flat list: fold values and stitch pairs.
    SeamLinePair(const Shape2DList& oldShapes, const SeamLinePair& source, const void* ignored,
                 const Shape2DList& newShapes);
    SeamLinePair(const SeamLinePair&) = delete;
    SeamLinePair& operator=(const SeamLinePair&) = delete;
    ~SeamLinePair() override;

    // Every member back to its default; the seam takes a fresh GID (the id
    // counter's next value). Stitch lists and picked stitch stay.
    void SetDefaultName();
    // Frees the strip arrays and the owned stitch pairs, empties the stored
    // solver indices, not sewn.
    void Release();

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;

    // Not disabled, both sides valid, not overlapping, and (when asked)
    // lengths within a ratio of 30.
    bool IsValid(bool useStored, bool checkLengths) const;
    bool HasCompatibleLengths(bool check) const;
    // Two patterns, or two holes; nothing else is sewn in the cloth.
    bool ConnectsSewableShapes() const;
    bool IsCoveredBySpan(const ParametricLine* span) const;
    bool HasSideOnPattern(const Element* element) const;
    bool ConnectsToPatternOf(Element* element) const;
    bool ConnectsPatternsIn(const std::vector<class Pattern*>& patterns) const;

    bool IsSewn() const { return m_Sewn; }
    void SetSewn(bool sewn) { m_Sewn = sewn; }
    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }
    bool IsSeamLineShown() const { return m_SeamLineShown; }
    void SetSeamLineShown(bool shown) { m_SeamLineShown = shown; }

    // ---- Fold values --------------------------------------------------------------

    // Stores the sine-coded fold and writes it into the hinges of a sewn,
    // active seam of the document's cloth.
    void SetFoldAngle(float value);
    float GetFoldAngle() const { return m_FoldAngle; }
    void SetFoldAngleDegrees(int32_t degrees);
    // The stored value back in whole degrees, rounded to the nearest.
    int32_t GetFoldAngleDegrees() const;
    // Stores the strength and writes it into the document cloth's hinges.
    void SetFoldStrength(float value);
    float GetFoldStrength() const { return m_FoldStrength; }
    void SetFoldStrengthLevel(int32_t level);
    int32_t GetFoldStrengthLevel() const;
    // Writes the strength into the hinges of a sewn seam of that cloth;
    // hinges past the cloth's array are skipped with a line on stderr.
    void ApplyFoldStrength(GarmentCloth* controller);

    // ---- Stitch pairs -------------------------------------------------------------

    // Every stitch pair re-bound to this seam at its range and rebuilt.
    void RebuildStitches();
    // Whether the point (world, within tolerance) touches the given pair of
    // this seam, side A first: remembers the part hit (1 first end, 2 last
    // end, 3 the strip), the side and the side's outline. Forgets the last
    // pick first, so a miss or a pair of another seam leaves none.
    bool PickStitch(const vec2& point, float tolerance, const SeamLineStitchShape2DPair* pair);
    int32_t GetPickedStitchHit() const { return m_PickedStitchHit; }
    StitchShape2D* GetPickedStitchShape() const { return m_pPickedStitchShape; }
    Shape2D* GetPickedStitchOutline() const { return m_pPickedStitchOutline; }
    // Takes the selected stitch pairs off the list (not deleted), keeping a
    // copy of the list as it was; nothing when none is selected.
    void RemoveSelectedStitchPairs(std::vector<SeamLinePair*>& seams,
                                   std::vector<SeamLineStitchShape2DPairList>& listCopies);

    // ---- Seam strip ---------------------------------------------------------------

    // Sizes the strip arrays for the larger side's mesh points, zero-filled.
    void AllocateSeamStrip();
    // The ribbon along side A (side B when only B lies on a pattern
    // outline) from the points and normals of the piece's render shape, for
    // a seam whose pattern took part in the last render update. A piece
    // without render shape gives its own 3D points and normals.
    void UpdateSeamStrip();
    // The ribbon from the mesh points and normals of the side's pattern:
    // about 2 mm wide, lifted 0.5 mm along the normals. Nothing when an index
    // names no point.
    void BuildSeamStrip(std::span<const vec3> positions, std::span<const vec3> normals);
    // The mesh points of the side the strip follows.
    size_t GetSeamStripPointCount() const;

    // ---- Detailed strips ------------------------------------------------------------

    // Drops both sides' seam-puckering bands and lays one new band on each
    // side that lies on a shape: side A's texture runs from 0, side B's from
    // 1. The bands are mapped at their first update.
    void ReplaceDetailedSeamLines();

    // ---- Drawing (immediate-mode GL) ----------------------------------------------

    // The seam in the 2D window: its connection lines, then both sides
    // (display mode 0 dimmed, 1 normal, 2 check), with their lengths when
    // asked or when the seam is selected.
    void Draw2D(int32_t mode, bool showLength, bool force, const Camera* camera) const;
    // The dashed lines from side A's ends to side B's, for a seam that is
    // selected, under the pointer or forced; stippling is left on.
    void DrawConnectionLines(int32_t mode, bool force) const;
    // The same lines between the sewn ends on the cloth, 1 mm towards the
    // viewer, for a seam between two patterns; stippling ends off.
    void DrawConnectionLines3D(int32_t mode) const;
    // The strip as one textured quad strip (no texture: untextured).
    void DrawSeamStrip(Texture* texture) const;

    // ---- Records ------------------------------------------------------------------

    // The seam record of the current layout.
    bool Write(FILE* file) const;
    // Reads a seam record of a stream of that version (text below 50): the
    // sides on the shapes among the container's children from
    // shapeIndexOffset on; hingeOffset is added to a stored hinge. False,
    // with a line on stderr, for a damaged record or mesh point indices the
    // side's pattern does not have.
    bool Read(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset, int32_t hingeOffset,
              const QString& filePath);

    // Drawn before the sides take their ids, so that a new seam's GID is
    // the id that follows its own.
    int32_t m_GID = static_cast<int32_t>(Element::TakeNextId());
    SeamLine m_SideA;
    SeamLine m_SideB;
    SeamLineStitchShape2DPairList m_StitchPairs;
    SeamLineStitchShape2DPairList m_OwnedStitchPairs;
    // Two vec3 (or vec2) per mesh point; indices 0 .. 2n - 1.
    std::vector<float> m_StripVertices;
    std::vector<float> m_StripTextureCoordinates;
    std::vector<uint32_t> m_StripIndices;
    int32_t m_FirstHinge = -1;
    bool m_Sewn = false;
    bool m_SeamLineShown = true;
    bool m_DetailedStripShown = false;
    std::vector<int32_t> m_StoredSolverIndices;
    bool m_Disabled = false;
    bool m_SeamShown = false;
    int32_t m_PickedStitchHit = 0;
    Shape2D* m_pPickedStitchOutline = nullptr;
    StitchShape2D* m_pPickedStitchShape = nullptr;
    bool m_Hit = false;
    bool m_Active = true;
    float m_FoldStrength = 1.0f;
    float m_FoldAngle = 0.0f;
    // The seam's hinges in the cloth from m_FirstHinge on.
    int32_t m_HingeCount = 0;

    // ---- Cloth work arrays --------------------------------------------------------

    // The per-vertex work arrays follow the length n of side A's mesh point
    // list: 2n positions and the indices 0 .. 2n - 1.
    void ResizeWorkArrays();
    // The solver springs of the pair in the current cloth, in side order.
    std::vector<uint32_t> m_SpringIndices;
    std::vector<vec3> m_WorkPositions;
    std::vector<uint32_t> m_WorkIndices;

private:
    // SetDefaultName without a fresh GID.
    void ResetMembers();
    void CopyStitchPairs(const SeamLinePair& source);
    bool ReadBinary(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset,
                    const QString& folder);
    bool ReadText(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset);
    // Every mesh point index names a vertex of its side's pattern.
    bool CheckMeshPointIndices() const;
};

// The direction angle of b minus that of a, in [0, 360).
float ComputeAngleBetween(vec2 a, vec2 b);

}  // namespace Tandrel
