// The window's way into the pattern exchange readers and the DXF writer.
#include "GuiBase/MainFrameBase.h"

#include "Cloth/ClothController.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library.h"
#include "PatternEditor/PatternEditor.h"

namespace Tandrel {

namespace {

// Progress is optional: with no progress manager the text and percentage are dropped and the
// import or export goes on.
void ShowExchangeProgress(const QString& text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(text, percent);
}

}  // namespace

bool MainFrameBase::ImportDXF(const QString& path, bool merge, float scale, bool options, bool isAmx)
{
    // Only the 2D view and its editor are required; the 3D view is tested separately at each use.
    View2DBase* view = GetView2D();
    PatternEditor* editor = view != nullptr ? view->m_Editor : nullptr;
    if (editor == nullptr)
        return false;
    const QString text = isAmx ? QStringLiteral("Importing AMX") : QStringLiteral("Importing DXF");
    ShowExchangeProgress(text, 0);
    View3DBase* scene = GetScene3D();
    // The 3D view is reset while the old cloth still exists, since a replacing import removes it
    // just below.
    if (scene != nullptr)
        scene->BeforeActionReset();
    Library& library = Library::Instance();
    if (!merge) {
        if (ClothController* cloth = library.GetClothController())
            library.RemoveController(cloth);
        library.DeleteAllSketchEditors();
    }
    ShowExchangeProgress(text, 20);
    // One loader serves both formats: with isAmx true it gets kSourceAmx and the flag true,
    // otherwise kSourceDxf and false. The particle distance comes from the library, not from the
    // caller.
    const bool loaded = editor->LoadPatterns(nullptr, kGarmentFileVersion, merge, path, scale,
                                             library.GetParticleDistance(), options,
                                             isAmx ? PatternEditor::kSourceAmx : PatternEditor::kSourceDxf, isAmx,
                                             false);
    view->RequestRedraw();
    if (scene != nullptr)
        scene->RequestRedraw();
    if (!merge)
        SetCurrentFileName(library.GetRecentFileInfo(Library::kRecentGarment).GetFileName());
    return loaded;
}

// The editor does the writing; this method finds it, reports progress and renames. The window's
// file name changes only after a successful export, so a refusal leaves the name it showed before.
bool MainFrameBase::ExportDXF(const QString& path, bool outlineOnSewLayer, bool sampleCubicCurves)
{
    View2DBase* view = GetView2D();
    PatternEditor* editor = view != nullptr ? view->m_Editor : nullptr;
    if (editor == nullptr)
        return false;
    ShowExchangeProgress(QStringLiteral("Exporting DXF"), 0);
    // The editor writes aside: a refusal or a failed write leaves the file
    // that was there.
    if (!editor->ExportDXF(path, outlineOnSewLayer, sampleCubicCurves))
        return false;
    ShowExchangeProgress(QStringLiteral("Exporting DXF"), 80);
    SetCurrentFileName(GetFileNameFromPath(path));
    return true;
}

}  // namespace Tandrel
