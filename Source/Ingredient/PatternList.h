#pragma once

#include "Ingredient/TransformerVector.h"
#include "Math/vec2.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

class QPainter;
class QXmlStreamWriter;

namespace Tandrel {

class Element;
class Image;
class Pattern;

// The pattern pieces of the pattern editor and of the cloth controller. The
// cloth controller fills the two solver maps when it builds the cloth; they
// map an index inside a piece together with the piece's position in the list
// to the solver's particle or triangle.
class PatternList : public TransformerVector<Pattern*> {
public:
    // (index inside one piece << 32) | the piece's position in the list.
    using SolverKey64 = uint64_t;
    using SolverMap = std::map<SolverKey64, int32_t>;
    // (index inside one piece, the piece's position in the list).
    using SolverKey = std::pair<uint32_t, uint32_t>;

    static constexpr SolverKey64 MakeSolverKey(uint32_t index, uint32_t position)
    {
        return (static_cast<SolverKey64>(index) << 32) | position;
    }

    explicit PatternList(bool ownsPatterns = false);
    // Copies the pointers (never the pieces), the owns-elements flag, both
    // maps, the size names and the index.
    PatternList(const PatternList& other);
    // Replaces the pointers and both maps with other's; the size names, the
    // index and the owns-elements flag stay.
    PatternList& Assign(const PatternList& other);
    PatternList& operator=(const PatternList& other) { return Assign(other); }
    ~PatternList() override;

    // Deletes the pieces only when the list owns them, whatever the argument
    // says; empties the list and the size names and resets the index. The
    // solver maps are left to the cloth controller.
    void Clear(bool deleteElements) override;

    // ---- Solver maps ---------------------------------------------------------------

    // Replaces both solver maps with copies of other's.
    void CopySets(const PatternList& other);
    void ClearSolverMaps();
    bool HasSolverMaps() const { return !m_vertexMap.empty() && !m_triangleMap.empty(); }
    // -1 when the key is absent.
    int32_t GetSolverVertexIndex(SolverKey64 key) const;
    int32_t GetSolverTriangleIndex(SolverKey64 key) const;
    int32_t GetSolverVertexIndex(const SolverKey& key) const;
    int32_t GetSolverTriangleIndex(const SolverKey& key) const;
    // Inserts a new key; an existing key keeps its index. Whether it was inserted.
    bool AddSolverVertex(SolverKey64 key, int32_t index);
    // As AddSolverVertex, but never for a triangle that is degenerate in its
    // pattern (or whose pattern position names no piece of the list).
    bool AddSolverTriangle(SolverKey64 key, int32_t index);
    void SetSolverVertexIndex(const SolverKey& key, int32_t index);
    void SetSolverTriangleIndex(const SolverKey& key, int32_t index);
    const SolverMap& GetSolverVertexMap() const { return m_vertexMap; }
    const SolverMap& GetSolverTriangleMap() const { return m_triangleMap; }
    // Each piece's list index becomes its position.
    void UpdateIndices();

    // ---- Whole-list operations ---------------------------------------------------------

    // Validates every piece in order; false at the first invalid one.
    bool ValidateAll(bool showMessages) const;
    // The first piece with that GID; null when none.
    Pattern* FindByGid(uint32_t gid) const;
    // Over the stored bounding rectangles; an empty list leaves the start
    // values (the largest float as minimum, its negation as maximum).
    void GetBoundingBox(vec2& minimum, vec2& maximum) const;
    void ApplySizeIndex(int32_t sizeIndex);
    bool HasSizes() const { return !m_sizeNames.empty(); }
    // Selected pieces, and the selected internal shapes of pieces that are
    // not entirely selected.
    void CollectSelectedPatterns(std::vector<Element*>& out) const;
    // Takes the unlocked pieces that are entirely selected, or whose
    // selection leaves too few points, off the list (detached, not deleted:
    // the delete command keeps them for undo).
    void RemoveConsumedPatterns();
    // Some outline line of some piece carries a link id or an owner id.
    bool HasLinkedLines() const;
    // True as soon as the crossing pairs reach 0.7 x the piece count.
    bool AreMostlyOverlapping() const;
    // Lays the pieces from first on out in rows of perRow (at least 1).
    void LayOutInRows(size_t first, size_t perRow);
    // The pictures the pieces' fabrics, their print textures' fabrics and
    // their outline stitches (internal shapes' included) show.
    void CollectTextureImages(std::set<Image*>& images) const;
    // Fabrics travel in the garment's own section: the PACX list stays empty.
    static void WriteFabricListXml(QXmlStreamWriter& writer);
    // One PACX "Pattern" element per piece, in order; the GIDs written are
    // appended to gids.
    void WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids) const;

    const std::vector<QString>& GetSizeNames() const { return m_sizeNames; }
    void SetSizeNames(const std::vector<QString>& names) { m_sizeNames = names; }
    int32_t GetCurrentSizeIndex() const { return m_currentSizeIndex; }
    void SetCurrentSizeIndex(int32_t index) { m_currentSizeIndex = index; }

private:
    SolverMap m_vertexMap;
    SolverMap m_triangleMap;
    std::vector<QString> m_sizeNames;
    int32_t m_currentSizeIndex = 0;

    // --- pacx ---
public:
    // Loads into the library the texture picture of every record, in order,
    // that names a piece of the list by its GID and carries a texture with
    // a file path.
    void LoadImportedTextures(const std::vector<struct AmxArrangement>& records) const;
    // --- end pacx ---

    // --- pick ---
public:
    // The first piece, in list order, with the point inside its outline or
    // inside one of its internal shapes; null when none.
    Pattern* PickShape(const vec2& point, float tolerance, class Camera* camera) const;
    // --- end pick ---

    // --- drawing ---
public:
    // Pattern::Draw2D, then Pattern::Paint2D, on every piece in order.
    void DrawAll2D(int32_t flags, bool highlight, int32_t mode, const class Camera* camera) const;
    void PaintAll(QPainter& painter, int32_t mode) const;
    // --- end drawing ---

    // --- seams ---
public:
    // Every piece measures its lines in 3D (Pattern::UpdateLine3DLengths).
    // False when some piece could not measure every line.
    bool UpdateLine3DLengths();
    // Appends the stitch image and its thickness variants of every outline
    // stitch of every piece, then of each of the piece's internal shapes, in
    // order (StitchProperty::AddImageVariantPaths).
    void CollectStitchImagePaths(QStringList& paths) const;
    // --- end seams ---

    // --- arrangement ---
    // Bodies in PatternEditor/PatternArrangement.cpp.
public:
    // Puts every piece on the point keeping their layout: relative to their
    // common board when they share one, else relative to their 3D boxes.
    // Nothing for an empty list or a point whose board is not found.
    void PlaceOnArrangementPoint(class Arrangement target);
    // The board every piece's arrangement names; null when they differ or
    // the list is empty.
    class Pan* FindCommonPan() const;
    // The pieces keep their relative values; their mean becomes the value.
    void MoveArrangementPositionX(float x);
    void MoveArrangementPositionY(float y);
    void MoveArrangementOffset(float offset);
    // Each record's piece (by GID) takes the library point it names, then
    // the record's offset (page scale, 50 = 0 mm) and orientation.
    void ApplyImportedArrangements(const std::vector<struct AmxArrangement>& records) const;
    // --- end arrangement ---

    // --- records ---
    // Bodies in PatternEditor/PatternListRecords.cpp.
public:
    // The pattern section of a garment stream: sizes, count, then a curved
    // flag and the record of every piece.
    bool Write(FILE* file) const;
    // Reads the pattern section of a stream of that version (text below 50)
    // and appends its pieces (AddPattern). From 202 newFabrics holds the
    // stream's fabrics, already in the document from fabricBase on; older
    // streams give every piece a fabric of its own, shared among equal ones
    // when the user agrees, appended to newFabrics and the document. The
    // pieces, and the fabrics made here, are read aside: a damaged section
    // changes nothing (the message names the damage) and returns false.
    bool Load(FILE* file, uint32_t version, class PatternEditor* editor, const QString& sourcePath,
              uint32_t shapeIndexBase, std::vector<class Fabric*>& newFabrics, int32_t fabricBase);
    // Appends the piece, registers it with the document, takes a reference
    // and hangs it under the editor (when given).
    void AddPattern(Pattern* pattern, class PatternEditor* editor);
    // One piece per instance of every entry, in document order; a piece
    // that fails validation is reported and left out. The number added.
    size_t LoadFromPacx(const std::vector<struct PacxPattern>& entries, class PatternEditor* editor, float version);
    // --- end records ---

    // --- dxf ---
    // Bodies in PatternEditor/PatternListDxf.cpp.
public:
    // Turns the pieces of a DXF import into patterns of this list (added
    // with AddPattern) with their internal shapes, internal lines, grain
    // lines and notches; what has no pattern becomes a base line of the
    // editor. firstNewIndex is the number of patterns held before.
    void CreateFromDxf(class PatternEditor* editor, class DxfImporter& importer, size_t firstNewIndex);
    // --- end dxf ---
};

}  // namespace Tandrel
