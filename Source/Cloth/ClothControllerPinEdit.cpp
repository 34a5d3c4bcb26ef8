// Creating and removing pins on cloth vertices, one undo record per batch.
#include "Cloth/ClothController.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pin.h"
#include "Cloth/Undo/UnReChangePinList.h"
#include "Cloth/Undo/UnReReleaseAllPins.h"

#include <algorithm>
#include <cstdio>

namespace Tandrel {

namespace {

// One batch of pin list edits: every pattern and line touched, with its
// list as it was before the batch first changed it, for the undo record.
struct PinListChange {
    // Entry i of patternLists belongs to entry i of patterns, and lineLists pairs with lines in
    // the same way, so each pair must grow together.
    std::vector<Pattern*> patterns;
    std::vector<Line*> lines;
    std::vector<PinList> patternLists;
    std::vector<PinList> lineLists;
    // The caller fills this before its first edit, because Push can only collect the selection as
    // it is afterwards.
    std::vector<ElementSelectionState> selectionBefore;
    std::vector<Pin*> added;

    // Only the first list given for a pattern or line is kept. If a pattern starts with a pin on
    // vertex 5 and the batch adds 7 and then 9, the second call brings a list with 5 and 7, which
    // is ignored, so undo returns to 5 alone. Either pointer may be null.
    void Touch(Pattern* pattern, Line* line, const PinList& before)
    {
        if (pattern != nullptr && std::find(patterns.begin(), patterns.end(), pattern) == patterns.end()) {
            patterns.push_back(pattern);
            patternLists.push_back(before);
        }
        if (line != nullptr && std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
            lineLists.push_back(before);
        }
    }

    // Onto the pattern editor's stack; without an editor nothing is kept.
    void Push(Library& library)
    {
        PatternEditor* editor = library.FindPatternEditor();
        if (editor == nullptr)
            return;
        std::vector<ElementSelectionState> after;
        library.CollectSelectionStates(after);
        // The members are moved into the record, so Push can be called once per batch, after the
        // last edit.
        editor->PushUndo(new UnReChangePinList(editor, std::move(patterns), std::move(lines), std::move(patternLists),
                                               std::move(lineLists), std::move(selectionBefore), std::move(after),
                                               std::move(added)));
    }
};

// The vertex exists in the pattern's mesh.
bool NamesMeshVertex(const Pattern* pattern, int32_t vertex)
{
    return pattern != nullptr && vertex >= 0 && static_cast<uint32_t>(vertex) < pattern->GetMeshVertexCount();
}

}  // namespace

// On success exactly one of pattern and line is set, naming the owner of the list that received
// the pin, and listBefore is that list's earlier content. On failure listBefore is empty and the
// other outputs are untouched. The vertex number is not checked here, so callers test it with
// NamesMeshVertex first.
bool ClothController::CreatePin(const VertexRef& r, Pattern*& pattern, Line*& line, Pin*& pin, PinList& listBefore)
{
    listBefore.clear();
    Pattern* owner = PatternAt(r.first);
    if (owner == nullptr || !owner->IsActive())
        return false;
    PinList patternBefore;
    PinList lineBefore;
    Line* onLine = nullptr;
    // The pattern may place the pin in one of its lines instead of its own list. onLine reports
    // which, and decides below which of the two earlier lists is returned.
    Pin* created = owner->CreatePinAtVertex(static_cast<uint32_t>(r.second), onLine, patternBefore, lineBefore,
                                            Library::Instance().GetPinIdCounter());
    if (created == nullptr)
        return false;
    pin = created;
    line = onLine;
    pattern = onLine == nullptr ? owner : nullptr;
    listBefore = onLine == nullptr ? patternBefore : lineBefore;
    FixPinnedVertex(r);
    return true;
}

// Removes at most one pin from the vertex, looking in the pattern's own list before those of its
// lines. The outputs name the changed list as in CreatePin. When no pin is found it returns false
// and leaves them alone. RemovePins deals with further pins on the same vertex.
bool ClothController::RemovePin(const VertexRef& r, Pattern*& pattern, Line*& line, PinList& listBefore)
{
    Pattern* owner = PatternAt(r.first);
    if (owner == nullptr || r.second < 0)
        return false;
    // Frees the solver vertex only if the cloth is built, the vertex has a solver counterpart and
    // nothing else still holds it. It has to run after the pin and its flags are gone, or they
    // could count as a remaining hold.
    const auto freeUnlessHeld = [this, &r]() {
        const int32_t s = GetSolverVertex(r);
        if (IsClothBuilt() && s >= 0 && !IsVertexHeld(r, true, true, true))
            FreeVertex(static_cast<uint32_t>(s));
    };
    const PinList& own = owner->GetPins();
    for (size_t k = 0; k < own.size(); ++k) {
        if (own[k] == nullptr || own[k]->m_VertexIndex != r.second)
            continue;
        // own refers to the live list, so the copy must be taken before RemovePinAt changes it.
        listBefore = own;
        owner->RemovePinAt(static_cast<uint32_t>(k));
        pattern = owner;
        line = nullptr;
        // A held vertex that loses a pattern pin is released.
        if (IsClothBuilt()) {
            std::vector<uint8_t>& held = owner->GetTemporarilyFixedVertices();
            if (static_cast<size_t>(r.second) < held.size())
                held[static_cast<size_t>(r.second)] = 0;
            freeUnlessHeld();
        }
        return true;
    }
    const std::vector<Line*>& lines = owner->GetLines();
    for (size_t l = 0; l < lines.size(); ++l) {
        if (lines[l] == nullptr)
            continue;
        const PinList& onLine = lines[l]->m_PinList;
        for (size_t k = 0; k < onLine.size(); ++k) {
            if (onLine[k] == nullptr || onLine[k]->m_VertexIndex != r.second)
                continue;
            listBefore = onLine;
            owner->RemoveLinePinAt(static_cast<uint32_t>(l), static_cast<uint32_t>(k));
            pattern = nullptr;
            line = lines[l];
            // For a pin on a line the pinned flag is cleared here, before the hold test in
            // freeUnlessHeld.
            std::vector<uint8_t>& pinned = owner->GetPinnedVertices();
            if (static_cast<size_t>(r.second) < pinned.size())
                pinned[static_cast<size_t>(r.second)] = 0;
            freeUnlessHeld();
            return true;
        }
    }
    return false;
}

// Gives out one set per pattern, at the pattern's own index. Only patterns named by the selection
// are queried, and a set that already has content is not collected again; the others stay empty.
void ClothController::CollectPinVerticesOfSelection(const VertexRefSet& vertices,
                                                    std::vector<std::set<int32_t>>& out) const
{
    out.assign(m_patterns.size(), {});
    for (const VertexRef& r : vertices) {
        if (r.first >= 0 && static_cast<size_t>(r.first) < out.size() && out[static_cast<size_t>(r.first)].empty())
            CollectPinVertices(r.first, out[static_cast<size_t>(r.first)]);
    }
}

// Pins each vertex that can take a pin and has none yet, and skips the rest one by one, so a bad
// reference does not stop the batch. The flag is ignored, since the group id comes from the
// library's counter. If no pin was added, no undo record is pushed.
void ClothController::CreatePins(const VertexRefSet& vertices, bool)
{
    FinishClothStep();
    // The pins of one batch form one group: they share the counter's value.
    // Whoever starts a new group moves the counter on first (NextPinId at
    // the start of a gesture, PinVertices asked for one); a batch that moved
    // it again afterwards would leave every other id unused.
    Library& library = Library::Instance();
    PinListChange change;
    library.CollectSelectionStates(change.selectionBefore);
    for (const VertexRef& r : vertices) {
        Pattern* owner = PatternAt(r.first);
        if (owner == nullptr || !owner->IsActive())
            continue;
        if (!NamesMeshVertex(owner, r.second)) {
            std::fprintf(stderr, "ClothController: no pin for vertex %d of pattern %d, which has no such vertex\n",
                         r.second, r.first);
            continue;
        }
        if (FlagOf(owner->GetPinnedVertices(), r.second) != 0)
            continue;
        // A vertex sewn to a piece that does not move stays with it, unless
        // the user holds it.
        if (IsVertexHeld(r, false, false, true) && FlagOf(owner->GetTemporarilyFixedVertices(), r.second) == 0)
            continue;
        Pattern* pattern = nullptr;
        Line* line = nullptr;
        Pin* pin = nullptr;
        PinList before;
        // CreatePin runs as the argument of trAssert, so this line does the work as well as the
        // check. A failed creation is left out of the record.
        if (!trAssert(CreatePin(r, pattern, line, pin, before), __FILE__, __LINE__))
            continue;
        change.Touch(pattern, line, before);
        change.added.push_back(pin);
    }
    if (change.added.empty())
        return;
    change.Push(library);
}

// Flips each vertex on its own: in a mixed selection the pinned vertices lose a pin while the
// others gain one. New pins take the counter's current value, as in CreatePins, and both kinds of
// edit share one undo record.
void ClothController::TogglePins(const VertexRefSet& vertices)
{
    FinishClothStep();
    Library& library = Library::Instance();
    PinListChange change;
    library.CollectSelectionStates(change.selectionBefore);
    // Kept apart from change.added, because a batch that only removes pins adds none but still
    // needs a record.
    bool changed = false;
    for (const VertexRef& r : vertices) {
        Pattern* owner = PatternAt(r.first);
        if (owner == nullptr || !owner->IsActive())
            continue;
        if (!NamesMeshVertex(owner, r.second)) {
            std::fprintf(stderr, "ClothController: vertex %d of pattern %d does not exist; pin left alone\n",
                         r.second, r.first);
            continue;
        }
        Pattern* pattern = nullptr;
        Line* line = nullptr;
        PinList before;
        if (FlagOf(owner->GetPinnedVertices(), r.second) == 0) {
            Pin* pin = nullptr;
            if (!trAssert(CreatePin(r, pattern, line, pin, before), __FILE__, __LINE__))
                continue;
            change.added.push_back(pin);
        } else if (!RemovePin(r, pattern, line, before)) {
            continue;
        }
        change.Touch(pattern, line, before);
        changed = true;
    }
    if (changed)
        change.Push(library);
}

void ClothController::RemovePins(const VertexRefSet& vertices)
{
    FinishClothStep();
    Library& library = Library::Instance();
    PinListChange change;
    library.CollectSelectionStates(change.selectionBefore);
    // Collected before any removal, so the loop tests the selection against the pins as they were
    // at the start.
    std::vector<std::set<int32_t>> pinVertices;
    CollectPinVerticesOfSelection(vertices, pinVertices);
    for (const VertexRef& r : vertices) {
        if (r.first < 0 || static_cast<size_t>(r.first) >= pinVertices.size()
            || pinVertices[static_cast<size_t>(r.first)].count(r.second) == 0)
            continue;
        Pattern* pattern = nullptr;
        Line* line = nullptr;
        PinList before;
        if (RemovePin(r, pattern, line, before))
            change.Touch(pattern, line, before);
    }
    // Further pins on a vertex that just lost its pin go as well.
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr)
            continue;
        // Relies on the pinned flags already being cleared for the vertices handled above: a pin
        // whose vertex is no longer flagged is a leftover. The sweep covers every pattern, not
        // just those in the selection.
        const auto unpinned = [pattern](Pin* pin) {
            return pin != nullptr && FlagOf(pattern->GetPinnedVertices(), pin->m_VertexIndex) == 0;
        };
        PinList& own = pattern->GetPins();
        if (std::any_of(own.begin(), own.end(), unpinned)) {
            // Touch must see the list before the erase. If RemovePin already changed this list in
            // the same batch, the older copy stays.
            change.Touch(pattern, nullptr, own);
            own.erase(std::remove_if(own.begin(), own.end(), unpinned), own.end());
        }
        for (Line* line : pattern->GetLines()) {
            if (line == nullptr)
                continue;
            PinList& onLine = line->m_PinList;
            if (std::any_of(onLine.begin(), onLine.end(), unpinned)) {
                change.Touch(nullptr, line, onLine);
                onLine.erase(std::remove_if(onLine.begin(), onLine.end(), unpinned), onLine.end());
            }
        }
    }
    change.Push(library);
    ClearSelection();
}

// Empties the pin lists of all patterns, or of the selected ones, together with the lists of their
// lines. For each list the order is release, copy for undo, clear, because release walks the pins
// that clear would drop.
void ClothController::RemoveAllPins(bool onlySelected)
{
    FinishClothStep();
    std::vector<Pattern*> patterns;
    std::vector<Line*> lines;
    std::vector<PinList> patternLists;
    std::vector<PinList> lineLists;
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        Pattern* pattern = m_patterns[i];
        if (pattern == nullptr || (onlySelected && !pattern->IsSelected()))
            continue;
        // Clears the pinned flag before asking whether the vertex is still held, so that flag
        // cannot keep it fixed. Several pins on one vertex only repeat the same steps.
        const auto release = [this, pattern, i](const PinList& pins) {
            for (const Pin* pin : pins) {
                if (pin == nullptr || pin->m_VertexIndex < 0)
                    continue;
                std::vector<uint8_t>& pinned = pattern->GetPinnedVertices();
                if (static_cast<size_t>(pin->m_VertexIndex) < pinned.size())
                    pinned[static_cast<size_t>(pin->m_VertexIndex)] = 0;
                const VertexRef r{static_cast<int32_t>(i), pin->m_VertexIndex};
                const int32_t s = GetSolverVertex(r);
                if (IsClothBuilt() && s >= 0 && !IsVertexHeld(r, true, true, true))
                    FreeVertex(static_cast<uint32_t>(s));
            }
        };
        bool hadPins = !pattern->GetPins().empty();
        release(pattern->GetPins());
        for (Line* line : pattern->GetLines()) {
            if (line == nullptr || line->m_PinList.empty())
                continue;
            release(line->m_PinList);
            lines.push_back(line);
            lineLists.push_back(line->m_PinList);
            line->m_PinList.clear();
            // A pattern with pins only on its lines is recorded too, with an empty list of its
            // own. That is why testing patterns alone is enough before the undo record is pushed.
            hadPins = true;
        }
        if (hadPins) {
            patterns.push_back(pattern);
            patternLists.push_back(pattern->GetPins());
            pattern->GetPins().clear();
        }
    }
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor != nullptr && !patterns.empty())
        editor->PushUndo(new UnReReleaseAllPins(editor, std::move(patterns), std::move(lines),
                                                std::move(patternLists), std::move(lineLists)));
    ClearSelection();
}

// The counter moves on before CreatePins reads it, so a new group gets its own id, while without
// newGroup the pins join the current one. An empty set returns first and uses up no id.
void ClothController::PinVertices(bool newGroup, const VertexRefSet& vertices)
{
    if (vertices.empty())
        return;
    if (newGroup)
        NextPinId();
    CreatePins(vertices, newGroup);
}

void ClothController::TogglePinnedVertices(const VertexRefSet& vertices)
{
    if (!vertices.empty())
        TogglePins(vertices);
}

void ClothController::UnpinVertices(const VertexRefSet& vertices)
{
    // RemovePins would sweep all patterns and clear the selection even for an empty set, so an
    // empty request stops here.
    if (!vertices.empty())
        RemovePins(vertices);
}

}  // namespace Tandrel
