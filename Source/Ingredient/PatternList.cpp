/*
 * Keeps the pattern pieces in list order and forwards whole-list work to them: validation,
 * grading, picking, layout, export and image collection. Loops over the pieces skip null slots,
 * which still count as positions. Two solver maps translate an element of a piece into a solver
 * index. Their keys contain the piece's list position, so inserting, removing or reordering pieces
 * makes existing entries point at the wrong piece until the maps are refilled.
 */
#include "Ingredient/PatternList.h"

#include "Common/AmxRecords.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"

#include <QXmlStreamWriter>

#include <limits>

namespace Tandrel {
namespace {

// Returns -1 for a missing key, so -1 is of no use as a stored index: callers could not tell the
// two apart.
int32_t Find(const PatternList::SolverMap& map, PatternList::SolverKey64 key)
{
    const auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
}

// The first member goes to the high half and the position to the low half: (5, 2) becomes
// 0x0000000500000002.
PatternList::SolverKey64 ToKey(const PatternList::SolverKey& key)
{
    return PatternList::MakeSolverKey(key.first, key.second);
}

}  // namespace

PatternList::PatternList(bool ownsPatterns)
    : TransformerVector<Pattern*>(ownsPatterns)
{
}

PatternList::PatternList(const PatternList& other) = default;

PatternList::~PatternList() = default;

PatternList& PatternList::Assign(const PatternList& other)
{
    if (&other == this)
        return *this;
    // Names the vector's own assignment so that only the pointers are copied, without touching the
    // ownership flag.
    std::vector<Pattern*>::operator=(other);
    CopySets(other);
    return *this;
}

void PatternList::Clear(bool)
{
    // Deleting has to come before clear(), which drops the only pointers this list has to the
    // pieces.
    if (OwnsElements())
        DeleteElements();
    clear();
    m_sizeNames.clear();
    m_currentSizeIndex = 0;
}

void PatternList::CopySets(const PatternList& other)
{
    m_vertexMap = other.m_vertexMap;
    m_triangleMap = other.m_triangleMap;
}

void PatternList::ClearSolverMaps()
{
    m_vertexMap.clear();
    m_triangleMap.clear();
}

int32_t PatternList::GetSolverVertexIndex(SolverKey64 key) const
{
    return Find(m_vertexMap, key);
}

int32_t PatternList::GetSolverTriangleIndex(SolverKey64 key) const
{
    return Find(m_triangleMap, key);
}

int32_t PatternList::GetSolverVertexIndex(const SolverKey& key) const
{
    return Find(m_vertexMap, ToKey(key));
}

int32_t PatternList::GetSolverTriangleIndex(const SolverKey& key) const
{
    return Find(m_triangleMap, ToKey(key));
}

bool PatternList::AddSolverVertex(SolverKey64 key, int32_t index)
{
    return m_vertexMap.emplace(key, index).second;
}

// Splits the key back into its halves: 0x0000000500000002 asks for triangle 5 of the piece at
// position 2. The position is checked before it is used as a subscript, and the piece has to be in
// the list already, because it decides whether the triangle is degenerate. False therefore means
// either a rejected triangle or a key that was already present.
bool PatternList::AddSolverTriangle(SolverKey64 key, int32_t index)
{
    const uint64_t position = key & 0xFFFFFFFFu;
    const auto triangle = static_cast<uint32_t>(key >> 32);
    if (position >= size())
        return false;
    const Pattern* pattern = (*this)[static_cast<size_t>(position)];
    if (pattern == nullptr || pattern->IsTriangleDegenerate(triangle))
        return false;
    return m_triangleMap.emplace(key, index).second;
}

// Overwrites an existing entry, where AddSolverVertex would keep the old index.
void PatternList::SetSolverVertexIndex(const SolverKey& key, int32_t index)
{
    m_vertexMap[ToKey(key)] = index;
}

// Overwrites as well, and does not consult the piece: the degenerate test is made only in
// AddSolverTriangle.
void PatternList::SetSolverTriangleIndex(const SolverKey& key, int32_t index)
{
    m_triangleMap[ToKey(key)] = index;
}

// A null slot uses up its number, so the indices agree with the positions in the solver keys. Call
// it again after the order or the count changes.
void PatternList::UpdateIndices()
{
    for (size_t i = 0; i < size(); ++i) {
        if (Pattern* pattern = (*this)[i])
            pattern->SetIndex(static_cast<int32_t>(i));
    }
}

// ---- Whole-list operations -----------------------------------------------------------------

bool PatternList::ValidateAll(bool showMessages) const
{
    // Null slots pass, and so does an empty list. Stopping at the first failure means that later
    // pieces are not validated.
    for (const Pattern* pattern : *this) {
        if (pattern != nullptr && !pattern->Validate(showMessages))
            return false;
    }
    return true;
}

Pattern* PatternList::FindByGid(uint32_t gid) const
{
    for (Pattern* pattern : *this) {
        if (pattern != nullptr && pattern->GetGID() == gid)
            return pattern;
    }
    return nullptr;
}

void PatternList::GetBoundingBox(vec2& minimum, vec2& maximum) const
{
    // The box starts inside out, so the first piece replaces both corners. The negated maximum is
    // needed because numeric_limits<float>::min() is the smallest positive value, not the lowest
    // one. A list of null slots leaves these start values, just as an empty one does.
    constexpr float kLargest = std::numeric_limits<float>::max();
    minimum = vec2(kLargest, kLargest);
    maximum = vec2(-kLargest, -kLargest);
    for (const Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        const BoundingRectangle& box = pattern->GetBoundingRectangle();
        minimum = vec2(std::min(minimum.x, box.m_Min.x), std::min(minimum.y, box.m_Min.y));
        maximum = vec2(std::max(maximum.x, box.m_Max.x), std::max(maximum.y, box.m_Max.y));
    }
}

// Hands the index to the pieces and their internal shapes without a range check. The list's own
// current index is not changed here; SetCurrentSizeIndex does that.
void PatternList::ApplySizeIndex(int32_t sizeIndex)
{
    for (Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        pattern->ApplyGradedSize(sizeIndex);
        for (Shape2D* inner : pattern->GetInternalShapes()) {
            if (inner != nullptr)
                inner->ApplyGradedSize(sizeIndex);
        }
    }
}

void PatternList::CollectSelectedPatterns(std::vector<Element*>& out) const
{
    for (Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        if (pattern->IsSelected())
            out.push_back(pattern);
        // An entirely selected piece stands for its contents, so its internal shapes are not
        // listed beside it.
        if (pattern->IsEntirelySelected(true))
            continue;
        for (Shape2D* inner : pattern->GetInternalShapes()) {
            if (inner != nullptr && inner->IsSelected())
                out.push_back(inner);
        }
    }
}

void PatternList::RemoveConsumedPatterns()
{
    // The index advances only past a kept piece, since erase moves the next one into slot i.
    // Neither the piece indices nor the solver maps are adjusted here.
    for (size_t i = 0; i < size();) {
        Pattern* pattern = (*this)[i];
        const bool consumed = pattern != nullptr && !pattern->IsLocked()
                              && (pattern->IsEntirelySelected(false)
                                  || (pattern->HasSelection() && pattern->SelectionLeavesTooFewPoints()));
        if (!consumed) {
            ++i;
            continue;
        }
        pattern->DetachFromParent();
        erase(begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Looks at the pieces' own lines only, not at those of internal shapes.
bool PatternList::HasLinkedLines() const
{
    for (const Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        for (const Line* line : pattern->GetLines()) {
            if (line != nullptr && (line->m_LinkId != 0 || line->m_OwnerId != 0))
                return true;
        }
    }
    return false;
}

bool PatternList::AreMostlyOverlapping() const
{
    const size_t n = size();
    // The threshold grows with the pieces, not with the pairs. Four pieces form six pairs and need
    // 2.8 crossings, so the third crossing pair returns true. An empty list compares nothing and
    // gives false.
    const float needed = 0.7f * static_cast<float>(n);
    size_t crossing = 0;
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = j + 1; k < n; ++k) {
            const Pattern* a = (*this)[j];
            const Pattern* b = (*this)[k];
            if (a == nullptr || b == nullptr || !a->OutlinesIntersect(*b))
                continue;
            ++crossing;
            if (static_cast<float>(crossing) >= needed)
                return true;
        }
    }
    return false;
}

void PatternList::LayOutInRows(size_t first, size_t perRow)
{
    if (perRow < 1 || first >= size())
        return;
    // The bounding rectangle is refreshed with each move because the row step below reads the
    // rectangles of both the piece and its predecessor.
    const auto moveBy = [](Pattern& pattern, const vec2& offset) {
        pattern.Move(offset);
        pattern.UpdateGeometry(true);
        pattern.UpdateBoundingRectangle(true);
    };
    // The pieces are selected for the moves and unselected at the end, so a selection they had
    // before is lost.
    for (size_t j = first; j < size(); ++j) {
        if (Pattern* pattern = (*this)[j])
            pattern->Select();
    }
    // Centring each piece on the origin first lets the offset below serve as the piece's final
    // centre.
    for (size_t j = first; j < size(); ++j) {
        if (Pattern* pattern = (*this)[j])
            moveBy(*pattern, -pattern->GetBoundingBoxCenter());
    }
    vec2 offset;
    for (size_t j = first + 1; j < size(); ++j) {
        Pattern* pattern = (*this)[j];
        const Pattern* previous = (*this)[j - 1];
        if (pattern == nullptr || previous == nullptr)
            continue;
        const BoundingRectangle& box = pattern->GetBoundingRectangle();
        const BoundingRectangle& before = previous->GetBoundingRectangle();
        // Rows break where the list position, not the distance from first, is a multiple of
        // perRow. Within a row the left edge meets the predecessor's right edge: widths 40 and 20
        // give 10 + 20 = 30, so the second piece spans 20 to 40. A new row returns to x = 0 and
        // rises by the piece's full height above the predecessor's top; that y then holds for the
        // rest of the row.
        if (j % perRow != 0) {
            offset.x = 0.5f * (box.m_Max.x - box.m_Min.x) + before.m_Max.x;
        } else {
            offset.x = 0.0f;
            offset.y = (box.m_Max.y - box.m_Min.y) + before.m_Max.y;
        }
        moveBy(*pattern, offset);
    }
    for (size_t j = first; j < size(); ++j) {
        if (Pattern* pattern = (*this)[j])
            pattern->Unselect();
    }
}

void PatternList::WriteFabricListXml(QXmlStreamWriter& writer)
{
    writer.writeEmptyElement(QStringLiteral("FabricList"));
}

void PatternList::WritePacx(QXmlStreamWriter& writer, std::vector<uint32_t>& gids) const
{
    for (Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        // Nothing may come between this start tag and the piece's own output, as QXmlStreamWriter
        // takes attributes only directly after a start element.
        writer.writeStartElement(QStringLiteral("Pattern"));
        pattern->WritePacx(writer, gids);
    }
}

// The set keeps one entry for an image that several fabrics or stitches share.
void PatternList::CollectTextureImages(std::set<Image*>& images) const
{
    const auto collectStitches = [&images](const Shape2D& shape) {
        for (const OuterLineStitchShape2D* stitch : shape.GetOuterLineStitches()) {
            if (stitch != nullptr)
                stitch->CollectTextureImages(images);
        }
    };
    for (Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        if (const Fabric* fabric = pattern->GetFabric())
            fabric->CollectTextureImages(images);
        for (Shape2D* texture : pattern->GetPrintTextures()) {
            // Print textures of another type, or without a fabric, add nothing.
            const auto* overlay = dynamic_cast<const FabricShape2D*>(texture);
            if (overlay != nullptr && overlay->HasFabric())
                overlay->GetFabric()->CollectTextureImages(images);
        }
        collectStitches(*pattern);
        for (const Shape2D* inner : pattern->GetInternalShapes()) {
            if (inner != nullptr)
                collectStitches(*inner);
        }
    }
}

// --- seams ---

bool PatternList::UpdateLine3DLengths()
{
    bool complete = true;
    for (Pattern* pattern : *this) {
        // The call stands left of && so that it runs for every piece; the other way round, one
        // failure would stop the measuring of the rest.
        if (pattern != nullptr)
            complete = pattern->UpdateLine3DLengths() && complete;
    }
    return complete;
}

void PatternList::CollectStitchImagePaths(QStringList& paths) const
{
    const auto collect = [&paths](const Shape2D& shape) {
        for (const OuterLineStitchShape2D* stitch : shape.GetOuterLineStitches()) {
            if (stitch != nullptr)
                stitch->AddImageVariantPaths(paths);
        }
    };
    for (const Pattern* pattern : *this) {
        if (pattern == nullptr)
            continue;
        collect(*pattern);
        for (const Shape2D* inner : pattern->GetInternalShapes()) {
            if (inner != nullptr)
                collect(*inner);
        }
    }
}

// --- end seams ---

// --- pacx ---

void PatternList::LoadImportedTextures(const std::vector<AmxArrangement>& records) const
{
    for (const AmxArrangement& record : records) {
        if (record.m_Texture == nullptr || record.m_Texture->m_Path.isEmpty())
            continue;
        // The pieces must be in the list before this runs, or their records are passed over. The
        // texture is only loaded here, not assigned to a piece.
        if (FindByGid(static_cast<uint32_t>(record.m_GID)) != nullptr)
            Library::Instance().LoadTexture(record.m_Texture->m_Path, QString());
    }
}

// --- end pacx ---

// --- pick ---

Pattern* PatternList::PickShape(const vec2& point, float tolerance, Camera* camera) const
{
    for (Pattern* pattern : *this) {
        // The hit serves only as a yes or no, so a hit on an internal shape still returns the
        // piece. Where pieces overlap, the earlier one in the list wins.
        if (pattern != nullptr && pattern->Pick(point, tolerance, true, Shape2D::kPickInterior, camera) != nullptr)
            return pattern;
    }
    return nullptr;
}

// --- end pick ---

}  // namespace Tandrel
