#include "Common/ObjLoader.h"
#include "Common/StlLoader.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

constexpr int32_t kLoadedPositions = 0;
constexpr int32_t kLoadedNormals = 1;
constexpr int32_t kLoadedTexCoords = 2;

// Positions and a zeroed normal stream of the same length; false when there
// are no positions (a stream may not be empty).
bool AddLoadedStreams(Shape& shape, const std::vector<vec3>& positions)
{
    if (positions.empty())
        return false;
    const auto count = static_cast<int32_t>(positions.size());
    shape.SetPositionSource(shape.AddSource(std::make_unique<Source>(3, count, &positions.front().x)));
    shape.SetNormalSource(shape.AddSource(std::make_unique<Source>(3, count)));
    return true;
}

// One polygon list of a read group. Corners outside the streams or counts
// that do not cover the corners leave the list empty, with a stderr line, so
// list i still stands for group i.
void AddLoadedGroup(Shape& shape, const std::vector<uint32_t>& counts, const std::vector<uint32_t>& positions,
                    const std::vector<uint32_t>* texCoords)
{
    auto list = std::make_unique<IndexedMesh>(shape, IndexedMesh::kPolygon);
    if (!positions.empty()) {
        list->SetIndexCount(static_cast<uint32_t>(positions.size()));
        list->SetPositionIndexes(kLoadedPositions, positions);
        list->ShareNormalIndexes(kLoadedNormals);
        if (texCoords != nullptr && texCoords->size() == positions.size())
            list->AddTexCoordSet(kLoadedTexCoords, *texCoords);
        list->GetPolygonCounts().assign(counts.begin(), counts.end());
        QString reason;
        if (!list->CheckIndexes(reason)) {
            std::fprintf(stderr, "mesh file: a group is left out: %s\n", qPrintable(reason));
            list = std::make_unique<IndexedMesh>(shape, IndexedMesh::kPolygon);
        }
    }
    shape.AddMesh(std::move(list));
}

// Polygon lists, one per group in group order, over the read positions, with
// normals computed from the faces sharing the position indexes.
Shape* BuildShape(const StlLoader& loader)
{
    auto* shape = new Shape;
    if (!AddLoadedStreams(*shape, loader.m_positions))
        return shape;
    for (const StlMesh& group : loader.m_meshes)
        AddLoadedGroup(*shape, group.m_facetCornerCounts, group.m_vertexIndices, nullptr);
    shape->ComputeNormals(true, true);
    return shape;
}

// As for STL, plus the texture coordinates for the groups that carry them.
Shape* BuildShape(const ObjLoader& loader)
{
    auto* shape = new Shape;
    if (!AddLoadedStreams(*shape, loader.m_positions))
        return shape;
    const bool textured = !loader.m_texCoords.empty();
    if (textured) {
        shape->AddSource(std::make_unique<Source>(2, static_cast<int32_t>(loader.m_texCoords.size()),
                                                  &loader.m_texCoords.front().x));
    }
    for (const ObjMesh& group : loader.m_meshes) {
        const bool groupTextured = textured && !group.m_texCoordIndices.empty();
        AddLoadedGroup(*shape, group.m_faceCornerCounts, group.m_positionIndices,
                       groupTextured ? &group.m_texCoordIndices : nullptr);
    }
    shape->ComputeNormals(true, true);
    return shape;
}

// A fresh material with the default look, kept in the document's list.
Material* NewDefaultMaterial()
{
    auto* material = new Material;
    Library::Instance().GetMaterials().push_back(material);
    return material;
}

}  // namespace

MatShape::MatShape(const StlLoader& loader)
{
    SetType(kElementTypeMatShape);
    SetName(QStringLiteral("Shape"));
    auto* shape = BuildShape(loader);
    std::vector<Material*> materials(shape->GetMeshCount());
    for (Material*& material : materials)
        material = NewDefaultMaterial();
    AdoptLoadedShape(shape, materials);
}

MatShape::MatShape(const ObjLoader& loader)
{
    SetType(kElementTypeMatShape);
    SetName(QStringLiteral("Shape"));
    Library& library = Library::Instance();
    std::vector<Material*> records;
    for (const MtlMaterial& record : loader.m_mtlLoader.m_materials)
        records.push_back(library.CreateMaterialFromMtl(record, false));
    auto* shape = BuildShape(loader);
    std::vector<Material*> materials(shape->GetMeshCount(), nullptr);
    for (size_t i = 0; i < materials.size() && i < loader.m_meshes.size(); ++i) {
        const int32_t index = loader.m_meshes[i].m_materialIndex;
        if (index < 0) {
            materials[i] = NewDefaultMaterial();
            continue;
        }
        // A group may name a material its library did not deliver (a
        // missing or short MTL file); it is drawn plain rather than not at all.
        if (static_cast<size_t>(index) >= records.size()) {
            std::fprintf(stderr, "OBJ group %zu names material %d of %zu; a default material is used\n", i,
                         static_cast<int>(index), records.size());
            materials[i] = NewDefaultMaterial();
            continue;
        }
        materials[i] = records[static_cast<size_t>(index)];
    }
    AdoptLoadedShape(shape, materials);
    for (const auto& mesh : m_meshes)
        mesh->ResetTextureChannels();
}

void MatShape::AdoptLoadedShape(Shape* shape, const std::vector<Material*>& materials)
{
    Library::Instance().GetShapes().push_back(shape);
    shape->PlusRefer();
    m_shape = shape;
    for (size_t i = 0; i < shape->GetMeshCount(); ++i)
        m_meshes.push_back(std::make_unique<MatMesh>(*this, shape->GetMesh(i), materials[i]));
}

}  // namespace Tandrel
