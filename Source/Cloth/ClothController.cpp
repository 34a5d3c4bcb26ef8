#include "Cloth/ClothController.h"

#include "Ingredient/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Line.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/Pin.h"

#include <algorithm>

namespace Tandrel {

ClothController::ClothController()
{
    SetType(kElementTypeClothController);
    SetName(QStringLiteral("Cloth"));
}

ClothController::~ClothController()
{
    delete m_renderTransformer;
}

bool ClothController::IsClothBuilt() const
{
    return false;
}

Mesh* ClothController::GetSolverMesh()
{
    return nullptr;
}

void ClothController::PrepareSimulation(bool) {}

void ClothController::ClearSelection() {}

void ClothController::RefreshRenderTransformer() {}

// --- pattern placement ---

int32_t ClothController::FindPatternIndex(const Pattern* pattern) const
{
    if (pattern == nullptr)
        return -1;
    const auto found = std::find(m_patterns.begin(), m_patterns.end(), pattern);
    return found == m_patterns.end() ? -1 : static_cast<int32_t>(found - m_patterns.begin());
}

void ClothController::PushPatternPositions(int32_t, bool, bool)
{
    // This controller builds no solver cloth of its own, so there are no
    // particles to move.
}

bool ClothController::HasShownRenderShapes() const
{
    return m_renderTransformer != nullptr && !m_renderTransformer->GetAttachedObjects().empty();
}

void ClothController::UpdateRenderShapesIfShown()
{
    if (HasShownRenderShapes())
        UpdateRenderShapes();
}

void ClothController::UpdateRenderThickness()
{
    if (m_renderTransformer == nullptr)
        return;
    UpdateRenderShapesIfShown();
}

// --- end pattern placement ---

// --- pins ---

namespace {

// The pattern at a list position of the controller; null outside the list.
Pattern* PatternAt(const PatternList& patterns, int32_t position)
{
    return position >= 0 && static_cast<size_t>(position) < patterns.size() ? patterns[static_cast<size_t>(position)]
                                                                             : nullptr;
}

template <class Visit>
void ForEachPin(const PatternList& patterns, Visit&& visit)
{
    for (Pattern* pattern : patterns) {
        if (pattern == nullptr)
            continue;
        for (Pin* pin : pattern->GetPins())
            visit(pin);
        for (const Line* line : pattern->GetLines()) {
            for (Pin* pin : line->m_PinList)
                visit(pin);
        }
    }
}

}  // namespace

void ClothController::GetSelectedPins(std::vector<Element*>& out) const
{
    ForEachPin(m_patterns, [&out](Pin* pin) {
        if (pin != nullptr && pin->IsSelected())
            out.push_back(pin);
    });
}

void ClothController::FindPinsById(int32_t pinId, std::vector<Pin*>& out) const
{
    ForEachPin(m_patterns, [&](Pin* pin) {
        if (pin != nullptr && pin->m_PinId == pinId)
            out.push_back(pin);
    });
}

void ClothController::CreatePins(const std::set<VertexKey>& vertices, bool)
{
    // Pins made together form one group.
    Library& library = Library::Instance();
    const int32_t pinId = library.GetPinIdCounter();
    bool created = false;
    for (const auto& [position, vertex] : vertices) {
        Pattern* pattern = PatternAt(m_patterns, position);
        if (pattern == nullptr || vertex < 0)
            continue;
        const std::vector<uint8_t>& pinned = pattern->GetPinnedVertices();
        if (static_cast<size_t>(vertex) < pinned.size() && pinned[static_cast<size_t>(vertex)] != 0)
            continue;
        Line* line = nullptr;
        PinList patternBefore;
        PinList lineBefore;
        created = pattern->CreatePinAtVertex(static_cast<uint32_t>(vertex), line, patternBefore, lineBefore, pinId) !=
                      nullptr ||
                  created;
    }
    if (created)
        library.SetPinIdCounter(pinId + 1);
}

void ClothController::RemovePins(const std::set<VertexKey>& vertices)
{
    for (const auto& [position, vertex] : vertices) {
        Pattern* pattern = PatternAt(m_patterns, position);
        if (pattern == nullptr || vertex < 0)
            continue;
        Line* line = nullptr;
        PinList patternBefore;
        PinList lineBefore;
        pattern->RemovePinsAtVertex(static_cast<uint32_t>(vertex), line, patternBefore, lineBefore);
    }
}

void ClothController::TranslateVertices(const vec3& offset, const std::set<VertexKey>& vertices)
{
    for (const auto& [position, vertex] : vertices) {
        Pattern* pattern = PatternAt(m_patterns, position);
        if (pattern == nullptr || vertex < 0 || static_cast<size_t>(vertex) >= pattern->GetPositions3D().size())
            continue;
        pattern->GetPositions3D()[static_cast<size_t>(vertex)] += offset;
    }
}

void ClothController::RotateVertices(const mat4& rotation, const vec3& pivot, const std::set<VertexKey>& vertices)
{
    for (const auto& [position, vertex] : vertices) {
        Pattern* pattern = PatternAt(m_patterns, position);
        if (pattern == nullptr || vertex < 0 || static_cast<size_t>(vertex) >= pattern->GetPositions3D().size())
            continue;
        vec3& p = pattern->GetPositions3D()[static_cast<size_t>(vertex)];
        p = rotation.TransformPoint(p - pivot) + pivot;
    }
}

// --- end pins ---

}  // namespace Tandrel
