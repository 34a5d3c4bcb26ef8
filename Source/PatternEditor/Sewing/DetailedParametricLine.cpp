/*
 * Turns flat quads into a textured band that follows the cloth. MapToPatternMesh has the subclass
 * supply quads through BuildStripMesh, clips them to the pattern's triangles and keeps, for each
 * resulting vertex, a barycentric binding and the index of its quad. Update weights the current
 * cloth positions and normals with those bindings, and DrawStrip hands the arrays to OpenGL.
 * InitFromSpan has to come first, as it sets the span the band is built on. An empty m_Positions
 * is the signal that Update must map the strip.
 */
#include <GL/glew.h>

#include "PatternEditor/Sewing/DetailedParametricLine.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Cloth/Solver/Voxel.h"
#include "Common/TRAssert.h"
#include "Math/Geometry.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Model/ConvexPolygon.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/PatternMeshClipper.h"

#include <array>
#include <cmath>
#include <span>

namespace Tandrel {
namespace {

constexpr const char* kDetailedParametricLineSource = "Source/PatternEditor/DetailedParametricLine";

// The weighted sum of a binding's three corners; the origin when a corner
// lies outside the positions.
vec3 BoundPoint(const MeshVertexBinding& binding, std::span<const vec3> positions)
{
    if (!binding.HasCornersBelow(static_cast<uint32_t>(positions.size())))
        return vec3();
    return positions[binding.m_A] * binding.m_WA + positions[binding.m_B] * binding.m_WB +
           positions[binding.m_C] * binding.m_WC;
}

// Whether the strip is drawn with a back layer (the thick display).
bool IsThickDisplay()
{
    const GarmentCloth* controller = Library::Instance().GetGarmentCloth();
    return controller != nullptr && controller->GetDisplayMode() == 0;
}

}  // namespace

void DetailedParametricLine::InitFromSpan(const ParametricLine& span)
{
    // The render arrays are emptied before the shape is tested, so after a refused span DrawStrip
    // finds no front positions and draws nothing.
    m_FrontPositions.clear();
    m_BackPositions.clear();
    m_FrontNormals.clear();
    m_BackNormals.clear();
    m_StripTextureCoordinates.clear();
    m_BackIndices.clear();
    m_QuadCorners.clear();
    m_VertexQuadIndex.clear();
    m_BackBuffersStale = false;
    if (!trAssert(span.m_pShape != nullptr, kDetailedParametricLineSource, AssertionCode::DetailedLineWithoutShape))
        return;
    Init(span.m_pShape, span.m_pStartLine, span.m_pEndLine, span.m_StartT, span.m_EndT, span.m_Direction);
    Mesh2D::Reset();
    m_Bindings.clear();
}

void DetailedParametricLine::SetBand(float repeatLength, float width, float textureOffset, float textureRatio)
{
    // The repeat length divides the v coordinates, so it must not be zero.
    m_RepeatLength = repeatLength;
    m_Width = width;
    m_TextureOffset = textureOffset;
    m_TextureRatio = textureRatio;
}

void DetailedParametricLine::AddQuad(const vec2& c0, const vec2& c1, const vec2& c2, const vec2& c3)
{
    // The corner order carries meaning: c1 to c2 and c0 to c3 run along the band, c0 to c1 across
    // it.
    m_QuadCorners.insert(m_QuadCorners.end(), {c0, c1, c2, c3});
}

void DetailedParametricLine::ClearBuffers()
{
    Mesh2D::Reset();
    m_Positions.shrink_to_fit();
    m_Indices.shrink_to_fit();
    m_TextureCoordinates.shrink_to_fit();
    for (std::vector<vec3>* buffer : {&m_FrontPositions, &m_BackPositions, &m_FrontNormals, &m_BackNormals})
        std::vector<vec3>().swap(*buffer);
    std::vector<vec2>().swap(m_StripTextureCoordinates);
    std::vector<uint32_t>().swap(m_BackIndices);
    m_QuadCorners.clear();
    m_VertexQuadIndex.clear();
}

void DetailedParametricLine::ReleaseMeshPositions()
{
    // The bindings and render arrays stay, so DrawStrip can go on showing the old strip until the
    // next Update.
    std::vector<vec2>().swap(m_Positions);
}

void DetailedParametricLine::MapToPatternMesh(const std::vector<vec2>& meshPositions, uint32_t patternVertexCount,
                                              std::vector<TriangleBox2D>& triangleBoxes, const Voxel& triangleGrid)
{
    if (GetPattern() == nullptr || patternVertexCount == 0)
        return;
    // BuildStripMesh appends its quads, so the old ones must be gone first or they would be mapped
    // a second time.
    ClearBuffers();
    m_Bindings.clear();
    BuildStripMesh();
    // With this setting m_HostVertex holds a triangle index, which Update multiplies by three to
    // find the triangle's corners.
    PatternMeshClipper clipper(meshPositions, triangleBoxes, triangleGrid,
                               PatternMeshClipper::HostWord::kTriangleIndex);
    // Corners 8 to 11 form quad 2, and that number is passed along as the source of the vertices
    // cut from it. A remainder of fewer than four corners is ignored.
    for (size_t q = 0; q + 4 <= m_QuadCorners.size(); q += 4) {
        const std::span<const vec2> quad(m_QuadCorners.data() + q, 4);
        clipper.ClipPolygon(quad, static_cast<uint32_t>(q / 4));
    }
    m_VertexQuadIndex = std::move(clipper.GetSources());
    clipper.MoveInto(*this);
    trAssert(m_VertexQuadIndex.size() == m_VertexCount, kDetailedParametricLineSource,
             AssertionCode::DetailedLineQuadsPerVertex);
    m_FrontNormals.assign(m_VertexCount, vec3());
    m_FrontPositions.assign(m_VertexCount, vec3());
    m_BackBuffersStale = true;
    UpdateStripTextureCoordinates();
}

void DetailedParametricLine::Update()
{
    Pattern* pattern = GetPattern();
    const MatShape* renderShape = pattern != nullptr ? pattern->GetRenderShape() : nullptr;
    if (renderShape == nullptr)
        return;
    const std::span<const vec3> positions = pattern->GetCurrentVertexPositions(false);
    const Shape* shape = renderShape->GetShape();
    const std::span<const vec3> normals = shape != nullptr ? shape->GetNormals() : std::span<const vec3>();
    if (!trAssert(!positions.empty() && !normals.empty(), kDetailedParametricLineSource,
                  AssertionCode::DetailedLineClothPositions))
        return;
    if (m_Positions.empty()) {
        std::vector<vec2> meshPositions;
        std::vector<TriangleBox2D> triangleBoxes;
        Voxel triangleGrid;
        pattern->BuildTriangleVoxel(meshPositions, triangleBoxes, triangleGrid);
        MapToPatternMesh(meshPositions, pattern->GetVertexCount(), triangleBoxes, triangleGrid);
    }
    const std::vector<uint32_t>& triangles = pattern->GetTriangleIndices();
    const size_t count = m_Bindings.size();
    m_FrontPositions.resize(count);
    m_FrontNormals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const MeshVertexBinding& binding = m_Bindings[i];
        m_FrontPositions[i] = BoundPoint(binding, positions);
        // The normal from the corners of the mesh triangle the vertex lies on.
        const size_t first = size_t(binding.m_HostVertex) * 3;
        vec3 normal;
        // A binding on triangle 5 reads index entries 15, 16 and 17, and the three weights belong
        // to them in that order. The range tests skip the sum when the binding does not fit the
        // current triangles or normals.
        if (first + 2 < triangles.size()) {
            const uint32_t c[3] = {triangles[first], triangles[first + 1], triangles[first + 2]};
            if (c[0] < normals.size() && c[1] < normals.size() && c[2] < normals.size())
                normal = normals[c[0]] * binding.m_WA + normals[c[1]] * binding.m_WB + normals[c[2]] * binding.m_WC;
        }
        normal.Normalize();
        m_FrontNormals[i] = normal;
    }
    // Runs after the loop because the back normals are the new front normals negated.
    if (IsThickDisplay())
        UpdateBackFace();
    // The coordinates follow the flat strip alone, which only a new mapping
    // changes: they are computed then, not every frame.
    if (m_StripTextureCoordinates.size() != m_Bindings.size())
        UpdateStripTextureCoordinates();
}

void DetailedParametricLine::AllocateBackBuffers()
{
    const size_t count = m_Bindings.size();
    m_BackPositions.assign(count, vec3());
    m_BackNormals.assign(count, vec3());
    m_BackIndices.assign(count, 0);
}

void DetailedParametricLine::UpdateBackFace()
{
    // The back arrays are allocated only once the thick display needs them, and again after a new
    // mapping or a change in vertex count.
    if (m_BackBuffersStale || m_BackPositions.size() != m_Bindings.size()) {
        AllocateBackBuffers();
        m_BackBuffersStale = false;
    }
    const Pattern* pattern = GetPattern();
    const std::span<const vec3> back = pattern != nullptr ? pattern->GetCurrentVertexPositions(true)
                                                          : std::span<const vec3>();
    const size_t count = m_Bindings.size();
    for (size_t i = 0; i < count; ++i) {
        m_BackPositions[i] = BoundPoint(m_Bindings[i], back);
        m_BackNormals[i] = i < m_FrontNormals.size() ? m_FrontNormals[i] * -1.0f : vec3();
        // The back layer is wound the other way round.
        m_BackIndices[i] = static_cast<uint32_t>(count - 1 - i);
    }
}

void DetailedParametricLine::UpdateStripTextureCoordinates()
{
    const size_t count = m_Bindings.size();
    m_StripTextureCoordinates.assign(count, vec2());
    const float repeat = m_RepeatLength;
    const float low0 = m_TextureOffset;
    const float ratio = m_TextureRatio;
    float low = 0.0f;
    float high = 0.0f;
    uint32_t previousQuad = 0;
    // Each quad advances v by its own length over the repeat length.
    const auto advance = [&](size_t i, uint32_t q, float length) {
        const float s = std::floor(length + 0.5f);
        // With a repeat of 120 and quad 0 of length 30, low is 0.25 and high 0.5; a following quad
        // of length 60 runs from 0.5 to 1. If the first vertex belongs to quad 2, low starts at 3
        // * 30 / 120 = 0.75, as if the earlier quads had the same length.
        if (i == 0) {
            low = static_cast<float>(q + 1) * s / repeat;
            high = static_cast<float>(q + 2) * s / repeat;
        } else if (q != previousQuad) {
            // Each change of quad index counts as one step, so the vertices of a quad must be
            // adjacent in the strip. A later quad that clipping left without vertices adds no
            // length.
            low = high;
            high += s / repeat;
        }
    };
    for (size_t i = 0; i < count && i < m_Positions.size() && i < m_VertexQuadIndex.size(); ++i) {
        const uint32_t q = m_VertexQuadIndex[i];
        if (size_t(q) * 4 + 3 >= m_QuadCorners.size())
            continue;
        const vec2* c = m_QuadCorners.data() + size_t(q) * 4;
        const vec2& p = m_Positions[i];
        vec3 w;
        // The quad is split along the diagonal from corner 0 to corner 2. Corners 0 and 1 take
        // high, corners 2 and 3 take low, and both halves agree on the diagonal, so testing this
        // half first does not affect points there.
        const std::array<vec2, 3> first = {c[0], c[1], c[2]};
        if (IsPointInConvexPolygon(first, p)) {
            advance(i, q, Distance(c[1], c[2]));
            if (!Barycentric2D(c[0], c[1], c[2], p, w))
                w = vec3();
            m_StripTextureCoordinates[i] =
                vec2(w.x * low0 + w.y * ratio + w.z * ratio, w.x * high + w.y * high + w.z * low);
        } else {
            // The step comes before the second half is tested, so the quad moves v on even when
            // this vertex lies in neither half.
            advance(i, q, Distance(c[0], c[3]));
            const std::array<vec2, 3> second = {c[0], c[2], c[3]};
            if (IsPointInConvexPolygon(second, p) && Barycentric2D(c[0], c[2], c[3], p, w))
                m_StripTextureCoordinates[i] =
                    vec2(w.x * low0 + w.y * ratio + w.z * low0, w.x * high + w.y * low + w.z * low);
        }
        previousQuad = q;
    }
}

void DetailedParametricLine::DrawStrip(glShader* shader, Texture* texture, bool drawBack) const
{
    // OpenGL does not check the length of client arrays, so each one must cover the whole count
    // before drawing starts.
    if (m_Bindings.empty() || m_FrontPositions.size() < m_Bindings.size() ||
        m_FrontNormals.size() < m_Bindings.size() || m_StripTextureCoordinates.size() < m_Bindings.size() ||
        m_Indices.size() < m_Bindings.size())
        return;
    const auto count = static_cast<GLsizei>(m_Bindings.size());
    // Saves the caller's vertex array state until the pop at the end; a return added in between
    // would have to pop as well.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (texture != nullptr)
        texture->Bind(0, shader);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, m_StripTextureCoordinates.data());
    glVertexPointer(3, GL_FLOAT, 0, m_FrontPositions.data());
    glNormalPointer(GL_FLOAT, 0, m_FrontNormals.data());
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, m_Indices.data());
    // The texture coordinates set above also serve the back, since both layers number their
    // vertices alike. The back normals are sized together with the back positions, so testing the
    // positions covers them.
    if (drawBack && m_BackPositions.size() >= m_Bindings.size() && m_BackIndices.size() >= m_Bindings.size()) {
        glVertexPointer(3, GL_FLOAT, 0, m_BackPositions.data());
        glNormalPointer(GL_FLOAT, 0, m_BackNormals.data());
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, m_BackIndices.data());
    }
    glPopClientAttrib();
}

}  // namespace Tandrel
