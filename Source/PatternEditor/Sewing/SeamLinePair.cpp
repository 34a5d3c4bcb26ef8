/*
 * Keeps two outline spans joined as one seam, judges whether they can be sewn, and carries the
 * seam's fold values, stitch pairs, drawn strip and stream record. Read resets the object, parses
 * a binary or text layout by stream version, checks the mesh point indices, shifts the hinge index
 * and then rebuilds the stitches and strip arrays. Fold setters keep the value here and pass it to
 * the cloth's hinges once the seam is sewn. Stitch pairs sit in two lists: a working list that
 * edits change, and an owned list that keeps the objects alive. The strip is built from the mesh
 * point indices of one side, so those must be filled first.
 */
#include "PatternEditor/Sewing/SeamLinePair.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer.h"
#include "Math/Angles.h"
#include "PatternEditor/Files/GarmentStreamVersions.h"
#include "PatternEditor/Sewing/DetailedSeamLine.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Tandrel {
namespace {

// Sides whose lengths differ more than this cannot be sewn one to one.
constexpr float kMaxLengthRatio = 30.0f;

// Layout changes of the seam record, by garment stream version.
constexpr uint32_t kFirstStoredSolverIndices = 69;
constexpr uint32_t kFirstActive = 75;
constexpr uint32_t kFirstStitchPairs = 84;
constexpr uint32_t kFirstDetailedStrip = 218;
constexpr uint32_t kLastLegacyRecords = 222;
// Below this version ReadBinary still scans the legacy records as text, although the rest of the
// record is binary.
constexpr uint32_t kFirstBinaryLegacyRecords = 52;
constexpr uint32_t kFirstTextSewing = 31;
constexpr uint32_t kFirstTextFold = 33;
constexpr uint32_t kFirstTextFoldStrength = 38;
constexpr uint32_t kFirstTextLegacySixth = 24;
constexpr uint32_t kFirstTextDistances = 32;
constexpr uint32_t kLastTextDistances = 41;

// Returns false so that a reader can report the damage and fail in one statement.
bool RefuseSeam(const char* what)
{
    std::fprintf(stderr, "Seam record: %s; the record is damaged.\n", what);
    return false;
}

// The versions whose record carries one more stitch pair before the list.
bool HasSingleStitchPair(uint32_t version)
{
    // Both ranges lie at or above kFirstStitchPairs, so such a record holds the single pair and
    // the list after it.
    return (version >= 84 && version <= 91) || (version >= 201 && version <= 203);
}

// The remaining length is tested first because fseek may succeed past the end of a file, and a cut
// record would then go unnoticed until a later read.
bool SkipBytes(FILE* file, uint64_t count)
{
    return BytesLeft(file) >= count && std::fseek(file, static_cast<long>(count), SEEK_CUR) == 0;
}

Pattern* OwningPatternOf(const SeamLine& side)
{
    return side.m_pShape != nullptr ? FindOwningPattern(side.m_pShape) : nullptr;
}

}  // namespace

SeamLinePair::SeamLinePair() { ResetMembers(); }

SeamLinePair::SeamLinePair(const SeamLine& sideA, const SeamLine& sideB) : SeamLinePair()
{
    m_SideA = sideA;
    m_SideB = sideB;
}

// A side whose place has no counterpart in the new patterns comes back reset; the pair is still
// formed with its fold values and stitch pairs.
SeamLinePair::SeamLinePair(const PatternList& oldPatterns, const SeamLinePair& source, const PatternList& newPatterns)
    : SeamLinePair()
{
    m_SideA.CopyRemapped(oldPatterns, source.m_SideA, newPatterns);
    m_SideB.CopyRemapped(oldPatterns, source.m_SideB, newPatterns);
    m_FoldAngle = source.m_FoldAngle;
    m_FoldStrength = source.m_FoldStrength;
    m_Active = source.m_Active;
    m_SeamLineShown = source.m_SeamLineShown;
    CopyStitchPairs(source);
}

// Here the active and shown flags are not taken from the source: they keep the true that
// ResetMembers gave them.
SeamLinePair::SeamLinePair(const Shape2DList& oldShapes, const SeamLinePair& source, const void* /*ignored*/,
                           const Shape2DList& newShapes)
    : SeamLinePair()
{
    m_SideA.CopyRemappedByShape(oldShapes, source.m_SideA, newShapes);
    m_SideB.CopyRemappedByShape(oldShapes, source.m_SideB, newShapes);
    m_FoldAngle = source.m_FoldAngle;
    m_FoldStrength = source.m_FoldStrength;
    CopyStitchPairs(source);
}

SeamLinePair::~SeamLinePair() { Release(); }

// Makes new pairs bound to this seam, skipping null entries, then hands them to the owned list.
// The two seams share no pair object, so either can be destroyed first.
void SeamLinePair::CopyStitchPairs(const SeamLinePair& source)
{
    for (const SeamLineStitchShape2DPair* pair : source.m_StitchPairs) {
        if (pair != nullptr)
            m_StitchPairs.push_back(new SeamLineStitchShape2DPair(this, *pair, false));
    }
    // Both lists now hold the same pointers, but only this one is told to own them; making the
    // working list own them too would free each pair twice.
    m_OwnedStitchPairs.assign(m_StitchPairs.begin(), m_StitchPairs.end());
    m_OwnedStitchPairs.SetOwnsElements(true);
}

// Gives the seam a fresh GID on top of the reset. Read starts with this, so a stream too old to
// store a GID still leaves the seam with one.
void SeamLinePair::SetDefaultName()
{
    ResetMembers();
    m_GID = static_cast<int32_t>(Element::TakeNextId());
}

void SeamLinePair::ResetMembers()
{
    SetType(kElementTypeSeamLinePair);
    SetName(QStringLiteral("SeamLinePair_%1").arg(GetId()));
    // -1 means the seam has no hinges; Read and WriteHinges both test the sign.
    m_FirstHinge = -1;
    m_FoldAngle = 0.0f;
    m_FoldStrength = 1.0f;
    m_HingeCount = 0;
    m_StripVertices.clear();
    m_StripTextureCoordinates.clear();
    m_StripIndices.clear();
    m_SeamLineShown = true;
    m_Active = true;
    m_StoredSolverIndices.clear();
    m_SideA.Reset();
    m_SideB.Reset();
    m_SeamShown = false;
    m_Disabled = false;
    m_Sewn = false;
    m_Hit = false;
    m_DetailedStripShown = false;
}

// Pointers leave the working list before the owned list is cleared, so the working list never
// names a pair that is gone. Entries in the working list that are not owned stay there.
void SeamLinePair::Release()
{
    m_StripVertices.clear();
    m_StripTextureCoordinates.clear();
    m_StripIndices.clear();
    // The working list only borrows what the owned list holds.
    for (SeamLineStitchShape2DPair* pair : m_OwnedStitchPairs)
        std::erase(m_StitchPairs, pair);
    m_OwnedStitchPairs.Clear(true);
    m_StoredSolverIndices.clear();
    m_Sewn = false;
}

// Goes by the sides' selection states, where any nonzero value counts, so one selected side is
// enough.
bool SeamLinePair::IsSelected() const { return m_SideA.m_SelectionState != 0 || m_SideB.m_SelectionState != 0; }

void SeamLinePair::Select()
{
    Element::Select();
    m_SideA.m_SelectionState = 3;
    m_SideB.m_SelectionState = 3;
}

// Also clears the selection of the stitch pairs, which Select leaves untouched.
void SeamLinePair::Unselect()
{
    Element::Unselect();
    m_SideA.m_SelectionState = 0;
    m_SideB.m_SelectionState = 0;
    m_StitchPairs.UnselectAll();
}

// ---- Validity and relations -----------------------------------------------------------

bool SeamLinePair::IsValid(bool useStored, bool checkLengths) const
{
    if (m_Disabled)
        return false;
    // The length test comes last, so lengths are computed only for two valid sides that do not
    // overlap.
    return m_SideA.IsValid(useStored) && m_SideB.IsValid(useStored) && !m_SideA.Overlaps(&m_SideB, useStored) &&
           HasCompatibleLengths(checkLengths);
}

bool SeamLinePair::HasCompatibleLengths(bool check) const
{
    if (!check)
        return true;
    const float a = m_SideA.GetLength(false);
    const float b = m_SideB.GetLength(false);
    // The longer side over the shorter, so the order of the sides does not matter: 60 against 2
    // gives 30 and still passes, 62 against 2 gives 31 and fails.
    const float ratio = a > b ? a / b : b / a;
    // Written as a negation because two zero lengths give 0/0, a NaN that compares false, and so
    // count as compatible. One zero length gives infinity and is refused.
    return !(ratio > kMaxLengthRatio);
}

bool SeamLinePair::ConnectsSewableShapes() const
{
    const Shape2D* a = m_SideA.m_pShape;
    const Shape2D* b = m_SideB.m_pShape;
    if (a == nullptr || b == nullptr)
        return false;
    // Two pattern outlines can be joined, and so can two inner shapes that are holes; a pattern
    // with a hole cannot.
    if (a->GetType() == kElementTypePattern && b->GetType() == kElementTypePattern)
        return true;
    return a->GetType() == kElementTypeShape2D && b->GetType() == kElementTypeShape2D && a->IsHole() && b->IsHole();
}

bool SeamLinePair::IsCoveredBySpan(const ParametricLine* span) const
{
    return m_SideA.LiesWithin(span) && m_SideB.LiesWithin(span);
}

bool SeamLinePair::HasSideOnPattern(const Element* element) const
{
    const Pattern* a = OwningPatternOf(m_SideA);
    const Pattern* b = OwningPatternOf(m_SideB);
    // A side off any pattern yields null, so without the null test a null element would match it.
    return element != nullptr && (static_cast<const Element*>(a) == element || static_cast<const Element*>(b) == element);
}

bool SeamLinePair::ConnectsToPatternOf(Element* element) const
{
    const Pattern* a = OwningPatternOf(m_SideA);
    const Pattern* b = OwningPatternOf(m_SideB);
    const Pattern* x = element != nullptr ? FindOwningPattern(element) : nullptr;
    // Both sides must lie on a pattern, even though the element needs to match only one of them.
    return a != nullptr && b != nullptr && x != nullptr && (x == a || x == b);
}

bool SeamLinePair::ConnectsPatternsIn(const std::vector<Pattern*>& patterns) const
{
    if (patterns.empty())
        return false;
    const auto contains = [&patterns](const Pattern* p) {
        return std::find(patterns.begin(), patterns.end(), p) != patterns.end();
    };
    return contains(m_SideA.GetPattern()) && contains(m_SideB.GetPattern());
}

// ---- Fold values ------------------------------------------------------------------------

namespace {

// Selects which of the two hinge fields WriteHinges sets, so the checks and the loop exist once.
enum class HingeValue { Angle, Strength };

// Writes the value into the seam's hinges of the controller's cloth, when
// the cloth exists, the seam joins sewable shapes and has hinges. Hinges
// past the cloth's array (stale indices) are skipped.
void WriteHinges(GarmentCloth* controller, const SeamLinePair& seam, HingeValue what, float value)
{
    if (controller == nullptr || !controller->IsClothBuilt() || !seam.ConnectsSewableShapes() || seam.m_FirstHinge < 0)
        return;
    const std::span<BendingWing> hinges = controller->GetFoldConstraints();
    int32_t skipped = 0;
    for (int32_t i = 0; i < seam.m_HingeCount; ++i) {
        // Added in 64 bits so that a large first index cannot overflow. With first hinge 10, count
        // 4 and 12 hinges in the cloth, 10 and 11 are written while 12 and 13 are counted as
        // skipped.
        const int64_t index = int64_t(seam.m_FirstHinge) + i;
        if (index >= static_cast<int64_t>(hinges.size())) {
            ++skipped;
            continue;
        }
        BendingWing& hinge = hinges[static_cast<size_t>(index)];
        if (what == HingeValue::Angle)
            hinge.m_FoldTarget = value;
        else
            hinge.m_FoldStrength = value;
    }
    if (skipped != 0)
        std::fprintf(stderr, "Seam fold: %d hinges of %s lie past the cloth's hinges and were skipped.\n", skipped,
                     qPrintable(seam.GetName()));
}

}  // namespace

// The value is kept even when the seam is not sewn or not active; only the write to the cloth
// depends on those flags.
void SeamLinePair::SetFoldAngle(float value)
{
    m_FoldAngle = value;
    if (m_Sewn && m_Active)
        WriteHinges(Library::Instance().GetGarmentCloth(), *this, HingeValue::Angle, value);
}

void SeamLinePair::SetFoldAngleDegrees(int32_t degrees)
{
    // Stores the sine of half the deviation from flat: 180 degrees gives 0, 360 gives sin(90°) =
    // 1, 0 gives -1, and 270 gives sin(45°), about 0.707.
    SetFoldAngle(std::sin((static_cast<float>(degrees) - 180.0f) / 360.0f * kPi));
}

int32_t SeamLinePair::GetFoldAngleDegrees() const
{
    // asin is undefined outside -1 to 1, and a value from a stream or from SetFoldAngle may lie
    // there.
    const float clamped = std::clamp(m_FoldAngle, -1.0f, 1.0f);
    // Inverts SetFoldAngleDegrees: 0.707 has an arc sine of pi/4, which becomes -90 and so 270
    // degrees. Rounding, not truncation, brings whole degrees back unchanged.
    return 180 - static_cast<int32_t>(std::lround(std::asin(clamped) / -kPi * 360.0f));
}

void SeamLinePair::SetFoldStrength(float value)
{
    m_FoldStrength = value;
    ApplyFoldStrength(Library::Instance().GetGarmentCloth());
}

// Levels are fifths of the strength: level 3 is stored as 0.6 and level 5 as 1, the default.
void SeamLinePair::SetFoldStrengthLevel(int32_t level)
{
    m_FoldStrength = static_cast<float>(level) / 5.0f;
    ApplyFoldStrength(Library::Instance().GetGarmentCloth());
}

// Truncates, so a strength that is not a whole number of fifths reports the level below: 0.5 gives
// 2.
int32_t SeamLinePair::GetFoldStrengthLevel() const { return static_cast<int32_t>(m_FoldStrength * 5.0f); }

// Room for two positions per mesh point of side A, with indices that simply count up: 3 points
// give 6 zeroed positions and the indices 0 to 5.
void SeamLinePair::ResizeWorkArrays()
{
    const size_t n = m_SideA.m_MeshPointIndices.size();
    m_WorkPositions.assign(2 * n, vec3());
    m_WorkIndices.resize(2 * n);
    for (size_t i = 0; i < m_WorkIndices.size(); ++i)
        m_WorkIndices[i] = static_cast<uint32_t>(i);
}

void SeamLinePair::ApplyFoldStrength(GarmentCloth* controller)
{
    if (controller != nullptr && m_Sewn)
        WriteHinges(controller, *this, HingeValue::Strength, m_FoldStrength);
}

// ---- Stitch pairs -----------------------------------------------------------------------

void SeamLinePair::RebuildStitches()
{
    for (SeamLineStitchShape2DPair* pair : m_StitchPairs) {
        if (pair == nullptr)
            continue;
        // The strips stay until the pair's rebuild can cut new ones: a
        // read pair would otherwise lose the strips its record carried.
        pair->SetSpan(this, pair->GetRangeStart(), pair->GetRangeEnd(), true);
        pair->Rebuild();
    }
}

// Tries the two sides of the pair in order and keeps the first hit, so side 0 wins where both lie
// within the tolerance.
bool SeamLinePair::PickStitch(const vec2& point, float tolerance, const SeamLineStitchShape2DPair* pair)
{
    // The last result is cleared before the pair is looked up, so a failed pick leaves no shape
    // from an earlier one.
    m_PickedStitchHit = 0;
    m_pPickedStitchShape = nullptr;
    m_pPickedStitchOutline = nullptr;
    const auto found = std::find(m_StitchPairs.begin(), m_StitchPairs.end(), pair);
    if (pair == nullptr || found == m_StitchPairs.end())
        return false;
    for (size_t index = 0; index < 2; ++index) {
        SeamStitchSide& side = (*found)->GetSide(index);
        float parameter = 0.0f;
        Line* line = nullptr;
        const int32_t hit = side.PickPart(point, tolerance, parameter, line);
        if (hit != 0) {
            m_PickedStitchHit = hit;
            m_pPickedStitchShape = &side;
            m_pPickedStitchOutline = side.GetShape();
            return true;
        }
    }
    return false;
}

// Takes the selected pairs out of the working list only. Both output lists grow by one entry
// together, so a seam and the copy of its earlier list share an index; a seam with nothing
// selected adds neither.
void SeamLinePair::RemoveSelectedStitchPairs(std::vector<SeamLinePair*>& seams,
                                             std::vector<SeamLineStitchShape2DPairList>& listCopies)
{
    const auto selected = [](const SeamLineStitchShape2DPair* pair) {
        // The qualified call asks the element's own flag and bypasses an override in the pair's
        // class.
        return pair != nullptr && pair->Element::IsSelected();
    };
    if (std::none_of(m_StitchPairs.begin(), m_StitchPairs.end(), selected))
        return;
    seams.push_back(this);
    listCopies.emplace_back();
    listCopies.back().assign(m_StitchPairs.begin(), m_StitchPairs.end());
    // The owned list is left alone, so the owned pairs removed here stay alive and the pointers in
    // the copied list remain usable while this seam holds them.
    std::erase_if(m_StitchPairs, selected);
}

// ---- Seam strip -------------------------------------------------------------------------

void SeamLinePair::AllocateSeamStrip()
{
    // Sized for the longer side, so the arrays fit whichever side StripSide picks. A point takes
    // two vertices of 3 floats, two texture coordinates of 2 and two indices: 10 points need 60,
    // 40 and 20 entries.
    const size_t points = std::max(m_SideA.m_MeshPointIndices.size(), m_SideB.m_MeshPointIndices.size());
    m_StripVertices.assign(points * 6, 0.0f);
    m_StripTextureCoordinates.assign(points * 4, 0.0f);
    m_StripIndices.resize(points * 2);
    for (size_t i = 0; i < m_StripIndices.size(); ++i)
        m_StripIndices[i] = static_cast<uint32_t>(i);
}

namespace {

vec3 NormalizedOrX(const vec3& v)
{
    // Below 1e-5 a division would blow up or give NaN, so coincident points fall back to the X
    // axis.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < 1e-5f ? vec3(1.0f, 0.0f, 0.0f) : vec3(v.x / length, v.y / length, v.z / length);
}

vec3 CrossOf(const vec3& a, const vec3& b)
{
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The side the strip follows: A, unless only B lies on a pattern outline.
const SeamLine& StripSide(const SeamLinePair& seam)
{
    const auto onPattern = [](const SeamLine& side) {
        return side.m_pShape != nullptr && side.m_pShape->GetType() == kElementTypePattern;
    };
    return !onPattern(seam.m_SideA) && onPattern(seam.m_SideB) ? seam.m_SideB : seam.m_SideA;
}

}  // namespace

// May be smaller than what the strip arrays have room for, since those follow the longer side.
size_t SeamLinePair::GetSeamStripPointCount() const { return StripSide(*this).m_MeshPointIndices.size(); }

void SeamLinePair::UpdateSeamStrip()
{
    if (m_SideA.m_MeshPointIndices.empty() || m_SideB.m_MeshPointIndices.empty())
        return;
    const Pattern* a = m_SideA.GetPattern();
    const Pattern* b = m_SideB.GetPattern();
    // Skips the work when neither pattern has changed. With a side off any pattern this shortcut
    // does not apply.
    if (a != nullptr && b != nullptr && !a->IsRenderUpdateMarked() && !b->IsRenderUpdateMarked())
        return;
    Pattern* pattern = StripSide(*this).GetPattern();
    if (pattern == nullptr)
        return;
    // The cloth as it is drawn: in the thick display the render shape lies
    // half the cloth's thickness above the piece's own points.
    const MatShape* renderShape = pattern->GetRenderShape();
    const Shape* drawn = renderShape != nullptr ? renderShape->GetShape() : nullptr;
    if (drawn != nullptr && drawn->GetPositionData() != nullptr && drawn->GetNormalData() != nullptr) {
        BuildSeamStrip(drawn->GetPositions(), drawn->GetNormals());
        return;
    }
    std::vector<vec3> normals;
    pattern->ComputeVertexNormals(normals);
    BuildSeamStrip(pattern->GetPositions3D(), normals);
}

// Lays a ribbon along the side's mesh points: at each one it goes half a normal off the cloth and
// sets a vertex to either side. Along x with the normal in z, the cross direction is (0, -1, 0),
// so the two vertices lie 2 units apart at height 0.5.
void SeamLinePair::BuildSeamStrip(std::span<const vec3> positions, std::span<const vec3> normals)
{
    const std::vector<int32_t>& indices = StripSide(*this).m_MeshPointIndices;
    const size_t m = indices.size();
    if (m < 2)
        return;
    // The whole list is checked before anything is written, so a bad index leaves the previous
    // strip as it was.
    for (int32_t index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= positions.size() || static_cast<size_t>(index) >= normals.size())
            return;
    }
    if (m_StripVertices.size() < m * 6 || m_StripTextureCoordinates.size() < m * 4)
        AllocateSeamStrip();
    // Must be taken after the possible AllocateSeamStrip above, which may move the buffer.
    float* out = m_StripVertices.data();
    const auto put = [&out](const vec3& v) {
        *out++ = v.x;
        *out++ = v.y;
        *out++ = v.z;
    };
    vec3 previous;
    for (size_t k = 0; k + 1 < m; ++k) {
        const vec3& p = positions[static_cast<size_t>(indices[k])];
        const vec3& q = positions[static_cast<size_t>(indices[k + 1])];
        const vec3& n = normals[static_cast<size_t>(indices[k])];
        const vec3 e = NormalizedOrX(vec3(q.x - p.x, q.y - p.y, q.z - p.z));
        const vec3 s = CrossOf(e, n);
        // At inner points the directions of the two adjoining pieces are summed and normalized,
        // which keeps the ribbon joined at a bend. If they cancel out, NormalizedOrX supplies the
        // X axis.
        const vec3 o = k == 0 ? s : NormalizedOrX(vec3(s.x + previous.x, s.y + previous.y, s.z + previous.z));
        const vec3 lifted(p.x + 0.5f * n.x, p.y + 0.5f * n.y, p.z + 0.5f * n.z);
        put(vec3(lifted.x + o.x, lifted.y + o.y, lifted.z + o.z));
        put(vec3(lifted.x - o.x, lifted.y - o.y, lifted.z - o.z));
        // The last piece also places the end point, which has no following piece and so uses this
        // piece's direction alone. For 3 points the two rounds write 2 and 4 vertices, which fills
        // the 18 floats exactly.
        if (k + 2 == m) {
            const vec3& nq = normals[static_cast<size_t>(indices[k + 1])];
            const vec3 end(q.x + 0.5f * nq.x, q.y + 0.5f * nq.y, q.z + 0.5f * nq.z);
            put(vec3(end.x + s.x, end.y + s.y, end.z + s.z));
            put(vec3(end.x - s.x, end.y - s.y, end.z - s.z));
        }
        // Keeps the piece's own direction rather than the averaged one, so a bend affects only the
        // point where it occurs.
        previous = s;
    }
    for (size_t k = 0; k < m; ++k) {
        m_StripTextureCoordinates[4 * k] = 0.0f;
        m_StripTextureCoordinates[4 * k + 1] = 0.0f;
        m_StripTextureCoordinates[4 * k + 2] = 1.0f;
        m_StripTextureCoordinates[4 * k + 3] = 1.0f;
    }
}

// ---- Records ----------------------------------------------------------------------------

bool SeamLinePair::Write(FILE* file) const
{
    // Stores 0 or -1 in the first hinge's place, not the index itself: Read adds its hinge offset
    // to 0 and takes -1 as not sewn. The order of fields must match what ReadBinary expects for
    // versions above kLastLegacyRecords.
    bool ok = m_SideA.Write(file) && m_SideB.Write(file) && WriteI32(file, m_GID) &&
              WriteI32(file, m_Sewn ? 0 : -1) && WriteF32(file, m_FoldStrength) && WriteF32(file, m_FoldAngle) &&
              WriteI32(file, static_cast<int32_t>(m_StoredSolverIndices.size()));
    for (int32_t index : m_StoredSolverIndices)
        ok = ok && WriteI32(file, index);
    return ok && WriteBool(file, m_Active) && WriteBool(file, m_DetailedStripShown) && m_StitchPairs.Write(file);
}

bool SeamLinePair::Read(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset,
                        int32_t hingeOffset, const QString& filePath)
{
    // Everything a layout may omit gets its default here, so the readers assign only what their
    // version carries.
    SetDefaultName();
    QString folder;
    GetFolderOfFile(filePath, folder);
    const bool ok = version >= kFirstBinaryRecordsVersion
                        ? ReadBinary(file, version, container, shapeIndexOffset, folder)
                        : ReadText(file, version, container, shapeIndexOffset);
    if (!ok)
        return false;
    // Done before the stitches are rebuilt, so a record with a bad index is refused before that
    // step.
    if (!CheckMeshPointIndices())
        return RefuseSeam("a mesh point index names no vertex of its pattern");
    // Moves the index from the record's numbering to that of the whole cloth: a stored 0 with an
    // offset of 120 becomes 120, while -1 stays unsewn.
    if (m_FirstHinge >= 0)
        m_FirstHinge += hingeOffset;
    RebuildStitches();
    m_Sewn = m_FirstHinge >= 0;
    // Other seams keep the stored indices, so a later Write puts them out again.
    if (ConnectsSewableShapes() && m_Sewn && m_Active)
        m_StoredSolverIndices.clear();
    AllocateSeamStrip();
    return true;
}

bool SeamLinePair::ReadBinary(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset,
                              const QString& folder)
{
    if (!m_SideA.Read(file, version, container, shapeIndexOffset) ||
        !m_SideB.Read(file, version, container, shapeIndexOffset))
        return RefuseSeam("a side is damaged");
    if (version >= kFirstGidVersion && !ReadI32(file, m_GID))
        return RefuseSeam("the GID is cut short");
    int32_t legacyCount = 0;
    if (version <= kLastLegacyRecords) {
        // A legacy record is at least 12 text bytes, or 24 binary ones.
        const uint64_t legacyBytes = version >= kFirstBinaryLegacyRecords ? 24 : 12;
        // The count is weighed against the bytes left, so a damaged number fails at once instead
        // of driving a long loop.
        if (!ReadI32(file, legacyCount) || legacyCount < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(legacyCount), legacyBytes))
            return RefuseSeam("the legacy count exceeds the stream");
    }
    if (!ReadI32(file, m_FirstHinge) || !ReadF32(file, m_FoldStrength) || !ReadF32(file, m_FoldAngle))
        return RefuseSeam("the fold values are cut short");
    // The values are read past and dropped; this only brings the stream to the fields that follow.
    for (int32_t i = 0; i < legacyCount; ++i) {
        if (version >= kFirstBinaryLegacyRecords) {
            if (!SkipBytes(file, 24))
                return RefuseSeam("the legacy records are cut short");
            continue;
        }
        const ScopedCNumericLocale cLocale;
        int values[4] = {};
        float reals[2] = {};
        if (std::fscanf(file, "%d %d %d %d %f ", &values[0], &values[1], &values[2], &values[3], &reals[0]) != 5 ||
            std::fscanf(file, "%f ", &reals[1]) != 1)
            return RefuseSeam("a legacy record is damaged");
    }
    if (version >= kFirstStoredSolverIndices) {
        int32_t count = 0;
        // Checked before the vector below is sized, so a damaged count cannot ask for a huge
        // allocation.
        if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), 4))
            return RefuseSeam("the stored solver index count exceeds the stream");
        std::vector<int32_t> indices(static_cast<size_t>(count));
        for (int32_t& index : indices) {
            if (!ReadI32(file, index))
                return RefuseSeam("the stored solver indices are cut short");
        }
        m_StoredSolverIndices.insert(m_StoredSolverIndices.end(), indices.begin(), indices.end());
    }
    if (version >= kFirstActive && !ReadBool(file, m_Active))
        return RefuseSeam("the active flag is cut short");
    if (version >= kFirstDetailedStrip && !ReadBool(file, m_DetailedStripShown))
        return RefuseSeam("the detailed strip flag is cut short");
    if (HasSingleStitchPair(version)) {
        // Read only to move past it; the pair is destroyed at the end of the block.
        SeamLineStitchShape2DPair discarded;
        if (!discarded.Read(file, version, this, folder))
            return RefuseSeam("the old single stitch pair is damaged");
    }
    if (version >= kFirstStitchPairs) {
        if (!m_StitchPairs.Read(file, version, this, folder))
            return RefuseSeam("the stitch pairs are damaged");
        // As in CopyStitchPairs, the working list borrows and this one owns.
        m_OwnedStitchPairs.assign(m_StitchPairs.begin(), m_StitchPairs.end());
        m_OwnedStitchPairs.SetOwnsElements(true);
    }
    return true;
}

bool SeamLinePair::ReadText(FILE* file, uint32_t version, Transformer* container, uint32_t shapeIndexOffset)
{
    int pairing = 1;
    {
        const ScopedCNumericLocale cLocale;
        if (std::fscanf(file, "%d ", &pairing) != 1)
            return RefuseSeam("the pairing flag is damaged");
    }
    if (!m_SideA.Read(file, version, container, shapeIndexOffset) ||
        !m_SideB.Read(file, version, container, shapeIndexOffset))
        return RefuseSeam("a side is damaged");
    // Decimal points must be read as such whatever the user's locale, or a number like 0.5 would
    // stop at the point.
    const ScopedCNumericLocale cLocale;
    SkipLineEnd(file);
    int ignored = 0;
    int legacyCount = 0;
    // 10 bytes is the least a record takes before kFirstTextLegacySixth: five values of one digit,
    // each with a separator.
    if (std::fscanf(file, "%d %d ", &ignored, &legacyCount) != 2 || legacyCount < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(legacyCount), 10))
        return RefuseSeam("the legacy count is damaged");
    if (version >= kFirstTextSewing && std::fscanf(file, "%d ", &ignored) != 1)
        return RefuseSeam("the sewing value is damaged");
    // Older text streams leave the first hinge at -1, and Read then marks the seam as not sewn.
    if (version >= kFirstTextFold &&
        std::fscanf(file, "%d %f %f ", &m_FirstHinge, &m_FoldStrength, &m_FoldAngle) != 3)
        return RefuseSeam("the fold values are damaged");
    for (int i = 0; i < legacyCount; ++i) {
        int values[4] = {};
        float reals[2] = {};
        if (std::fscanf(file, "%d %d %d %d %f ", &values[0], &values[1], &values[2], &values[3], &reals[0]) != 5 ||
            (version >= kFirstTextLegacySixth && std::fscanf(file, "%f ", &reals[1]) != 1))
            return RefuseSeam("a legacy record is damaged");
    }
    if (version >= kFirstTextDistances && version <= kLastTextDistances) {
        int count = -1;
        if (std::fscanf(file, " DistanceCount: %d", &count) != 1 || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), 2))
            return RefuseSeam("the distance count is damaged");
        for (int i = 0; i < count; ++i) {
            float distance = 0.0f;
            if (std::fscanf(file, "%f ", &distance) != 1)
                return RefuseSeam("a distance is damaged");
        }
    }
    // Streams of versions 33 to 37 do carry a strength, but it is replaced by the default.
    if (version < kFirstTextFoldStrength)
        m_FoldStrength = 1.0f;
    // Pairing flag 0: side B ran the other way.
    if (pairing == 0) {
        // Ends, parameters and direction change together, so side B covers the same stretch run
        // the other way: 0.2 to 0.7 along becomes 0.7 to 0.2 against.
        std::swap(m_SideB.m_pStartLine, m_SideB.m_pEndLine);
        std::swap(m_SideB.m_StartT, m_SideB.m_EndT);
        m_SideB.m_Direction = !m_SideB.m_Direction;
    }
    return true;
}

bool SeamLinePair::CheckMeshPointIndices() const
{
    for (const SeamLine* side : {&m_SideA, &m_SideB}) {
        const Pattern* pattern = OwningPatternOf(*side);
        // A side off any pattern has no vertices to name, so a single index there fails the check,
        // while an empty list passes.
        const int64_t vertices = pattern != nullptr ? int64_t(pattern->GetMeshVertexCount()) : 0;
        for (int32_t index : side->m_MeshPointIndices) {
            if (index < 0 || index >= vertices)
                return false;
        }
    }
    return true;
}

// The turn from a to b in degrees, measured from the x axis towards the y axis, so the order of
// arguments matters: from (1, 0) to (0, 1) is 90, the reverse is -90 and becomes 270.
float ComputeAngleBetween(vec2 a, vec2 b)
{
    a.Normalize();
    b.Normalize();
    const float angleA = std::atan2(a.y, a.x) * 180.0f / kPi;
    const float angleB = std::atan2(b.y, b.x) * 180.0f / kPi;
    float difference = angleB - angleA;
    if (difference < 0.0f)
        difference += 360.0f;
    return difference;
}

}  // namespace Tandrel

// ---- Detailed strips ----------------------------------------------------------------------

namespace Tandrel {

// Drops the bands of both sides and lays one new band on each side that has a shape; a side
// without one ends up with none. The flag tells the band which side it belongs to.
void SeamLinePair::ReplaceDetailedSeamLines()
{
    const auto replace = [](SeamLine& side, bool sideA) {
        side.m_DetailedLines.Clear();
        if (side.m_pShape != nullptr)
            side.m_DetailedLines.Append(std::make_unique<DetailedSeamLine>(side, sideA));
    };
    replace(m_SideA, true);
    replace(m_SideB, false);
}

}  // namespace Tandrel
