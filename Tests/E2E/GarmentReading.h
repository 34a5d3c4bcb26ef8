/*
 * ReadGarment swaps a temporary editor and frame into the shared Library, loads the file through
 * that frame, copies the result into plain values and takes both out again. The summary holds no
 * pointers into the editor, so it can be compared after the editor is gone. Since the Library is
 * shared state, two reads must not overlap.
 */
#pragma once
// A garment file read back in the test's own process by the program's
// reader: the pieces' names, outlines, 3D positions and fabric colours, and
// the seams.
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

namespace TandrelE2E {

using namespace Tandrel;

// What a garment file holds, as read back by the program's reader.
struct GarmentSummary {
    bool loaded = false;
    // Index i means the same piece here and in outlines, fabricColors and positions3D; seams uses
    // that index too.
    std::vector<QString> names;
    std::vector<std::vector<vec2>> outlines;
    // Per seam: the piece and line index of each side.
    std::vector<std::array<int, 4>> seams;
    // Invalid QColor for a piece without fabric or material, which keeps the indices aligned.
    std::vector<QColor> fabricColors;
    // Per piece: its mesh's positions in 3D.
    std::vector<std::vector<vec3>> positions3D;
};

class ReadingFrame : public MainFrameBase {
public:
    // The view is given the editor's address, so the editor must be declared before the frame and
    // outlive it.
    explicit ReadingFrame(PatternEditor& editor) { m_view.SetEditor(&editor); }
    View3DBase* GetScene3D() override { return &m_scene; }
    View2DBase* GetView2D() override { return &m_view; }

private:
    View3DBase m_scene;
    View2DBase m_view;
};

inline GarmentSummary ReadGarment(const QString& path)
{
    GarmentSummary summary;
    Library& library = Library::Instance();
    PatternEditor editor;
    library.GetSceneRoot().AddChild(&editor);
    ReadingFrame frame(editor);
    MainFrameBase* previous = library.GetMainFrame();
    library.SetMainFrame(&frame);
    summary.loaded = frame.LoadGarment(path, false, false, false, false);
    const auto indexOf = [&editor](const Pattern* piece) {
        const auto& pieces = editor.GetPatterns();
        return static_cast<int>(std::find(pieces.begin(), pieces.end(), piece) - pieces.begin());
    };
    for (const Pattern* piece : editor.GetPatterns()) {
        summary.names.push_back(piece->GetName());
        std::vector<vec2> outline;
        for (const Point* point : piece->GetPoints())
            outline.push_back(point->m_Position);
        summary.outlines.push_back(outline);
        const auto& positions = piece->GetPositions3D();
        // The smaller count keeps the range inside the array: 500 positions and 480 mesh vertices
        // copy 480.
        summary.positions3D.emplace_back(
            positions.begin(), positions.begin() + std::min<size_t>(positions.size(), piece->GetMeshVertexCount()));
        Fabric* fabric = piece->GetFabric();
        const Material* material = fabric ? fabric->GetMaterial(0) : nullptr;
        summary.fabricColors.push_back(material ? QColor::fromRgbF(material->GetColor().x, material->GetColor().y,
                                                                   material->GetColor().z)
                                                : QColor());
    }
    for (const SeamLinePair* seam : editor.GetSeamLinePairs()) {
        const Pattern* a = seam->m_SideA.GetPattern();
        const Pattern* b = seam->m_SideB.GetPattern();
        summary.seams.push_back({indexOf(a), a ? a->GetLineIndex(seam->m_SideA.m_pStartLine) : -1, indexOf(b),
                                 b ? b->GetLineIndex(seam->m_SideB.m_pStartLine) : -1});
    }
    // Cleared while the reading frame is still installed; frame and editor must then be unhooked
    // before these locals die, or the Library would keep dangling pointers.
    editor.ClearAll();
    library.SetMainFrame(previous);
    library.GetSceneRoot().RemoveChild(&editor);
    return summary;
}

}  // namespace TandrelE2E
