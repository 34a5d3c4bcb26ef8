#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Tandrel {
class PatternEditor;
class UnReFunction;
}  // namespace Tandrel

namespace Tandrel::Test {

// One model a record law case edits. State() reads everything the record
// touches as text; Edit() performs the edit on the model and returns its
// record, not yet pushed, or null when the edit is an editor operation that
// pushed its record itself.
class RecordLawScene {
public:
    virtual ~RecordLawScene() = default;
    virtual std::string State() const = 0;
    virtual UnReFunction* Edit(PatternEditor& editor) = 0;
    // The teardown check is about to destroy the editor while the scene
    // stays: a scene that hung the editor somewhere takes it down here.
    virtual void ReleaseEditor(PatternEditor& /*editor*/) {}
};

struct RecordLawCase {
    std::string name;
    // A fresh scene for each run, for the given editor.
    std::function<std::unique_ptr<RecordLawScene>(PatternEditor& editor)> makeScene;
};

// The law every record keeps, on the pattern editor's stack: after the edit
// Undo, Redo, Undo give the state before, after, before; a record dropped
// from the redo side leaves the state before, one dropped while applied
// (a garment reset) leaves the state after. Run under the sanitizers, the
// two drops also show that the record frees exactly what nobody else holds.
void CheckRecordLaw(const RecordLawCase& lawCase);

// The third way a record goes: the editor is torn down while the record is
// applied, before the model (scenes for this check must not reach the
// editor once it is gone, nor read it in their destructors). Under the sanitizers this shows that the record
// hands what it created to the model, which frees it once.
void CheckRecordTeardown(const RecordLawCase& lawCase);

}  // namespace Tandrel::Test
