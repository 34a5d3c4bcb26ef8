#pragma once

#include "Math/mat3.h"
#include "Math/vec2.h"
#include "Math/vec3.h"
#include "PatternEditor/Model/Mesh2D.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Fabric;
class FaceMaterial;
class Material;
class Material2D;
class Pin;

// A ray hit on a triangle: the weights of its second and third corner and
// the ray parameter.
struct TriangleHit {
    float m_B1 = 0.0f;
    float m_B2 = 0.0f;
    float m_T = 0.0f;
};

// A shape that carries a fabric and a triangle mesh: the base of the
// pattern pieces and the print textures. The fabric gives the physical and
// rendering properties; the texture offset and angle (with the fabric face's
// texture size) place the fabric's texture on the mesh; the 3D positions,
// one per mesh vertex, are the draped shape.
//
// A shape that does not own its fabric holds one reference on it; an owning
// shape (a print texture) deletes its fabric with itself.
class FabricShape2D : public Shape2D, public Mesh2D {
public:
    // The first fabric of the document's list, or none when it is empty.
    FabricShape2D();
    // An owning shape builds its own fabric "PT_FABRIC".
    FabricShape2D(bool ownsFabric, bool keepTextureSize);
    FabricShape2D(const FabricShape2D&) = delete;
    FabricShape2D& operator=(const FabricShape2D&) = delete;
    ~FabricShape2D() override;

    // ---- Fabric link -----------------------------------------------------------

    // The fabric; one must be set.
    virtual Fabric* GetFabric() const;
    bool HasFabric() const { return m_pFabric != nullptr; }
    // The fabric's material of the face (the front one when the face has
    // none of its own): what the shape's render meshes draw with. Null
    // without a fabric.
    Material* GetMaterial(uint32_t faceSide) override;
    // The shape is a fabric shape whose fabric's front face shows a picture.
    static bool HasTexturedFront(const Shape2D* shape);
    // Moves this shape's reference from the old fabric to the new one (an
    // owning shape just stores it); a piece of the built cloth then
    // simulates with the new fabric's physical values.
    void SetFabric(Fabric* fabric);
    // Position of the fabric in the document's fabric list; -1 when absent.
    int32_t GetFabricIndex() const;
    bool OwnsFabric() const { return m_OwnsFabric; }

    // ---- Texture mapping -----------------------------------------------------------

    vec2 GetTextureSize(uint32_t faceSide) const;
    void SetTextureSize(uint32_t faceSide, const vec2& size);
    float GetTextureWidth(uint32_t faceSide) const { return GetTextureSize(faceSide).x; }
    float GetTextureHeight(uint32_t faceSide) const { return GetTextureSize(faceSide).y; }
    const vec2& GetTextureOffset() const { return m_TextureOffset; }
    void SetTextureOffset(const vec2& offset) { m_TextureOffset = offset; }
    float GetTextureAngle() const { return m_TextureAngle; }
    // Whole turns are dropped: (-360, 360).
    void SetTextureAngle(float degrees);
    bool IsKeepTextureSize() const { return m_KeepTextureSize; }
    // Texture (u, v) of a world point P is out * P. False, with out
    // untouched, when the side's face shows no texture.
    bool GetTextureMatrix(mat3& out, uint32_t faceSide) const;
    // A displacement of the texture in world coordinates.
    void TranslateTexture(const vec2& delta, uint32_t faceSide);
    // Turns the texture by degrees (counter-clockwise) about a world point.
    void RotateTexture(float degrees, const vec2& centre, uint32_t faceSide);
    // Grows the texture size by delta about a fixed world point, along the
    // texture's own axes.
    void ScaleTexture(const vec2& sizeDelta, const vec2& fixedPoint, uint32_t faceSide);
    // Multiplies the texture size unless the shape keeps its texture size.
    void ScaleTextureSize(const vec2& scale, uint32_t faceSide);
    // Files up to version 57 stored the offset relative to the bounding box
    // and the angle in world terms.
    void ConvertOldTextureOffset();
    void ConvertOldTextureAngle();

    // ---- Mesh and 3D ------------------------------------------------------------

    // The cloth mesh: its vertices (one 3D point each) and its triangles'
    // corners. The 2D mesh's own for most shapes; a piece whose cloth is a
    // given 3D surface answers with that surface, whose vertices its flat
    // triangles do not share.
    virtual uint32_t GetMeshVertexCount() const { return m_VertexCount; }
    virtual const std::vector<uint32_t>& GetTriangleIndices() const { return m_Indices; }
    std::vector<vec3>& GetPositions3D() { return m_Positions3D; }
    const std::vector<vec3>& GetPositions3D() const { return m_Positions3D; }
    // Mirrors the 3D and 2D positions about centre (x only) and reverses the
    // winding.
    virtual void MirrorMesh(const vec2& centre, const vec2& offset);
    void CopyMeshFrom(const FabricShape2D& source, bool mirror, const vec2& offset, bool copyMesh, bool alongNormals,
                      float distance);
    // Area-weighted vertex normals of the 3D positions.
    void ComputeVertexNormals(std::vector<vec3>& out) const;
    // The triangle a 3D ray picks (pins first for a pattern, then
    // triangles, corners and edges) with its hit; -1 as u32 for none.
    uint32_t IntersectRay(const vec3& origin, const vec3& direction, TriangleHit& hit) const;
    // The texture's u and v directions on the draped triangle; false for a
    // degenerate or unknown triangle.
    bool GetTextureAxes3D(vec3& uAxis, vec3& vAxis, int32_t triangle) const;
    // The point of the pattern plane that a 3D point over the draped
    // triangle stands for, through its barycentric weights on the triangle's
    // x and y; false for a degenerate or unknown triangle.
    bool MapPointOfTriangle(const vec3& point, int32_t triangle, vec2& out) const;
    // The other way: the draped point a point of the pattern plane stands
    // for, on the triangle that holds it in the pattern plane; a point that
    // no triangle holds is carried by its weights on the given triangle.
    // triangle becomes the one used; false when neither serves.
    bool MapPatternPointTo3D(const vec2& point, int32_t& triangle, vec3& out) const;
    // Every selected fabric shape among the parent's children, this one included.
    void CollectSelectedSiblings(std::vector<FabricShape2D*>& out) const;

    // ---- Records ------------------------------------------------------------------

    // The newest record: fabric index (non-owning shapes), texture offset and
    // angle, the mesh record, the fabric's body (owning shapes).
    bool Write(FILE* file) const;
    // Reads a record of a garment file of that version. The stored fabric
    // index goes to fabricIndex when readFabricIndex is set (the caller
    // resolves it). False, with a diagnostic line, when the record is damaged
    // or of a form this build cannot read.
    bool Read(FILE* file, uint32_t version, const QString& folder, int32_t& fabricIndex, bool readFabricIndex);
    // Deletes the outline lines' pins that name no vertex of the mesh; Read
    // runs it once the mesh is known.
    size_t DropInvalidPins();

    int32_t GetMatShapeId() const { return m_MatShapeId; }
    void SetMatShapeId(int32_t id) { m_MatShapeId = id; }

protected:
    // The pins a pattern holds inside its mesh (not on its lines); none here.
    virtual void CollectInnerPins(std::vector<const Pin*>& /*out*/) const {}
    // After SetFabric gave the shape another fabric: a piece of the built
    // cloth hands the solver the new fabric's physical values; nothing here.
    virtual void TakeFabricPhysicalValues() {}
    // The pattern this shape lies on (itself for a pattern); null when none.
    const FabricShape2D* FindOwningFabricPattern() const;

private:
    void InitMembers(bool ownsFabric, bool keepTextureSize);
    // Records before version 202 carry the fabric's front face in the old
    // material form (with its aspect-ratio flag) and no texture placement.
    bool ReadBefore202(FILE* file, uint32_t version, const QString& folder);
    bool ReadOldFrontFace(FILE* file, uint32_t version, const QString& folder);
    bool ReadOldFrontLock(FILE* file);
    FaceMaterial* GetTexturedFace(uint32_t faceSide) const;
    uint32_t IntersectRayOnPattern(const vec3& origin, const vec3& direction, TriangleHit& hit) const;
    // 3D corner k of triangle t through this shape's own positions or its
    // bindings to the owning pattern; false when an index names nothing.
    bool GetCorner3D(uint32_t t, int k, const FabricShape2D& pattern, vec3& out) const;
    // Triangle t's three 3D corners and its corners in the pattern plane.
    bool GetTriangleCorners(int32_t triangle, vec3 (&p)[3], vec2 (&q)[3]) const;

    std::vector<vec3> m_Positions3D;
    Fabric* m_pFabric = nullptr;
    vec2 m_TextureOffset;
    float m_TextureAngle = 0.0f;
    bool m_KeepTextureSize = false;
    bool m_OwnsFabric = false;
    int32_t m_MatShapeId = 0;
};

}  // namespace Tandrel
