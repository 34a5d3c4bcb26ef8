/*
 * Gives a 2D node its placement: one affine matrix relative to the parent, from which the world
 * matrix, its inverse and the angle are worked out on demand by walking up the parents. Elements
 * 0, 1 and 3, 4 hold the x and y axes and 6, 7 the translation. Saving writes the binary form
 * only, while loading picks binary or text by file version.
 */
#include "Ingredient/Transformer2D.h"

#include "Common/RecordIO.h"
#include "Common/Units.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Tandrel {
namespace {

constexpr size_t kMatrixBytes = 9 * 4;

}  // namespace

Transformer2D::Transformer2D() = default;

void Transformer2D::Initialize(int32_t type, const QString& name)
{
    Transformer::Initialize();
    m_local = mat3::Identity();
    SetType(type);
    SetName(name);
}

void Transformer2D::GetWorldMatrix(mat3& out) const
{
    if (const auto* parent = dynamic_cast<const Transformer2D*>(GetParent())) {
        mat3 parentWorld;
        parent->GetWorldMatrix(parentWorld);
        out = parentWorld * m_local;
        return;
    }
    out = m_local;
}

void Transformer2D::GetInverseWorldMatrix(mat3& out) const
{
    mat3 w;
    GetWorldMatrix(w);
    const float det = w[0] * w[4] - w[1] * w[3];
    out = mat3::Identity();
    // A collapsed placement has no inverse; the identity keeps callers finite.
    if (det == 0.0f || !std::isfinite(det))
        return;
    out[0] = w[4] / det;
    out[1] = -w[1] / det;
    out[3] = -w[3] / det;
    out[4] = w[0] / det;
    // The translation uses the four elements set above, so it comes last. With scale 2 and
    // translation x 10, out[0] is 0.5 and out[6] is -5, which takes world x 12 back to local 1.
    out[6] = -(w[6] * out[0] + w[7] * out[3]);
    out[7] = -(w[6] * out[1] + w[7] * out[4]);
}

float Transformer2D::GetWorldAngle() const
{
    mat3 w;
    GetWorldMatrix(w);
    // An unrotated node has its y axis at (0, 1), which is 90 degrees, so its angle comes out as
    // 0.
    return GetAngleDegrees(w[3], w[4]) - 90.0f;
}

bool Transformer2D::SaveMatrix(FILE* file) const
{
    std::array<unsigned char, kMatrixBytes> bytes{};
    for (int i = 0; i < 9; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &m_local.m[i], sizeof bits);
        // Lowest byte first, by shifting, so the file does not depend on the machine's byte order.
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<size_t>(i * 4 + b)] = static_cast<unsigned char>(bits >> (8 * b));
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool Transformer2D::LoadMatrix(FILE* file, uint32_t version)
{
    if (version < 50)
        return LoadMatrixText(file);
    std::array<unsigned char, kMatrixBytes> bytes{};
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    // Only complete floats are taken over: if the file ends after 10 bytes, elements 0 and 1 are
    // replaced and the other seven stay.
    const size_t whole = got / 4;
    for (size_t i = 0; i < whole; ++i) {
        uint32_t bits = 0;
        for (size_t b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
        std::memcpy(&m_local.m[i], &bits, sizeof bits);
    }
    return got == bytes.size();
}

bool Transformer2D::LoadMatrixText(FILE* file)
{
    m_local = mat3::Identity();
    // The two rows of the 2x3 affine matrix: x-axis x, y-axis x, translation x,
    // then the same for y.
    static constexpr int kOrder[6] = {0, 3, 6, 1, 4, 7};
    float values[6] = {};
    int read = 0;
    {
        // The decimal point that %f accepts depends on the numeric locale, hence the scope around
        // the scan.
        ScopedCNumericLocale cLocale;
        read = std::fscanf(file, "Transformer: %f %f %f %f %f %f\n", &values[0], &values[1], &values[2], &values[3],
                           &values[4], &values[5]);
    }
    // fscanf returns a negative EOF when the input ends before the first value. With four values
    // read, elements 0, 3, 6 and 1 are set, while 4 and 7 keep the identity's 1 and 0.
    if (read < 0)
        read = 0;
    for (int i = 0; i < read; ++i)
        m_local.m[kOrder[i]] = values[i];
    return read == 6;
}

void Transformer2D::DrawSelectionRectangle(Camera* camera)
{
    for (Transformer* child : GetChildren()) {
        if (auto* node = dynamic_cast<Transformer2D*>(child))
            node->DrawSelectionRectangle(camera);
    }
}

void Transformer2D::PaintSelectionRectangle(QPainter* painter, Camera* camera)
{
    for (Transformer* child : GetChildren()) {
        if (auto* node = dynamic_cast<Transformer2D*>(child))
            node->PaintSelectionRectangle(painter, camera);
    }
}

}  // namespace Tandrel
