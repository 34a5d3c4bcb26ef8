// A new garment (the editor's clearing) lets go of everything the garment's
// edits added: no piece, seam or fabric outlives it, and the fabric list is
// left with the one fresh default fabric.
#include "Ingredient/ElementHandle.h"
#include "Ingredient/Library/Library.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Core/Shape2DTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

// The editor under the document's root, as the 2D window keeps it.
class ClearTestEditor {
public:
    // The library is one instance for the whole process. Clearing once the editor hangs under its
    // root gives each scene the same start: a fresh default fabric and none of an earlier test's
    // pieces.
    ClearTestEditor()
    {
        Library::Instance().GetSceneRoot().AddChild(&editor);
        editor.ClearAll();
    }
    // The order matters: the garment is cleared while the editor is still under the root, then the
    // default fabric that this clearing made is released, and the editor leaves the root before
    // its own storage goes.
    ~ClearTestEditor()
    {
        editor.ClearAll();
        Library::Instance().ReleaseDefaultFabric();
        Library::Instance().GetSceneRoot().RemoveChild(&editor);
    }
    // The scene root refers to this object's editor by address, so a copy would not be registered
    // there.
    ClearTestEditor(const ClearTestEditor&) = delete;
    ClearTestEditor& operator=(const ClearTestEditor&) = delete;

    // A square piece on a fabric of its own, neither yet in the editor.
    Pattern* NewPiece(float x, Fabric*& fabric)
    {
        // The square's left edge is at x. The new fabric goes back through the reference
        // parameter, because the caller must hand it to the editor separately from the piece.
        auto* piece = new Pattern(Tandrel::Test::Square(x, 0, 100));
        fabric = new Fabric(QStringLiteral("Piece fabric"));
        piece->SetFabric(fabric);
        Watch(piece);
        Watch(fabric);
        return piece;
    }
    // Joins the first line of a to the first line of b, each over its full length from 0 to 1. The
    // seam is not watched here; a caller that wants it counted calls Watch.
    static SeamLinePair* NewSeam(Pattern* a, Pattern* b)
    {
        SeamLine sideA;
        sideA.Init(a, a->GetLines()[0], a->GetLines()[0], 0.0f, 1.0f, true);
        SeamLine sideB;
        sideB.Init(b, b->GetLines()[0], b->GetLines()[0], 0.0f, 1.0f, false);
        return new SeamLinePair(sideA, sideB);
    }
    // The element must be alive when it is watched. Its handle reads null once the element is
    // deleted, which is how Survivors can ask after it without touching freed memory.
    void Watch(Element* element) { watched.emplace_back(element); }
    int Survivors() const
    {
        int alive = 0;
        for (const ElementHandle& handle : watched)
            alive += handle.Get() != nullptr ? 1 : 0;
        return alive;
    }

    // Declared before the editor, so it is built first and destroyed last and is there during the
    // editor's construction and destruction.
    Tandrel::Test::AssertionRecorder messages;
    PatternEditor editor;
    std::vector<ElementHandle> watched;
};

TEST(PatternEditorClearTest, NewGarmentReleasesWhatTheGarmentsEditsAdded)
{
    struct Case {
        std::string name;
        std::function<void(ClearTestEditor&)> edit;
    };
    // The cases differ in where the elements are when the clearing comes: in the editor, taken out
    // by an undo, taken out by a deletion, or tied together by seams and an inner shape.
    const std::vector<Case> cases = {
        {"an imported piece with its fabric",
         [](ClearTestEditor& scene) {
             Fabric* fabric = nullptr;
             Pattern* piece = scene.NewPiece(0, fabric);
             scene.editor.TakeInPatterns({piece}, {}, {}, {fabric});
         }},
        {"an addition taken back",
         [](ClearTestEditor& scene) {
             Fabric* fabric = nullptr;
             Pattern* piece = scene.NewPiece(0, fabric);
             scene.editor.AddPatternsAndSeams({piece}, {}, {}, {fabric});
             // After the undo the piece is no longer in the garment, so clearing only the listed
             // patterns would miss it.
             scene.editor.Undo();
         }},
        {"an added piece deleted again",
         [](ClearTestEditor& scene) {
             Fabric* fabric = nullptr;
             Pattern* piece = scene.NewPiece(0, fabric);
             scene.editor.AddPatternsAndSeams({piece}, {}, {}, {fabric});
             // The deletion follows the addition, so two edits have handled the same piece; it
             // must still be released, and only once.
             scene.editor.DeletePattern(piece);
         }},
        {"two pieces, then a seam and an inner shape on them",
         [](ClearTestEditor& scene) {
             Fabric* first = nullptr;
             Fabric* second = nullptr;
             Pattern* a = scene.NewPiece(0, first);
             Pattern* b = scene.NewPiece(200, second);
             scene.editor.AddPatternsAndSeams({a, b}, {}, {}, {first, second});
             SeamLinePair* seam = ClearTestEditor::NewSeam(a, b);
             scene.Watch(seam);
             // The seam comes in a call of its own, with no pieces or fabrics, so it belongs to a
             // different step than the pieces it joins.
             scene.editor.AddPatternsAndSeams({}, {seam}, {}, {});
             SeamLinePair* inner = ClearTestEditor::NewSeam(b, a);
             scene.Watch(inner);
             auto* shape = new Shape2D(Tandrel::Test::Square(20, 20, 30), a, true, false);
             // Six elements are watched in this case: two pieces, two fabrics and two seams. The
             // inner shape is not among them.
             scene.editor.AddInnerShapesAndSeams(a, {shape}, {inner});
         }},
    };
    Library& library = Library::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so its destructor empties the library before the next case
        // starts.
        ClearTestEditor scene;
        c.edit(scene);

        scene.editor.ClearAllAndRefresh();
        EXPECT_EQ(scene.Survivors(), 0);
        EXPECT_TRUE(library.GetPatterns().empty());
        EXPECT_TRUE(library.GetSeamLinePairs().empty());
        ASSERT_EQ(library.GetFabricCount(), 1);
        // The handle is taken while the default fabric lives, to see below that the next clearing
        // deletes this very one.
        const ElementHandle defaultFabric(library.GetFabric(0));
        EXPECT_TRUE(library.GetFabric(0)->IsDefault());

        // The next new garment releases that default fabric, not another.
        scene.editor.ClearAll();
        EXPECT_EQ(defaultFabric.Get(), nullptr);
        ASSERT_EQ(library.GetFabricCount(), 1);
        EXPECT_TRUE(library.GetFabric(0)->IsDefault());
    }
}

TEST(PatternEditorClearTest, ALoadedGarmentAndAnImportOnTopAreBothReleased)
{
    ClearTestEditor scene;
    // As a replacing garment load leaves its piece: kept by the editor.
    Fabric* loadedFabric = nullptr;
    Pattern* loaded = scene.NewPiece(0, loadedFabric);
    scene.editor.GetPatterns().AddPattern(loaded, &scene.editor);
    // Only the piece is retained through this call; its fabric goes into the library list by the
    // next one. The import below hands over both at once, so the clearing meets two ways of
    // keeping elements.
    scene.editor.RetainUntilCleared({loaded}, {}, {});
    Library::Instance().AddFabric(loadedFabric, false);
    Fabric* importedFabric = nullptr;
    Pattern* imported = scene.NewPiece(200, importedFabric);
    scene.editor.TakeInPatterns({imported}, {}, {}, {importedFabric});

    scene.editor.ClearAll();
    EXPECT_EQ(scene.Survivors(), 0);
    EXPECT_EQ(Library::Instance().GetFabricCount(), 1);
}

// A fabric that something besides the garment still counts outlives the
// new garment; the fresh default fabric goes first all the same, so that
// the next new garment releases the default fabric and not the kept one.
TEST(PatternEditorClearTest, AFabricKeptThroughANewGarmentLeavesTheDefaultFabricFirst)
{
    ClearTestEditor scene;
    Library& library = Library::Instance();
    auto* kept = new Fabric(QStringLiteral("Kept"));
    // This count is the test's own. It is the one still left after each clearing, and
    // ReleaseFabric at the end gives it up, which deletes the fabric.
    kept->PlusRefer();
    library.AddFabric(kept, false);
    const ElementHandle keptHandle(kept);

    // Two rounds are needed: if the first clearing left the kept fabric at index 0, only the
    // second would release the wrong one.
    for (int garment = 0; garment < 2; ++garment) {
        SCOPED_TRACE(garment == 0 ? "the first new garment" : "the next new garment");
        const ElementHandle defaultFabric(library.GetFabric(0));
        scene.editor.ClearAll();
        ASSERT_NE(keptHandle.Get(), nullptr) << "the clearing gave up the kept fabric's count";
        EXPECT_EQ(kept->GetReferCount(), 1);
        EXPECT_EQ(defaultFabric.Get(), nullptr) << "the last default fabric outlived the clearing";
        // The two are the fresh default fabric and the kept one; a count that grew with the rounds
        // would mean that old default fabrics pile up.
        ASSERT_EQ(library.GetFabricCount(), 2);
        EXPECT_TRUE(library.GetFabric(0)->IsDefault());
    }
    // Without this the kept fabric would stay in the process-wide library and upset the fabric
    // counts of later tests.
    library.ReleaseFabric(kept);
    EXPECT_EQ(keptHandle.Get(), nullptr);
}

}  // namespace
}  // namespace Tandrel
