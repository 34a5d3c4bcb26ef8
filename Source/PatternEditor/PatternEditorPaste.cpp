// The paste release of the pattern window in its least form: copied
// patterns land displaced by the paste position (mirrored about the
// clipboard's centre for a mirror paste) as one undo step; internal shapes
// and print textures need a pattern under the pointer.
#include "PatternEditor/PatternEditor.h"

#include "Common/MessageBox.h"
#include "PatternEditor/Pattern.h"
#include "PatternEditor/Point.h"

#include <QCoreApplication>

namespace Tandrel {

void PatternEditor::PasteClipboard()
{
    if (!m_ClipboardPatterns.empty()) {
        BoundingRectangle box;
        box.SetEmpty();
        for (Pattern* source : m_ClipboardPatterns) {
            mat3 world;
            source->GetWorldMatrix(world);
            for (const Point* point : source->GetPoints())
                box.Extend(world.TransformPoint2D(point->m_Position));
        }
        const vec2 centre = (box.m_Min + box.m_Max) * 0.5f;
        std::vector<Pattern*> copies;
        for (Pattern* source : m_ClipboardPatterns) {
            auto* copy = new Pattern(*source, false, m_MirrorPaste ? vec2() : m_PastePosition, m_MirrorPaste, false,
                                     false, false);
            if (m_MirrorPaste) {
                copy->ScaleAboutPoint(vec2(-1.0f, 1.0f), centre);
                copy->Translate(m_PastePosition);
                copy->MirrorMesh(centre, m_PastePosition);
            }
            copies.push_back(copy);
        }
        AddPatternsAndSeams(copies, {}, {}, {});
    } else if (!m_ClipboardShapes.empty() || !m_ClipboardPrintTextures.empty()) {
        if (Pick(m_MousePos, m_Camera.PixelsToWorldLength(4), false, Shape2D::kPickLines | Shape2D::kPickInterior,
                 &m_Camera) == nullptr)
            ShowInformationMessage(QCoreApplication::translate("PatternEditor", "Please click inside of Pattern."));
    }
    SetEditMode(ModeEditPattern);
}

}  // namespace Tandrel
