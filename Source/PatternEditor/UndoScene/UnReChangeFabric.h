#pragma once

#include "PatternEditor/UndoScene/FabricPlacementCapture.h"
#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <vector>

namespace Tandrel {

class Fabric;
class FabricShape2D;

// Fabric shapes given other fabrics. Undo gives each shape its former
// fabric, redo the new one; the texture placement in effect on the other
// side of the edit comes back with it.
//
// The record names the fabrics themselves, not their places in the
// document's list (a purge moves those), and holds one count on each so
// that no purge takes a fabric it may put back.
class UnReChangeFabric : public UnReFunctionCloth {
public:
    // One fabric before and one after per shape; the shapes already show
    // the fabrics after.
    UnReChangeFabric(Editor2D* editor, const std::vector<Fabric*>& fabricsBefore,
                     const std::vector<Fabric*>& fabricsAfter, const std::vector<FabricShape2D*>& shapes);
    ~UnReChangeFabric() override;
    UnReChangeFabric(const UnReChangeFabric&) = delete;
    UnReChangeFabric& operator=(const UnReChangeFabric&) = delete;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    static void Refresh();

    std::vector<Fabric*> m_before;
    std::vector<Fabric*> m_after;
    FabricPlacementCapture m_placement;
};

}  // namespace Tandrel
