// The fold values of internal shapes and their transfer into the cloth's
// fold constraints.
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/AssertSources.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer.h"
#include "Math/Angles.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <cmath>
#include <cstdio>

namespace Tandrel {
namespace {

// Picks the BendingWing field that WriteFoldConstraints sets: Strength goes to m_FoldStrength,
// Angle to m_FoldTarget.
enum class FoldMember { Strength, Angle };

// The document's current cloth when it simulates the pattern; null otherwise.
GarmentCloth* CurrentClothOf(const Pattern* pattern)
{
    return pattern != nullptr && pattern->IsInClothController() ? Library::Instance().GetGarmentCloth() : nullptr;
}

// Writes the value into the constraints the indices name. Indices come from
// the garment file; those past the cloth's constraints are skipped.
void WriteFoldConstraints(GarmentCloth& controller, const std::vector<uint32_t>& indices, FoldMember member,
                          float value)
{
    const std::span<BendingWing> constraints = controller.GetFoldConstraints();
    size_t skipped = 0;
    for (uint32_t index : indices) {
        if (index >= constraints.size()) {
            ++skipped;
            continue;
        }
        if (member == FoldMember::Strength)
            constraints[index].m_FoldStrength = value;
        else
            constraints[index].m_FoldTarget = value;
    }
    if (skipped != 0)
        std::fprintf(stderr, "Shape fold: %zu fold constraint indices name no constraint of the cloth and were skipped.\n",
                     skipped);
}

}  // namespace

// Truncates, so a positive strength between two levels reads as the lower one: 0.5 gives 2.5 and
// reads as 2, while level 3, stored as 0.6, reads back as 3.
int32_t Shape2D::GetFoldStrengthLevel() const { return static_cast<int32_t>(m_FoldStrength * 5.0f); }

void Shape2D::SetFoldStrengthLevel(int32_t level)
{
    if (GetType() != kElementTypeShape2D)
        return;
    // Stored before the pattern lookup, so the value is kept without a pattern or cloth, and
    // ApplyFoldStrengthToCloth, which reads the member, writes the new one.
    m_FoldStrength = static_cast<float>(level) / 5.0f;
    const Pattern* pattern = FindOwningPattern(this);
    if (!trAssert(pattern != nullptr, kShape2DSource, __LINE__))
        return;
    if (GarmentCloth* cloth = CurrentClothOf(pattern))
        ApplyFoldStrengthToCloth(cloth);
}

// Inverts SetFoldAngleDegrees. A stored -0.7071 has the arcsine -pi/4, which scales to 90, and 180
// - 90 gives 90 degrees. The member must lie in -1 to 1, as the arcsine is NaN beyond that.
int32_t Shape2D::GetFoldAngleDegrees() const
{
    // Rounded, not truncated: the sine loses a little in f32 and 90 would
    // otherwise read back as 91.
    return 180 - static_cast<int32_t>(std::lround(std::asin(m_FoldAngle) / -kPi * 360.0f));
}

// Stores the sine of half the offset from 180 degrees: 0 gives -1, 180 gives 0 and 360 gives 1.
// Beyond that range the sine turns back, so 400 would read back as 320.
void Shape2D::SetFoldAngleDegrees(int32_t degrees)
{
    if (GetType() != kElementTypeShape2D)
        return;
    SetFoldAngle(std::sin(static_cast<float>(degrees - 180) / 360.0f * kPi));
}

// Takes the sine, not degrees, and does not test the element type itself. The member changes even
// when no built cloth is there to receive the value.
void Shape2D::SetFoldAngle(float value)
{
    m_FoldAngle = value;
    const Pattern* pattern = FindOwningPattern(this);
    if (!trAssert(pattern != nullptr, kShape2DSource, __LINE__))
        return;
    GarmentCloth* controller = CurrentClothOf(pattern);
    if (controller == nullptr || !controller->IsClothBuilt())
        return;
    WriteFoldConstraints(*controller, m_FoldConstraintIndices, FoldMember::Angle, value);
}

// The caller chooses the cloth; this does not check that it is the library's current one, only
// that it is built.
void Shape2D::ApplyFoldStrengthToCloth(GarmentCloth* controller)
{
    if (controller == nullptr)
        return;
    if (!trAssert(FindOwningPattern(this) != nullptr, kShape2DSource, __LINE__))
        return;
    if (!controller->IsClothBuilt())
        return;
    WriteFoldConstraints(*controller, m_FoldConstraintIndices, FoldMember::Strength, m_FoldStrength);
}

void Shape2D::SetFoldRendering(bool folded)
{
    // The flag is stored first, so it is kept even when mode 7 or a pattern outside the current
    // cloth stops the cloth update below.
    m_FoldRendering = folded;
    if (m_ModificationMode == 7)
        return;
    const Pattern* pattern = FindOwningPattern(this);
    GarmentCloth* current = Library::Instance().GetGarmentCloth();
    if (pattern != nullptr && current != nullptr && pattern->GetClothController() == current)
        current->UpdateFoldRendering();
}

void Shape2D::SetInternalShapeFoldRendering(bool folded)
{
    if (GetType() == kElementTypeShape2D)
        SetFoldRendering(folded);
}

}  // namespace Tandrel
