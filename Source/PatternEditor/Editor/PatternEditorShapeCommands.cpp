// Shape commands of the pattern window outside the mouse tools: holes and
// internal shapes, the outlines the creation dialogs preview, and memos.
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/ElementType.h"
#include "PatternEditor/Model/Memo.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/Undo/UnReConvertToHole.h"

#include <set>
#include <utility>
#include <vector>

namespace Tandrel {

// Switches selected closed internal shapes between holes and plain shapes, fills the point list
// for the outline previews, and attaches memos to shapes. The conversion applies to all qualifying
// shapes or to none: it flips them together, validates each affected pattern, and flips them all
// back when one refuses. The preview setters replace m_DrawnPoints outright and touch no pattern.
void PatternEditor::ConvertInternalShapes(bool toHole)
{
    std::vector<Shape2D*> shapes;
    for (Pattern* pattern : m_Patterns) {
        if (pattern == nullptr)
            continue;
        for (Shape2D* shape : pattern->GetInternalShapes()) {
            if (shape != nullptr && shape->GetType() == kElementTypeShape2D && shape->IsEntirelySelected(false) &&
                shape->GetLines().IsClosed() && shape->IsHole() != toHole)
                shapes.push_back(shape);
        }
    }
    if (shapes.empty())
        return;

    // A set, so a pattern holding several converted shapes is validated once.
    std::set<Pattern*> owners;
    for (Shape2D* shape : shapes) {
        shape->SetHole(toHole);
        shape->UpdateGeometry(true);
        if (Pattern* owner = FindOwningPattern(shape))
            owners.insert(owner);
    }
    for (Pattern* owner : owners) {
        if (owner->Validate(true))
            continue;
        // One refusal reverts every shape, including those in patterns that passed, and no undo
        // step is pushed.
        for (Shape2D* shape : shapes) {
            shape->SetHole(!toHole);
            shape->UpdateGeometry(true);
        }
        return;
    }
    for (Shape2D* shape : shapes)
        shape->ResetColor();
    // The list is moved into the undo step, so nothing may read shapes after this line.
    PushUndo(new UnReConvertToHole(this, std::move(shapes)));
}

void PatternEditor::SetRectanglePreview(const vec2& centre, float width, float height)
{
    const float w = width / 2.0f;
    const float h = height / 2.0f;
    // Centre (0, 0) with width 10 and height 4 gives (-5, -2), (5, -2), (5, 2), (-5, 2).
    m_DrawnPoints = {vec2(centre.x - w, centre.y - h), vec2(centre.x + w, centre.y - h),
                     vec2(centre.x + w, centre.y + h), vec2(centre.x - w, centre.y + h)};
}

void PatternEditor::SetDartPreview(const vec2& centre, float halfWidth, float halfHeight)
{
    m_DrawnPoints = {vec2(centre.x, centre.y + halfHeight), vec2(centre.x - halfWidth, centre.y),
                     vec2(centre.x, centre.y - halfHeight), vec2(centre.x + halfWidth, centre.y)};
}

void PatternEditor::AddMemo(Shape2D* shape, const QString& text, const vec2& position)
{
    // Resolved before the allocation, so a null shape or one without an owning pattern creates no
    // memo.
    Pattern* owner = shape != nullptr ? FindOwningPattern(shape) : nullptr;
    if (owner == nullptr)
        return;
    auto* memo = new Memo();
    memo->m_pOwner = owner;
    memo->m_Text = text;
    memo->m_Position = position;
    memo->Locate(*shape);
    shape->GetMemos().push_back(memo);
}

}  // namespace Tandrel
