/*
 * Checks the fabrics of a Library: default and copy names, adding, deleting, purging, lookups by
 * index, selection and the swatch pictures. The fixture attaches a pattern editor and installs
 * builders that make a FabricRecord, so that a test can read from the undo stack what the library
 * handed over. Deleting switches a fabric to inactive and keeps it in the lists;
 * DeleteUnreferencedElements is what takes fabrics out, going by their reference count. The
 * builders are shared by all libraries, so TearDown has to restore them.
 */
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Core/ModelTestSupport.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/FabricLibrary.h"
#include "PatternEditor/Undo/UnReFunction.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace Tandrel {
namespace {

// What the undo module's fabric records would keep.
class FabricRecord : public UnReFunction {
public:
    // Keeps the pointers without deleting the fabrics, which stay in the library's lists. Sizes
    // stand in for the full lists, as the tests check no more than those.
    FabricRecord(Editor2D* editor, std::vector<Fabric*> fabrics, std::vector<bool> wasActive, size_t listBefore,
                 size_t selectedAfter)
        : UnReFunction(editor),
          m_fabrics(std::move(fabrics)),
          m_wasActive(std::move(wasActive)),
          m_listBefore(listBefore),
          m_selectedAfter(selectedAfter)
    {
    }
    std::vector<Fabric*> m_fabrics;
    std::vector<bool> m_wasActive;
    size_t m_listBefore;
    size_t m_selectedAfter;
};

class LibraryFabricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_library.GetSceneRoot().AddChild(&m_editor);
        Library::DocumentRecordBuilders builders;
        builders.addFabric = [](PatternEditor* editor, const ElementVector<Fabric*>& listBefore,
                                const std::vector<Fabric*>& added, const std::vector<ElementSelectionState>&,
                                const std::vector<ElementSelectionState>& after) {
            // Adding has no earlier active states, so that list stays empty. The two delete
            // builders below pass 0 for the list size instead.
            return new FabricRecord(editor, added, {}, listBefore.size(), after.size());
        };
        builders.deleteFabric = [](PatternEditor* editor, Fabric* fabric, bool wasActive,
                                   const std::vector<ElementSelectionState>&,
                                   const std::vector<ElementSelectionState>& after) {
            return new FabricRecord(editor, {fabric}, {wasActive}, 0, after.size());
        };
        builders.deleteFabricList = [](PatternEditor* editor, const std::vector<Fabric*>& fabrics,
                                       const std::vector<bool>& wasActive, const std::vector<ElementSelectionState>&,
                                       const std::vector<ElementSelectionState>& after) {
            return new FabricRecord(editor, fabrics, wasActive, 0, after.size());
        };
        Library::SetDocumentRecordBuilders(builders);
    }
    void TearDown() override
    {
        InstallUndoRecordBuilders();
        // The editor is declared after the library and is destroyed first, so it must leave the
        // scene before that.
        m_library.GetSceneRoot().RemoveChild(&m_editor);
        GiveFirstFabricTheDefaultReference(m_library);
    }

    // The release gives back the default fabric's own reference, and the
    // document's first fabric is always the default one.
    static void GiveFirstFabricTheDefaultReference(Library& library)
    {
        FabricLibrary& fabrics = library.GetFabricLibrary();
        // A fabric that already has a reference, such as the one from CreateDefaultFabric, is left
        // as it is, since a second one would not be given back.
        if (!fabrics.empty() && fabrics.front()->GetReferCount() == 0)
            fabrics.front()->PlusRefer();
    }

    // Adds without an undo record and without selecting, so that setting up a test leaves the
    // stack empty.
    Fabric* Add(const char* name, bool active = true)
    {
        auto* fabric = new Fabric(QString::fromLatin1(name));
        fabric->SetActive(active);
        m_library.AddFabric(fabric, false);
        return fabric;
    }

    // Gives null for an empty stack and also when the top record is of another type.
    const FabricRecord* LastRecord() const
    {
        return m_editor.GetUndoStack().empty() ? nullptr
                                               : dynamic_cast<const FabricRecord*>(m_editor.GetUndoStack().back());
    }

    Library m_library;
    PatternEditor m_editor;
};

TEST_F(LibraryFabricsTest, DefaultNamesCountTheActiveNumberedFabrics)
{
    EXPECT_EQ(m_library.NextDefaultFabricName(), QStringLiteral("BASIC_FABRIC"));
    Add("FABRIC_4", false);
    // An inactive fabric does not count towards the number, yet the library is no longer empty, so
    // the name changes from BASIC_FABRIC to the numbered form.
    EXPECT_EQ(m_library.NextDefaultFabricName(), QStringLiteral("FABRIC_1"));
    Add("FABRIC_x");
    Add("FABRICS_3");
    // Neither name counts: one has no digits after FABRIC_, the other does not start with FABRIC_.
    EXPECT_EQ(m_library.NextDefaultFabricName(), QStringLiteral("FABRIC_1"));
    Add("FABRIC_2");
    Add("FABRIC_7");
    Add("FABRIC_9", false);
    // The next number is one above the highest active one, 7 + 1 = 8. The gap at 1 is not filled,
    // and the inactive 9 is passed over.
    EXPECT_EQ(m_library.NextDefaultFabricName(), QStringLiteral("FABRIC_8"));
    Add("FABRIC_12_(1)");
    // The number is read up to the first character that is not a digit, so FABRIC_12_(1) counts as
    // 12.
    EXPECT_EQ(m_library.NextDefaultFabricName(), QStringLiteral("FABRIC_13"));
}

TEST_F(LibraryFabricsTest, CopyNamesNumberTheActiveCopies)
{
    Add("Denim");
    EXPECT_EQ(m_library.MakeFabricCopyName(QStringLiteral("Denim")), QStringLiteral("Denim_(1)"));
    Add("Denim_(1)");
    Fabric* second = Add("Denim_(2)");
    EXPECT_EQ(m_library.MakeFabricCopyName(QStringLiteral("Denim")), QStringLiteral("Denim_(3)"));
    second->Deactivate();
    EXPECT_EQ(m_library.MakeFabricCopyName(QStringLiteral("Denim")), QStringLiteral("Denim_(2)"));
    // The suffix is added to the whole name given, even if that name already ends in a copy
    // number.
    EXPECT_EQ(m_library.MakeFabricCopyName(QStringLiteral("Denim_(1)")), QStringLiteral("Denim_(1)_(1)"));
    EXPECT_EQ(m_library.MakeFabricCopyName(QStringLiteral("Silk")), QStringLiteral("Silk_(1)"));
}

TEST_F(LibraryFabricsTest, DefaultFabricHoldsItsOwnReference)
{
    m_library.CreateDefaultFabric();
    ASSERT_EQ(m_library.GetFabricCount(), 1);
    Fabric* fabric = m_library.GetFabric(0);
    EXPECT_EQ(fabric->GetName(), QStringLiteral("BASIC_FABRIC"));
    EXPECT_TRUE(fabric->IsDefault());
    EXPECT_EQ(fabric->GetReferCount(), 1);
    ASSERT_EQ(m_library.GetFabricList().size(), 1u);
    EXPECT_EQ(m_library.GetFabricList()[0], fabric);
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
    // The default fabric survives this purge through its own reference, although no pattern uses
    // it.
    m_library.DeleteUnreferencedElements();
    EXPECT_EQ(m_library.GetFabricCount(), 1);
}

TEST_F(LibraryFabricsTest, AddingAloneSelectsTheFabricWithOneRecord)
{
    Fabric* quiet = Add("Quiet");
    EXPECT_FALSE(quiet->IsSelected());
    EXPECT_TRUE(m_editor.GetUndoStack().empty());

    static_cast<Element*>(quiet)->Select();
    auto* loud = new Fabric(QStringLiteral("Loud"));
    m_library.AddFabric(loud, true);
    EXPECT_FALSE(quiet->IsSelected());
    EXPECT_TRUE(loud->IsSelected());
    const FabricRecord* record = LastRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_fabrics, std::vector<Fabric*>{loud});
    // The list size is taken before the new fabric goes in: here Quiet alone, and further down
    // Quiet and Loud.
    EXPECT_EQ(record->m_listBefore, 1u);
    EXPECT_EQ(record->m_selectedAfter, 1u);

    auto* a = new Fabric(QStringLiteral("A"));
    auto* b = new Fabric(QStringLiteral("B"));
    m_library.AddFabrics({a, b});
    EXPECT_EQ(m_library.GetFabricCount(), 4);
    EXPECT_EQ(m_library.GetFabricList().size(), 4u);
    EXPECT_FALSE(loud->IsSelected());
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    // Adding two fabrics at once makes one record, so a single undo takes back both.
    EXPECT_EQ(m_editor.GetUndoStack().size(), 2u);
    EXPECT_EQ(LastRecord()->m_fabrics, (std::vector<Fabric*>{a, b}));
    EXPECT_EQ(LastRecord()->m_listBefore, 2u);
}

TEST_F(LibraryFabricsTest, DeletingOnlyDeactivatesAndKeepsTheLastFabric)
{
    Fabric* only = Add("Only");
    // With no other fabric in the library the call changes nothing and leaves no record.
    m_library.DeleteFabric(only);
    EXPECT_TRUE(only->IsActive());
    EXPECT_TRUE(m_editor.GetUndoStack().empty());

    Fabric* other = Add("Other");
    static_cast<Element*>(other)->Select();
    m_library.DeleteFabric(only);
    EXPECT_FALSE(only->IsActive());
    // Deleting clears the selection, even of a fabric that is not the one deleted.
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(m_library.GetFabricCount(), 2);
    ASSERT_NE(LastRecord(), nullptr);
    EXPECT_EQ(LastRecord()->m_wasActive, std::vector<bool>{true});

    static_cast<Element*>(other)->Select();
    m_library.DeleteFabrics({only, other});
    EXPECT_FALSE(other->IsActive());
    // The flags follow the order of the list and hold the state before the call: the first fabric
    // was already inactive, the other still active. The list form also deactivates the last active
    // fabric.
    EXPECT_EQ(LastRecord()->m_wasActive, (std::vector<bool>{false, true}));
    EXPECT_EQ(LastRecord()->m_selectedAfter, 0u);
    EXPECT_EQ(m_library.GetFabricList().size(), 2u);

    m_library.DeleteFabrics({});
    // An empty list adds no record, so the stack still holds the two from the deletions above.
    EXPECT_EQ(m_editor.GetUndoStack().size(), 2u);
}

TEST_F(LibraryFabricsTest, IndexesFromFilesAreCheckedWithoutAnAssertion)
{
    ::Tandrel::Test::AssertionRecorder recorder;
    Fabric* fabric = Add("Only");
    // FindFabricByIndex answers an index outside the list with null and no assertion, while
    // GetFabric below also gives null but asserts.
    EXPECT_EQ(m_library.FindFabricByIndex(0), fabric);
    EXPECT_EQ(m_library.FindFabricByIndex(1), nullptr);
    EXPECT_EQ(m_library.FindFabricByIndex(-1), nullptr);
    EXPECT_EQ(recorder.AssertionCount(), 0);
    // The program's own indexes must lie inside.
    EXPECT_EQ(m_library.GetFabric(5), nullptr);
    EXPECT_EQ(recorder.AssertionCount(), 1);
    EXPECT_EQ(m_library.GetFabricIndex(fabric), 0);
}

// Bug reports name the same place whatever folder the program was built in.
TEST_F(LibraryFabricsTest, BrokenPreconditionsReportTheirFixedPlaces)
{
    Add("First");
    Add("Second");
    struct Case {
        const char* what;
        std::function<void(Library&)> misuse;
        // The line the assertion has to report. The test compares exact numbers, so a change to
        // the place passed to the assertion shows up here.
        int line;
    };
    const Case cases[] = {
        {"an index past the fabric library", [](Library& library) { library.GetFabric(library.GetFabricCount()); },
         1998},
        {"adding no fabric", [](Library& library) { library.AddFabric(nullptr, true); }, 1867},
        {"deleting no fabric", [](Library& library) { library.DeleteFabric(nullptr); }, 1921},
        {"deleting a list with a gap", [](Library& library) { library.DeleteFabrics({nullptr}); }, 1975},
    };
    for (const Case& c : cases) {
        ::Tandrel::Test::AssertionRecorder recorder;
        // A new recorder for each case means that exactly one assertion is expected each time. All
        // cases run on the same library, so each misuse must leave it usable for the next.
        c.misuse(m_library);
        EXPECT_EQ(recorder.AssertedFiles(), std::vector<QString>{QStringLiteral("Source/Ingredient/Library")}) << c.what;
        EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{c.line}) << c.what;
    }
    EXPECT_TRUE(m_editor.GetUndoStack().empty());
}

TEST_F(LibraryFabricsTest, PurgeTakesDeletedFabricsOutOfEveryList)
{
    Fabric* kept = Add("Kept");
    kept->PlusRefer();
    // Still active but without a reference, which is enough for the purge to take it. Its pointer
    // must not be used after the purge.
    Fabric* purged = Add("Purged");
    m_library.GetSavedFabricList().push_back(kept);
    m_library.GetSavedFabricList().push_back(purged);
    m_library.DeleteUnreferencedElements();
    EXPECT_EQ(static_cast<const std::vector<Fabric*>&>(m_library.GetFabricLibrary()), std::vector<Fabric*>{kept});
    EXPECT_EQ(static_cast<const std::vector<Fabric*>&>(m_library.GetFabricList()), std::vector<Fabric*>{kept});
    EXPECT_EQ(static_cast<const std::vector<Fabric*>&>(m_library.GetSavedFabricList()), std::vector<Fabric*>{kept});
    kept->MinusRefer();
}

TEST_F(LibraryFabricsTest, SelectedListedFabricsAreActiveAndSelected)
{
    Fabric* a = Add("A");
    Fabric* b = Add("B");
    Fabric* c = Add("C");
    static_cast<Element*>(a)->Select();
    static_cast<Element*>(c)->Select();
    c->Deactivate();
    // Selected again after the deactivation, so that being inactive is the reason it is missing
    // from the result.
    static_cast<Element*>(c)->Select();
    std::vector<Fabric*> listed;
    m_library.GetSelectedListedFabrics(listed);
    EXPECT_EQ(listed, std::vector<Fabric*>{a});
    std::vector<Element*> elements;
    m_library.CollectListedFabrics(elements);
    // B is active and listed but not selected, and is therefore missing here too.
    EXPECT_EQ(elements, std::vector<Element*>{a});
    EXPECT_FALSE(b->IsSelected());
}

// The swatch pictures are the data tree's, installed beside the tests.
TEST(FabricSwatchTest, BaseIsTintedWhereTheCoverIsClear)
{
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/Cloth/");
    // Both pictures are converted to one format, so that pixel values can be compared directly.
    const QImage base = QImage(folder + QStringLiteral("fab_base.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage cover = QImage(folder + QStringLiteral("fab_cover.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(base.isNull());
    ASSERT_EQ(cover.size(), base.size());
    QPoint clear(-1, -1);
    QPoint covered(-1, -1);
    for (int y = 0; y < base.height(); ++y) {
        for (int x = 0; x < base.width(); ++x) {
            (qAlpha(cover.pixel(x, y)) == 0 ? clear : covered) = QPoint(x, y);
        }
    }
    ASSERT_NE(clear, QPoint(-1, -1));

    const QRgb b = base.pixel(clear);
    struct Case {
        vec3 colour;
        QRgb expected;
    };
    for (const Case& c : {Case{vec3(1.0f, 1.0f, 1.0f), qRgba(qRed(b), qGreen(b), qBlue(b), 255)},
                          Case{vec3(0.5f, 1.0f, 0.0f), qRgba(qRed(b) * 127 / 255, qGreen(b), 0, 255)}}) {
        const std::unique_ptr<QPixmap> swatch = Library::MakeFabricSwatch(QString(), c.colour, false);
        ASSERT_NE(swatch, nullptr);
        const QImage image = swatch->toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), base.size());
        EXPECT_EQ(image.pixel(clear), c.expected);
        // The cover may have no covered pixel at all. Where there is one, the cover's own colour
        // is expected at full alpha, whatever the tint.
        if (covered != QPoint(-1, -1)) {
            const QRgb k = cover.pixel(covered);
            EXPECT_EQ(image.pixel(covered), qRgba(qRed(k), qGreen(k), qBlue(k), 255));
        }
    }
    // A uniform texture darkens the base by its own value.
    QTemporaryDir pictures;
    const QString texturePath = pictures.path() + QStringLiteral("/grey.png");
    QImage grey(3, 3, QImage::Format_ARGB32);
    // One colour throughout, so the result does not depend on how the small picture is scaled or
    // repeated over the swatch.
    grey.fill(qRgba(128, 64, 255, 255));
    ASSERT_TRUE(grey.save(texturePath));
    const std::unique_ptr<QPixmap> textured = Library::MakeFabricSwatch(texturePath, vec3(1, 1, 1), false);
    ASSERT_NE(textured, nullptr);
    // With a white tint the texture alone changes the base. A base green of 200 would give 64 *
    // 200 / 255 = 50, while the texture's blue of 255 leaves the base blue as it is.
    EXPECT_EQ(textured->toImage().convertToFormat(QImage::Format_ARGB32).pixel(clear),
              qRgba(128 * qRed(b) / 255, 64 * qGreen(b) / 255, qBlue(b), 255));

    ::Tandrel::Test::AssertionRecorder quiet;
    // A texture that cannot be read gives no swatch at all, not the plain base.
    EXPECT_EQ(Library::MakeFabricSwatch(QStringLiteral("/no/such/picture.png"), vec3(1, 1, 1), false), nullptr);
}

}  // namespace
}  // namespace Tandrel
