#pragma once

#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <memory>
#include <vector>

namespace Tandrel {

class Fabric;

// Base of the records that change the contents of live fabrics (a file
// loaded into them, a reset): each run exchanges every fabric's faces, face
// use flags and physical property with the record's copy, so undo and redo
// are one exchange. The record holds one count on each fabric it changes.
class UnReFabricValues : public UnReFunctionCloth {
public:
    UnReFabricValues(Editor2D* editor, std::vector<std::unique_ptr<Fabric>> copies,
                     const std::vector<Fabric*>& targets);
    ~UnReFabricValues() override;
    UnReFabricValues(const UnReFabricValues&) = delete;
    UnReFabricValues& operator=(const UnReFabricValues&) = delete;

    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

protected:
    const std::vector<Fabric*>& Targets() const { return m_targets; }
    // Exchanges the values of target i with its copy; the name stays.
    void ExchangeValues(size_t i);
    // Shows the first target in the property browser.
    void ShowFirstTarget() const;

private:
    std::vector<std::unique_ptr<Fabric>> m_copies;
    std::vector<Fabric*> m_targets;
};

// A fabric file loaded into fabrics; the copies are deep.
class UnReLoadFAB : public UnReFabricValues {
public:
    using UnReFabricValues::UnReFabricValues;
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
};

// Fabrics reset to the default fabric; the copies are shallow.
class UnReResetFabric : public UnReFabricValues {
public:
    UnReResetFabric(Editor2D* editor, std::vector<std::unique_ptr<Fabric>> copies,
                    const std::vector<Fabric*>& targets);
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
};

}  // namespace Tandrel
