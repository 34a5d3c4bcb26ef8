/*
 * Carries out edits that touch several fabrics at once and packs what they replaced into a single
 * undo record. Each edit saves the old state first, changes the fabrics, then hands the saved
 * state to a record that goes to the pattern editor. Three of the edits get their record from a
 * builder installed beforehand through the static setters, while the face material reset creates
 * its own record directly. Without a pattern editor the change still stands but cannot be undone.
 * The lists passed to a record run in parallel, so entries at the same index describe the same
 * fabric or face.
 */
#include "PatternEditor/Fabric/FabricLibrary.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/UndoScene/UnReResetMaterial.h"

#include <algorithm>
#include <utility>

namespace Tandrel {

namespace {

FabricLibrary::CopiesRecordBuilder& InstalledResetBuilder()
{
    // A function-local static is constructed on the first call, so a builder can be installed even
    // while other source files are still initialising their statics.
    static FabricLibrary::CopiesRecordBuilder builder;
    return builder;
}

FabricLibrary::CopiesRecordBuilder& InstalledLoadBuilder()
{
    static FabricLibrary::CopiesRecordBuilder builder;
    return builder;
}

FabricLibrary::FaceUseRecordBuilder& InstalledFaceUseBuilder()
{
    static FabricLibrary::FaceUseRecordBuilder builder;
    return builder;
}

// Pushes the record the builder makes; false when there is no builder, no
// pattern editor or no record, and the caller gives back what it handed over.
bool PushRecord(const std::function<UnReFunction*(PatternEditor*)>& build)
{
    PatternEditor* editor = Library::Instance().FindPatternEditor();
    if (editor == nullptr)
        return false;
    // The builder runs only once an editor is known, so no record is created that nobody would
    // take over.
    UnReFunction* record = build(editor);
    if (record == nullptr)
        return false;
    editor->PushUndo(record);
    return true;
}

void PushCopiesRecord(const FabricLibrary::CopiesRecordBuilder& builder, std::vector<std::unique_ptr<Fabric>> copies,
                      const std::vector<Fabric*>& fabrics)
{
    // Calling an empty std::function throws, so the check has to come before the push.
    if (!builder)
        return;
    PushRecord([&](PatternEditor* editor) { return builder(editor, std::move(copies), fabrics); });
    // Copies the record did not take go with this scope.
}

void MarkPatternFabric(Pattern* pattern)
{
    if (pattern == nullptr)
        return;
    // The fabric is flagged whether or not it is in the list whose flags were just cleared.
    if (Fabric* fabric = pattern->GetFabric())
        fabric->SetInUse(true);
}

}  // namespace

void FabricLibrary::SetResetRecordBuilder(CopiesRecordBuilder builder)
{
    InstalledResetBuilder() = std::move(builder);
}

void FabricLibrary::SetLoadRecordBuilder(CopiesRecordBuilder builder)
{
    InstalledLoadBuilder() = std::move(builder);
}

void FabricLibrary::SetFaceUseRecordBuilder(FaceUseRecordBuilder builder)
{
    InstalledFaceUseBuilder() = std::move(builder);
}

int FabricLibrary::IndexOf(const Fabric* fabric) const
{
    const auto it = std::find(begin(), end(), fabric);
    // Without this return an absent fabric would give the list's size as its position.
    if (!trAssert(it != end(), __FILE__, __LINE__))
        return -1;
    return static_cast<int>(it - begin());
}

void FabricLibrary::UpdateInUseFlags()
{
    // Clearing comes first because the marking below only ever sets flags; a fabric no pattern
    // uses any more would otherwise stay in use.
    for (Fabric* fabric : *this) {
        if (fabric != nullptr)
            fabric->SetInUse(false);
    }
    Library& library = Library::Instance();
    if (PatternEditor* editor = library.FindPatternEditor()) {
        // Children that are not patterns become null in the cast, and the helper skips them.
        for (Transformer* child : editor->GetChildren())
            MarkPatternFabric(dynamic_cast<Pattern*>(child));
    }
    if (GarmentCloth* cloth = library.GetGarmentCloth()) {
        for (Pattern* pattern : cloth->GetPatterns())
            MarkPatternFabric(pattern);
    }
}

void FabricLibrary::GetSelectedActiveFabrics(std::vector<Fabric*>& out) const
{
    for (Fabric* fabric : *this) {
        if (fabric != nullptr && fabric->IsActive() && fabric->IsSelected())
            out.push_back(fabric);
    }
}

void FabricLibrary::ResetFabrics()
{
    std::vector<std::unique_ptr<Fabric>> copies;
    std::vector<Fabric*> reset;
    for (Fabric* fabric : *this) {
        if (fabric == nullptr)
            continue;
        // Copied before the reset overwrites the fabric. Null entries are skipped in both lists,
        // so copies[i] belongs to reset[i]. Inactive fabrics are reset too.
        copies.push_back(std::make_unique<Fabric>(*fabric, false));
        fabric->ResetToDefault();
        reset.push_back(fabric);
    }
    if (!reset.empty())
        PushCopiesRecord(InstalledResetBuilder(), std::move(copies), reset);
}

bool FabricLibrary::LoadFabricFile(const QString& path, bool recordUndo)
{
    std::vector<std::unique_ptr<Fabric>> copies;
    std::vector<Fabric*> touched;
    bool anyLoaded = false;
    for (Fabric* fabric : *this) {
        if (fabric == nullptr)
            continue;
        if (recordUndo)
            copies.push_back(std::make_unique<Fabric>(*fabric, true));
        // Load stands left of the || so that it runs for every fabric. The other way round, the
        // first success would short-circuit the loads of all later fabrics.
        anyLoaded = fabric->Load(path) || anyLoaded;
        fabric->UpdatePatternPhysics();
        fabric->UpdateUsers(false);
        fabric->UpdateThumbnail();
        // Fabrics whose load failed are listed too, which keeps this list in step with the copies.
        touched.push_back(fabric);
    }
    // A file that loaded into no fabric leaves no undo step that would
    // restore nothing.
    if (recordUndo && anyLoaded)
        PushCopiesRecord(InstalledLoadBuilder(), std::move(copies), touched);
    return anyLoaded;
}

void FabricLibrary::UnselectAll()
{
    for (Fabric* fabric : *this) {
        if (fabric != nullptr)
            fabric->Unselect();
    }
}

void SetFaceUsedOnSelectedFabrics(bool used, uint32_t faceSide, bool recordUndo)
{
    Library& library = Library::Instance();
    std::vector<Fabric*> fabrics;
    library.GetFabricList().GetSelectedActiveFabrics(fabrics);
    std::vector<FaceMaterial*> oldFaces;
    std::vector<FaceMaterial*> newFaces;
    for (Fabric* fabric : fabrics) {
        // Fetched and counted before SetFaceUsed, which may drop the fabric's own hold on the
        // face.
        FaceMaterial* old = fabric->GetFaceMaterialOrNull(faceSide);
        // The record keeps the face the fabric gives up alive for its undo.
        if (old != nullptr)
            old->PlusRefer();
        // Null is stored as well, to keep one entry per fabric. newFaces gets no such filler:
        // switching three fabrics off gives three old entries and no new ones.
        oldFaces.push_back(old);
        if (FaceMaterial* made = fabric->SetFaceUsed(used, faceSide))
            newFaces.push_back(made);
    }
    if (GarmentCloth* cloth = library.GetGarmentCloth())
        cloth->RefreshRenderTransformer();

    const FabricLibrary::FaceUseRecordBuilder& builder = InstalledFaceUseBuilder();
    // With no fabric changed an undo step would have nothing to exchange.
    const bool recorded = recordUndo && builder && !fabrics.empty() && PushRecord([&](PatternEditor* editor) {
        return builder(editor, fabrics, oldFaces, newFaces, faceSide);
    });
    // No record took over the counts added above, so they are given back here; otherwise those
    // faces would never be released.
    if (!recorded) {
        for (FaceMaterial* old : oldFaces) {
            if (old != nullptr)
                old->MinusRefer();
        }
    }
    if (MainFrameBase* frame = library.GetMainFrame()) {
        if (View3DBase* view = frame->GetScene3D())
            view->RequestRedraw();
    }
}

bool ResetFaceMaterialsToDefault(const std::vector<Fabric*>& fabrics, bool frontsOfPrintTextures)
{
    Library& library = Library::Instance();
    const Material reference;
    std::vector<ElementSelectionState> before;
    if (!frontsOfPrintTextures)
        library.CollectSelectionStates(before);
    std::vector<Fabric*> resetFabrics;
    std::vector<uint32_t> faces;
    std::vector<std::unique_ptr<Material>> stored;
    std::vector<vec2> sizes;
    // For print textures the loop below runs once, for the front; otherwise it goes through front,
    // back and side.
    const uint32_t lastFace = frontsOfPrintTextures ? Fabric::kFront : Fabric::kSide;
    for (Fabric* fabric : fabrics) {
        if (fabric == nullptr)
            continue;
        for (uint32_t face = Fabric::kFront; face <= lastFace; ++face) {
            // GetMaterial falls back to the front for a side without its own face, so such a side
            // must not be handled as a face of its own.
            if (!fabric->IsFaceUsed(face))
                continue;
            Material* material = fabric->GetMaterial(face);
            if (reference.IsEqual(*material))
                continue;
            // Material and texture size are both saved before the change below, which overwrites
            // or drops them.
            stored.push_back(std::make_unique<Material>(*material));
            sizes.push_back(fabric->GetTextureSize(face));
            // The front always exists, so it is overwritten in place; the other faces are dropped,
            // and material must not be used after that.
            if (face == Fabric::kFront)
                material->CopyFrom(reference);
            else
                fabric->SetFaceUsed(false, face);
            // One entry per reset face, not per fabric: a fabric whose front and back both differ
            // appears twice, with the front and then the back in faces.
            resetFabrics.push_back(fabric);
            faces.push_back(face);
        }
    }
    if (resetFabrics.empty())
        return false;
    std::vector<ElementSelectionState> after;
    if (!frontsOfPrintTextures)
        library.CollectSelectionStates(after);
    if (PatternEditor* editor = library.FindPatternEditor()) {
        editor->PushUndo(
            new UnReResetMaterial(editor, resetFabrics, faces, std::move(stored), std::move(before),
                                                   std::move(after), std::move(sizes)));
    } else {
        for (Fabric* fabric : resetFabrics) {
            fabric->UpdateUsers(false);
            fabric->UpdateThumbnail();
        }
    }
    return true;
}

}  // namespace Tandrel
