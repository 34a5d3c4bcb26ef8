#pragma once

#include "Cloth/Solver/HashTable.h"
#include "Cloth/Solver/TriangleBox2D.h"
#include "Math/vec2.h"
#include "PatternEditor/Fabric/FabricShape2D.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class Pattern;
class Texture;
class Transformer2D;
class Voxel;

// A picture printed on a pattern piece (element type 24): a rectangular
// fabric shape, child of its pattern, that owns a fabric whose front face
// texture is the picture. Its mesh is cut out of the pattern's mesh and every
// vertex is bound to the pattern triangle it lies in, so the print follows
// the cloth through those bindings.
//
// The outline always has four points, the rectangle's corners in order:
// minimum corner, (max x, min y), maximum corner, (min x, max y).
class PrintTexture : public FabricShape2D {
public:
    // The readers' form: defaults only, no outline yet.
    PrintTexture();
    // A w x h rectangle centred on centre (the pattern's frame), placed under
    // the pattern; the picture size starts at (w, h).
    PrintTexture(Pattern* parent, float width, float height, const vec2& centre);
    // The paste copy: the source's outline moved by offset and placed under
    // newParent, a deep copy of its fabric with the picture re-centred.
    PrintTexture(FabricShape2D& source, const vec2& offset, Transformer2D* newParent);
    // The copy of a pattern copy: the source's outline (mirrored when asked)
    // moved by offset, a deep copy of its fabric, the mapping refreshed.
    PrintTexture(FabricShape2D& source, bool mirror, const vec2& offset);
    PrintTexture(const PrintTexture&) = delete;
    PrintTexture& operator=(const PrintTexture&) = delete;
    ~PrintTexture() override;

    // Type, name, hidden points, an empty mesh, a new GID, side 1 and the
    // print-texture colour.
    void InitDefaults();

    // The face side whose draw mode the 3D render mesh uses (0, 1 or 2).
    int32_t GetSide() const { return m_Side; }
    void SetSide(int32_t side) { m_Side = side; }
    void SetGid(uint32_t gid) { SetGID(gid); }

    // Single corners cannot be dragged: nothing moves.
    void MoveSelection(const vec2& offset, int32_t mode, bool full) override;
    // The outline is scaled and the picture grows with it.
    void Scale2D(const vec2& factors, const vec2& centre, bool full) override;
    // Angle 0; an unset (0, 0) picture size takes the picture's physical
    // size; the picture is centred on the shape. The side is not used.
    void FitTextureToImage(uint32_t faceSide, Texture* texture);
    // Texture coordinates of the mesh vertices and the four corners through
    // the front face mapping (whatever the side asked).
    void UpdateTextureCoordinates(uint32_t faceSide) override;
    // Hands the indices and texture coordinates to the render mesh of the
    // side; nothing without one.
    void BuildRenderMeshes(uint32_t faceSide);
    // The render shape's mesh (one for every side); null without a shape.
    MatMesh* GetMatMesh(uint32_t faceSide) override;
    // The face material of the print's own fabric; null without a fabric.
    Material* GetMaterial(uint32_t faceSide) override;
    // The picture as a textured quad over the four corners (2D view).
    void DrawImage(bool draw);

    // Cuts this print's mesh out of the pattern mesh: every pattern triangle
    // near the rectangle is clipped against it and the pieces bound to that
    // triangle. Nothing when the pattern has no triangles. The grid must be
    // the pattern's triangle grid built over boxes.
    void MapToMesh(const std::vector<vec2>& patternPositions, uint32_t patternVertexCount,
                   uint32_t patternTriangleCount, const std::vector<uint32_t>& patternIndices,
                   std::vector<TriangleBox2D>& boxes, const Voxel& voxel);

    // ---- Records ---------------------------------------------------------------

    // The newest binary record.
    bool Write(FILE* file);
    // Reads a record of a garment file of that version (text before 50) into
    // a print made by the default constructor. Versions 202 to 210 name a
    // document fabric by index (plus fabricIndexOffset). False, with a line on
    // stderr, when the record is damaged; the caller discards the print.
    bool Read(FILE* file, uint32_t version, Pattern* pattern, const QString& folder, uint32_t foldIndexBase,
              int32_t fabricIndexOffset);
    // The "OverlayTexture" element; gids is handed to the line writer.
    void WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids);

    const HashTable& GetEdgeHash() const { return m_EdgeHash; }

private:
    // The common tail of the two copy constructors.
    void CopyTextureFrom(FabricShape2D& source);
    Texture* GetFrontTexture() const;
    // The four outline corners under the world transform; false (corners
    // untouched) when the outline has fewer than four points.
    bool GetWorldCorners(vec2 (&corners)[4]) const;
    // The record forms; storedSize receives the picture size the record
    // stores.
    bool ReadBinary(FILE* file, uint32_t version, Pattern* pattern, const QString& folder, uint32_t foldIndexBase,
                    int32_t fabricIndexOffset, vec2& storedSize);
    bool ReadText(FILE* file, uint32_t version, Pattern* pattern, const QString& folder, vec2& storedSize);
    // Versions 202 to 210 name a document fabric instead of embedding one.
    bool ReadFabricByIndex(FILE* file, uint32_t version, const QString& folder, int32_t fabricIndexOffset);
    // Old records carry the fabric's front material in its own form.
    bool ReadOldFrontMaterial(FILE* file, uint32_t version, const QString& folder);
    // Old records keep the picture's size, angle and offset in the texture.
    void TakePlacementFromTexture();

    HashTable m_EdgeHash;
    int32_t m_Side = 1;
};

}  // namespace Tandrel
