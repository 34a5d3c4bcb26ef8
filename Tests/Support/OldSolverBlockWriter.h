/*
 * Turns a small in-memory model into the bytes of a solver block. MakeOldSolverSquare fills an
 * OldSolverBlock whose arrays refer to one another by index, and OldSolverBlockWriter lays such a
 * block out for the version given to its constructor. Write emits mesh, constraints, triangles,
 * hinges and springs in that order, and version thresholds inside the sections decide which fields
 * appear. Small helpers choose between text and binary, so the section code mostly lists values in
 * stored order. WriteBodySizeBlock stands apart and depends on no version.
 */
#pragma once

// Writes the solver block that garment files before version 200 carried,
// in the text form (before version 50) or the binary form, field by field
// as each version stored it. The program itself never writes it any more;
// the tests and the fuzz seeds build their fixtures with it.

#include "Cloth/Solver/BendingWing.h"
#include "Cloth/Solver/BinaryWriter.h"
#include "Cloth/Solver/DeforTandrelSpring.h"
#include "Cloth/Solver/DeforTandrelTriangle.h"
#include "Math/vec3.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Tandrel::Test {

// The arrays must agree with one another, and nothing here checks it. Corners index positions in
// threes, kinds runs parallel to positions, and triangles needs one entry per three corners,
// because the written triangle count comes from corners. Triangles and hinges name springs by
// their place in the springs array.
struct OldSolverBlock {
    std::vector<vec3> positions;
    std::vector<std::uint32_t> corners;
    std::vector<std::int32_t> kinds;
    std::vector<DeforTandrelTriangle> triangles;
    std::vector<BendingWing> hinges;
    std::vector<DeforTandrelSpring> springs;

    // Distinct corner pairs: the edges the interactive mesh numbers.
    std::size_t EdgeCount() const
    {
        // Putting the smaller index first makes a side shared by two triangles count once. For
        // corners 0 1 2 and 0 2 3 the six sides include 2-0 and 0-2, which fold into one pair,
        // giving 5.
        std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = corners[t + static_cast<std::size_t>(k)];
                const std::uint32_t b = corners[t + static_cast<std::size_t>((k + 1) % 3)];
                edges.emplace(std::min(a, b), std::max(a, b));
            }
        }
        return edges.size();
    }
};

// A unit square of two triangles: five edge springs, one tip link, one
// hinge across the diagonal; vertex 0 fixed, vertex 1 in a sliding contact,
// vertex 2 in a sticking one.
inline OldSolverBlock MakeOldSolverSquare()
{
    OldSolverBlock block;
    block.positions = {vec3(0.0f, 0.0f, 0.0f), vec3(10.0f, 0.0f, 0.0f), vec3(10.0f, 10.0f, 0.0f),
                       vec3(0.0f, 10.0f, 0.0f)};
    block.corners = {0, 1, 2, 0, 2, 3};
    block.kinds = {12, 1, 4, 0};
    block.triangles.resize(2);
    for (std::size_t t = 0; t < 2; ++t) {
        DeforTandrelTriangle& triangle = block.triangles[t];
        // Half of the 10 by 10 square.
        triangle.m_RestArea = 50.0f;
        triangle.m_Density = 0.0004f;
        triangle.m_StretchWeft = 90000.0f;
        triangle.m_StretchWarp = 80000.0f;
        triangle.m_Shear = 7000.0f;
        triangle.m_InternalDamping = 0.0002f;
        triangle.m_ShrinkageWeft = 0.95f;
        triangle.m_ShrinkageWarp = 0.9f;
        triangle.m_BucklingRatio = 0.7f;
        triangle.m_StoredValue = 3;
        triangle.m_InverseRest = {0.1f, 0.0f, 0.0f, 0.1f};
        triangle.m_Friction = 0.25f;
        triangle.m_BucklingStiffness = 0.5f;
        triangle.m_Pressure = 7.0f;
    }
    // The numbers follow the order of the ends table below. Spring 2 joins vertices 0 and 2, the
    // diagonal, so both triangles list it.
    block.triangles[0].m_Springs = {0, 1, 2};
    block.triangles[1].m_Springs = {2, 3, 4};
    BendingWing hinge;
    hinge.m_FoldStrength = 0.4f;
    hinge.m_WeftWarpBlend = 0.3f;
    hinge.m_FoldTarget = 0.2f;
    hinge.m_Tip1 = 1;
    hinge.m_Tip2 = 3;
    hinge.m_Hinge1 = 0;
    hinge.m_Hinge2 = 2;
    hinge.m_Triangle1 = 0;
    hinge.m_Triangle2 = 1;
    hinge.m_Springs = {0, 1, 2, 3, 4};
    hinge.m_TipLink = 5;
    // The slots get different values, 250, 251 and so on, so a reader that mixes up their order
    // shows a mismatch.
    for (std::size_t c = 0; c < hinge.m_Coefficients.size(); ++c)
        hinge.m_Coefficients[c] = 250.0f + static_cast<float>(c);
    hinge.m_Flip = true;
    block.hinges = {hinge};
    const std::pair<std::uint32_t, std::uint32_t> ends[6] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}, {1, 3}};
    for (const auto& [a, b] : ends) {
        DeforTandrelSpring spring;
        spring.m_Type = DeforTandrelSpring::kMeshEdge;
        spring.m_VertexA = a;
        spring.m_VertexB = b;
        spring.m_Stiffness = 500.0f;
        spring.m_Damping = 0.5f;
        spring.m_RestLength = 10.0f;
        spring.m_Elastic = true;
        spring.m_ElasticStrength = 2000.0f;
        spring.m_ElasticRatio = 0.6f;
        block.springs.push_back(spring);
    }
    // The last pair, 1 to 3, is no triangle side. It joins the two hinge tips and is the spring
    // that m_TipLink names as 5, so its place in the table must not change.
    block.springs[5].m_Type = DeforTandrelSpring::kTipLink;
    block.springs[5].m_RestLength = 0.012f;
    return block;
}

class OldSolverBlockWriter {
public:
    // The form is settled once from the version: 49 gives text, 50 gives binary.
    explicit OldSolverBlockWriter(std::uint32_t version) : m_version(version), m_text(version < 50) {}

    // Nothing resets m_out, so a second call would append to the first block; use a new writer for
    // each block. The result is a reference, so copy the bytes if they must outlive the writer.
    const std::vector<std::uint8_t>& Write(const OldSolverBlock& block)
    {
        WriteMesh(block);
        WriteConstraints(block);
        for (const DeforTandrelTriangle& triangle : block.triangles)
            WriteTriangle(triangle);
        Line();
        Count("BendingWingCount: ", block.hinges.size());
        for (const BendingWing& hinge : block.hinges)
            WriteHinge(hinge);
        Line();
        Count("SpringCount: ", block.springs.size());
        // The text form has a second count before the springs, here zero. In binary the springs
        // follow the first count directly.
        if (m_text)
            Count("SeamSpringCount: ", 0);
        for (const DeforTandrelSpring& spring : block.springs)
            WriteSpring(spring);
        Line();
        return m_out.GetData();
    }

private:
    void Float(float value)
    {
        if (m_text) {
            m_out.WriteFixedText(value);
            m_out.WriteText(" ");
        } else {
            m_out.WriteFloat(value);
        }
    }
    void Int(std::int32_t value)
    {
        if (m_text) {
            m_out.WriteIntText(value);
            m_out.WriteText(" ");
        } else {
            m_out.WriteI32(value);
        }
    }
    // The cast keeps the bit pattern, so an index with all bits set appears as -1 in text and as
    // the same four bytes in binary.
    void Index(std::uint32_t value) { Int(static_cast<std::int32_t>(value)); }
    void Line()
    {
        if (m_text)
            m_out.WriteText("\n");
    }
    void Label(const char* label)
    {
        if (m_text)
            m_out.WriteText(label);
    }
    // In text a count takes a labelled line of its own; in binary the label is dropped and the
    // bare number remains.
    void Count(const char* label, std::size_t count)
    {
        if (m_text) {
            m_out.WriteText(label);
            m_out.WriteIntText(static_cast<std::int32_t>(count));
            m_out.WriteText("\n");
        } else {
            m_out.WriteU32(static_cast<std::uint32_t>(count));
        }
    }

    void WriteMesh(const OldSolverBlock& block)
    {
        Count("VertexCount: ", block.positions.size());
        for (const vec3& p : block.positions) {
            Float(p.x);
            Float(p.y);
            Float(p.z);
        }
        Line();
        Count("TriangleCount: ", block.corners.size() / 3);
        for (const std::uint32_t corner : block.corners)
            Index(corner);
        Line();
        // Versions 23 to 25 are all in text form, so the section can write its tags without
        // checking m_text. For the square it holds three lines of 4, 5 and 2 values, one per
        // vertex, edge and triangle.
        if (m_version < 23 || m_version > 25)
            return;
        m_out.WriteText("InteractiveMesh\n");
        const std::size_t counts[3] = {block.positions.size(), block.EdgeCount(), block.corners.size() / 3};
        for (const std::size_t count : counts) {
            for (std::size_t i = 0; i < count; ++i)
                Float(2.0f);
            Line();
        }
        m_out.WriteText("/InteractiveMesh\n");
    }

    // No count is written for the kinds; the vertex count from WriteMesh is the one that covers
    // them, so both arrays must have the same length. Each kind is followed by one integer and two
    // floats, all zero.
    void WriteConstraints(const OldSolverBlock& block)
    {
        Label("Constraint: ");
        for (const std::int32_t kind : block.kinds) {
            Int(kind);
            if (m_text) {
                Int(0);
                Float(0.0f);
                Float(0.0f);
            } else {
                m_out.WriteI32(0);
                m_out.WriteFloat(0.0f);
                m_out.WriteFloat(0.0f);
            }
        }
        Line();
        // Binary stores one zero word per vertex and then one per edge, without labels: 4 + 5 = 9
        // words for the square. The text form splits these into the labelled lists below.
        if (!m_text) {
            for (std::size_t v = 0; v < block.positions.size() + block.EdgeCount(); ++v)
                m_out.WriteU32(0);
            return;
        }
        Label("DeforTandrelVertex: ");
        for (std::size_t v = 0; v < block.positions.size(); ++v) {
            Float(1.0f);
            if (m_version >= 22)
                Int(0);
        }
        Line();
        if (m_version >= 22) {
            Label("DeforTandrelEdge: ");
            for (std::size_t e = 0; e < block.EdgeCount(); ++e)
                Int(0);
            Line();
        }
        // No line break follows this label, so the values of the first triangle continue on the
        // same line. Write ends that line after the last triangle.
        Label("DeforTandrelTriangle: ");
    }

    // Fields are stored without names, so their order and the version tests are the whole format.
    // Version 21, for example, gives the area, four material values, the inverse rest matrix and
    // three zeros, with no spring indices.
    void WriteTriangle(const DeforTandrelTriangle& t)
    {
        Float(t.m_RestArea);
        if (m_version >= 20) {
            for (const float value : {t.m_Density, t.m_StretchWeft, t.m_StretchWarp, t.m_Shear})
                Float(value);
            if (m_version >= 22) {
                for (const float value : {t.m_InternalDamping, t.m_ShrinkageWeft, t.m_ShrinkageWarp, t.m_BucklingRatio})
                    Float(value);
                Int(t.m_StoredValue);
            }
        }
        for (const float value : t.m_InverseRest)
            Float(value);
        if (m_version < 23) {
            for (int i = 0; i < 3; ++i)
                Float(0.0f);
        }
        if (!m_text || m_version >= 24) {
            for (const std::uint32_t spring : t.m_Springs)
                Index(spring);
        }
        if (m_text)
            return;
        // The binary form grew at its end: version 70 writes the friction and the buckling
        // stiffness but not the pressure.
        if (m_version >= 66)
            Float(t.m_Friction);
        if (m_version >= 67)
            Float(t.m_BucklingStiffness);
        if (m_version >= 73)
            Float(t.m_Pressure);
    }

    // The leading floats vary most. Text before version 20 has none, later text and binary before
    // 67 have two zeros and the fold target, version 67 has the strength and the target, and from
    // 68 the blend sits between those two.
    void WriteHinge(const BendingWing& h)
    {
        if (m_text) {
            if (m_version >= 20) {
                Float(0.0f);
                Float(0.0f);
                Float(h.m_FoldTarget);
            }
        } else {
            if (m_version < 67) {
                Float(0.0f);
                Float(0.0f);
            } else {
                Float(h.m_FoldStrength);
                if (m_version >= 68)
                    Float(h.m_WeftWarpBlend);
            }
            Float(h.m_FoldTarget);
        }
        for (const std::uint32_t index : {h.m_Tip1, h.m_Tip2, h.m_Hinge1, h.m_Hinge2, h.m_Triangle1, h.m_Triangle2})
            Index(index);
        for (const std::uint32_t spring : h.m_Springs)
            Index(spring);
        Index(h.m_TipLink);
        for (const float c : h.m_Coefficients)
            Float(c);
        // The flag is a number in text but a single byte in binary, so Int would not fit both
        // forms.
        if (m_text)
            Int(h.m_Flip ? 1 : 0);
        else
            m_out.WriteByte(h.m_Flip ? 1 : 0);
    }

    void WriteSpring(const DeforTandrelSpring& s)
    {
        Int(s.m_Type);
        Index(s.m_VertexA);
        Index(s.m_VertexB);
        Float(s.m_Stiffness);
        Float(s.m_Damping);
        Float(s.m_RestLength);
        if (m_text) {
            // Text has three layouts after the rest length: three zeros and a line break before
            // version 20, nothing from 20 to 34, and the elastic fields from 35 on.
            if (m_version < 20) {
                Int(0);
                Int(0);
                Int(0);
                Line();
            } else if (m_version >= 35) {
                Int(s.m_Elastic ? 1 : 0);
                Float(s.m_ElasticStrength);
                Float(s.m_ElasticRatio);
            }
            return;
        }
        m_out.WriteByte(s.m_Elastic ? 1 : 0);
        m_out.WriteFloat(s.m_ElasticStrength);
        m_out.WriteFloat(s.m_ElasticRatio);
        // One more byte per spring from version 75, zero here.
        if (m_version >= 75)
            m_out.WriteByte(0);
    }

    std::uint32_t m_version;
    bool m_text;
    BinaryWriter m_out;
};

// The body-size block of the controller's section: flag, count, sizes.
inline std::vector<std::uint8_t> WriteBodySizeBlock(const std::vector<float>& sizes)
{
    BinaryWriter out;
    // An empty list is the flag byte alone, with no count after it. Two sizes give flag 1, count 2
    // and two floats.
    out.WriteByte(sizes.empty() ? 0 : 1);
    if (!sizes.empty()) {
        out.WriteU32(static_cast<std::uint32_t>(sizes.size()));
        for (const float size : sizes)
            out.WriteFloat(size);
    }
    return out.GetData();
}

}  // namespace Tandrel::Test
