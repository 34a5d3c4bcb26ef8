// A pattern piece's overlays on the draped cloth in the 3D window (outlines,
// selected vertex cells, its name) and its labels in the 2D window.
#include <GL/glew.h>

#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/GL/Text.h"
#include "Ingredient/GL/TextBatch2D.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Fabric/PrintTextureList.h"

namespace Tandrel {
namespace {

void DrawStrip(const Line& line, std::span<const vec3> positions, uint32_t offset)
{
    for (const uint32_t m : line.m_MeshVertexIndices) {
        if (static_cast<uint64_t>(offset) + m >= positions.size())
            return;
    }
    glBegin(GL_LINE_STRIP);
    for (const uint32_t m : line.m_MeshVertexIndices) {
        const vec3& p = positions[static_cast<size_t>(offset) + m];
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

}  // namespace

void Pattern::DrawNameLabel() const
{
    const Text* text = Library::Instance().GetText12();
    if (text == nullptr)
        return;
    const QString& name = GetName();
    const vec2 centre = GetBoundingRectangle().GetCenter();
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.0f, 0.0f, 0.0f);
    text->DrawAt2D(centre.x - static_cast<float>(name.size()) * 15.0f * 0.5f, centre.y, name.toUtf8().constData());
    glPopAttrib();
}

void Pattern::DrawName3D() const
{
    const Text* text = Library::Instance().GetText10();
    if (text == nullptr)
        return;
    const vec3 at = GetPosition();
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.9529412f, 0.1f, 0.25490198f);
    text->DrawAt3D(at.x, at.y, at.z, GetName().toUtf8().constData());
    glPopAttrib();
}

void Pattern::DrawOutlines3D(std::span<const vec3> positions, int32_t /*mode*/, bool all) const
{
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glLineWidth(2.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The positions are the piece's own (its render shape's front layer
    // comes first), so a line's mesh vertices index them directly.
    const uint32_t offset = 0;
    const Fabric* fabric = GetFabric();
    const bool fabricSelected = fabric != nullptr && fabric->IsSelected();
    if (Shape2D::IsSelected()) {
        DrawOutlineLines3D(positions, offset, false, true, fabricSelected);
    } else if (all) {
        for (const Shape2D* shape : m_InternalShapes) {
            if (shape != nullptr)
                shape->DrawOutlineLines3D(positions, offset, false, true, true);
        }
    } else if (fabricSelected) {
        DrawOutlineLines3D(positions, offset, false, true, true);
    }
    for (const Shape2D* shape : m_InternalShapes) {
        if (shape != nullptr && shape->IsSelected())
            shape->DrawOutlineLines3D(positions, offset, false, true, true);
    }
    glPopAttrib();
}

void Pattern::DrawOutlinesOnCloth(std::span<const vec3> positions) const
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.9529412f, 0.1f, 0.25490198f);
    const uint32_t offset = GetClothVertexOffset();
    for (const Line* line : GetLines()) {
        if (line != nullptr)
            DrawStrip(*line, positions, offset);
    }
    for (const Shape2D* shape : m_InternalShapes) {
        if (shape == nullptr)
            continue;
        for (const Line* line : shape->GetLines()) {
            if (line != nullptr)
                DrawStrip(*line, positions, offset);
        }
    }
    glPopAttrib();
}

bool Pattern::CanDrawVertexCells() const
{
    if (!IsInClothController())
        return false;
    if (!trAssert(m_VertexTriangles.size() == GetMeshVertexCount(), kPatternSource, __LINE__))
        return false;
    return m_Selected3DVertices.empty() ||
           trAssert(*m_Selected3DVertices.rbegin() < GetMeshVertexCount(), kPatternSource, __LINE__);
}

void Pattern::DrawVertexCellQuads(std::span<const vec3> positions, const std::set<uint32_t>& vertices) const
{
    if (positions.empty())
        return;
    glBegin(GL_QUADS);
    for (const uint32_t v : vertices) {
        for (const vec3& p : CollectVertexCells<vec3>(positions, v))
            glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

void Pattern::DrawSelectedVerticesOnCloth() const
{
    const MatShape* renderShape = GetRenderShape();
    if (renderShape == nullptr || renderShape->GetShape() == nullptr || !CanDrawVertexCells())
        return;
    // A thick display draws both layers, each with its own copy of the vertex.
    DrawVertexCellQuads(GetCurrentVertexPositions(false), m_Selected3DVertices);
    if (renderShape->GetShape()->IsBackFaceCulled())
        DrawVertexCellQuads(GetCurrentVertexPositions(true), m_Selected3DVertices);
}

void Pattern::DrawVertexCellsOnCloth(const std::set<uint32_t>& vertices) const
{
    const MatShape* renderShape = GetRenderShape();
    if (renderShape == nullptr || renderShape->GetShape() == nullptr || vertices.empty())
        return;
    DrawVertexCellQuads(GetCurrentVertexPositions(false), vertices);
    if (renderShape->GetShape()->IsBackFaceCulled())
        DrawVertexCellQuads(GetCurrentVertexPositions(true), vertices);
}

void Pattern::DrawSelected3DVertices() const
{
    if (!CanDrawVertexCells())
        return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor4f(0.0f, 0.8f, 0.0f, 0.6f);
    glBegin(GL_QUADS);
    for (const uint32_t v : m_Selected3DVertices)
        DrawVertexCell2D(m_Positions, v, false);
    glEnd();
    glPopAttrib();
}

void Pattern::AddLineLengthLabels(TextBatch2D& batch)
{
    Shape2D::AddLineLengthLabels(batch);
    for (Shape2D* shape : m_InternalShapes) {
        if (shape != nullptr)
            shape->AddLineLengthLabels(batch);
    }
    for (PrintTexture* print : m_PrintTextures) {
        if (print != nullptr)
            print->AddLineLengthLabels(batch);
    }
}

void Pattern::PaintLineLengthLabels(QPainter& painter)
{
    Shape2D::PaintLineLengthLabels(painter);
    for (Shape2D* shape : m_InternalShapes) {
        if (shape != nullptr)
            shape->PaintLineLengthLabels(painter);
    }
}

}  // namespace Tandrel
