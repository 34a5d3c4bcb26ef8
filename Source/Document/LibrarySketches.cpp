// The document's sketch editors, their edit mode and the selection
// snapshots of the whole document.
#include "Avatar/Avatar.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/RecordIO.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Material.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/SketchEditorList.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Editor/SketchEditor.h"

#include <algorithm>
#include <memory>

namespace Tandrel {

namespace {

// A sketch record holds at least the empty stroke list, the picture header,
// the camera matrix and, from version 78, the note count.
constexpr uint64_t kMinimumSketchBytes = 4 + 16 + 64;

// The type code that stands for any fabric shape.
constexpr int kAnyFabricShape = 39;

}  // namespace

// Returns null for an index outside 0 to count - 1. The list keeps ownership of the editor.
SketchEditor* Library::GetSketchEditor(int index) const
{
    if (index < 0 || index >= GetSketchEditorCount())
        return nullptr;
    return (*m_sketchEditors)[static_cast<size_t>(index)];
}

// Makes one listed editor active and unselects the others. The pointer changes only when the loop
// meets the editor in m_sketchEditors, so an editor has to be listed before this call.
void Library::SetActiveSketchEditor(SketchEditor* editor)
{
    // The editor being left gets its thumbnail refreshed and its comments hidden while
    // m_activeSketchEditor still points to it. Activating the same editor again skips this.
    if (m_activeSketchEditor != nullptr && m_activeSketchEditor != editor) {
        if (m_mainFrame != nullptr)
            m_mainFrame->UpdateSketchThumbnail(m_activeSketchEditor);
        m_activeSketchEditor->HideComments();
    }
    for (SketchEditor* sketch : *m_sketchEditors) {
        if (sketch == nullptr)
            continue;
        if (sketch == editor) {
            sketch->Select();
            m_activeSketchEditor = sketch;
        } else {
            sketch->UnselectShapes();
            sketch->Unselect();
        }
    }
}

void Library::AttachSketchEditor(SketchEditor* editor)
{
    if (editor == nullptr)
        return;
    if (m_sketchRoot != nullptr) {
        m_sketchRoot->AddChild(editor);
        return;
    }
    // Before the scene roots exist the editor refreshes itself alone.
    editor->UpdateChildren();
    editor->UpdateWorldMatrix();
}

// The list takes ownership here, and DeleteSketchEditor later deletes the object. Listing comes
// first because SetActiveSketchEditor finds the editor only through the list.
void Library::AddSketchEditor(SketchEditor* editor)
{
    m_sketchEditors->push_back(editor);
    SetActiveSketchEditor(editor);
    AttachSketchEditor(editor);
}

// Ignores null and editors that are not in the list. Otherwise it unhooks the editor from the
// scene, the active pointer and the list before deleting it, so none of the three is left pointing
// to freed memory.
void Library::DeleteSketchEditor(SketchEditor* editor)
{
    const auto it = std::find(m_sketchEditors->begin(), m_sketchEditors->end(), editor);
    if (it == m_sketchEditors->end() || editor == nullptr)
        return;
    const auto position = static_cast<size_t>(it - m_sketchEditors->begin());
    if (m_sketchRoot != nullptr)
        m_sketchRoot->RemoveChild(editor);
    // Cleared before the delete, since SetActiveSketchEditor below would otherwise call into the
    // freed editor to update its thumbnail.
    if (m_activeSketchEditor == editor)
        m_activeSketchEditor = nullptr;
    m_sketchEditors->erase(it);
    delete editor;

    // The editor that moved into the gap becomes active, or the last one if the end was removed.
    // With three editors, deleting index 1 activates the former index 2; deleting index 2 leaves
    // size 2, so back(), index 1, is taken.
    if (m_sketchEditors->empty())
        m_activeSketchEditor = nullptr;
    else if (position >= m_sketchEditors->size())
        SetActiveSketchEditor(m_sketchEditors->back());
    else
        SetActiveSketchEditor((*m_sketchEditors)[position]);
}

// Detaching has to come before Clear, because afterwards the loop would have no editors left to
// reach.
void Library::DeleteAllSketchEditors()
{
    for (SketchEditor* sketch : *m_sketchEditors) {
        if (sketch != nullptr)
            sketch->DetachFromParent();
    }
    m_sketchEditors->Clear(true);
    m_activeSketchEditor = nullptr;
}

// With the active pointer null, the next SetActiveSketchEditor has no previous editor whose
// thumbnail and comments it would handle.
void Library::HideAllSketchEditors()
{
    for (SketchEditor* sketch : *m_sketchEditors) {
        if (sketch != nullptr)
            sketch->Unselect();
    }
    m_activeSketchEditor = nullptr;
}

void Library::HideAllSketchComments()
{
    for (SketchEditor* sketch : *m_sketchEditors) {
        if (sketch != nullptr)
            sketch->HideComments();
    }
}

// The mode is also kept in m_editMode2D because ReadSketchEditors constructs its editors with it,
// so sketches loaded later start in the current mode.
void Library::SetEditMode(int mode)
{
    m_editMode2D = mode;
    for (SketchEditor* sketch : *m_sketchEditors) {
        if (sketch != nullptr)
            sketch->SetMode(mode);
    }
}

// Writes the count, the editors in list order and then the active editor's index, the order
// ReadSketchEditors expects. A null entry fails the write, because the count already written
// includes it.
bool Library::WriteSketchEditors(FILE* file) const
{
    if (!WriteI32(file, GetSketchEditorCount()))
        return false;
    // -1 stands for no active sketch, and the reader accepts it as such.
    int32_t active = -1;
    for (size_t i = 0; i < m_sketchEditors->size(); ++i) {
        const SketchEditor* sketch = (*m_sketchEditors)[i];
        if (sketch == nullptr || !sketch->Write(file))
            return false;
        if (sketch == m_activeSketchEditor)
            active = static_cast<int32_t>(i);
    }
    return WriteI32(file, active);
}

// Reads into a temporary list and touches the document only once the whole section has been read.
// With append the present sketches stay; without it they are deleted just before the new ones are
// added.
bool Library::ReadSketchEditors(FILE* file, int version, Camera* owner, bool append)
{
    int32_t count = 0;
    // The count is checked against the file before the loop, so a damaged number cannot start a
    // huge run of reads.
    if (!ReadI32(file, count) || count < 0 || !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumSketchBytes)) {
        std::fprintf(stderr, "Library::ReadSketchEditors: the sketch count exceeds the file\n");
        return false;
    }
    // Read the whole section first, so that a damaged one changes nothing.
    std::vector<std::unique_ptr<SketchEditor>> read;
    for (int32_t i = 0; i < count; ++i) {
        auto sketch = std::make_unique<SketchEditor>(owner, m_editMode2D);
        if (!sketch->Read(file, static_cast<uint32_t>(version)))
            return false;
        read.push_back(std::move(sketch));
    }
    int32_t active = -1;
    if (!ReadI32(file, active)) {
        std::fprintf(stderr, "Library::ReadSketchEditors: the active sketch index is missing\n");
        return false;
    }
    // A bad active index does not fail the load, since the sketches themselves were read in full.
    if (active < -1 || active >= count) {
        std::fprintf(stderr, "Library::ReadSketchEditors: active sketch index %d out of range, none made active\n",
                     active);
        active = -1;
    }

    if (!append)
        DeleteAllSketchEditors();
    // File indices count from the first sketch read, so they are shifted by the sketches already
    // present. Appending to 2 sketches with a stored index of 1 activates index 3.
    const size_t base = m_sketchEditors->size();
    // AddSketchEditor activates the sketches in turn, which leaves the last one active; the lines
    // below replace that with the stored choice. When appending with no stored choice, it stays.
    for (std::unique_ptr<SketchEditor>& sketch : read)
        AddSketchEditor(sketch.release());
    if (active != -1)
        m_activeSketchEditor = (*m_sketchEditors)[base + static_cast<size_t>(active)];
    else if (!append)
        m_activeSketchEditor = nullptr;
    // Passing the member itself skips the branch for the previous editor, so this call only brings
    // the selected state of the listed sketches into line with the pointer.
    SetActiveSketchEditor(m_activeSketchEditor);
    if (m_mainFrame != nullptr)
        m_mainFrame->UnselectAllSketches();
    return true;
}

// ---- Selection ------------------------------------------------------------------------

void Library::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    m_sceneRoot->CollectSelectionStates(out);
    m_pans.CollectSelectionStates(out);
    m_arrangements.CollectSelectionStates(out);
    m_materials.CollectSelectionStates(out);
    // A library made without an avatar (the body generator's) has none to note.
    if (m_avatar != nullptr)
        m_avatar->CollectSelectionStates(out);
    m_fabricLibrary->CollectSelectionStates(out);
    if (GetGarmentCloth() != nullptr)
        GetGarmentCloth()->CollectSelectionStates(out);
}

// Gathers the full snapshot and tests whether it is empty, so it costs as much as
// CollectSelectionStates.
bool Library::HasSelection()
{
    std::vector<ElementSelectionState> states;
    CollectSelectionStates(states);
    return !states.empty();
}

// Appends the selected shapes of the given type to out, keeping what is already there.
void Library::GetSelectedOfType(int type, std::vector<FabricShape2D*>& out)
{
    std::vector<ElementSelectionState> states;
    CollectSelectionStates(states);
    // The set drops a shape reported by more than one source. It orders by pointer address, so the
    // result follows neither document nor selection order.
    std::set<FabricShape2D*> kept;
    for (const ElementSelectionState& state : states) {
        // The cast gives null for handles to other kinds of element, and those are skipped.
        auto* shape = dynamic_cast<FabricShape2D*>(state.handle.Get());
        if (shape != nullptr && (type == kAnyFabricShape || shape->GetType() == type))
            kept.insert(shape);
    }
    out.insert(out.end(), kept.begin(), kept.end());
}

int Library::GetSketchEditorCount() const
{
    return static_cast<int>(m_sketchEditors->size());
}

}  // namespace Tandrel
