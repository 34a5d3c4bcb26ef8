// The elastic line values of a piece as a whole (its outline, then its
// internal shapes), and the 2D transforms that carry its mesh along.
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Fabric/PrintTexture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tandrel {
namespace {

// The transforms below recompute texture coordinates only if this holds. A piece without a fabric
// counts as having no texture.
bool HasFrontTexture(const Pattern& pattern)
{
    Fabric* fabric = pattern.GetFabric();
    return fabric != nullptr && fabric->GetFaceTexture(0) != nullptr;
}

// The shape getter's values of the outline, then of every internal shape.
template <typename T, typename Get>
void GatherValues(const Pattern& pattern, std::vector<T>& out, Get get)
{
    out.clear();
    // The same vector serves every shape, so a getter has to replace its contents. One that
    // appended would repeat the values of the shapes before.
    std::vector<T> part;
    get(static_cast<const Shape2D&>(pattern), part);
    out.insert(out.end(), part.begin(), part.end());
    for (const Shape2D* inner : pattern.GetInternalShapes()) {
        if (inner == nullptr)
            continue;
        get(*inner, part);
        out.insert(out.end(), part.begin(), part.end());
    }
}

// Hands every shape, outline first, the next values: as many as its own
// getter gives, so that a getter's result comes back to the lines it came
// from. A short vector leaves the later shapes their values.
template <typename T, typename Get, typename Set>
void DistributeValues(Pattern& pattern, std::vector<T> values, Get get, Set set)
{
    // Index of the first value not yet handed out. It never passes values.size(), because count is
    // limited to what is left, so the subtraction below cannot wrap around.
    size_t next = 0;
    const auto share = [&](Shape2D& shape) {
        // Only the length of this result matters. It depends on the present selection, so values
        // read earlier fit only if the selection is still the same.
        std::vector<T> own;
        get(std::as_const(shape), own);
        // With 5 values and shapes that report 2, 4 and 1, the first gets 2, the second gets the
        // remaining 3 and the third is left alone.
        const size_t count = std::min(own.size(), values.size() - next);
        if (count == 0)
            return;
        set(shape, std::vector<T>(values.begin() + static_cast<std::ptrdiff_t>(next),
                                  values.begin() + static_cast<std::ptrdiff_t>(next + count)));
        next += count;
    };
    share(static_cast<Shape2D&>(pattern));
    for (Shape2D* inner : pattern.GetInternalShapes()) {
        if (inner != nullptr)
            share(*inner);
    }
}

// The setter on the outline, then on every internal shape.
template <typename Set>
void SetOnAll(Pattern& pattern, Set set)
{
    set(static_cast<Shape2D&>(pattern));
    for (Shape2D* inner : pattern.GetInternalShapes()) {
        if (inner != nullptr)
            set(*inner);
    }
}

}  // namespace

// ---- Line values -----------------------------------------------------------------------------

void Pattern::GetSelectedLinesElastic(std::vector<bool>& out) const
{
    // The qualified call runs the Shape2D version for the outline too. A virtual call there would
    // lead back into this method and never end.
    GatherValues(*this, out, [](const Shape2D& s, std::vector<bool>& v) { s.Shape2D::GetSelectedLinesElastic(v); });
}

void Pattern::GetSelectedLinesElasticStrength(std::vector<int32_t>& out) const
{
    GatherValues(*this, out,
                 [](const Shape2D& s, std::vector<int32_t>& v) { s.Shape2D::GetSelectedLinesElasticStrength(v); });
}

void Pattern::GetSelectedLinesElasticLength(std::vector<float>& out) const
{
    GatherValues(*this, out, [](const Shape2D& s, std::vector<float>& v) { s.Shape2D::GetSelectedLinesElasticLength(v); });
}

void Pattern::GetSelectedLinesElasticRatio(std::vector<int32_t>& out) const
{
    GatherValues(*this, out,
                 [](const Shape2D& s, std::vector<int32_t>& v) { s.Shape2D::GetSelectedLinesElasticRatio(v); });
}

void Pattern::SetSelectedLinesElastic(bool elastic)
{
    // One value goes to every shape; the variants that take a vector give each line its own.
    SetOnAll(*this, [elastic](Shape2D& s) { s.Shape2D::SetSelectedLinesElastic(elastic); });
}

void Pattern::SetSelectedLinesElasticStrength(int32_t strength)
{
    SetOnAll(*this, [strength](Shape2D& s) { s.Shape2D::SetSelectedLinesElasticStrength(strength); });
}

void Pattern::SetSelectedLinesElasticLength(float length)
{
    SetOnAll(*this, [length](Shape2D& s) { s.Shape2D::SetSelectedLinesElasticLength(length); });
}

void Pattern::SetSelectedLinesElasticRatio(int32_t percent)
{
    SetOnAll(*this, [percent](Shape2D& s) { s.Shape2D::SetSelectedLinesElasticRatio(percent); });
}

void Pattern::SetSelectedLinesElasticValues(std::vector<bool> values)
{
    // The getter and the setter have to cover the same lines in the same order, because the
    // getter's count decides where the next shape's values begin.
    DistributeValues(
        *this, std::move(values), [](const Shape2D& s, std::vector<bool>& v) { s.Shape2D::GetSelectedLinesElastic(v); },
        [](Shape2D& s, std::vector<bool> v) { s.Shape2D::SetSelectedLinesElasticValues(std::move(v)); });
}

void Pattern::SetSelectedLinesElasticStrengthValues(std::vector<int32_t> values)
{
    DistributeValues(
        *this, std::move(values),
        [](const Shape2D& s, std::vector<int32_t>& v) { s.Shape2D::GetSelectedLinesElasticStrength(v); },
        [](Shape2D& s, std::vector<int32_t> v) { s.Shape2D::SetSelectedLinesElasticStrengthValues(std::move(v)); });
}

void Pattern::SetSelectedLinesElasticLengthValues(std::vector<float> values)
{
    DistributeValues(
        *this, std::move(values),
        [](const Shape2D& s, std::vector<float>& v) { s.Shape2D::GetSelectedLinesElasticLength(v); },
        [](Shape2D& s, std::vector<float> v) { s.Shape2D::SetSelectedLinesElasticLengthValues(std::move(v)); });
}

void Pattern::SetSelectedLinesElasticRatioValues(std::vector<int32_t> values)
{
    DistributeValues(
        *this, std::move(values),
        [](const Shape2D& s, std::vector<int32_t>& v) { s.Shape2D::GetSelectedLinesElasticRatio(v); },
        [](Shape2D& s, std::vector<int32_t> v) { s.Shape2D::SetSelectedLinesElasticRatioValues(std::move(v)); });
}

// ---- 2D transforms ---------------------------------------------------------------------------

void Pattern::Move(const vec2& offset)
{
    // The local matrix has to be read before the base class changes the shape, because
    // RemapMeshPoints needs the old one to carry the mesh along.
    const mat3 before = GetLocalMatrix();
    Shape2D::Move(offset);
    RemapMeshPoints(before);
}

void Pattern::MoveSelection(const vec2& offset, int32_t mode, bool full)
{
    const mat3 before = GetLocalMatrix();
    Shape2D::MoveSelection(offset, mode, full);
    RemapMeshPoints(before);
}

void Pattern::Rotate2D(float degrees, const vec2& centre)
{
    const mat3 before = GetLocalMatrix();
    Shape2D::Rotate2D(degrees, centre);
    RemapMeshPoints(before);
    // Unlike a move, a turn also recomputes the front texture coordinates, after the mesh points
    // have been remapped.
    if (HasFrontTexture(*this))
        UpdateTextureCoordinates(0);
}

void Pattern::Scale2D(const vec2& factors, const vec2& centre, bool full)
{
    // Here the old matrix serves the print textures; this method does not remap the mesh points.
    const mat3 before = GetLocalMatrix();
    Shape2D::Scale2D(factors, centre, full);
    if (HasFrontTexture(*this))
        UpdateTextureCoordinates(0);
    KeepPrintTexturesInPlace(before);
}

void Pattern::KeepPrintTexturesInPlace(const mat3& localBefore)
{
    // Chosen so that the new local matrix times keep equals the old one, which leaves each print
    // where it was. If the scale goes from 1 to 2, keep halves: a print scaled by 3 gets 1.5, and
    // 2 times 1.5 is 3 again. This needs a new matrix that can be inverted.
    const mat3 keep = GetLocalMatrix().Inverse() * localBefore;
    for (PrintTexture* print : GetPrintTextures()) {
        if (print != nullptr)
            print->SetLocalMatrix(keep * print->GetLocalMatrix());
    }
    // The rectangle is updated once, after all prints have their new matrices, and not at all for
    // a piece without prints.
    if (!GetPrintTextures().empty())
        UpdateBoundingRectangle(true);
}

}  // namespace Tandrel
