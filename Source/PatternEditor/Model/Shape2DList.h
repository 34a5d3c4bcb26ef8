#pragma once

#include "Ingredient/ElementVector.h"
#include "Math/vec2.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class Shape2D;
struct PacxShapeRecord;

// A pattern's internal shapes and holes, or a sketch's shapes.
class Shape2DList : public ElementVector<Shape2D*> {
public:
    // Out of line: the list's base deletes shapes, which needs Shape2D whole.
    explicit Shape2DList(bool ownsElements = false);
    Shape2DList(const Shape2DList&) = delete;
    Shape2DList& operator=(const Shape2DList&) = delete;
    ~Shape2DList() override;

    // The first shape with that GID; null when none.
    Shape2D* FindByGid(uint32_t gid) const;
    // The anchor (by transform code) of the box over the world positions of
    // every outline point of every shape. An empty list gives the empty box's.
    vec2 GetAnchorPoint(int32_t code) const;

    // ---- Binary and text records, PACX exchange -----------------------------------

    // i32 count, then each shape's record.
    bool Write(FILE* file) const;
    // Appends the shapes of a list record (text before 50); with an owner,
    // each is also hung under it. A damaged shape is discarded and the read
    // stops false; shapes read before it stay.
    bool Read(FILE* file, uint32_t version, Shape2D* owner, const QString& folder, uint32_t foldIndexBase);
    // Every shape's "InternalShape" element in order.
    void WriteXml(QXmlStreamWriter& writer, std::vector<uint32_t>& gids) const;
    // New internal shapes under the owner from parsed PACX shapes. False
    // when a record did not fit (that shape is not made).
    bool CreateFromRecords(const std::vector<PacxShapeRecord>& records, Shape2D* owner);
    // Matches the list to parsed PACX shapes: shapes whose GID reappears are
    // updated in place, new GIDs give new shapes, the rest are detached and
    // dropped from the list (not deleted).
    bool UpdateFromRecords(const std::vector<PacxShapeRecord>& records, Shape2D* owner, bool& modified);

    // --- consumed shapes ---
public:
    // Takes the shapes a deletion of the selection consumes out of the list
    // (RemoveConsumedShapesFrom).
    void RemoveConsumedShapes();
    // --- end consumed shapes ---

    // --- drawing ---
public:
    // Every shape drawn in the mode with black as the caller's colour.
    void DrawAll(int32_t mode, int32_t flags);
    // --- end drawing ---
};

// --- consumed shapes ---
// Deleting the selection would consume the shape: all its points and lines
// are selected, or its selection leaves too few points. The latter test
// marks the points it would remove (see Shape2D::SelectionLeavesTooFewPoints).
bool IsConsumedBySelection(Shape2D& shape);

// Takes every unlocked consumed shape out of the list, in order: it is
// detached from its parent and erased, not deleted (the caller's undo record
// keeps it). A locked consumed shape stays, and the shapes after it are still
// tested. Works on any list of shapes (internal shapes, print textures).
template <class List>
void RemoveConsumedShapesFrom(List& list)
{
    for (size_t i = 0; i < list.size();) {
        auto* shape = list[i];
        if (shape == nullptr || shape->IsLocked() || !IsConsumedBySelection(*shape)) {
            ++i;
            continue;
        }
        shape->DetachFromParent();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
// --- end consumed shapes ---

}  // namespace Tandrel
