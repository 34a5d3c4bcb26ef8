/*
 * Saves shapes and shape lists to a FILE and loads them again, for older layouts as well. Writing
 * produces only the newest layout, while reading picks the parts by the version the caller passes
 * in: below 50 the count, headings and fold values are text, from 50 on they are binary. A shape
 * is read front to back as fold values, matrix, points, lines, memos, stitches and stroke values,
 * and this order has to match the writer. The first failure ends the reading, as nothing after a
 * damaged part can be located.
 */
#include "Common/RecordIO.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Model/Shape2DList.h"

#include <memory>

namespace Tandrel {
namespace {

bool RefuseShape(const char* what)
{
    std::fprintf(stderr, "Shape record: %s; the record is damaged.\n", what);
    return false;
}

// The document's pin id counter as the pin readers advance it.
class PinIdCounterScope {
public:
    PinIdCounterScope() : m_value(static_cast<uint32_t>(Library::Instance().GetPinIdCounter())) {}
    // Runs on an early return as well, so the counter keeps what a damaged line list had already
    // used up.
    ~PinIdCounterScope() { Library::Instance().SetPinIdCounter(static_cast<int32_t>(m_value)); }
    // A copy would write its own, possibly older, value back when it ends.
    PinIdCounterScope(const PinIdCounterScope&) = delete;
    PinIdCounterScope& operator=(const PinIdCounterScope&) = delete;
    uint32_t& Value() { return m_value; }

private:
    uint32_t m_value;
};

// The smallest binary shape record: flags, fold values, an empty index
// list, the matrix and two empty lists.
constexpr uint64_t kMinimumShapeBytes = 58;

}  // namespace

// Not const, because it renumbers the points and lines. After the first failed write the && chain
// skips the rest, so false means that the record is incomplete.
bool Shape2D::Write(FILE* file)
{
    m_Points.RenumberPoints();
    m_Lines.RenumberLines();
    bool ok = WriteBool(file, m_Hole) && WriteBool(file, m_FoldRendering) && WriteF32(file, m_FoldStrength) &&
              WriteF32(file, m_FoldAngle) && WriteU32(file, static_cast<uint32_t>(m_FoldConstraintIndices.size()));
    for (uint32_t index : m_FoldConstraintIndices)
        ok = ok && WriteU32(file, index);
    ok = ok && SaveMatrix(file) && m_Points.Write(file) && m_Lines.Write(file) && WriteMemoList(file, m_Memos) &&
         m_OuterLineStitches.Write(file);
    ok = ok && WriteF32(file, m_StrokeWidth) && WriteF32(file, m_StrokeColor.x) && WriteF32(file, m_StrokeColor.y) &&
         WriteF32(file, m_StrokeColor.z) && WriteF32(file, m_StrokeColor.w) && WriteI32(file, m_LineStyle) &&
         WriteBool(file, m_SketchPointsHidden) && WriteBool(file, m_Arrow);
    // The index is present only when the flag just written is true; ReadRecordTail tests the same
    // flag before reading it.
    if (m_Arrow)
        ok = ok && WriteU32(file, m_LinkedElementIndex);
    return ok;
}

// Expects a new shape, because the fold indices are appended to what is there.
bool Shape2D::Read(FILE* file, uint32_t version, Shape2D* owner, const QString& folder, uint32_t foldIndexBase)
{
    bool ok = true;
    if (version >= 50) {
        uint32_t count = 0;
        ok = ReadBool(file, m_Hole) && ReadBool(file, m_FoldRendering) && ReadF32(file, m_FoldStrength) &&
             ReadF32(file, m_FoldAngle) && ReadU32(file, count);
        if (!ok)
            return RefuseShape("the fold values are cut short");
        // Each index takes 4 bytes, so an absurd count is refused before the loop starts to fill
        // the vector.
        if (!IsPlausibleCount(file, count, 4))
            return RefuseShape("the fold constraint count exceeds the file");
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index = 0;
            if (!ReadU32(file, index))
                return RefuseShape("the fold constraint indices are cut short");
            // Shifts the stored index by the caller's base: a stored 3 with a base of 20 becomes
            // 23.
            m_FoldConstraintIndices.push_back(index + foldIndexBase);
        }
    } else if (!ReadFoldText(file, version, foldIndexBase)) {
        return false;
    }
    m_ModificationMode = 0;
    // The returns above happen before any point or line is read. From here on a failure must still
    // reach RefreshStores.
    ok = ReadBody(file, version, owner) && ReadRecordTail(file, version, folder);
    ResetColor();
    // Whatever was read belongs to the stores, so that a refused shape
    // frees it with itself.
    RefreshStores();
    if (ok)
        UpdateGeometry(true);
    return ok;
}

// Each version test matches a line that the text has or lacks, so skipping one wrongly shifts all
// that follows. Version 36 has the bending lines but neither the fold line nor the mode line.
bool Shape2D::ReadFoldText(FILE* file, uint32_t version, uint32_t foldIndexBase)
{
    // fscanf takes the decimal sign from the locale; the numbers in the file use a point.
    ScopedCNumericLocale cLocale;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    int flag = 0;
    // The colour is parsed only to get past its line; Read calls ResetColor later.
    if (std::fscanf(file, "Color: %f %f %f\n", &r, &g, &b) != 3 || std::fscanf(file, "IsHole: %d\n", &flag) != 1)
        return RefuseShape("the colour or hole line is damaged");
    m_Hole = flag != 0;
    if (version >= 43) {
        if (std::fscanf(file, "Folded: %d\n", &flag) != 1)
            return RefuseShape("the fold line is damaged");
        m_FoldRendering = flag != 0;
    }
    // An index takes at least 2 bytes as text, a digit and a separator, hence the 2 in the count
    // check.
    if (version >= 34) {
        int count = 0;
        if (std::fscanf(file, "Bending %f %f\n", &m_FoldStrength, &m_FoldAngle) != 2 ||
            std::fscanf(file, "BendingWingIndexCount: %d\n", &count) != 1 || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), 2))
            return RefuseShape("the bending lines are damaged");
        for (int i = 0; i < count; ++i) {
            int index = 0;
            if (std::fscanf(file, "%d ", &index) != 1)
                return RefuseShape("a bending index is damaged");
            m_FoldConstraintIndices.push_back(static_cast<uint32_t>(index) + foldIndexBase);
        }
        const int ignored = std::fscanf(file, "\n");
        (void)ignored;
    }
    // Overrides the strength just read for versions 34 to 37, and supplies one for older text that
    // has none.
    if (version <= 37)
        m_FoldStrength = 1.0f;
    // The mode is read to move past its line and then dropped; Read sets m_ModificationMode to 0.
    if (version <= 30) {
        int mode = 0;
        if (std::fscanf(file, "ModifMode: %d\n", &mode) != 1)
            return RefuseShape("the mode line is damaged");
    }
    return true;
}

bool Shape2D::ReadBody(FILE* file, uint32_t version, Shape2D* owner)
{
    if (!LoadMatrix(file, version))
        return RefuseShape("the transform is damaged");
    // Points come before lines because the line reader is given m_Points.
    if (!m_Points.Read(file, version))
        return RefuseShape("the point list is damaged");
    const int32_t ownerId = owner != nullptr ? static_cast<int32_t>(owner->GetId()) : 0;
    {
        // The inner block ends the scope before the memos are read, so the advanced counter is
        // already back in the library by then.
        PinIdCounterScope counter;
        if (!m_Lines.Read(file, version, m_Points, ownerId, counter.Value()))
            return RefuseShape("the line list is damaged");
    }
    // The cast gives null when there is no owner or when it is not a FabricShape2D.
    if (!ReadMemoList(file, version, dynamic_cast<FabricShape2D*>(owner), m_Memos))
        return false;
    return true;
}

// Parts newer than the record are skipped and their members keep the values they had. Version 85
// has stitches and stroke values but no arrow flag.
bool Shape2D::ReadRecordTail(FILE* file, uint32_t version, const QString& folder)
{
    if (version >= 76 && !m_OuterLineStitches.Read(file, version, this, folder))
        return RefuseShape("the outline stitches are damaged");
    if (version >= 83) {
        vec4 colour;
        if (!ReadF32(file, m_StrokeWidth) || !ReadF32(file, colour.x) || !ReadF32(file, colour.y) ||
            !ReadF32(file, colour.z) || !ReadF32(file, colour.w) || !ReadI32(file, m_LineStyle) ||
            !ReadBool(file, m_SketchPointsHidden))
            return RefuseShape("the stroke values are cut short");
        m_StrokeColor = colour;
    }
    if (version >= 87) {
        if (!ReadBool(file, m_Arrow))
            return RefuseShape("the arrow flag is cut short");
        if (m_Arrow && !ReadU32(file, m_LinkedElementIndex))
            return RefuseShape("the linked element index is cut short");
    }
    return true;
}

// ---- Shape lists ----------------------------------------------------------------------

bool Shape2DList::Write(FILE* file) const
{
    bool ok = WriteI32(file, static_cast<int32_t>(size()));
    for (Shape2D* shape : *this)
        ok = ok && shape->Write(file);
    return ok;
}

// Shapes read before a failure stay in the list, so a false result can come with a partly filled
// list.
bool Shape2DList::Read(FILE* file, uint32_t version, Shape2D* owner, const QString& folder, uint32_t foldIndexBase)
{
    int64_t count = 0;
    if (version >= 50) {
        int32_t stored = 0;
        // The sign is tested before the cast, which would turn -1 into a huge count. A count of
        // 100 stands for at least 5800 bytes.
        if (!ReadI32(file, stored) || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), kMinimumShapeBytes))
            return RefuseShape("the shape count exceeds the file");
        count = stored;
    } else {
        ScopedCNumericLocale cLocale;
        int stored = 0;
        if (std::fscanf(file, "ShapeCount: %d\n", &stored) != 1 || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), 16))
            return RefuseShape("the shape count is damaged");
        count = stored;
    }
    for (int64_t i = 0; i < count; ++i) {
        if (version < 50) {
            ScopedCNumericLocale cLocale;
            int number = 0;
            // The number in the heading is not used; the order in the file decides the place in
            // the list.
            if (std::fscanf(file, "Shape[%d]\n", &number) != 1)
                return RefuseShape("a shape heading is damaged");
        }
        auto shape = std::make_unique<Shape2D>();
        if (!shape->Read(file, version, owner, folder, foldIndexBase))
            return false;
        // Until this point the unique_ptr frees a refused shape.
        Shape2D* added = shape.release();
        push_back(added);
        if (owner != nullptr)
            owner->AddChild(added);
    }
    return true;
}

}  // namespace Tandrel
