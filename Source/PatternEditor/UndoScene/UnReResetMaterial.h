#pragma once

#include "Math/vec2.h"
#include "PatternEditor/UndoScene/UnReFabricSelection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {

class Fabric;
class Material;

// Face materials of fabrics reset to the default material; a reset back or
// side face was switched off. One entry per fabric and face. Undo switches
// such faces on again and gives every face its former values; redo resets
// them again. The selection of that side comes back.
class UnReResetMaterial : public UnReFabricSelection {
public:
    // stored: per entry the face's values before the reset; sizes: per
    // entry its texture size then (none: sizes are left alone), which a face
    // switched on again would otherwise take from the front.
    UnReResetMaterial(Editor2D* editor, const std::vector<Fabric*>& fabrics, const std::vector<uint32_t>& faces,
                      std::vector<std::unique_ptr<Material>> stored, std::vector<ElementSelectionState> before,
                      std::vector<ElementSelectionState> after, std::vector<vec2> sizes = {});
    ~UnReResetMaterial() override;
    UnReResetMaterial(const UnReResetMaterial&) = delete;
    UnReResetMaterial& operator=(const UnReResetMaterial&) = delete;

    void Undo(Editor2D* editor) override { SwapState(editor, true); }
    void Redo(Editor2D* editor) override { SwapState(editor, false); }
    void SwapState(Editor2D* editor, bool undo) override;

private:
    void RefreshFabrics() const;

    std::vector<Fabric*> m_fabrics;
    std::vector<std::unique_ptr<Material>> m_stored;
    std::vector<uint32_t> m_faces;
    std::vector<vec2> m_sizes;
};

}  // namespace Tandrel
