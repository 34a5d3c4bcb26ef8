#pragma once

// Writes the pattern section of binary garment streams from version 54 up
// to 216, field by field as each version stored it: from 202 the document's
// fabric block that opens the section, the size names (from 91), the
// pattern records with their meshes, outlines and print textures, the seam
// list and, from 94, the sub-layers (both left empty). The program itself
// only writes today's layout; the tests build their old garment files with
// it.

#include "Cloth/Solver/BinaryWriter.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel::Test {

// A fabric of the document's block (from 202): its physical values and,
// up to 206, value 10, which those streams kept with the fabric rather than
// with the pieces that use it.
struct OldFabric {
    std::string name;
    float density = 0.0002f;
    float value10 = 0.0f;
};

// A print texture over a piece: its outline corners (at least four) and the
// fabric it shows. Up to 210 the print names a fabric of the document's
// block; from 211 it carries its fabric itself.
struct OldPrintPiece {
    std::vector<vec2> corners;
    std::int32_t fabricIndex = 0;
    OldFabric fabric;
};

// A piece of an old stream: a mesh, each vertex naming the vertex of the
// old solver block that places it (up to 199).
struct OldPatternPiece {
    std::string name;
    std::vector<vec2> positions;
    std::vector<vec2> uvs;
    std::vector<vec3> points;
    std::vector<std::int32_t> solverIndices;
    std::vector<std::uint32_t> corners;
    // Outline corners joined by straight lines; none writes a bare outline.
    std::vector<vec2> outline;
    // From 202: the piece's fabric among the stream's fabric block.
    std::int32_t fabricIndex = 0;
    // From 207: the fifth dynamics value, kept with the piece.
    float pressure = 0.0f;
    // From 202.
    std::vector<OldPrintPiece> prints;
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
        assert(version >= 54 && version < 217);
    }

    // The document's fabric block, which opens the section from 202 on.
    const std::vector<std::uint8_t>& WriteFabricBlock(const std::vector<OldFabric>& fabrics)
    {
        assert(m_version >= 202);
        m_out.WriteI32(static_cast<std::int32_t>(fabrics.size()));
        for (const OldFabric& fabric : fabrics)
            WriteFabricBody(fabric);
        return m_out.GetData();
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

    // The fabric's physical values in their stored order: value 0 as a
    // word, then density, stretch, shear, bending, damping, buckling ratio,
    // friction and buckling stiffness.
    void WritePhysical(const OldFabric& fabric)
    {
        m_out.WriteString("Cotton");
        m_out.WriteU32(2);
        Floats({fabric.density, 90000.0f, 80000.0f, 7000.0f, 300.0f, 250.0f, 0.0002f, 0.7f, 0.3f, 0.5f});
        if (m_version < 207)
            Floats({fabric.value10});
    }

    // The piece's own simulation values: before 200 with its fabric's too,
    // since fabrics were not shared yet.
    void WriteDynamics(const OldPatternPiece& piece)
    {
        if (m_version >= 200) {
            Floats({1.0f, 1.0f});  // shrinkage weft and warp
            m_out.WriteI32(0);     // layer
            m_out.WriteByte(1);    // active
            Floats({1.0f});        // thickness
            m_out.WriteByte(0);    // frozen
            if (m_version >= 207)
                Floats({piece.pressure});
            return;
        }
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

    // A face material without textures: colours only up to 73, the base
    // colour from 74, the shading values of fabric faces from 203.
    void WriteMaterial()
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
        if (m_version > 202) {
            Floats({0.0f});  // desaturation
            m_out.WriteI32(50);  // bump, shadow intensity and brightness
            m_out.WriteI32(50);
            m_out.WriteI32(50);
            Floats({0.0f});  // bump mode off
        }
    }

    // A fabric body as the garment stream stores it (202 to 216): name,
    // front aspect-ratio flag, the front face, the physical values and,
    // from 206, the front texture size and angle.
    void WriteFabricBody(const OldFabric& fabric)
    {
        m_out.WriteString(fabric.name);
        m_out.WriteByte(0);
        WriteMaterial();
        WritePhysical(fabric);
        if (m_version >= 206)
            Floats({0.0f, 0.0f, 0.0f});
    }

    // A straight line between two of its shape's points.
    void WriteLine(std::int32_t start, std::int32_t end)
    {
        m_out.WriteI32(0);  // straight
        if (m_version >= 64)
            m_out.WriteU32(0);  // GID
        m_out.WriteI32(start);
        m_out.WriteI32(end);
        m_out.WriteU32(0);     // mesh vertices
        m_out.WriteU32(0);     // springs
        m_out.WriteByte(0);    // not elastic
        Floats({1.0e6f, 1.0f});  // elastic strength and ratio
        if (m_version >= 70)
            m_out.WriteU32(0);  // pins
        if (m_version >= 85) {
            m_out.WriteByte(0);  // no link
            m_out.WriteU32(0);
            m_out.WriteU32(0);
        }
        if (m_version >= 214)
            m_out.WriteU32(0);  // notches
    }

    // The shape record of an outline through the corners, closed by
    // straight lines.
    void WriteOutline(const std::vector<vec2>& corners)
    {
        m_out.WriteByte(0);  // hole
        m_out.WriteByte(0);  // fold rendering
        Floats({1.0f, 0.0f});
        m_out.WriteU32(0);  // fold constraints
        Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
        m_out.WriteU32(static_cast<std::uint32_t>(corners.size()));
        for (const vec2& corner : corners) {
            Floats({corner.x, corner.y});
            if (m_version >= 91)
                m_out.WriteU32(0);  // graded positions
        }
        const auto count = static_cast<std::int32_t>(corners.size());
        m_out.WriteU32(static_cast<std::uint32_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            WriteLine(i, (i + 1) % count);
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

    // The triangles and vertices of a 2D mesh, as the fabric-shape part of
    // a record holds them from 202.
    void WriteMesh2D(const std::vector<vec2>& uvs, const std::vector<std::uint32_t>& triangles,
                     const std::vector<vec2>& positions)
    {
        m_out.WriteU32(static_cast<std::uint32_t>(positions.size()));
        m_out.WriteU32(static_cast<std::uint32_t>(triangles.size() / 3));
        for (const std::uint32_t index : triangles)
            m_out.WriteU32(index);
        for (const vec2& uv : uvs)
            Floats({uv.x, uv.y});
        Floats({0, 0, 1, 0, 1, 1, 0, 1});  // corner texture coordinates
        for (const vec2& p : positions)
            Floats({p.x, p.y});
    }

    // The fabric-shape part that opens a piece or print record from 202:
    // the fabric index (pieces, and prints up to 210), the texture
    // placement (its size up to 209) and the mesh.
    void WriteFabricShape(const std::int32_t* fabricIndex, const std::vector<vec2>& uvs,
                          const std::vector<std::uint32_t>& triangles, const std::vector<vec2>& positions)
    {
        if (fabricIndex != nullptr)
            m_out.WriteI32(*fabricIndex);
        Floats({0.0f, 0.0f, 0.0f});  // texture offset and angle
        if (m_version < 210)
            Floats({100.0f, 100.0f});
        WriteMesh2D(uvs, triangles, positions);
    }

    // A print texture over its corners, meshed as a fan.
    void WritePrint(const OldPrintPiece& print)
    {
        assert(print.corners.size() >= 4);
        std::vector<vec2> uvs;
        for (std::size_t i = 0; i < print.corners.size(); ++i)
            uvs.push_back(vec2(static_cast<float>(i % 2), static_cast<float>(i / 2 % 2)));
        std::vector<std::uint32_t> triangles;
        for (std::uint32_t i = 1; i + 1 < print.corners.size(); ++i)
            triangles.insert(triangles.end(), {0, i, i + 1});
        if (m_version <= 210) {
            WriteFabricShape(&print.fabricIndex, uvs, triangles, print.corners);
        } else {
            WriteFabricShape(nullptr, uvs, triangles, print.corners);
            WriteFabricBody(print.fabric);
        }
        WriteOutline(print.corners);
        Floats({100.0f, 100.0f});  // picture size
        m_out.WriteU32(static_cast<std::uint32_t>(uvs.size()));
        for (const vec2& uv : uvs)
            Floats({uv.x, uv.y});
        m_out.WriteU32(static_cast<std::uint32_t>(triangles.size() / 3));
        for (const std::uint32_t index : triangles)
            m_out.WriteU32(index);
        m_out.WriteU32(0);  // vertex bindings
        if (m_version >= 216)
            m_out.WriteI32(1);  // side
    }

    // The record's own mesh part: up to 204 the vertices (with their old
    // solver numbers up to 199) and triangles, later the 3D points alone.
    void WriteMesh(const OldPatternPiece& piece)
    {
        if (m_version > 204) {
            for (const vec3& p : piece.points)
                Floats({p.x, p.y, p.z});
            return;
        }
        m_out.WriteI32(static_cast<std::int32_t>(piece.positions.size()));
        for (std::size_t i = 0; i < piece.positions.size(); ++i) {
            if (m_version <= 199)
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
        assert(m_version >= 202 || piece.prints.empty());
        if (m_version >= 202)
            WriteFabricShape(&piece.fabricIndex, piece.uvs, piece.corners, piece.positions);
        WriteDynamics(piece);
        m_out.WriteString(piece.name);
        m_out.WriteByte(1);  // draped
        Floats({10.0f, 1.0f});  // mesh resolution, visual thickness
        if (m_version >= 64)
            m_out.WriteI32(0);  // GID
        if (m_version < 202)
            WriteMaterial();  // the front material the piece carried itself
        WriteOutline(piece.outline);
        m_out.WriteI32(0);  // internal shapes
        m_out.WriteI32(0);  // dummy shapes
        m_out.WriteI32(static_cast<std::int32_t>(piece.prints.size()));
        for (const OldPrintPiece& print : piece.prints)
            WritePrint(print);
        if (m_version < 214)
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
        if (m_version >= 208)
            m_out.WriteByte(0);  // not strengthened
    }

    std::uint32_t m_version;
    BinaryWriter m_out;
};

}  // namespace Tandrel::Test
