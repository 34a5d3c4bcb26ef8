// The OBJ text of a render shape: the lines the scene exporters write for it.
#include "Common/RecordIO.h"
#include "Common/Units.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Material.h"
#include "Ingredient/PrintOverlayMatMesh.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Transformer3D.h"

#include <QFileDevice>

#include <cstdio>
#include <string>

namespace Tandrel {

namespace {

// Printf into the device; false when the device took less than the line.
template <typename... Args>
bool WriteObjLine(QIODevice& file, const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0)
        return false;
    std::string line(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, args...);
    return file.write(line.data(), length) == length;
}

vec3 MapAxes(const vec3& v, const MatShape::ObjAxes& axes)
{
    return {GetAxisComponent(axes.axis[0], v, axes.negate[0]), GetAxisComponent(axes.axis[1], v, axes.negate[1]),
            GetAxisComponent(axes.axis[2], v, axes.negate[2])};
}

bool DeviceFailed(const QIODevice& file)
{
    const auto* device = qobject_cast<const QFileDevice*>(&file);
    return device != nullptr && device->error() != QFileDevice::NoError;
}

}  // namespace

mat4 MatShape::GetObjPlacement() const
{
    if (m_shape->GetBoundController() != nullptr)
        return mat4::Identity();
    const auto* parent = dynamic_cast<const Transformer3D*>(GetParent());
    return parent != nullptr ? parent->GetWorldMatrix() : mat4::Identity();
}

int64_t MatShape::WriteObjVertices(QIODevice& file, float scale, const ObjAxes& axes) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return 0;
    const float* positions = m_shape->GetPositionData();
    if (positions == nullptr)
        return 0;
    const ScopedCNumericLocale cLocale;
    const mat4 placement = GetObjPlacement();
    const float* normals = m_shape->GetNormalData();
    const bool overlay = dynamic_cast<const PrintOverlayMatMesh*>(m_meshes.front().get()) != nullptr;
    const uint32_t count = m_shape->GetVertexCount();
    for (uint32_t i = 0; i < count; ++i) {
        vec3 p = placement.TransformPoint(vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]));
        if (overlay && normals != nullptr)
            p = p + vec3(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]) * 0.1f;
        const vec3 out = MapAxes(p, axes) * scale;
        if (!WriteObjLine(file, "v %f %f %f\n", out.x, out.y, out.z))
            return -1;
    }
    return count;
}

int64_t MatShape::WriteObjNormals(QIODevice& file, const ObjAxes& axes) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return 0;
    const Source* source = m_shape->GetSource(m_shape->GetNormalSource());
    if (source == nullptr || source->GetComponents() != 3)
        return 0;
    const ScopedCNumericLocale cLocale;
    // Normals follow the inverse transpose of the placement.
    const mat4 inverse = GetObjPlacement().Inverse();
    const std::span<const float> values = source->GetValues();
    const int64_t count = source->GetCount();
    for (int64_t i = 0; i < count; ++i) {
        const vec3 n(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
        vec3 turned(inverse(0, 0) * n.x + inverse(1, 0) * n.y + inverse(2, 0) * n.z,
                    inverse(0, 1) * n.x + inverse(1, 1) * n.y + inverse(2, 1) * n.z,
                    inverse(0, 2) * n.x + inverse(1, 2) * n.y + inverse(2, 2) * n.z);
        if (turned.LengthSquared() > 0.0f)
            turned.Normalize();
        const vec3 out = MapAxes(turned, axes);
        if (!WriteObjLine(file, "vn %f %f %f\n", out.x, out.y, out.z))
            return -1;
    }
    return count;
}

int64_t MatShape::WriteObjTextureCoordinates(QIODevice& file) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return 0;
    const ScopedCNumericLocale cLocale;
    for (const auto& mesh : m_meshes) {
        const IndexedMesh* list = mesh->GetIndexedMesh();
        if (list == nullptr || list->GetTexCoordSetCount() == 0)
            continue;
        const Source* source = m_shape->GetSource(list->GetTexCoordSource(0));
        if (source == nullptr || source->GetCount() == 0 || source->GetComponents() != 2)
            continue;
        const std::span<const float> values = source->GetValues();
        for (int64_t i = 0; i < source->GetCount(); ++i) {
            if (!WriteObjLine(file, "vt %f %f\n", values[2 * i], values[2 * i + 1]))
                return -1;
        }
        return source->GetCount();
    }
    return 0;
}

bool MatShape::WriteObjGroupFaces(QIODevice& file, int32_t positionOffset, int32_t normalOffset,
                                  int32_t texOffset) const
{
    if (m_shape == nullptr || m_meshes.empty())
        return true;
    if (!WriteObjLine(file, "g %s\n", GetName().toLocal8Bit().constData()))
        return false;
    for (size_t k = 0; k < m_meshes.size(); ++k) {
        const MatMesh& mesh = *m_meshes[k];
        const Material* material = mesh.GetMeshMaterial();
        const QByteArray name = material != nullptr ? material->GetName().toLocal8Bit() : QByteArray();
        if (!WriteObjLine(file, "s %d\n", static_cast<int>(k + 1)) ||
            !WriteObjLine(file, "usemtl %s\n", name.constData()))
            return false;
        if (const IndexedMesh* list = mesh.GetIndexedMesh())
            list->WriteObjFaces(file, positionOffset, normalOffset, texOffset);
        if (DeviceFailed(file))
            return false;
    }
    return true;
}

}  // namespace Tandrel
