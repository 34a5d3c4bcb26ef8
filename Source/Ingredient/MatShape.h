#pragma once

#include "Ingredient/MatMesh.h"
#include "Ingredient/SceneObject.h"
#include "Math/mat4.h"
#include "Math/vec2.h"

#include <QIODevice>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tandrel {

class GarmentCloth;
class ObjLoader;
class Pattern;
class Shape;
class StlLoader;
struct ElementSelectionState;

// A render shape: the drawable meshes of a pattern, avatar part or prop,
// attached to a 3D node (element type 22). It holds one count on its Shape
// and owns one MatMesh per primitive list of it.
class MatShape : public SceneObject {
public:
    MatShape()
    {
        SetType(kElementTypeMatShape);
        SetName(QStringLiteral("Shape"));
    }
    // One mesh per primitive list of the shape, each with the root material.
    explicit MatShape(Shape& shape);
    // One mesh per primitive list: print-overlay meshes for a cloth print,
    // pattern meshes for other cloth, plain meshes otherwise; with a list,
    // material i for list i (a list of another length is ignored with a
    // stderr line and the root material used).
    MatShape(bool cloth, bool printOverlay, Shape& shape, const std::vector<Material*>* materials = nullptr);
    // A read STL file: a new Shape, appended to the document's shape list,
    // and one plain mesh per group with a new default material.
    explicit MatShape(const StlLoader& loader);
    // A read OBJ file: as for STL, plus one document material per MTL record
    // in record order; a group takes the material its index names, a new
    // default material when the index is negative or names no record. Every
    // mesh's texture channels are then reset.
    explicit MatShape(const ObjLoader& loader);
    MatShape(const MatShape&) = delete;
    MatShape& operator=(const MatShape&) = delete;
    ~MatShape() override;

    // The geometry; null for a shape built without one.
    Shape* GetShape() const { return m_shape; }
    size_t GetMeshCount() const { return m_meshes.size(); }
    // The one mesh of a one-mesh shape whatever the index; otherwise the
    // mesh at the index; null past the end or without meshes.
    MatMesh* GetMatMesh(uint32_t index) override;
    // The mesh at the index; null past the end.
    MatMesh* GetMeshAt(size_t index) const { return index < m_meshes.size() ? m_meshes[index].get() : nullptr; }

    // The shape and every mesh.
    void Select() override;
    void Unselect() override;
    // The shape when it is selected; otherwise each plain mesh selected on
    // its own.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) override;

    // Every mesh's draw mode; returns the number of meshes.
    size_t SetMeshDrawMode(int32_t mode);
    // Every mesh's second draw option (the highlight).
    void SetMeshDrawOption(bool option);

    // GL_FILL at construction; 0 draws nothing.
    uint32_t GetPolygonMode() const { return m_polygonMode; }
    void SetPolygonMode(uint32_t mode) { m_polygonMode = mode; }
    bool GetUseTextures() const { return m_useTextures; }
    void SetUseTextures(bool use) { m_useTextures = use; }
    // The meshes that belong in the render pass, over the shape's vertex
    // arrays; a controller-driven shape is already in world space.
    void Draw(uint32_t pass, glShader* shader) override;
    // Positions only, for GL selection picking: every mesh that can be seen
    // and is not excluded from picking (draw mode 2), each named by its id.
    // With worldSpace a controller-driven shape skips its undoing of the
    // parent's placement.
    void DrawGeometry(uint32_t worldSpace) override;
    // The same, with the naming left to the caller when withNames is false:
    // the cloth names each piece's shape by its place in the piece list.
    void DrawMeshGeometry(bool withNames, uint32_t worldSpace);

    // The piece behind a cloth render shape; null for any other shape.
    Pattern* GetSourcePattern() const;
    // The cloth shows textures (display mode 1) and the piece's fabric has a
    // back-face material of its own: each mesh is then drawn twice, its
    // back faces with the back material.
    bool UsesTwoSidedFabric() const;

    // ---- OBJ text of the shape (positions, normals, texture coordinates and
    // faces), each component taken from input axis axes[k] (0 x, 1 y, 2 z),
    // negated where flagged. Each writer gives the number of lines it wrote,
    // -1 when the device refused a write; nothing is written (0) without a
    // shape or meshes.
    struct ObjAxes {
        int axis[3] = {0, 1, 2};
        bool negate[3] = {false, false, false};
    };
    // World positions (a controller-driven shape is stored in world space)
    // times the scale; print overlays 0.1 off the cloth along their normals.
    int64_t WriteObjVertices(QIODevice& file, float scale, const ObjAxes& axes) const;
    // Normals of a shape placed under a node turn with the node (the inverse
    // transpose of its world matrix), normalised.
    int64_t WriteObjNormals(QIODevice& file, const ObjAxes& axes) const;
    // The first texture-coordinate stream any mesh uses.
    int64_t WriteObjTextureCoordinates(QIODevice& file) const;
    // "g", then per mesh a smoothing group, its material and its faces, the
    // stream indexes moved by the offsets. False when a write failed.
    bool WriteObjGroupFaces(QIODevice& file, int32_t positionOffset, int32_t normalOffset, int32_t texOffset) const;

    // ---- OBJ text of a cloth piece through the exporter's maps, so that
    // vertices sewing joins are written once. The piece key is the piece's
    // position in the document's cloth. Nothing (0) for a shape that shows no
    // piece of the cloth.
    using ObjVertexKey = std::pair<int32_t, uint32_t>;  // piece key, piece vertex
    struct ObjPatternMaps {
        std::map<ObjVertexKey, bool> write;        // the one vertex of a sewn group that is written
        std::map<ObjVertexKey, int32_t> vertex;    // exported vertex number, 0-based
        std::map<int32_t, int32_t> textureOffset;  // "vt" lines before the piece's own
        std::vector<std::vector<vec3>> normals;    // per piece key, one per piece vertex
    };
    // Source 1 is the piece as drawn (its render shape); any other source
    // its own 3D mesh, where only flagged vertices are written but the
    // counter steps over every one.
    int64_t WriteObjPatternVertices(QIODevice& file, const ObjPatternMaps& maps, int32_t source, float scale,
                                    const ObjAxes& axes, int64_t& counter) const;
    int64_t WriteObjPatternNormals(QIODevice& file, int32_t source, const ObjPatternMaps& maps,
                                   const ObjAxes& axes) const;
    // With fit, every piece keeps its place in one square texture space over
    // the box of all pieces with a 15 mm margin; otherwise the piece's own
    // fabric coordinates.
    int64_t WriteObjPatternTextureCoordinates(QIODevice& file, int32_t source, bool fit, const vec2& boxMin,
                                              const vec2& boxMax) const;
    // The piece's triangles through the vertex map; with weld a triangle two
    // of whose corners were merged is left out. False when a write failed.
    bool WriteObjPatternFaces(QIODevice& file, const ObjPatternMaps& maps, bool reverse, bool weld,
                              bool noGroup) const;

private:
    // Takes a count on a new shape read from a file, hands it to the
    // document's shape list and gives each of its lists a plain mesh.
    void AdoptLoadedShape(Shape* shape, const std::vector<Material*>& materials);
    // The parent's placement undone for a shape stored in world space; false
    // when nothing was pushed.
    bool PushWorldSpaceMatrix() const;
    // The back-face material of a two-sided fabric; null otherwise.
    Material* FindBackFaceMaterial() const;
    // Whether the shape's back faces need not be drawn in the pass: an opaque
    // closed solid, its faces outward, the view's near plane outside it,
    // drawn by the lit program (they would change no pixel) or into the
    // shadow map (the faces turned to the light lie nearer it; the faces
    // turned away only won a few texels along the light's grazing line,
    // where the slope offset put them a hair nearer).
    bool BackFacesCannotShow(uint32_t pass, const glShader* shader) const;
    // Whether the lists close round solids they face away from; worked out
    // again only when a list's corners, the position stream or the vertex
    // count change.
    bool IsClosedOutward() const;
    // Whether the shadow pass may keep the shape's depths from one map to
    // the next: a shape of its own that no cloth drives, every list drawn
    // opaque.
    bool CastsStillShadow() const;
    // Whether the shape's depths in the map follow from what its key tells,
    // moving or not: every list drawn opaque from the shape's own positions,
    // and no back face look (whose lists would draw a second time).
    bool CastsShadowOfItsKey() const;
    // Whether every list is drawn opaque into the map from the shape's own
    // positions, whatever moves them.
    bool EveryListCastsItsOwnShadow() const;
    // In either key phase of the shadow pass: everything the shape's depths
    // in the map depend on.
    void AppendStillShadowKey() const;
    // The document's cloth when it drives this shape; null otherwise.
    const GarmentCloth* FindDrivingCloth() const;
    // A print or topstitch shows on the side its face setting names.
    void CullOverlayFaces(int32_t displayMode) const;
    // The world matrix the stored positions are to be carried by.
    mat4 GetObjPlacement() const;
    // The piece the shape shows in the document's cloth and its key; null
    // for any other shape.
    Pattern* FindObjPattern(int32_t& key) const;
    // The piece's render shape with positions; null, with a stderr line,
    // when it has none.
    const Shape* FindObjRenderShape(const Pattern& pattern) const;

    // ---- Overlay ----
public:
    // Every mesh's pick marker, unlit and untextured, drawn slightly toward
    // the viewer; the arguments are not used. Nothing when hidden.
    void DrawSimulation(int mode, const mat4& matrix, int flag) override;

private:
    uint32_t m_polygonMode = 0x1B02;  // GL_FILL
    bool m_useTextures = true;
    Shape* m_shape = nullptr;
    std::vector<std::unique_ptr<MatMesh>> m_meshes;
    // What IsClosedOutward last answered, and for which lists (their
    // topology stamps, then the shape's position stream and vertex count).
    mutable std::vector<uint64_t> m_closedCheckStamps;
    mutable bool m_closed = false;
};

}  // namespace Tandrel
