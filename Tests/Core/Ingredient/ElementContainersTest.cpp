#include "Ingredient/ArrayVector.h"
#include "Ingredient/ControllerLibrary.h"
#include "Ingredient/Element.h"
#include "Ingredient/ElementVector.h"
#include "Ingredient/SuperVector.h"
#include "Ingredient/TransformerVector.h"
#include "PatternEditor/Model/Pattern.h"
#include "Ingredient/PatternList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace Tandrel;

namespace {

// Counts the instances alive, so a test sees exactly which ones a list deleted.
class Tracked : public Element {
public:
    explicit Tracked(int count = 0)
    {
        for (int i = 0; i < count; ++i)
            PlusRefer();
        s_alive.insert(this);
    }
    ~Tracked() override
    {
        while (GetReferCount() > 0)
            MinusRefer();
        s_alive.erase(this);
    }
    static bool IsAlive(const Tracked* t) { return s_alive.count(t) != 0; }

private:
    static inline std::set<const Tracked*> s_alive;
};

class TrackedChild : public Tracked {};

}  // namespace

TEST(SuperVector, ClearDeletesOnlyWhenAskedOrOwning)
{
    struct Case {
        bool owns;
        bool deleteElements;
        bool deleted;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}, Case{true, true, true}}) {
        auto* a = new Tracked;
        auto* b = new TrackedChild;
        {
            SuperVector<Tracked*> list(c.owns);
            list.push_back(a);
            list.push_back(nullptr);
            list.push_back(b);
            list.Clear(c.deleteElements);
            EXPECT_TRUE(list.empty());
            list.SetOwnsElements(false);  // the destructor must not see them again
        }
        EXPECT_EQ(Tracked::IsAlive(a), !c.deleted) << c.owns << c.deleteElements;
        EXPECT_EQ(Tracked::IsAlive(b), !c.deleted) << c.owns << c.deleteElements;
        if (!c.deleted) {
            delete a;
            delete b;
        }
    }
}

TEST(SuperVector, DestructorDeletesOnlyWhenOwningAndSkipsNulls)
{
    auto* owned = new Tracked;
    auto* borrowed = new Tracked;
    {
        SuperVector<Tracked*> owning(true);
        owning.push_back(nullptr);
        owning.push_back(owned);
        SuperVector<Tracked*> viewing;
        viewing.push_back(borrowed);
    }
    EXPECT_FALSE(Tracked::IsAlive(owned));
    EXPECT_TRUE(Tracked::IsAlive(borrowed));
    delete borrowed;
}

TEST(SuperVector, RemoveErasesTheFirstOccurrenceOnly)
{
    Tracked a;
    Tracked b;
    SuperVector<Tracked*> list;
    list.assign({&a, &b, &a});
    list.Remove(&a);
    EXPECT_EQ(list, (std::vector<Tracked*>{&b, &a}));

    Tracked absent;
    list.Remove(&absent);
    EXPECT_EQ(list, (std::vector<Tracked*>{&b, &a}));
}

TEST(SuperVector, IndexOfAnswersTheFirstSlotOfTheKeyAndMinusOneForNullOrAbsentKeys)
{
    Tracked a;
    Tracked b;
    Tracked absent;
    SuperVector<Tracked*> list;
    // An empty slot must not make a null key look found.
    list.assign({&a, nullptr, &b, &a});
    const struct {
        const char* what;
        const Tracked* key;
        uint32_t index;
    } cases[] = {
        {"first of two slots", &a, 0},
        {"after an empty slot", &b, 2},
        {"absent", &absent, SuperVector<Tracked*>::kNotFound},
        {"null", nullptr, SuperVector<Tracked*>::kNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.IndexOf(c.key), c.index) << c.what;
    EXPECT_EQ(static_cast<int32_t>(SuperVector<Tracked*>::kNotFound), -1);
    EXPECT_EQ(SuperVector<Tracked*>().IndexOf(&a), SuperVector<Tracked*>::kNotFound) << "empty list";
}

TEST(SuperVector, RemoveDeletesWhenOwning)
{
    auto* a = new Tracked;
    auto* b = new Tracked;
    SuperVector<Tracked*> list(true);
    list.assign({a, b});
    list.Remove(a);
    EXPECT_FALSE(Tracked::IsAlive(a));
    EXPECT_EQ(list, (std::vector<Tracked*>{b}));
}

TEST(ElementVector, DeleteUnreferencedKeepsTheCountedInOrder)
{
    std::vector<Tracked*> made;
    ElementVector<Tracked*> list;  // not owning: the purge deletes anyway
    for (int count : {0, 2, 0, 0, 1}) {
        made.push_back(new Tracked(count));
        list.push_back(made.back());
    }
    list.DeleteUnreferenced();

    EXPECT_EQ(list, (std::vector<Tracked*>{made[1], made[4]}));
    EXPECT_FALSE(Tracked::IsAlive(made[0]));
    EXPECT_TRUE(Tracked::IsAlive(made[1]));
    EXPECT_FALSE(Tracked::IsAlive(made[2]));
    EXPECT_FALSE(Tracked::IsAlive(made[3]));
    EXPECT_TRUE(Tracked::IsAlive(made[4]));
    delete made[1];
    delete made[4];
}

TEST(ElementVector, DeleteUnreferencedOnEmptyOrAllCountedListsDoesNothing)
{
    ElementVector<Tracked*> empty;
    empty.DeleteUnreferenced();
    EXPECT_TRUE(empty.empty());

    Tracked a(1);
    Tracked b(3);
    ElementVector<Tracked*> counted;
    counted.assign({&a, nullptr, &b});
    counted.DeleteUnreferenced();
    EXPECT_EQ(counted, (std::vector<Tracked*>{&a, nullptr, &b}));
}

TEST(ElementVector, DeleteUnreferencedOfALongListLeavesEverySurvivor)
{
    ElementVector<Tracked*> list(true);
    std::vector<Tracked*> survivors;
    for (int i = 0; i < 1000; ++i) {
        list.push_back(new Tracked(i % 3 == 0 ? 1 : 0));
        if (i % 3 == 0)
            survivors.push_back(list.back());
    }
    list.DeleteUnreferenced();
    EXPECT_EQ(list, survivors);
    for (Tracked* t : list)
        t->MinusRefer();
}

TEST(ArrayVector, FreesItsArraysOnlyWhenOwning)
{
    // Leak and double-free checks of the sanitizer builds watch this one.
    ArrayVector<unsigned int*> owning(true);
    owning.push_back(new unsigned int[4]);
    owning.push_back(nullptr);

    auto* kept = new unsigned int[2];
    {
        ArrayVector<unsigned int*> viewing;
        viewing.push_back(kept);
    }
    delete[] kept;
    SUCCEED();
}

TEST(TransformerVector, IsAnElementListWithTheSamePurge)
{
    TransformerVector<Transformer*> list;
    list.push_back(new Transformer);
    list.DeleteUnreferenced();
    EXPECT_TRUE(list.empty());
}

TEST(ControllerLibrary, DoesNotOwnByDefault)
{
    Controller controller;
    {
        ControllerLibrary controllers;
        controllers.push_back(&controller);
        EXPECT_FALSE(controllers.OwnsElements());
    }
    EXPECT_TRUE(controller.IsActive());
}

TEST(PatternList, ClearDeletesOnlyWhenOwningWhateverTheArgument)
{
    Pattern a;
    Pattern b;
    PatternList list(false);
    list.assign({&a, &b});
    list.SetSizeNames({QStringLiteral("S"), QStringLiteral("M")});
    list.SetCurrentSizeIndex(1);
    list.SetSolverVertexIndex({3, 0}, 7);

    list.Clear(true);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.GetSizeNames().empty());
    EXPECT_EQ(list.GetCurrentSizeIndex(), 0);
    // The solver maps belong to the cloth and survive a clear.
    EXPECT_EQ(list.GetSolverVertexIndex({3, 0}), 7);
    // a and b are still alive: destroying them at the end of the test is clean.
    EXPECT_EQ(a.GetType(), kElementTypePattern);
}

TEST(PatternList, OwningClearDeletesThePatterns)
{
    PatternList list(true);
    list.push_back(new Pattern);
    list.push_back(nullptr);
    list.push_back(new Pattern);
    list.Clear(false);  // sanitizer builds catch a leak here
    EXPECT_TRUE(list.empty());
}

TEST(PatternList, SolverIndexLookupsAnswerMinusOneForMissingKeys)
{
    PatternList list(false);
    list.SetSolverVertexIndex({5, 2}, 40);
    list.SetSolverTriangleIndex({1, 2}, 9);
    EXPECT_EQ(list.GetSolverVertexIndex({5, 2}), 40);
    EXPECT_EQ(list.GetSolverVertexIndex({2, 5}), -1);
    EXPECT_EQ(list.GetSolverTriangleIndex({1, 2}), 9);
    EXPECT_EQ(list.GetSolverTriangleIndex({5, 2}), -1);
}

TEST(PatternList, CopyTakesEverythingAssignTakesPointersAndMaps)
{
    Pattern a;
    Pattern b;
    PatternList source(false);
    source.assign({&a, &b});
    source.SetSolverVertexIndex({0, 1}, 11);
    source.SetSolverTriangleIndex({0, 1}, 12);
    source.SetSizeNames({QStringLiteral("L")});
    source.SetCurrentSizeIndex(0);

    PatternList copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_FALSE(copy.OwnsElements());
    EXPECT_EQ(copy.GetSolverVertexIndex({0, 1}), 11);
    EXPECT_EQ(copy.GetSizeNames(), source.GetSizeNames());

    PatternList target(false);
    target.SetSizeNames({QStringLiteral("XS"), QStringLiteral("XL")});
    target.SetCurrentSizeIndex(1);
    target.SetSolverVertexIndex({9, 9}, 99);
    target.Assign(source);
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.GetSolverVertexIndex({0, 1}), 11);
    EXPECT_EQ(target.GetSolverTriangleIndex({0, 1}), 12);
    EXPECT_EQ(target.GetSolverVertexIndex({9, 9}), -1);
    EXPECT_EQ(target.GetSizeNames().size(), 2u);
    EXPECT_EQ(target.GetCurrentSizeIndex(), 1);
}
