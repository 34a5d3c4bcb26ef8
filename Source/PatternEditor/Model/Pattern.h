#pragma once

#include "Avatar/Arrangement.h"
#include "Cloth/Solver/HashTable.h"
#include "Cloth/Solver/TriangleBox2D.h"
#include "Cloth/Solver/Voxel.h"
#include "Ingredient/SuperVector.h"
#include "Math/mat3.h"
#include "Math/mat4.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "Math/vec4.h"
#include "PatternEditor/Model/DummyShape2DList.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/GrainLine.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Fabric/PatternDynamicsProperties.h"
#include "PatternEditor/Model/Pin.h"
#include "PatternEditor/Fabric/PrintTextureList.h"
#include "PatternEditor/Model/Shape2DList.h"
#include "PatternEditor/Fabric/TextureShapeList.h"
#include "PatternEditor/Model/UBPList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <span>
#include <utility>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class GarmentCloth;
class DeforTandrel;
class Fabric;
class Material2D;
class PatternList;
class SeamLinePairList;
class VirtualSeamPointPair;

// A garment pattern piece (element type 16): a closed outline with holes and
// internal shapes, a fabric, a triangle mesh whose vertices become cloth
// particles (one 3D point per mesh vertex), its own simulation values, pins,
// a grain line and a placement in front of the avatar.
//
// Ownership: every kind of child is held twice, in a working list (what the
// piece has now) and in a store of everything it has had. A fresh piece's
// stores own nothing; a copy (and a loaded piece) owns its stores and deletes
// their elements with itself. The boundary points are always owned. The
// cloth controller, the fabric (a reference held by FabricShape2D), the
// render shape and the virtual seam point pairs are never owned.
class Pattern : public FabricShape2D, public PatternDynamicsProperties {
public:
    // Used when the program-wide particle distance is unusable (not yet read
    // from the preferences, or damaged): meshing divides by it.
    static constexpr float kFallbackParticleDistance = 20.0f;
    // Bending weft and warp of a strengthened piece.
    static constexpr float kStrengthenedBending = 170000.0f;

    using LinkedVertex = std::pair<int32_t, int32_t>;  // (pattern position, vertex)

    Pattern();
    // From positions with one point type each (0 corner, else a curve's control point).
    Pattern(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes);
    // From corner positions.
    explicit Pattern(const std::vector<vec2>& positions);
    // From an outline with curve point types and one gid and link id per line.
    Pattern(const std::vector<vec2>& positions, const std::vector<int32_t>& pointTypes,
            const std::vector<uint32_t>& lineGids, const std::vector<uint32_t>& lineLinkIds, bool closed);
    // The outline of a plain shape, moved by offset, mirrored when asked.
    Pattern(Shape2D& source, bool mirror, const vec2& offset, bool skipOuterLineStitches);
    // A copy of source: outline, internal shapes, texture shapes, print
    // textures, dummy shapes, pins (with new groups), grain line, fabric
    // mapping and values; the copy owns its children. With copyMesh also its mesh and
    // 3D points (moved along the normals by the simulation thickness with
    // alongNormals). Arrangement, placement, strengthen and selection stay
    // at their defaults.
    Pattern(Pattern& source, bool mirror, const vec2& offset, bool copyMesh, bool alongNormals,
            bool skipOuterLineStitches, bool keepTextureSize);
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() override;

    // ---- Record ------------------------------------------------------------------

    // Resets the piece's own members to their defaults.
    void Initialize();
    // Texture coordinates and render meshes of every face the fabric textures.
    void UpdateFaceTextures();

    // The fabric, or null when the document had none to give.
    Fabric* GetFabric() const override;
    virtual Fabric* GetFabric() { return std::as_const(*this).GetFabric(); }
    // Whether the render shape draws the back and side faces as well.
    bool IsThickDisplayed() const;
    virtual bool HasClothShapeFrames() const { return IsThickDisplayed(); }
    // Hands every render mesh of a piece in the cloth its index list with
    // the UVs: the triangles to the front (0) and back (1) meshes, the side
    // face to mesh 2. Every face is rebuilt whatever the side asked.
    virtual void BuildRenderMeshes(uint32_t faceSide);

    using FabricShape2D::GetTextureMatrix;
    // The fabric's mapping of that face, or the default one that spans the
    // shorter side of the bounding rectangle from 0 to 1. Also cached.
    mat3 GetTextureMatrix(uint32_t faceSide);
    void UpdateTextureCoordinates(uint32_t faceSide) override;
    // Sizes the face's texture from the image's pixels and resolution and
    // centres it on the piece.
    void FitTextureToImage(uint32_t faceSide, uint32_t widthPixels, uint32_t heightPixels, double dotsPerMetreX,
                           double dotsPerMetreY);

    void ResetPlacementMatrix();
    const mat4& GetPlacementMatrix() const { return m_PlacementMatrix; }
    void SetPlacementMatrix(const mat4& m) { m_PlacementMatrix = m; }
    bool NeedsInitialPlacement() const { return m_NeedsInitialPlacement; }
    void SetNeedsInitialPlacement(bool needs) { m_NeedsInitialPlacement = needs; }
    bool IsDraped() const { return m_Draped; }
    void SetDraped(bool draped) { m_Draped = draped; }
    Arrangement& GetArrangement() { return m_Arrangement; }

    GarmentCloth* GetClothController() const { return m_pClothController; }
    void SetClothController(GarmentCloth* controller) { m_pClothController = controller; }
    // The global cloth controller lists this piece.
    bool IsInClothController() const;

    // Freezing clears active; neither flag writes into the solver. A piece
    // without a front face material (no fabric) still takes the flag; a
    // line on stderr says that its render shape cannot follow.
    void SetActive(bool active);
    void SetFrozen(bool frozen);
    bool IsActive() const { return m_Active; }
    bool IsFrozen() const { return m_Frozen; }
    // The render draw mode the flags ask for: 0 active, 3 frozen, 1 neither.
    int32_t GetMeshDrawMode() const;
    PatternDynamicsProperties GetDynamicsProperties() const { return *this; }

    float GetShrinkageWeft() const { return m_ShrinkageWeft; }
    float GetShrinkageWarp() const { return m_ShrinkageWarp; }
    int32_t GetLayer() const { return m_Layer; }
    float GetSimulationThickness() const { return m_SimulationThickness; }
    float GetPressure() const { return m_Pressure; }
    float GetVisualThickness() const { return m_VisualThickness; }

    // The particle distance (mm) the mesh is generated at.
    float GetMeshResolution() const { return m_MeshResolution; }
    // Refuses (false, value unchanged) a distance that is not a positive finite number.
    bool SetMeshResolution(float distance);
    static bool IsValidMeshResolution(float distance);
    // The program-wide particle distance when it is usable, else the fallback.
    static float GetDefaultMeshResolution();

    QString GetTriangleCountText() const;
    QString GetVertexCountText() const;
    // (0, 0) without texture coordinates.
    vec2 GetVertexUv(uint32_t vertex) const;
    vec2 GetPointInTriangle(uint32_t triangle, float s, float t) const;
    vec3 GetTriangleNormal(uint32_t triangle) const;
    bool TriangleHasDirectedEdge(uint32_t triangle, uint32_t a, uint32_t b) const;
    void TransformVertex(uint32_t vertex, const mat3& m, const vec3& pivot);
    vec3 GetBoundingBoxCenter3D() const;
    // The grain line's angle on the piece (degrees), as the pattern page
    // shows and sets it; setting redraws the line and turns the solver's
    // warp and weft with it, as a drag of the line does.
    float GetGrainDirection() const { return m_GrainLine.GetAngle(); }
    void SetGrainDirection(float angle);
    void SetGrainAngle(float degrees);
    void RotateGrainLine(float delta);
    // Turns the piece by degrees (counter-clockwise) about its own origin in the
    // pattern plane: the world position of that origin does not move.
    void RotateAboutOrigin(float degrees);
    // The rest of a PACX "Pattern" element whose start tag the list wrote:
    // the instance (a piece without GID takes the next PACX GID), the outline
    // and the internal shapes; closes the element. Every GID written is
    // appended to gids.
    void WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids);
    // Cloth vertices before this piece's own in the controller's cloth.
    uint32_t GetClothVertexOffset() const;
    void UpdatePinnedVertices();
    bool AreSegmentsOrdered() const;
    // The solver takes the current fold between this piece's triangles as rest.
    void ResetRestBending();
    void UpdateGeometryWithInternalShapes(bool full);
    // After a move of the local matrix from localBefore, the 2D mesh points follow it.
    void RemapMeshPoints(const mat3& localBefore);
    // Dummy shapes whose lines are all selected, or whose selection leaves
    // too few points, leave the working list (the store keeps them); locks
    // do not count here.
    void RemoveConsumedDummyShapes();
    // The internal shapes and print textures a deletion of the selection
    // consumes leave the working lists, detached from the piece (the stores
    // keep them); locked ones stay.
    void RemoveConsumedInternalShapes();
    void RemoveConsumedPrintTextures();

    // Element overrides.
    bool IsSelected() const override;
    void Select() override;
    vec3 GetPosition() const override;
    float GetBoundingRadius() const override;
    vec3 GetNormal() const override;

    // ---- Lists ---------------------------------------------------------------------

    // The internal shapes and holes in order; the list does not own them.
    Shape2DList& GetInternalShapes() { return m_InternalShapes; }
    const Shape2DList& GetInternalShapes() const { return m_InternalShapes; }
    Shape2DList& GetAllInternalShapes() { return m_AllInternalShapes; }
    // Reference outlines (type 29); not children of the piece, only linked to it.
    DummyShape2DList& GetDummyShapes() { return m_DummyShapes; }
    const DummyShape2DList& GetDummyShapes() const { return m_DummyShapes; }
    DummyShape2DList& GetAllDummyShapes() { return m_AllDummyShapes; }
    // Outlines with a picture (type 25), children of the piece.
    TextureShapeList& GetTextureShapes() { return m_TextureShapes; }
    const TextureShapeList& GetTextureShapes() const { return m_TextureShapes; }
    TextureShapeList& GetAllTextureShapes() { return m_AllTextureShapes; }
    // Print textures (type 24) are fabric shapes laid on the piece, children of it.
    PrintTextureList& GetPrintTextures() { return m_PrintTextures; }
    const PrintTextureList& GetPrintTextures() const { return m_PrintTextures; }
    PrintTextureList& GetAllPrintTextures() { return m_AllPrintTextures; }
    PinList& GetPins() { return m_Pins; }
    const PinList& GetPins() const { return m_Pins; }
    PinList& GetAllPins() { return m_AllPins; }
    UBPList& GetBoundaryPoints() { return m_BoundaryPoints; }
    const UBPList& GetBoundaryPoints() const { return m_BoundaryPoints; }
    // The notch segments as point pairs (start, then end), whole pairs only.
    std::vector<vec2>& GetNotchPoints() { return m_NotchPoints; }
    const std::vector<vec2>& GetNotchPoints() const { return m_NotchPoints; }
    std::set<uint32_t>& GetSelected3DVertices() { return m_Selected3DVertices; }
    // Its length and centre follow the pattern's bounding rectangle.
    GrainLine& GetGrainLine() { return m_GrainLine; }
    const GrainLine& GetGrainLine() const { return m_GrainLine; }
    // The 2D positions of the mesh's vertices (pattern-plane world frame).
    std::vector<vec2>& GetMeshPositions() { return m_Positions; }
    const std::vector<vec2>& GetMeshPositions() const { return m_Positions; }
    bool IsShownIn3D() const { return m_ShownIn3D; }
    void SetShownIn3DFlag(bool shown) { m_ShownIn3D = shown; }
    // The flag and the visibility of the pattern's render shape and of its
    // internal shapes' render shapes.
    void SetShownIn3D(bool shown);
    bool IsStrengthened() const { return m_Strengthened; }

    // ---- Boundary points and segment exclusion --------------------------------------

    void ClearBoundaryPoints();
    // False when a shape could not place the boundary points of its segments.
    bool BuildBoundaryPoints();
    void RebuildLineSegmentLists();
    // Excludes the internal-line segments outside the piece or inside a hole.
    void MarkExcludedInternalSegments();

    // ---- Validation ------------------------------------------------------------------

    // True when every check passes; stops at the first failing one, showing
    // its message when asked.
    bool Validate(bool showMessages) const;
    bool CheckBoundaryIntersections(bool showMessages) const;
    // True when a line of the outline or of an internal shape has its ends
    // closer than 0.1 (after the composed message when asked).
    bool CheckDuplicatedPoints(bool showMessages) const;
    bool HasTooCloseParts() const;

    // ---- Mesh topology ----------------------------------------------------------------

    void BuildEdgeTables();
    const HashTable& GetEdgeHash() const { return m_EdgeHash; }
    const std::vector<std::vector<uint32_t>>& GetEdgeTriangles() const { return m_EdgeTriangles; }
    bool IsTriangleAreaDegenerate(uint32_t triangle) const;
    bool FindShortEdge(uint32_t triangle, uint32_t& opposite, uint32_t& a, uint32_t& b) const;

    // ---- Simulation -----------------------------------------------------------------

    // Every value into this piece's solver triangles.
    void ApplyToClothController(GarmentCloth* controller);
    void SetDynamicsProperties(const PatternDynamicsProperties& values);
    void ApplyFabricPhysicalProperties(GarmentCloth* controller);
    // A piece of the built cloth pushes its new fabric's physical values.
    void TakeFabricPhysicalValues() override;
    void SetStrengthened(bool strengthened);
    void UpdateSolverGrainDirection();
    void SetVisualThickness(float mm);

    void ApplyDensity(float value, GarmentCloth* controller = nullptr);
    void ApplyStretchWeft(float value, GarmentCloth* controller = nullptr);
    void ApplyStretchWarp(float value, GarmentCloth* controller = nullptr);
    void ApplyShear(float value, GarmentCloth* controller = nullptr);
    void ApplyBendingWeft(float value, GarmentCloth* controller = nullptr);
    void ApplyBendingWarp(float value, GarmentCloth* controller = nullptr);
    void ApplyBucklingRatio(float value, GarmentCloth* controller = nullptr);
    void ApplyInternalDamping(float value, GarmentCloth* controller = nullptr);
    void ApplyFriction(float value, GarmentCloth* controller = nullptr);
    void ApplyBucklingStiffness(float value, GarmentCloth* controller = nullptr);
    void SetShrinkageWeft(float value, GarmentCloth* controller = nullptr);
    void SetShrinkageWarp(float value, GarmentCloth* controller = nullptr);
    void SetLayer(int32_t value, GarmentCloth* controller = nullptr);
    void SetSimulationThickness(float value, GarmentCloth* controller = nullptr);
    void SetPressure(float value, GarmentCloth* controller = nullptr);

    uint32_t GetMergedVertex(uint32_t vertex) const;
    void MergeVertices(uint32_t a, uint32_t b);
    LinkedVertex GetLinkedRepresentative(const LinkedVertex& pair) const;
    bool IsTriangleDegenerate(uint32_t triangle) const;
    // False (after a consistency failure) when they share fewer than two corners.
    bool FindSharedEdge(uint32_t t1, uint32_t t2, uint32_t& a, uint32_t& b) const;
    uint32_t GetThirdVertex(uint32_t triangle, uint32_t a, uint32_t b) const;
    uint32_t GetNextVertex(uint32_t triangle, uint32_t vertex) const;
    void BuildVertexTriangles();
    void ResetVertexFlags(bool alsoTemporary);

    std::vector<std::set<LinkedVertex>>& GetLinkedVertices() { return m_LinkedVertices; }
    std::vector<std::set<uint32_t>>& GetMergedVertices() { return m_MergedVertices; }
    const std::vector<std::vector<uint32_t>>& GetVertexTriangles() const { return m_VertexTriangles; }
    const std::vector<uint8_t>& GetTemporarilyFixedVertices() const { return m_TemporarilyFixedVertices; }
    std::vector<uint8_t>& GetVertexFlags() { return m_VertexFlags; }
    const std::vector<uint8_t>& GetPinnedVertices() const { return m_PinnedVertices; }
    bool IsRenderUpdateMarked() const { return m_RenderUpdateMark; }
    void SetRenderUpdateMark(bool mark) { m_RenderUpdateMark = mark; }

private:
    // Corner k of the triangle in the cloth mesh (GetTriangleIndices); 0
    // past the index array.
    uint32_t Corner(uint32_t triangle, int k) const;
    // Corner k of the triangle in the 2D mesh, whose points it indexes; 0
    // past the index array.
    uint32_t FlatCorner(uint32_t triangle, int k) const;
    // The solver cloth this piece's values go to, and the piece's position
    // in the controller's list; null when the guard of the setters fails.
    DeforTandrel* FindSolverTarget(GarmentCloth* controller, int32_t& position) const;
    // The solver triangles of this piece, in triangle order.
    std::vector<uint32_t> CollectSolverTriangles(const GarmentCloth& controller, int32_t position) const;
    template <class Push>
    void PushToSolver(GarmentCloth* controller, Push&& push);
    const Shape2D* FindCloseSuccessivePointsLine(uint32_t& lineIndex) const;
    void CopyChildrenAndPins(Pattern& source);

    Shape2DList m_AllInternalShapes;
    Shape2DList m_InternalShapes;
    // Dummy shapes (type 29), texture shapes (type 25) and print textures
    // (type 24) are shapes too; each kind has its working list and store.
    DummyShape2DList m_DummyShapes;
    DummyShape2DList m_AllDummyShapes;
    TextureShapeList m_AllTextureShapes;
    TextureShapeList m_TextureShapes;
    PinList m_Pins;
    PinList m_AllPins;
    std::set<uint32_t> m_Selected3DVertices;
    float m_VisualThickness = 1.0f;
    float m_MeshResolution = kFallbackParticleDistance;
    HashTable m_EdgeHash;
    std::vector<std::vector<uint32_t>> m_EdgeTriangles;
    Arrangement m_Arrangement;
    GarmentCloth* m_pClothController = nullptr;
    std::vector<int32_t> m_OldVertexIndices;
    bool m_Draped = false;
    mat4 m_PlacementMatrix;
    PrintTextureList m_PrintTextures;
    PrintTextureList m_AllPrintTextures;
    std::vector<vec2> m_NotchPoints;
    int32_t m_PickedTriangle = -1;
    float m_PickedWeightS = 0.0f;
    float m_PickedWeightT = 0.0f;
    bool m_ShownIn3D = true;
    UBPList m_BoundaryPoints{true};
    SuperVector<VirtualSeamPointPair*> m_VirtualSeamPointPairs;
    std::vector<std::set<LinkedVertex>> m_LinkedVertices;
    std::vector<std::set<uint32_t>> m_MergedVertices;
    std::vector<std::vector<uint32_t>> m_VertexTriangles;
    bool m_RenderUpdateMark = false;
    // Per mesh vertex; empty stands for none.
    std::vector<uint8_t> m_TemporarilyFixedVertices;
    std::vector<uint8_t> m_VertexFlags;
    std::vector<uint8_t> m_PinnedVertices;
    bool m_Strengthened = false;
    int32_t m_Picked3DVertex = -1;
    bool m_VertexPickingOn = false;
    Voxel m_TriangleGrid;
    std::vector<TriangleBox2D> m_TriangleGridRecords;
    GrainLine m_GrainLine;
    bool m_NeedsInitialPlacement = true;
    mat3 m_TextureMatrix;

    // --- particle mesh ---
    // Bodies in PatternMesh.cpp. The triangulation and grid types are named
    // by elaborated specifiers so that this block needs no includes.
public:
    // Triangulates the piece at its particle distance: the used boundary
    // points become the first mesh vertices (in store order, at their exact
    // positions), every segment a chain of mesh edges, holes stay empty and
    // interior vertices are added to meet the area of an equilateral
    // triangle of that side. With keepPositions a piece that had a mesh
    // carries its 3D shape over to the new vertices; with forcePlacement (or
    // on the first generation) the piece is placed in front of the avatar
    // again. False, with the piece unchanged, for an open outline, fewer than
    // three boundary points, an unusable particle distance, an outline graph
    // that was not prepared, or a failed triangulation.
    virtual bool GenerateMesh(bool keepPositions, bool forcePlacement);
    // For a mesh read from a file: every segment takes the mesh indices of
    // its boundary points, numbered as the mesh was made from them. False,
    // with the segments' indices emptied, when the mesh does not begin with
    // those points (it was made from another outline).
    virtual bool BindSegmentsToMesh();
    // Division count of every segment of the outline and the internal
    // shapes: its length over the particle distance, truncated.
    void UpdateSegmentPointCounts();
    // Numbers the used boundary points and fills the triangulation's points,
    // segments (with the shapes' markers) and hole points; with
    // fillSegmentMeshIndices every segment takes the indices of its boundary
    // points. False when the outline graph is inconsistent.
    bool FillTriangleInput(struct TriangulationInput& input, bool fillSegmentMeshIndices);
    // New 3D points from the old mesh: inside (or nearest to) the old
    // triangle under each new vertex; on a piece wrapped around a board, a
    // vertex outside every old triangle takes the old cloth's offset from
    // the wrap instead of the triangle's plane. A vertex no old triangle can
    // weigh keeps the point it has.
    void TransferVertexPositions(const std::vector<vec3>& old3D, const std::vector<vec2>& old2D,
                                 const std::vector<struct TriangleBox2D>& oldTriangles, const class Voxel& oldGrid);
    // The old 3D point at the place of point in the old 2D triangle
    // (extrapolated outside it); false for a degenerate triangle.
    static bool InterpolateFromOldTriangle(const std::vector<vec3>& old3D, const std::vector<vec2>& old2D,
                                           const struct TriangleBox2D& oldTriangle, const vec2& point, vec3& out);
    // Every pin takes the mesh vertex nearest to its place (world matrix
    // applied); the lower index wins a tie.
    virtual void BindPinsToMesh(const mat3& world);
    // The steps after a triangulation, for a mesh given rather than generated.
    void FinishMeshSetup(const mat3& world);
    // Every line of the outline and of the internal shapes takes its mesh
    // vertex indices from its segments' indices.
    virtual void UpdateLineSegments(bool useBoundaryPoints);

private:
    // The flat placement: every 3D point is the placement matrix applied to
    // the vertex's 2D point relative to the bounding rectangle's centre.
    void PlaceMeshFlat();
    // --- end particle mesh ---

    // --- pacx ---
public:
    // Fills a newly constructed piece from a parsed PACX pattern entry and
    // one of its instances: name, outline, internal shapes, notch segments
    // and arrangement; the stores take over the children. False, with a
    // diagnostic line, when the outline records do not fit; the piece then
    // has no outline and the caller's validation refuses it.
    bool BuildFromPacx(const struct PacxPattern& entry, const struct PacxInstance& instance,
                       class PatternEditor* editor, float version);
    // Brings this piece up to date from a parsed PACX pattern entry read
    // with every line's points kept: outline, internal shapes, notches, fold
    // lines and the instance's arrangement. With rebindSeams the editor's
    // seams that ended on a replaced line end on the new line of the same
    // identity; seams whose line is gone are removed. modified is set when
    // the geometry changed.
    void UpdateFromPacx(const struct PacxPattern& entry, const struct PacxInstance& instance,
                        class PatternEditor* editor, bool& modified, bool rebindSeams);

private:
    // Unfolds the piece on each named outline line that is there.
    void UnfoldOnLinkMarks(const std::vector<struct PacxLinkMark>& marks);

public:
    // --- end pacx ---

    // --- seams ---
    // Bodies in PatternOverlays.cpp.
public:
    // Cuts every seam stitch side of the list, in order, along the current
    // mesh (StitchShape2D::ClipToPatternMesh) over a triangle grid built for
    // this call; nothing, not even the grid, for an empty list.
    virtual void MapSeamStitchesToMesh(const class StitchShape2DList& stitches);
    // Maps the print textures and the outline stitches of the outline and
    // of every internal shape onto the current mesh over one triangle grid;
    // nothing, not even the grid, without any of them.
    virtual void MapOverlaysToMesh();
    // Every line of the outline, then of every internal shape in order,
    // measures itself along its mesh vertices on the 3D points
    // (Line::UpdateLength3D). False when some line's chain names a vertex
    // the piece has no 3D point for; the other lines are still measured.
    virtual bool UpdateLine3DLengths();
    // The seam sides that overlap on some line of the outline or of an
    // internal shape, lines in that order (Line::FindOverlappingSeams).
    void FindOverlappingSeams(class SeamOverlapList& overlaps) const;
    // --- end seams ---

    // --- detailed stitch lines ---
    // Bodies in PatternDetailedStitches.cpp.
public:
    // After a remesh: while a scene shader exists every outline stitch of the
    // outline and of the internal shapes gets one new stitch-relief band;
    // then every such stitch is rebuilt, the overlays are mapped and the seam
    // stitch sides lying on this piece are cut along the mesh.
    virtual void RebuildDetailedStitchLines();
    // The per-frame step after the cloth moved: the bands of every outline
    // stitch (outline, then internal shapes) that has a render shape follow
    // the cloth.
    void UpdateDetailedStitchLines();
    // --- end detailed stitch lines ---
    // --- arrangement ---
    // Bodies in PatternArrangement.cpp.
public:
    // Recomputes every 3D point: flat by the placement matrix alone (with
    // placeFlat, or when the arrangement's board is not found), otherwise
    // in the frame of the arrangement point on the board enlarged by the
    // offset, flat there or wrapped around it. A piece of the cloth then
    // pushes the new points into the solver.
    virtual void ApplyArrangement(bool placeFlat);
    // The 3D points the arrangement gives the 2D points (in the piece's
    // frame, as its mesh points are), as ApplyArrangement places the mesh.
    std::vector<vec3> ArrangedPoints(const std::vector<vec2>& points2D, bool placeFlat);
    // The arrangement wraps the piece around a board that exists.
    bool IsWrappedByArrangement() const;
    // Placement matrix identity, the point's placement copied, re-placed.
    void SetArrangement(Arrangement arrangement);
    // As SetArrangement, with a remembered placement matrix.
    void SetPlacement(Arrangement arrangement, const mat4& placement);
    // In the cloth: not draped, placement matrix and arrangement reset, placed flat.
    void ResetArrangement();
    // ResetPlacementMatrix, then the arrangement's defaults.
    void ResetPlacement();
    // In the cloth: not draped, placed again by the arrangement.
    void ReapplyArrangement();
    // The frame of the arrangement point on the enlarged board; the
    // identity when the board is not found.
    mat4 GetArrangementFrame() const;

    const Arrangement& GetArrangement() const { return m_Arrangement; }
    int32_t GetArrangementType() const { return m_Arrangement.GetArrangementType(); }
    float GetArrangementPositionX() const { return m_Arrangement.GetPositionX(); }
    float GetArrangementPositionY() const { return m_Arrangement.GetPositionY(); }
    float GetArrangementOffset() const { return m_Arrangement.GetOffset(); }
    float GetArrangementOrientation() const { return m_Arrangement.GetOrientation(); }
    bool IsArrangementUpDownReversed() const { return m_Arrangement.IsUpDownReversed(); }
    bool IsArrangementLeftRightReversed() const { return m_Arrangement.IsLeftRightReversed(); }
    int32_t GetArrangementSpiralType() const { return m_Arrangement.GetSpiralType(); }
    const QString& GetArrangementName() const { return m_Arrangement.GetName(); }
    // The orientation plus 180, for a 0..360 control.
    int32_t GetArrangementOrientationIndex() const;

    // Each setter stores the value and re-places the piece.
    void SetArrangementType(int32_t type);
    void SetArrangementOrientation(float degrees);
    void SetArrangementSpiralType(int32_t type);
    void SetArrangementUpDownReverse(bool reversed);
    void SetArrangementLeftRightReverse(bool reversed);
    void SetArrangementOffset(float mm);
    // The position of the first library point named like the arrangement; -1 when none.
    int32_t GetArrangementPointIndex() const;
    // A library point's index assigns that point; any other index "not assigned".
    void SetArrangementPointIndex(int32_t index);

private:
    // A piece of the current cloth is placed again; others keep their points.
    void Replace();
    // --- end arrangement ---

    // --- render shape ---
    // Bodies in PatternRender.cpp.
public:
    // The render shape, looked up by its stored id; null when none.
    class MatShape* GetRenderShape() const;
    // The render shape's mesh of that face; null without a render shape.
    class MatMesh* GetMatMesh(uint32_t faceSide) override;
    // The points the cloth is drawn at. In the thick display the cloth
    // shape's own positions: the front layer, or with back the back layer
    // (past the mesh vertices and the boundary vertices of the internal
    // shapes that are not holes). Otherwise the piece's 3D points. Empty
    // without a render shape, when its shape is no cloth shape, or when the
    // cloth shape holds no back layer.
    std::span<const vec3> GetCurrentVertexPositions(bool back) const;
    // Whether the render shape's geometry culls back faces: the thick
    // display, with front and back layers.
    bool HasThickRenderShape() const;
    // In the cloth, while the cloth's render shapes are shown, the piece's
    // render shape (which must exist) is selected too.
    void SelectRenderShape();
    // The same conditions let go of the render shape, its meshes' picks too.
    void UnselectRenderShape();
    // The render shape's draw mode follows the flags: 0 active, 3 frozen, 1 neither.
    void UpdateRenderDrawMode();
    // The render shape's highlight follows the strengthened flag.
    void UpdateRenderDrawOption();
    // --- end render shape ---

    // --- undo ---
public:
    // Clears the selection of the pattern's pins (its own and its lines')
    // and of its 3D vertices, and forgets the picked mesh point.
    void ClearPinAndVertexSelection();
    // Selects the listed 3D vertices.
    void AddSelected3DVertices(const std::set<int>& vertices);
    // Before a deletion of the selection: appends a snapshot of the pattern
    // when the deletion removes something of its children (or it has notch
    // points), then the outline states of the partly selected pattern,
    // internal shapes and dummy shapes.
    void CaptureDeleteUndoState(std::vector<class UndoPatternAndShape>& snapshots,
                                std::vector<class ShapeOutlineState>& outlineStates);
    // --- end undo ---

    // --- cloth controller ---
public:
    // Empties the edge tables and the merged-vertex sets the last cloth
    // build made.
    void ClearSolverLinks();
    // The held (temporarily fixed) and pinned flags, one byte per mesh vertex.
    std::vector<uint8_t>& GetTemporarilyFixedVertices() { return m_TemporarilyFixedVertices; }
    std::vector<uint8_t>& GetPinnedVertices() { return m_PinnedVertices; }
    const std::vector<std::set<LinkedVertex>>& GetLinkedVertices() const { return m_LinkedVertices; }
    const std::vector<uint8_t>& GetVertexFlags() const { return m_VertexFlags; }
    // The piece's own pins, then each outline line's pins, in order.
    template <class Visit>
    void ForEachPinInOrder(Visit&& visit);
    // --- end cloth controller ---

    // --- pins and 3D vertices ---
    // Bodies in PatternPins.cpp.
public:
    // The 3D window's pick of this piece: a pinned picked vertex hands the
    // pick to its pin; the vertex modes select (13, 14) or pin (15, 16) the
    // picked vertex; otherwise the piece is selected, or with W held the
    // hovered cloth vertex is pinned and only pins stay selected.
    void Pick3D(const vec3& point, const vec3& direction, bool select) override;
    // The 2D shape, the 3D vertex selection and, in the shown cloth, the
    // render shape.
    void Unselect() override;
    // In the current cloth: this piece and every selected piece of the cloth.
    void CollectSelectedForRemoval(std::vector<Element*>& out) override;
    // In a cloth, the cloth's: the vertices a pick held are let go.
    void UpdateFixedVertices() override;
    // One pin at the vertex: a line pin when an outline line runs through it
    // (line is set and its pins before the change copied), else a pattern
    // pin at the vertex's local position. Null for a vertex outside the mesh.
    virtual Pin* CreatePinAtVertex(uint32_t vertex, Line*& line, PinList& patternPinsBefore,
                                   PinList& linePinsBefore, int32_t pinId);
    // Removes the first pin at the vertex, line pins first; the pin stays
    // alive for undo.
    virtual void RemovePinsAtVertex(uint32_t vertex, Line*& line, PinList& patternPinsBefore,
                                    PinList& linePinsBefore);
    // Outside the vertex modes the selection is emptied first.
    void SelectVertex(uint32_t vertex);
    // How many were removed (0 or 1).
    uint32_t UnselectVertex(uint32_t vertex);
    void UnselectVertices(const std::set<uint32_t>& vertices);
    void ToggleVertex(uint32_t vertex);
    void ToggleVertices(const std::set<uint32_t>& vertices);
    void ClearVertexSelection() { m_Selected3DVertices.clear(); }
    bool HasSelected3DVertices() const { return !m_Selected3DVertices.empty(); }
    bool IsVertexOrShapeSelected(uint32_t vertex) const;
    bool IsPickedVertexSelected() const;
    // (position in the cloth, vertex) of every selected vertex, or only the
    // pinned ones.
    void CollectSelectedVertices(std::set<std::pair<int32_t, int32_t>>& out, bool onlyPinned) const;
    // p := m (p - pivot) + pivot for every selected vertex's 3D point.
    void TransformSelectedVertices(const mat4& m, const vec3& pivot);
    // The transform, then the mirror image through the plane through pivot
    // with that normal.
    void RollUpSelectedVertices(const mat4& m, const vec3& normal, const vec3& pivot);
    // The pin leaves its list (it stays alive) and its vertex is freed.
    void RemovePinAt(uint32_t index);
    void RemoveLinePinAt(uint32_t lineIndex, uint32_t pinIndex);
    int32_t GetPicked3DVertex() const { return m_Picked3DVertex; }
    void SetPicked3DVertex(int32_t vertex) { m_Picked3DVertex = vertex; }
    bool IsVertexPickingOn() const { return m_VertexPickingOn; }
    void SetVertexPickingOn(bool on) { m_VertexPickingOn = on; }
    // The picked place on the mesh: a triangle (-1 for none) and the
    // weights of its second and third corners.
    void SetPickedTriangle(int32_t triangle, float s, float t)
    {
        m_PickedTriangle = triangle;
        m_PickedWeightS = s;
        m_PickedWeightT = t;
    }
    int32_t GetPickedTriangle() const { return m_PickedTriangle; }

private:
    // The pin of either list that holds the vertex; null when none.
    Pin* FindPinAtVertex(uint32_t vertex) const;
    // The piece's render mesh intersects the ray and reports its hit to the
    // cloth controller; nothing without a render mesh.
    void TakePickRay(const vec3& point, const vec3& direction);
    void SetVertexPinned(uint32_t vertex, bool pinned);
    // --- end pins and 3D vertices ---

    // --- drawing ---
    // Bodies in PatternDrawing.cpp.
public:
    // Draw flags of Draw2D; others go on to the outline's Shape2D::Draw.
    enum Draw2DFlags : int32_t {
        kDrawTexture = 0x1,
        kDrawMesh = 0x2,
        kDrawNotches = 0x80,
        kDrawGrainLine = 0x400
    };
    // The piece in the 2D window: its fill (the fabric's picture with
    // kDrawTexture, over the bounding rectangle when there is no mesh; else
    // flat), its mesh lines with kDrawMesh, its print textures' pictures,
    // its internal shapes, its notches with kDrawNotches, its outline (pink
    // while its fabric is selected), its grain line with kDrawGrainLine
    // (only while in the cloth) and its pins.
    virtual void Draw2D(int32_t flags, bool highlight, int32_t mode, const Camera* camera);
    // The translucent flat fill: grey-green when locked, blue when
    // highlighted in the cloth in a mode up to 6, else red.
    vec4 GetFlatFillColour(bool highlight) const;
    // Light green in mode 9, light pink in 10, grey otherwise.
    static vec3 GetMeshLineColour(int32_t mode);
    // The outline painted with the painter while visible.
    void Paint2D(QPainter& painter, int32_t mode);
    // A blue point at the picked place of the picked triangle while selected.
    virtual void DrawPickedMeshPoint() const;
    // The quarter cells of every triangle at the vertex (v, a midpoint, the
    // centroid, the other midpoint) as four vertices each, for a quad batch
    // the caller opens. A triangle that repeats a corner has no cell.
    void DrawVertexCell(const std::vector<vec3>& points, uint32_t vertex, bool useMeshIndices) const;
    void DrawVertexCell2D(const std::vector<vec2>& points, uint32_t vertex, bool useMeshIndices) const;
    // The side face between the front and back layers: a, a, b, a, b, b for
    // each consecutive pair of mesh indices of every outline line, then of
    // every hole's lines.
    std::vector<uint32_t> BuildSideFaceIndices() const;

    // Bodies in PatternDrawing3D.cpp; the cloth positions given hold every
    // piece of the cloth, this piece's from GetClothVertexOffset on.
    // The name in black at the middle of the bounding rectangle (2D window).
    void DrawNameLabel() const;
    // The name in red-pink at the mean of the 3D points.
    void DrawName3D() const;
    // The outline on the cloth while the piece is selected; else every
    // internal shape's with all, else the outline while its fabric is
    // selected; then every selected internal shape's, highlighted.
    void DrawOutlines3D(std::span<const vec3> positions, int32_t mode, bool all) const;
    // The outline and internal shape lines as red-pink strips on the cloth.
    void DrawOutlinesOnCloth(std::span<const vec3> positions) const;
    // The cells of the selected vertices as quads over the render shape's
    // positions, and again over the back layer of a thick display; in the
    // caller's colour. Only for a piece in the cloth.
    void DrawSelectedVerticesOnCloth() const;
    // The vertices' cells as quads over the render shape's layers, one batch
    // a layer.
    void DrawVertexCellsOnCloth(const std::set<uint32_t>& vertices) const;
    // The cells of the selected vertices in translucent green over the 2D mesh.
    virtual void DrawSelected3DVertices() const;
    // The outline's labels, then every internal shape's and print texture's.
    void AddLineLengthLabels(class TextBatch2D& batch) override;
    // The outline's labels, then every internal shape's.
    void PaintLineLengthLabels(QPainter& painter) override;

private:
    // The quarter cell corners of each triangle at the vertex, four a cell.
    template <class Point>
    std::vector<Point> CollectVertexCells(std::span<const Point> points, uint32_t vertex) const;
    // Whether the vertex cells can be drawn: in the cloth, vertex triangles
    // for every mesh vertex, every selected vertex on the mesh.
    bool CanDrawVertexCells() const;
    // Quads of the cells of the vertices over the positions.
    void DrawVertexCellQuads(std::span<const vec3> positions, const std::set<uint32_t>& vertices) const;
    // --- end drawing ---
    // --- records ---
    // Bodies in PatternRecords.cpp.
public:
    // Appends the pattern record of the current layout to a garment stream.
    virtual bool Write(FILE* file);
    // Reads one pattern record of a garment stream of that version (text
    // below 50) into a piece just constructed; below 202 the caller has
    // given it a fabric of its own. The source path's folder is where
    // pictures are looked up; the shape index base is added to the fold
    // indices of the children; fabricBase is the document position of the
    // stream's first fabric (it resolves the stored fabric index, which
    // names no fabric when negative or past the stream's fabrics). False
    // for a damaged record, with a line on stderr: the piece holds part of
    // the record and the caller deletes it.
    virtual bool Read(FILE* file, uint32_t version, const QString& sourcePath, uint32_t shapeIndexBase,
                      int32_t fabricBase);
    // Streams up to 57 kept texture placements relative to the bounding
    // rectangle and the world turn: the piece's and its print textures'
    // become the current form (print textures then remap their UVs).
    void ConvertOldTexturePlacement();
    // The last step of reading a record of a stream up to 57, which kept the
    // UVs in the untransformed texture frame: with a front texture on the
    // fabric the UVs take its transform and the piece's front texture size
    // becomes the initial size divided by the current one. Nothing for
    // later streams.
    void ApplyInitialTextureSize(uint32_t version, const vec2& initialSize);

private:
    bool ReadBinaryRecord(FILE* file, uint32_t version, const QString& folder, uint32_t shapeIndexBase,
                          int32_t fabricBase);
    bool ReadTextRecord(FILE* file, uint32_t version, const QString& folder, uint32_t shapeIndexBase);
    bool ReadRecordFabric(FILE* file, uint32_t version, const QString& folder, int32_t fabricBase);
    bool ReadRecordChildren(FILE* file, uint32_t version, const QString& folder, uint32_t shapeIndexBase,
                            int32_t fabricBase);
    bool ReadRecordMesh(FILE* file, uint32_t version);
    bool ReadRecordPins(FILE* file, uint32_t version);
    // Notch segments from their point pairs; a notch on the nearest outline
    // line at every start point.
    void PlaceRecordNotches(const std::vector<vec2>& points);
    // Stores own what the lists read, so that a refused piece frees it.
    void TakeReadChildren();
    void FinishRecordRead(uint32_t version);
    // The record's initial texture size, kept until the read is finished.
    vec2 m_InitialTextureSize;
    // --- end records ---

    // --- unfold ---
    // Bodies in PatternUnfold.cpp.
public:
    // Unfolds the outline across the straight outline line (the record keeps
    // the outline as it was), mirrors the notches and adds a mirrored copy
    // of every internal and dummy shape. The copies are appended to the out
    // lists, which the caller keeps for undo; the piece's lists hold them but
    // do not own them. False, with nothing changed, for an open outline.
    bool UnfoldOnLine(class ShapeOutlineState& record, Line* axis, Shape2DList& newShapes,
                      DummyShape2DList& newDummies);
    // Adds, for every notch of the outline, its mirror image across the line.
    void MirrorNotchesAcrossLine(const Line* axis);
    // --- end unfold ---

    // --- overlays, line values and 2D transforms ---
    // Bodies in PatternOverlays.cpp and PatternLineValues.cpp.
public:
    // A new edge band along the outline and along every hole.
    virtual void RebuildSeamNormalMaps();
    // The render shapes (and names) of the print textures, then of the
    // outline stitches of the outline and of every internal shape.
    void CollectAttachedMatShapes(std::vector<class MatShape*>& shapes, QStringList& names) const;

    // The line values of the piece as a whole: getters give the outline's
    // values, then each internal shape's; single-value setters set them all;
    // values setters hand each shape the share its getter gave.
    void GetSelectedLinesElastic(std::vector<bool>& out) const override;
    void GetSelectedLinesElasticStrength(std::vector<int32_t>& out) const override;
    void GetSelectedLinesElasticLength(std::vector<float>& out) const override;
    void GetSelectedLinesElasticRatio(std::vector<int32_t>& out) const override;
    void SetSelectedLinesElastic(bool elastic) override;
    void SetSelectedLinesElasticValues(std::vector<bool> values) override;
    void SetSelectedLinesElasticStrength(int32_t strength) override;
    void SetSelectedLinesElasticStrengthValues(std::vector<int32_t> values) override;
    void SetSelectedLinesElasticLength(float length) override;
    void SetSelectedLinesElasticLengthValues(std::vector<float> values) override;
    void SetSelectedLinesElasticRatio(int32_t percent) override;
    void SetSelectedLinesElasticRatioValues(std::vector<int32_t> values) override;

    // The 2D transforms carry the mesh along (a scaling keeps it) and keep
    // the print textures where they lie in the 2D window on a scaling.
    void Move(const vec2& offset) override;
    void MoveSelection(const vec2& offset, int32_t mode, bool full) override;
    void Rotate2D(float degrees, const vec2& centre) override;
    void Scale2D(const vec2& factors, const vec2& centre, bool full) override;
    // Every print texture's local matrix T becomes L^-1 L0 T (L the local
    // matrix now), so it stays where it was under localBefore.
    void KeepPrintTexturesInPlace(const mat3& localBefore);
    // --- end overlays, line values and 2D transforms ---

    // --- 3D hover marker ---
public:
    // The 3D window marks the hovered cloth vertex (the picked 3D vertex)
    // while the mesh is coarse enough on screen to show single vertices.
    bool IsHoverMarkerShown() const { return m_HoverMarkerShown; }
    void SetHoverMarkerShown(bool shown) { m_HoverMarkerShown = shown; }

private:
    bool m_HoverMarkerShown = false;
    // --- end 3D hover marker ---

    // --- line junctions ---
public:
    // The places the junction search joined, kept from the search until the
    // preparation connects their boundary points; the pattern deletes them.
    SuperVector<VirtualSeamPointPair*>& GetVirtualSeamPointPairs() { return m_VirtualSeamPointPairs; }
    // Deletes every pair of the list and empties it.
    void ClearVirtualSeamPointPairs();
    // --- end line junctions ---

    // --- stored solver indices ---
public:
    // Files older than version 200 name, per mesh vertex, the vertex of
    // their stored solver cloth that holds its 3D position; the index is not
    // checked against that cloth here.
    const std::vector<int32_t>& GetStoredSolverIndices() const { return m_OldVertexIndices; }
    void SetStoredSolverIndices(std::vector<int32_t> indices) { m_OldVertexIndices = std::move(indices); }
    // --- end stored solver indices ---
};

template <class Visit>
void Pattern::ForEachPinInOrder(Visit&& visit)
{
    for (Pin* pin : m_Pins) {
        if (pin != nullptr)
            visit(*pin);
    }
    for (Line* line : GetLines()) {
        if (line == nullptr)
            continue;
        for (Pin* pin : line->m_PinList) {
            if (pin != nullptr)
                visit(*pin);
        }
    }
}

// --- render shape ---
// The primitive name of the element's first render mesh ("TRIANGLE", ...);
// empty when it has none.
QString GetRenderPrimitiveName(Element* element);
// --- end render shape ---

// Every seam pair of the list with a side on the pattern becomes active or not.
void SetSeamPairsActiveForPattern(const Pattern* pattern, bool active, SeamLinePairList& pairs);

// The composed message of two duplicated successive points.
void ShowDuplicatedPointsMessage(int32_t patternNumber, int32_t firstPoint, int32_t secondPoint);
// "Two successive points are duplicated. ..." with the numbers filled in.
QString FormatDuplicatedPointsMessage(int32_t patternNumber, int32_t firstPoint, int32_t secondPoint);

}  // namespace Tandrel
