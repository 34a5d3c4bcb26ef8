#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel {

class FaceMaterial;
class PatternEditor;
class UnReFunction;

// A list of fabrics; the document's three fabric lists are of this class, and
// the fabric widgets build short-lived ones of what the user chose. The edits
// here change several fabrics at once with one undo record.
//
// The undo records come from the undo module, which installs how they are
// built; a record takes over the copies (and the face counts) it is given.
// Without an installed builder, or without a pattern editor, the change is
// made without a record and those are given back.
class FabricLibrary : public ElementVector<Fabric*> {
public:
    // Copies of the fabrics made before a reset (shallow) or a file load
    // (deep), in the order of the fabrics.
    using CopiesRecordBuilder = std::function<UnReFunction*(
        PatternEditor* editor, std::vector<std::unique_ptr<Fabric>> copies, const std::vector<Fabric*>& fabrics)>;
    // oldFaces: one entry per fabric, its face of that side before the change
    // or null, each with one count for the record; newFaces: the faces made.
    using FaceUseRecordBuilder = std::function<UnReFunction*(
        PatternEditor* editor, const std::vector<Fabric*>& fabrics, const std::vector<FaceMaterial*>& oldFaces,
        const std::vector<FaceMaterial*>& newFaces, uint32_t faceSide)>;
    static void SetResetRecordBuilder(CopiesRecordBuilder builder);
    static void SetLoadRecordBuilder(CopiesRecordBuilder builder);
    static void SetFaceUseRecordBuilder(FaceUseRecordBuilder builder);

    explicit FabricLibrary(bool ownsElements = false) : ElementVector<Fabric*>(ownsElements) {}

    // The position of the first entry that is the fabric; a fabric not in the
    // list fails the fatal assertion and gives -1.
    int IndexOf(const Fabric* fabric) const;
    // Clears the in-use flags of the list, then flags the fabric of every
    // pattern of the pattern editor and of the cloth controller.
    void UpdateInUseFlags();
    // Appends the active selected fabrics in list order; out is not cleared.
    void GetSelectedActiveFabrics(std::vector<Fabric*>& out) const;
    // Every fabric to the defaults, with one undo record.
    void ResetFabrics();
    // Loads the file into every fabric of the list, with one undo record when
    // asked. A fabric that does not load goes through unchanged. False, and
    // no record, when the file loaded into none.
    bool LoadFabricFile(const QString& path, bool recordUndo);
    void UnselectAll();
};

// Switches the back (side 1) or side (side 2) face on or off on the selected
// active fabrics of the document's fabric list.
void SetFaceUsedOnSelectedFabrics(bool used, uint32_t faceSide, bool recordUndo);

// Resets to the default material every used face of the fabrics that
// differs from it (only the front faces for print textures, whose undo puts
// back no selection); a reset back or side face is switched off. One undo
// step; false, and no step, when no face differed.
bool ResetFaceMaterialsToDefault(const std::vector<Fabric*>& fabrics, bool frontsOfPrintTextures);

}  // namespace Tandrel
