// Synchronising the 3D cloth with the 2D patterns, with the undo group that
// lets the user take a synchronisation back as one step.
#include "Ingredient/Library/Library.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/LibraryRecords.h"
#include "PatternEditor/Fabric/FabricShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UpdateLevel.h"

#include <algorithm>
#include <memory>

namespace Tandrel {

namespace {

// From this update level the cloth needs synchronising at all, and from the
// next one synchronising rebuilds it.
constexpr int kSyncLevel = kUpdateSubLayers;
constexpr int kRebuildLevel = kUpdateNewCloth;

// The cloth's positions saved before a rebuild; freed unless a record takes them.
struct SavedCloth {
    // The three lists run in parallel: index i names a pattern, its vertex count and its array of
    // three floats per vertex. The patterns are only referred to; the arrays are owned.
    PatternList patterns;
    std::vector<uint32_t> vertexCounts;
    std::vector<float*> positions;

    SavedCloth() = default;
    // A copy would hold the same raw arrays, and both destructors would delete them.
    SavedCloth(const SavedCloth&) = delete;
    SavedCloth& operator=(const SavedCloth&) = delete;
    ~SavedCloth() { Free(); }

    void Free()
    {
        for (float* array : positions)
            delete[] array;
        positions.clear();
    }

    // Adds one entry per cloth pattern, including a pattern that is no fabric shape, which gets
    // count 0 and an empty array so that the indices stay aligned.
    void Take(GarmentCloth& cloth)
    {
        for (Pattern* pattern : cloth.GetPatterns()) {
            auto* shape = dynamic_cast<FabricShape2D*>(pattern);
            const uint32_t count = shape != nullptr ? shape->GetMeshVertexCount() : 0;
            // The trailing parentheses zero the array. With 4 mesh vertices but only 3 stored
            // positions, 12 floats are allocated, 9 are copied and the last 3 stay 0.
            auto* array = new float[static_cast<size_t>(count) * 3]();
            if (shape != nullptr) {
                const std::vector<vec3>& source = shape->GetPositions3D();
                const size_t copied = std::min<size_t>(count, source.size());
                for (size_t i = 0; i < copied; ++i) {
                    array[i * 3] = source[i].x;
                    array[i * 3 + 1] = source[i].y;
                    array[i * 3 + 2] = source[i].z;
                }
            }
            patterns.push_back(pattern);
            vertexCounts.push_back(count);
            positions.push_back(array);
        }
    }
};

}  // namespace

// Runs the editor's synchronisation and, when it turns sync from off to on, pushes an undo record
// that holds the cloth as it was before. With strict, it returns false without synchronising when
// the pending changes lie below kSyncLevel.
bool Library::DoSynchronize(bool force, bool withProgress, bool strict)
{
    PatternEditor* editor = FindPatternEditor();
    if (editor == nullptr) {
        std::fprintf(stderr, "Library::DoSynchronize: no pattern editor\n");
        return false;
    }
    // Taken before Synchronize runs, because the undo record needs the stack position from which
    // this synchronisation started.
    const int synchronisedPosition = editor->GetSyncStackPosition();
    const int level = editor->MaxUpdateLevelTo(editor->GetCurrentStackPosition());

    SavedCloth saved;
    // The positions must be copied before the rebuild replaces them. Below kRebuildLevel nothing
    // is saved, and the record receives empty lists.
    if (GetGarmentCloth() != nullptr && level >= kRebuildLevel)
        saved.Take(*GetGarmentCloth());
    if (strict && level < kSyncLevel)
        return false;

    const bool synchronised = editor->Synchronize(force, withProgress);
    // IsSyncOn still gives the state before this call, which is why SetSyncOn has to stay below
    // this block.
    if (!editor->IsSyncOn() && synchronised) {
        const auto& build = GetDocumentRecordBuilders().startSync;
        UnReFunction* record =
            build ? build(editor, synchronisedPosition, saved.patterns, saved.vertexCounts, saved.positions) : nullptr;
        if (record != nullptr) {
            // The record now owns the arrays, so the pointers are dropped without being freed.
            // Without a record they stay here and the destructor frees them.
            saved.positions.clear();
            editor->PushUndo(record);
        }
    }
    editor->SetSyncOn(synchronised);
    return synchronised;
}

bool Library::Synchronize(bool force, bool withProgress)
{
    return DoSynchronize(force, withProgress, false);
}

// Does nothing when sync is already on. Otherwise it uses the strict form, so changes below
// kSyncLevel neither synchronise nor push an undo entry.
void Library::EnsureSynchronized(bool force, bool /*unused*/)
{
    PatternEditor* editor = FindPatternEditor();
    if (editor == nullptr || editor->IsSyncOn())
        return;
    if (DoSynchronize(force, true, true))
        editor->PushUndo(new UnReFunction(editor));
    editor->SetSyncOn(false);
}

}  // namespace Tandrel
