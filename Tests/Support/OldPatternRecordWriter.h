#pragma once

// Writes the pattern section of binary garment streams from version 54 up
// to 199, field by field as each version stored its pattern records: the
// size names (from 91), the records with their own meshes and old solver
// vertex numbers, the seam list and, from 94, the sub-layers (both left
// empty). The program itself only
// writes today's layout; the tests build their old garment files with it.

#include "Cloth/Solver/BinaryWriter.h"
#include "Ingredient/vec2.h"
#include "Ingredient/vec3.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel::Test {

// A piece of an old stream: a mesh without outline, each vertex naming the
// vertex of the old solver block that places it.
struct OldPatternPiece {
    std::string name;
    std::vector<vec2> positions;
    std::vector<vec2> uvs;
    std::vector<vec3> points;
    std::vector<std::int32_t> solverIndices;
    std::vector<std::uint32_t> corners;
};

// The unit square of the old solver block (MakeOldSolverSquare): four
// vertices in its order, two triangles.
inline OldPatternPiece MakeOldPatternSquare(const std::string& name)
{
    OldPatternPiece piece;
    piece.name = name;
    piece.positions = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
    piece.uvs = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
    piece.points = {vec3(0, 0, 0), vec3(10, 0, 0), vec3(10, 10, 0), vec3(0, 10, 0)};
    piece.solverIndices = {0, 1, 2, 3};
    piece.corners = {0, 1, 2, 0, 2, 3};
    return piece;
}

class OldPatternRecordWriter {
public:
    explicit OldPatternRecordWriter(std::uint32_t version) : m_version(version)
    {
        assert(version >= 54 && version < 200);
    }

    const std::vector<std::uint8_t>& WriteSection(const std::vector<OldPatternPiece>& pieces)
    {
        if (m_version >= 91) {
            m_out.WriteI32(0);  // current size
            m_out.WriteI32(0);  // no size names
        }
        m_out.WriteI32(static_cast<std::int32_t>(pieces.size()));
        for (const OldPatternPiece& piece : pieces)
            WriteRecord(piece);
        m_out.WriteI32(0);  // seams
        if (m_version >= 94)
            m_out.WriteI32(0);  // sub-layers
        return m_out.GetData();
    }

private:
    void Floats(std::initializer_list<float> values)
    {
        for (const float value : values)
            m_out.WriteFloat(value);
    }

    // The piece's own simulation values and its fabric's, before fabrics
    // were shared.
    void WriteDynamics()
    {
        m_out.WriteString("Cotton");
        m_out.WriteU32(2);
        Floats({0.0002f, 90000.0f, 80000.0f, 7000.0f, 300.0f});  // density, stretch, shear, weft bending
        if (m_version >= 68)
            Floats({250.0f});  // warp bending
        Floats({0.0002f, 1.0f, 1.0f, 0.7f});  // damping, shrinkage weft and warp, buckling ratio
        m_out.WriteI32(0);                    // layer
        m_out.WriteByte(1);                   // active
        Floats({1.0f});                       // thickness
        if (m_version >= 66)
            Floats({0.3f});  // friction
        if (m_version >= 67)
            Floats({0.5f});  // buckling stiffness
        if (m_version >= 71)
            m_out.WriteByte(0);  // frozen
        if (m_version >= 73)
            Floats({0.0f});  // pressure
    }

    // The front material the piece carried itself: colours only up to 73,
    // the base colour from 74; no textures.
    void WriteFrontMaterial()
    {
        for (int colour = 0; colour < 8; ++colour)
            Floats({0.8f, 0.8f, 0.8f, 1.0f});
        Floats({20.0f, 20.0f});      // shininess
        m_out.WriteI32(770);         // blend
        m_out.WriteI32(771);
        Floats({1, 1, 1, 1});        // transparency colour
        m_out.WriteI32(0);           // transparency mode
        if (m_version >= 74)
            Floats({1, 1, 1, 1, 1, 0});  // colour, ambient and diffuse factors, reserved
        m_out.WriteI32(0);               // textures
    }

    // The shape record of an outline without points or lines.
    void WriteOutline()
    {
        m_out.WriteByte(0);  // hole
        m_out.WriteByte(0);  // fold rendering
        Floats({1.0f, 0.0f});
        m_out.WriteU32(0);  // fold constraints
        Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
        m_out.WriteU32(0);  // points
        m_out.WriteU32(0);  // lines
        if (m_version > 52)
            m_out.WriteU32(0);  // memos
        if (m_version >= 76)
            m_out.WriteI32(0);  // outline stitches
        if (m_version >= 83) {
            Floats({1.0f, 0, 0, 0, 1});  // stroke width and colour
            m_out.WriteI32(0);           // line style
            m_out.WriteByte(0);          // sketch points hidden
        }
        if (m_version >= 87)
            m_out.WriteByte(0);  // no arrow
    }

    void WriteMesh(const OldPatternPiece& piece)
    {
        m_out.WriteI32(static_cast<std::int32_t>(piece.positions.size()));
        for (std::size_t i = 0; i < piece.positions.size(); ++i) {
            m_out.WriteI32(piece.solverIndices[i]);
            Floats({piece.uvs[i].x, piece.uvs[i].y, piece.positions[i].x, piece.positions[i].y});
            Floats({piece.points[i].x, piece.points[i].y, piece.points[i].z});
        }
        m_out.WriteI32(0);
        m_out.WriteU32(static_cast<std::uint32_t>(piece.corners.size() / 3));
        for (const std::uint32_t corner : piece.corners)
            m_out.WriteU32(corner);
    }

    void WriteRecord(const OldPatternPiece& piece)
    {
        WriteDynamics();
        m_out.WriteString(piece.name);
        m_out.WriteByte(1);  // draped
        Floats({10.0f, 1.0f});  // mesh resolution, visual thickness
        if (m_version >= 64)
            m_out.WriteI32(0);  // GID
        WriteFrontMaterial();
        WriteOutline();
        m_out.WriteI32(0);  // internal shapes
        m_out.WriteI32(0);  // dummy shapes
        m_out.WriteI32(0);  // print textures
        m_out.WriteI32(0);  // notch points
        Floats({0.0f, 0.0f});  // initial texture size
        if (m_version <= 58)
            m_out.WriteI32(0);  // legacy triples
        WriteMesh(piece);
        // The arrangement.
        m_out.WriteString("");
        m_out.WriteString("");
        m_out.WriteI32(0);
        Floats({0, 0, 0, 0});
        m_out.WriteByte(0);
        m_out.WriteByte(0);
        if (m_version >= 88)
            m_out.WriteI32(0);
        Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // placement
        if (m_version >= 63) {
            m_out.WriteString("");
            m_out.WriteString("");
        }
        if (m_version >= 70)
            m_out.WriteI32(0);  // pins
    }

    std::uint32_t m_version;
    BinaryWriter m_out;
};

}  // namespace Tandrel::Test
