#pragma once

#include "PatternEditor/UndoScene/UnReFunctionCloth.h"

#include <cstdint>
#include <vector>

namespace Tandrel {

class Fabric;
class FaceMaterial;

// The back or side face switched on or off on fabrics. Every run puts the
// stored faces into the fabrics, keeps the ones taken out and flips the
// face's use flag, so undo and redo are one exchange.
//
// The record holds one count on every face it keeps (the faces it is given
// arrive with that count) and one on every fabric.
class UnReSetFaceMaterial : public UnReFunctionCloth {
public:
    // previousFaces: per fabric its face of the side before the change, or
    // null, each carrying one count the record takes over.
    UnReSetFaceMaterial(Editor2D* editor, const std::vector<Fabric*>& fabrics,
                        const std::vector<FaceMaterial*>& previousFaces, uint32_t faceSide);
    ~UnReSetFaceMaterial() override;
    UnReSetFaceMaterial(const UnReSetFaceMaterial&) = delete;
    UnReSetFaceMaterial& operator=(const UnReSetFaceMaterial&) = delete;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() const override { return kUpdateNothing; }
    int ApplyUpdateLevel() override { return GetUpdateLevel(); }
    int Print(FILE* file) const override { return UnReFunction::Print(file); }

private:
    std::vector<Fabric*> m_fabrics;
    std::vector<FaceMaterial*> m_stored;
    uint32_t m_faceSide = 1;
};

}  // namespace Tandrel
