// The numbers behind the named codes cross to files, settings, bug reports
// and the application: each name must keep its number.
#include "Common/CursorKind.h"
#include "Common/FileTable/FileTable.h"
#include "Common/TRAssert.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// One pin: a code as the program names it, beside the number it must have. Holding both as int
// lets one struct serve the three tests below. File codes and cursor kinds convert to int by
// themselves, while AssertionCode is a scoped enum and has to be cast in its list.
struct NamedNumber {
    // Filled in from the enumerator when the test is compiled, so a renamed enumerator stops the
    // build and a renumbered one fails the comparison.
    int named;
    // Written out by hand. A number derived from the enumerator would move along with it, and the
    // comparison would pass whatever the code became.
    int number;
    // Added to the failure text, because the two ints alone would not tell which code moved.
    const char* name;
};

// An enumerator inserted or taken out without explicit values shifts those after it, and this
// shows here as a run of mismatches. The test holds just the codes it lists, so a new code needs
// its own line to be held too.
TEST(NamedCodesTest, FileCodesKeepTheirNumbers)
{
    // The numbers have gaps at 1, 33 to 35 and 43: CameraProjection directly follows Tco, yet the
    // code jumps from 32 to 36. A place in this list is therefore not a code, and closing a gap
    // would renumber the codes after it. Unknown is -1, below the others, and leaves 42 codes that
    // stand for a type.
    const NamedNumber pins[] = {
        {kFileCodeUnknown, -1, "Unknown"},
        {kFileCodeGarment, 0, "Garment"},
        {kFileCodeMotion, 2, "Motion"},
        {kFileCodePose, 3, "Pose"},
        {kFileCodeAvatar, 4, "Avatar"},
        {kFileCodeEnvironment, 5, "Environment"},
        {kFileCodeMorphTarget, 6, "MorphTarget"},
        {kFileCodeCollada, 7, "Collada"},
        {kFileCodeAnimation, 8, "Animation"},
        {kFileCodeBoards, 9, "Boards"},
        {kFileCodeArrangementPoints, 10, "ArrangementPoints"},
        {kFileCodeMeasures, 11, "Measures"},
        {kFileCodeObj, 12, "Obj"},
        {kFileCodeObjGarment, 13, "ObjGarment"},
        {kFileCodeStl, 14, "Stl"},
        {kFileCodeDxf, 15, "Dxf"},
        {kFileCodeAmx, 16, "Amx"},
        {kFileCodeBvh, 17, "Bvh"},
        {kFileCodeScreenCapture, 18, "ScreenCapture"},
        {kFileCodeBackgroundImage, 19, "BackgroundImage"},
        {kFileCodeObjSequence, 20, "ObjSequence"},
        {kFileCodeMayaCache2009, 21, "MayaCache2009"},
        {kFileCodeMayaCache2010, 22, "MayaCache2010"},
        {kFileCodeMayaCache, 23, "MayaCache"},
        {kFileCodePointCache, 24, "PointCache"},
        {kFileCodeMayaMaxMdd, 25, "MayaMaxMdd"},
        {kFileCodeLightWaveMdd, 26, "LightWaveMdd"},
        {kFileCodeProject, 27, "Project"},
        {kFileCodeGarmentWithTexture, 28, "GarmentWithTexture"},
        {kFileCodeZpac, 29, "Zpac"},
        {kFileCodeTextureFolder, 30, "TextureFolder"},
        {kFileCodePacx, 31, "Pacx"},
        {kFileCodeTco, 32, "Tco"},
        {kFileCodeCameraProjection, 36, "CameraProjection"},
        {kFileCodeCameraTransformation, 37, "CameraTransformation"},
        {kFileCodeGerber, 38, "Gerber"},
        {kFileCodeLectra, 39, "Lectra"},
        {kFileCodeOptitex, 40, "Optitex"},
        {kFileCodePickByFilter, 41, "PickByFilter"},
        {kFileCodeMultiViewCapture, 42, "MultiViewCapture"},
        {kFileCodeFabric, 44, "Fabric"},
        {kFileCodeStitchPreset, 45, "StitchPreset"},
        {kFileCodeStitchGroup, 46, "StitchGroup"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so a single run names all the listed codes
    // that moved and not just the first.
    for (const NamedNumber& pin : pins)
        EXPECT_EQ(pin.named, pin.number) << pin.name;
}

// The type table: one row a type, and the settings keys and filters the
// window already stored and showed under each type stay as they were.
TEST(NamedCodesTest, FileTypeTableHasOneRowPerTypeWithItsKeysAndFilters)
{
    // The codes met so far. Inserting a code that is already there gives false in second, which is
    // how a second row for the same type is caught.
    std::set<int> seen;
    for (const FileType& row : FileTypes()) {
        EXPECT_TRUE(seen.insert(row.code).second) << row.code;
        // Compares addresses, not contents: the lookup has to return the very row of the table and
        // not a copy, and FileTypes() has to give the same storage on each call. With two rows for
        // one code, at least one of them would fail here.
        EXPECT_EQ(FindFileType(row.code), &row);
        // Reads as "a filter needs a key": a dialog that shows a filter must also have a settings
        // key. The reverse is allowed, as PickByFilter has the key LastFilePath and no filter. The
        // next line asks the same of the save side.
        EXPECT_TRUE(row.open.key != nullptr || row.open.filter == nullptr) << row.code;
        EXPECT_TRUE(row.save.key != nullptr || row.save.filter == nullptr) << row.code;
    }
    // Matches the pins of the test above without Unknown: 0, then 2 to 32, 36 to 42 and 44 to 46,
    // which is 1 + 31 + 7 + 3 = 42. Adding or removing a row means changing this count.
    EXPECT_EQ(seen.size(), 42u);
    // Codes without a row give null and not some default row, so a caller can tell them apart.
    // Unknown is -1, and 1 and 43 are gaps in the numbering.
    EXPECT_EQ(FindFileType(kFileCodeUnknown), nullptr);
    EXPECT_EQ(FindFileType(FileCode{1}), nullptr);
    EXPECT_EQ(FindFileType(FileCode{43}), nullptr);
    // Bvh differs from the three codes above: it has a row, so the lookup succeeds, but the row
    // holds no key for either dialog.
    EXPECT_EQ(FindFileType(kFileCodeBvh)->open.key, nullptr);
    EXPECT_EQ(FindFileType(kFileCodeBvh)->save.key, nullptr);

    // The expected dialog settings of one type. A null here is an expectation too: the field of
    // the table row must then be null, and is not merely left unchecked.
    struct Row {
        FileCode code;
        const char* openKey;
        const char* openFilter;
        const char* saveKey;
        const char* saveFilter;
    };
    // A sample of the table that covers its different shapes. Garment and Zpac save under the same
    // key, so they share a remembered folder, and Zpac has no open entry of its own because
    // Garment's open filter takes *.zpac. The two MDD keys differ in wording and in case, Mdd
    // against MDD, and must stay so: a key spelled otherwise would no longer find the folder
    // stored under the old one.
    const Row rows[] = {
        {kFileCodeGarment, "CurrentPacFilePath", "Garment File (*.pac *.zpac *.png)", "CurrentPacFilePath",
         "Garment File (*.pac *.png)"},
        {kFileCodeAvatar, "CurrentAvatarFilePath", "Body File (*.dae *.obj *.stl *.avt *.zip)",
         "CurrentAvatarFilePath", "AVT File (*.avt)"},
        {kFileCodeMayaMaxMdd, "CurrentMddCacheFilePath", "MDD Cache File (*.mdd)", "CurrentMDDFilePath",
         "MDD File (*.mdd)"},
        {kFileCodeZpac, nullptr, nullptr, "CurrentPacFilePath", "Garment File (*.zpac *.png)"},
        {kFileCodePickByFilter, "LastFilePath", nullptr, "LastFilePath", nullptr},
        {kFileCodeOptitex, "CurrentOptitexFilePath", "Optitex 2D Cad File (*.dsn)", nullptr, nullptr},
        {kFileCodeStitchGroup, nullptr, nullptr, "LastFilePath", nullptr},
    };
    // Compares texts that may be null. A std::string must not be built from null, so as soon as
    // one side is null the pointers are compared, which is true just when both are. Otherwise the
    // characters count and not the addresses, since two equal literals need not share storage.
    const auto same = [](const char* a, const char* b) {
        return a == nullptr || b == nullptr ? a == b : std::string(a) == b;
    };
    for (const Row& expected : rows) {
        const FileType* row = FindFileType(expected.code);
        // Has to be an ASSERT: it leaves the test when the row is absent, before the lines below
        // follow the pointer.
        ASSERT_NE(row, nullptr) << expected.code;
        EXPECT_TRUE(same(row->open.key, expected.openKey)) << expected.code;
        EXPECT_TRUE(same(row->open.filter, expected.openFilter)) << expected.code;
        EXPECT_TRUE(same(row->save.key, expected.saveKey)) << expected.code;
        EXPECT_TRUE(same(row->save.filter, expected.saveFilter)) << expected.code;
    }
    // The expected filter comes from ImageFilter() and is not spelled out, so this ties the row to
    // that function without fixing the text itself.
    EXPECT_EQ(FindFileType(kFileCodeBackgroundImage)->open.filter, ImageFilter());
    // The start folder is a setting of its own beside the key: Motion's open dialog has a folder
    // of its own kind, while Pacx is set to the current one.
    EXPECT_EQ(FindFileType(kFileCodeMotion)->openFolder, StartFolder::Motion);
    EXPECT_EQ(FindFileType(kFileCodePacx)->openFolder, StartFolder::Current);
}

// A type's open or save function remembers the folder of its file under the
// key of that way's dialog, so a row naming a function has the key. The
// stitch group has no format of its own: its save remembers the fabrics'.
TEST(NamedCodesTest, ATypeWithAFunctionHasTheKeyItRemembersItsFolderUnder)
{
    // Counts the functions whose key was checked, so a type that has both an open and a save
    // function adds two. The count exists for the check after the loop.
    int withFunction = 0;
    for (const FileType& row : FileTypes()) {
        // Adds the code to the message of a failure in this round; the checks below print no code
        // themselves.
        SCOPED_TRACE(row.code);
        if (row.openAction != nullptr) {
            EXPECT_NE(row.open.key, nullptr);
            ++withFunction;
        }
        // The stitch group is left out of the check and of the count, for its save does not
        // remember a folder under its own row's key. The open side has no such exception.
        if (row.saveAction != nullptr && row.code != kFileCodeStitchGroup) {
            EXPECT_NE(row.save.key, nullptr);
            ++withFunction;
        }
    }
    // Without this, a table in which no row names a function would pass, as the loop would have
    // had nothing to check.
    EXPECT_GT(withFunction, 0);
    // Types without a reader or a writer yet, and the code a dialog's filter
    // replaces, name no function.
    for (const FileCode code : {kFileCodeBvh, kFileCodeTco, kFileCodeGerber, kFileCodePickByFilter}) {
        SCOPED_TRACE(code);
        // The rule of the loop above runs one way. PickByFilter has the key LastFilePath for both
        // dialogs and still names no function, so a key alone does not mean that a type can be
        // opened or saved.
        EXPECT_TRUE(FindFileType(code)->openAction == nullptr);
        EXPECT_TRUE(FindFileType(code)->saveAction == nullptr);
    }
}

// A row added with an extension or a list text another row already has
// would be shadowed by the earlier row without a word.
TEST(NamedCodesTest, NoTwoTypesShareAnExtensionOrAListText)
{
    // Both sets live across the whole table, so a repeat is found between two rows as well as
    // inside one.
    std::set<QString> extensions;
    std::set<QString> filters;
    for (const FileType& row : FileTypes()) {
        // A row can leave slots of its lists empty. Null slots are skipped and do not end the
        // loop, so a filled slot after an empty one is checked as well.
        for (const char* extension : row.extensions) {
            if (extension != nullptr) {
                // Extensions are kept in lower case. That also makes the uniqueness check below
                // sound without folding: "OBJ" beside "obj" would pass as two different strings,
                // but fails here first.
                EXPECT_EQ(QString::fromLatin1(extension), QString::fromLatin1(extension).toLower()) << extension;
                EXPECT_TRUE(extensions.insert(QString::fromLatin1(extension)).second) << extension;
                // Looks the extension up the way a caller would. The answer must be this row's
                // code, which also shows that no earlier row claims the same extension.
                EXPECT_EQ(FileCodeFromExtension(QString::fromLatin1(extension)), row.code) << extension;
            }
        }
        for (const char* filter : row.listFilters) {
            if (filter != nullptr) {
                // Unlike extensions, list texts may hold capitals, so they are folded before the
                // comparison. "Project File (*.RAze)" and "Project file (*.Raze)", which the open
                // and save menus show, count as one text here, and a table holding both would
                // fail.
                EXPECT_TRUE(filters.insert(QString::fromLatin1(filter).toLower()).second) << filter;
                EXPECT_EQ(FileCodeFromFilter(QString::fromLatin1(filter)), row.code) << filter;
            }
        }
    }
}

// The menus' lists as the user sees them, and the type each of their filters
// picks: a list text that no row knows would save or open nothing.
TEST(NamedCodesTest, EveryFilterOfTheMenuListsPicksItsType)
{
    // One menu list with the text it must produce and the codes its filters must pick. The codes
    // stand in the order of the filters, because the loop below pairs them by position.
    struct List {
        FileFilterList list;
        const char* text;
        std::vector<FileCode> codes;
    };
    // The same extension appears under several filters, so the whole text decides the type and not
    // the pattern: "OBJ File (*.obj)" picks Obj and "OBJ Sequence (*.obj)" picks ObjSequence. A
    // type can also own several texts, as Garment does with "Garment File (*.pac *.zpac *.png)"
    // for opening and "Pac file (*.pac)" for saving.
    const List lists[] = {
        {FileFilterList::Open,
         "Garment File (*.pac *.zpac *.png);;Project File (*.RAze);;PACX File (*.pacx);;TCO File (*.tco);;"
         "Body File (*.dae *.obj *.stl *.avt);;Pose File (*.pos);;Motion File (*.mtn);;Animation File (*.anm);;",
         {kFileCodeGarment, kFileCodeProject, kFileCodePacx, kFileCodeTco, kFileCodeAvatar, kFileCodePose,
          kFileCodeMotion, kFileCodeAnimation}},
        {FileFilterList::Import,
         "DXF File (*.dxf *.aam *.aama);;Collada File (*.dae);;OBJ File (*.obj);;Morph Target File (*.obj *.stl);;"
         "Environment File (*.dae *.obj *.stl);;STL File (*.stl);;DUZ File (*.amx);;Maya Cache File (*.mc);;"
         "Point Cache File (*.pc2);;MDD Cache File (*.mdd);;",
         {kFileCodeDxf, kFileCodeCollada, kFileCodeObj, kFileCodeMorphTarget, kFileCodeEnvironment, kFileCodeStl,
          kFileCodeAmx, kFileCodeMayaCache, kFileCodePointCache, kFileCodeMayaMaxMdd}},
        {FileFilterList::Save,
         "Zpac File (*.zpac);;Pac file with texture (*.pac *.png);;Pac file (*.pac);;Project file (*.Raze);;"
         "PACX File (*.Pacx);;TCO File (*.tco);;Avatar Style (*.avt);;Pose File (*.pos);;Motion File (*.mtn);;"
         "Animation File (*.anm);;",
         {kFileCodeZpac, kFileCodeGarmentWithTexture, kFileCodeGarment, kFileCodeProject, kFileCodePacx,
          kFileCodeTco, kFileCodeAvatar, kFileCodePose, kFileCodeMotion, kFileCodeAnimation}},
        {FileFilterList::Export,
         "DXF File (*.dxf *.aam *.aama);;OBJ File (*.obj);;OBJ Sequence (*.obj);;"
         "Maya Cache File(2009 and Below) (*.mc);;Maya Cache File(2010 and Above) (*.mc);;"
         "Point Cache File (*.pc2);;MDD Cache File (*.mdd);;",
         {kFileCodeDxf, kFileCodeObj, kFileCodeObjSequence, kFileCodeMayaCache2009, kFileCodeMayaCache2010,
          kFileCodePointCache, kFileCodeMayaMaxMdd}},
        // The stitch-group dialog keeps its own code whatever is picked.
        {FileFilterList::StitchGroup, "GSTP File (*.gstp);;", {kFileCodePickByFilter}},
    };
    for (const List& list : lists) {
        const QString text = FileFilterListText(list.list);
        // Compares the text as a whole, so the order of the filters, their capitals and the
        // closing ";;" are all held.
        EXPECT_EQ(text, QString::fromLatin1(list.text));
        // Each list ends in ";;", which would leave an empty last part. Skipping empty parts gives
        // 8 filters for the open list, in line with its 8 codes, where a plain split would give 9.
        const QStringList filters = text.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        // Guards the indexing below: with more filters than codes the loop would read past the end
        // of the vector. As an ASSERT it ends the test, so the lists after a wrong one are not
        // looked at in that run.
        ASSERT_EQ(filters.size(), qsizetype(list.codes.size())) << list.text;
        for (qsizetype i = 0; i < filters.size(); ++i)
            EXPECT_EQ(FileCodeFromFilter(filters[i]), list.codes[size_t(i)]) << filters[i].toStdString();
    }
}

// Works like the test of the file codes, with one difference: two names in this list may share a
// number, so the numbers cannot be checked for being unique.
TEST(NamedCodesTest, CursorKindsKeepTheirNumbers)
{
    // From SelectBox3D on, the kinds lie at least four apart (38, 42, 46 and so on, with wider
    // steps from 66 to 74 and from 78 to 86). The last four entries, Plain to PlusMinus, start
    // again at 0 and repeat the numbers of Default to RotateView, so they are no continuation of
    // the kinds above them.
    const NamedNumber pins[] = {
        {kCursorDefault, 0, "Default"},
        {kCursorPan, 1, "Pan"},
        {kCursorZoom, 2, "Zoom"},
        {kCursorRotateView, 3, "RotateView"},
        {kCursorObjectTransform, 4, "ObjectTransform"},
        {kCursorSizeDiagonalUp, 5, "SizeDiagonalUp"},
        {kCursorSizeVertical, 6, "SizeVertical"},
        {kCursorSizeDiagonalDown, 7, "SizeDiagonalDown"},
        {kCursorSizeHorizontal, 8, "SizeHorizontal"},
        {kCursorMoveAll, 9, "MoveAll"},
        {kCursorRotateShape, 10, "RotateShape"},
        {kCursorMovePoint, 11, "MovePoint"},
        {kCursorMoveShape, 12, "MoveShape"},
        {kCursorArrow, 13, "Arrow"},
        {kCursorShapePolygon, 14, "ShapePolygon"},
        {kCursorInnerShapePolygon, 15, "InnerShapePolygon"},
        {kCursorShapeRectangle, 16, "ShapeRectangle"},
        {kCursorInnerShapeRectangle, 17, "InnerShapeRectangle"},
        {kCursorCurveAdd, 18, "CurveAdd"},
        {kCursorCurveChange, 19, "CurveChange"},
        {kCursorSewingSegment, 20, "SewingSegment"},
        {kCursorSewingFree, 21, "SewingFree"},
        {kCursorSewingSelect, 22, "SewingSelect"},
        {kCursorTextureSelect, 23, "TextureSelect"},
        {kCursorInnerShapeDart, 24, "InnerShapeDart"},
        {kCursorCurvePoint, 25, "CurvePoint"},
        {kCursorShapeCircle, 26, "ShapeCircle"},
        {kCursorInnerShapeCircle, 27, "InnerShapeCircle"},
        {kCursorTexturePrint, 28, "TexturePrint"},
        {kCursorEditTransform, 29, "EditTransform"},
        {kCursorStitchSelect, 30, "StitchSelect"},
        {kCursorStitchFree, 31, "StitchFree"},
        {kCursorStitchNormal, 32, "StitchNormal"},
        {kCursorStitchSewingLine, 33, "StitchSewingLine"},
        {kCursorInnerShapeTrace, 34, "InnerShapeTrace"},
        {kCursorSelvageSelect, 35, "SelvageSelect"},
        {kCursorSelectMeasure, 36, "SelectMeasure"},
        {kCursorSelectCloth, 37, "SelectCloth"},
        {kCursorSelectBox3D, 38, "SelectBox3D"},
        {kCursorSelectLasso3D, 42, "SelectLasso3D"},
        {kCursorSelectPoint3D, 46, "SelectPoint3D"},
        {kCursorPinBox3D, 50, "PinBox3D"},
        {kCursorPinLasso3D, 54, "PinLasso3D"},
        {kCursorPinPoint3D, 58, "PinPoint3D"},
        {kCursorSelectBox2D, 62, "SelectBox2D"},
        {kCursorSelectLasso2D, 66, "SelectLasso2D"},
        {kCursorPinBox2D, 74, "PinBox2D"},
        {kCursorPinLasso2D, 78, "PinLasso2D"},
        {kCursorBlank, 86, "Blank"},
        {kCursorPlain, 0, "Plain"},
        {kCursorPlus, 1, "Plus"},
        {kCursorMinus, 2, "Minus"},
        {kCursorPlusMinus, 3, "PlusMinus"},
    };
    for (const NamedNumber& pin : pins)
        EXPECT_EQ(pin.named, pin.number) << pin.name;
}

// Each code is cast because a scoped enum does not turn into an int by itself; the cast gives the
// value that the enumerator was declared with.
TEST(NamedCodesTest, AssertionCodesKeepTheirNumbers)
{
    // The numbers climb but no two of them are neighbours, so they depend on values given in the
    // enum. An enumerator that lost its value would take the one before it plus one: after 43,
    // SegmentSetUnifyEmpty would become 44 or some other number instead of 46.
    const NamedNumber pins[] = {
        {static_cast<int>(AssertionCode::SegmentRangeIncreases), 43, "SegmentRangeIncreases"},
        {static_cast<int>(AssertionCode::SegmentSetUnifyEmpty), 46, "SegmentSetUnifyEmpty"},
        {static_cast<int>(AssertionCode::SeamLineShapeListsOfOneLength), 60, "SeamLineShapeListsOfOneLength"},
        {static_cast<int>(AssertionCode::SegmentOnLineRangeIncreases), 68, "SegmentOnLineRangeIncreases"},
        {static_cast<int>(AssertionCode::ElementClearedInUse), 77, "ElementClearedInUse"},
        {static_cast<int>(AssertionCode::TransformerNotAmongItsParentsChildren), 79,
         "TransformerNotAmongItsParentsChildren"},
        {static_cast<int>(AssertionCode::SegmentCopyRangeIncreases), 83, "SegmentCopyRangeIncreases"},
        {static_cast<int>(AssertionCode::DetailedLineWithoutShape), 91, "DetailedLineWithoutShape"},
        {static_cast<int>(AssertionCode::TransformerDisplayListUnavailable), 96, "TransformerDisplayListUnavailable"},
        {static_cast<int>(AssertionCode::SegmentSpacingOfTwoPoints), 101, "SegmentSpacingOfTwoPoints"},
        {static_cast<int>(AssertionCode::SegmentDivisionWithoutCount), 132, "SegmentDivisionWithoutCount"},
        {static_cast<int>(AssertionCode::ElementMinusReferAtZero), 134, "ElementMinusReferAtZero"},
        {static_cast<int>(AssertionCode::SegmentMeshIndexInRange), 154, "SegmentMeshIndexInRange"},
        {static_cast<int>(AssertionCode::SegmentMeshIndexRangeIncreases), 156, "SegmentMeshIndexRangeIncreases"},
        {static_cast<int>(AssertionCode::SegmentSplitParametersAscend), 163, "SegmentSplitParametersAscend"},
        {static_cast<int>(AssertionCode::SegmentSplitParametersDescend), 165, "SegmentSplitParametersDescend"},
        {static_cast<int>(AssertionCode::SegmentLengthWithoutShape), 168, "SegmentLengthWithoutShape"},
        {static_cast<int>(AssertionCode::SegmentStartOfTwoPoints), 179, "SegmentStartOfTwoPoints"},
        {static_cast<int>(AssertionCode::SegmentEndOfTwoPoints), 196, "SegmentEndOfTwoPoints"},
        {static_cast<int>(AssertionCode::SegmentPointBracketed), 234, "SegmentPointBracketed"},
        {static_cast<int>(AssertionCode::SegmentSplitNewPointNotFirst), 238, "SegmentSplitNewPointNotFirst"},
        {static_cast<int>(AssertionCode::SegmentSplitNewPointNotLast), 241, "SegmentSplitNewPointNotLast"},
        {static_cast<int>(AssertionCode::SegmentSplitOnKnownParameter), 267, "SegmentSplitOnKnownParameter"},
        {static_cast<int>(AssertionCode::SegmentSplitKnownPointNotFirst), 275, "SegmentSplitKnownPointNotFirst"},
        {static_cast<int>(AssertionCode::SegmentSplitKnownPointNotLast), 278, "SegmentSplitKnownPointNotLast"},
        {static_cast<int>(AssertionCode::SegmentSplitInShapeList), 341, "SegmentSplitInShapeList"},
        {static_cast<int>(AssertionCode::SegmentSplitPointCounts), 363, "SegmentSplitPointCounts"},
        {static_cast<int>(AssertionCode::SegmentSetMergeDistinct), 391, "SegmentSetMergeDistinct"},
        {static_cast<int>(AssertionCode::SegmentSetMergePointCounts), 421, "SegmentSetMergePointCounts"},
        {static_cast<int>(AssertionCode::DetailedLineQuadsPerVertex), 441, "DetailedLineQuadsPerVertex"},
        {static_cast<int>(AssertionCode::SeamBandQuadsPerPosition), 545, "SeamBandQuadsPerPosition"},
        {static_cast<int>(AssertionCode::LineListEmpty), 565, "LineListEmpty"},
        {static_cast<int>(AssertionCode::TransformerCopyFromLargerTree), 594, "TransformerCopyFromLargerTree"},
        {static_cast<int>(AssertionCode::DetailedLineClothPositions), 639, "DetailedLineClothPositions"},
        {static_cast<int>(AssertionCode::StitchOnOutlineOrSeam), 657, "StitchOnOutlineOrSeam"},
        {static_cast<int>(AssertionCode::SeamBandRenderShape), 728, "SeamBandRenderShape"},
        {static_cast<int>(AssertionCode::SeamDividedWithoutShape), 1397, "SeamDividedWithoutShape"},
        {static_cast<int>(AssertionCode::StitchDrawnOnCloth), 1438, "StitchDrawnOnCloth"},
        {static_cast<int>(AssertionCode::LibraryRemoveTextureSides), 1578, "LibraryRemoveTextureSides"},
        {static_cast<int>(AssertionCode::LibraryTextureWithoutEditor), 1639, "LibraryTextureWithoutEditor"},
        {static_cast<int>(AssertionCode::LibraryFabricFaceMaterial), 1664, "LibraryFabricFaceMaterial"},
        {static_cast<int>(AssertionCode::LibraryTextureTargetMaterial), 1718, "LibraryTextureTargetMaterial"},
        {static_cast<int>(AssertionCode::LibraryAddNullFabric), 1867, "LibraryAddNullFabric"},
        {static_cast<int>(AssertionCode::LibraryDeleteNullFabric), 1921, "LibraryDeleteNullFabric"},
        {static_cast<int>(AssertionCode::LibraryDeletedFabricsFlags), 1975, "LibraryDeletedFabricsFlags"},
        {static_cast<int>(AssertionCode::LibraryFabricIndexInRange), 1998, "LibraryFabricIndexInRange"},
        {static_cast<int>(AssertionCode::LineRunOfThree), 2160, "LineRunOfThree"},
        {static_cast<int>(AssertionCode::StitchHasShape), 2315, "StitchHasShape"},
        {static_cast<int>(AssertionCode::StitchSegmentsPerPosition), 4586, "StitchSegmentsPerPosition"},
        {static_cast<int>(AssertionCode::ImportedRunMarks), 11714, "ImportedRunMarks"},
        {static_cast<int>(AssertionCode::ImportedRunOfThree), 11834, "ImportedRunOfThree"},
        {static_cast<int>(AssertionCode::ImportedRunMarksAndTypes), 11949, "ImportedRunMarksAndTypes"},
        {static_cast<int>(AssertionCode::DxfPointTypes), 12048, "DxfPointTypes"},
    };
    // As the check goes on after a failure, a shift in the middle of the enum lists the moved
    // codes together, each with its name.
    for (const NamedNumber& pin : pins)
        EXPECT_EQ(pin.named, pin.number) << pin.name;
}

}  // namespace
}  // namespace Tandrel
