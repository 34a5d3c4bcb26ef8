/*
 * Undoes and redoes scaling or mirroring by swapping local matrices, and the texture sizes of
 * print textures, with the live shapes. After a swap the record holds the state just left, so the
 * same code runs in both directions. Texture coordinates and meshes are rebuilt for the recorded
 * face side.
 */
#include "PatternEditor/Undo/UnReScaling.h"

#include "Ingredient/ElementType.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UndoRecordSupport.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

namespace {

bool HasFaceTexture(const FabricShape2D& shape, int32_t faceSide)
{
    Fabric* fabric = shape.GetFabric();
    return fabric != nullptr && fabric->GetFaceTexture(static_cast<uint32_t>(faceSide)) != nullptr;
}

}  // namespace

UnReScaling::UnReScaling(Editor2D* editor, int /*transformKind*/, std::vector<ShapePointLine> snapshot,
                         const vec2& /*pivot*/, int32_t faceSide)
    : UnReFunctionCloth(editor), m_shapePointLines(std::move(snapshot)), m_faceSide(faceSide)
{
    // The first undo puts back what is read here, so the record has to be built while the shapes
    // still have their old matrices and texture sizes. A null shape gets a placeholder matrix to
    // keep both vectors aligned by index.
    for (const ShapePointLine& entry : m_shapePointLines)
        m_matrices.push_back(entry.m_pShape != nullptr ? entry.m_pShape->GetLocalMatrix() : mat3());
    for (const ShapePointLine& entry : m_shapePointLines) {
        auto* texture = dynamic_cast<PrintTexture*>(entry.m_pShape);
        // Textures without a face texture on this side get no map entry, and Undo then leaves
        // their size alone.
        if (texture != nullptr && HasFaceTexture(*texture, faceSide))
            m_textureSizes[texture] = texture->GetTextureSize(static_cast<uint32_t>(faceSide));
    }
    NotifyFirstShape(m_shapePointLines);
}

void UnReScaling::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    const auto side = static_cast<uint32_t>(m_faceSide);
    for (size_t i = 0; i < m_shapePointLines.size() && i < m_matrices.size(); ++i) {
        Shape2D* shape = m_shapePointLines[i].m_pShape;
        if (shape == nullptr)
            continue;
        const mat3 current = shape->GetLocalMatrix();
        shape->SetLocalMatrix(m_matrices[i]);
        m_matrices[i] = current;
        shape->UpdateGeometry(true);
        // From here on m_matrices[i] is the matrix the shape has just left, no longer the one it
        // was given.
        if (auto* pattern = dynamic_cast<Pattern*>(shape)) {
            // Print textures keep their size and place while the piece
            // changes back or forth.
            pattern->KeepPrintTexturesInPlace(m_matrices[i]);
            pattern->UpdateTextureCoordinates(side);
            pattern->BuildRenderMeshes(side);
        } else if (auto* texture = dynamic_cast<PrintTexture*>(shape)) {
            const auto stored = m_textureSizes.find(texture);
            // The face texture is checked again because the fabric may have changed since the
            // record was built. With 20 by 10 stored and 40 by 20 live, the run makes 20 by 10
            // live and stores 40 by 20 for the next run.
            if (stored != m_textureSizes.end() && HasFaceTexture(*texture, m_faceSide)) {
                const vec2 size = texture->GetTextureSize(side);
                texture->SetTextureSize(side, stored->second);
                stored->second = size;
            }
            texture->UpdateTextureCoordinates(side);
            texture->BuildRenderMeshes(side);
        }
        // The first refresh ran before the texture size, coordinates and meshes changed, so the
        // geometry is refreshed again after them.
        shape->UpdateGeometry(true);
    }
}

int UnReScaling::ApplyUpdateLevel()
{
    for (const ShapePointLine& entry : m_shapePointLines) {
        // The pending level is only ever raised: a shape waiting at 7 stays there, one at 2 goes
        // to 6.
        if (entry.m_pShape != nullptr)
            entry.m_pShape->m_pendingUpdateLevel = std::max(entry.m_pShape->m_pendingUpdateLevel, GetUpdateLevel());
    }
    return GetUpdateLevel();
}

int UnReScaling::Print(FILE* file) const
{
    UnReFunction::Print(file);
    return std::fprintf(file, "- shapePointLineListSize: %d\n", static_cast<int>(m_shapePointLines.size()));
}

}  // namespace Tandrel
