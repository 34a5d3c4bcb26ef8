#include "Ingredient/Element.h"
#include "Ingredient/ElementHandle.h"
#include "Ingredient/ElementRegistry.h"
#include "Core/ModelTestSupport.h"
#include "Ingredient/ElementSelectionState.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Tandrel;
using Tandrel::Test::AssertionRecorder;

namespace {

// Keeps an element's count at 0 before it is destroyed, so that a test that
// raised it does not trip the destruction check.
void ReleaseAll(Element& element)
{
    while (element.GetReferCount() > 0)
        element.MinusRefer();
}

struct TempFile {
    FILE* file = std::tmpfile();
    ~TempFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    long Position() const { return std::ftell(file); }
    void Rewind() const { std::rewind(file); }
    void Write(const void* data, size_t size) const { std::fwrite(data, 1, size, file); }
};

}  // namespace

TEST(Element, IdsStrictlyIncreaseOverConstructionCopyAndAssignment)
{
    Element first;
    Element second;
    EXPECT_GE(first.GetId(), 1u);
    EXPECT_GT(second.GetId(), first.GetId());

    Element copy(second);
    EXPECT_GT(copy.GetId(), second.GetId());

    const uint32_t drawn = Element::TakeNextId();
    EXPECT_GT(drawn, copy.GetId());

    copy = first;
    EXPECT_GT(copy.GetId(), drawn);
}

TEST(Element, NewElementHasDefaults)
{
    Element element;
    EXPECT_EQ(element.GetType(), kElementTypeNone);
    EXPECT_TRUE(element.GetName().isEmpty());
    EXPECT_FALSE(element.IsSelected());
    EXPECT_EQ(element.GetReferCount(), 0);
    EXPECT_EQ(ElementRegistry::Lookup(element.GetId()), &element);
}

TEST(Element, CopyIsANewIdentityWithCopiedTypeNameAndSelection)
{
    Element source;
    source.SetType(kElementTypePattern);
    source.SetName(QStringLiteral("Front"));
    source.Select();
    source.PlusRefer();

    Element copy(source);
    EXPECT_EQ(copy.GetType(), kElementTypePattern);
    EXPECT_EQ(copy.GetName(), QStringLiteral("Front"));
    EXPECT_TRUE(copy.IsSelected());
    EXPECT_NE(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.GetReferCount(), 0);
    EXPECT_EQ(ElementRegistry::Lookup(copy.GetId()), &copy);
    EXPECT_EQ(ElementRegistry::Lookup(source.GetId()), &source);
    ReleaseAll(source);
}

TEST(Element, AssignmentTakesNewIdAndForgetsTheOldOne)
{
    Element source;
    source.SetType(kElementTypeFabric);
    source.SetName(QStringLiteral("Denim"));
    Element target;
    target.PlusRefer();
    const uint32_t oldId = target.GetId();

    target = source;
    EXPECT_EQ(target.GetType(), kElementTypeFabric);
    EXPECT_EQ(target.GetName(), QStringLiteral("Denim"));
    EXPECT_EQ(target.GetReferCount(), 0);
    EXPECT_NE(target.GetId(), oldId);
    EXPECT_EQ(ElementRegistry::Lookup(target.GetId()), &target);
    // The old id must not lead to the element any more: after it is destroyed
    // only its new id would be cleared.
    EXPECT_EQ(ElementRegistry::Lookup(oldId), nullptr);
}

TEST(Element, SelfAssignmentChangesNothing)
{
    Element element;
    element.SetName(QStringLiteral("Back"));
    element.PlusRefer();
    const uint32_t id = element.GetId();
    Element& alias = element;
    element = alias;
    EXPECT_EQ(element.GetId(), id);
    EXPECT_EQ(element.GetReferCount(), 1);
    EXPECT_EQ(element.GetName(), QStringLiteral("Back"));
    ReleaseAll(element);
}

TEST(Element, DestroyedOrUnknownIdsLookUpAsNull)
{
    auto element = std::make_unique<Element>();
    const uint32_t id = element->GetId();
    ElementHandle handle(element.get());
    EXPECT_EQ(handle.Get(), element.get());
    EXPECT_EQ(handle.GetId(), id);

    element.reset();
    EXPECT_EQ(ElementRegistry::Lookup(id), nullptr);
    EXPECT_EQ(handle.Get(), nullptr);

    const uint32_t neverUsed = Element::TakeNextId();
    EXPECT_EQ(ElementRegistry::Lookup(neverUsed), nullptr);
    EXPECT_EQ(ElementRegistry::Lookup(neverUsed), nullptr);
    EXPECT_EQ(ElementRegistry::Lookup(0), nullptr);
}

TEST(Element, HandleFromNullYieldsNull)
{
    ElementHandle fromNull(nullptr);
    EXPECT_EQ(fromNull.Get(), nullptr);
    EXPECT_EQ(fromNull.GetId(), 0u);
    EXPECT_EQ(ElementHandle().Get(), nullptr);
}

TEST(Element, HandleDoesNotFollowAReassignedElement)
{
    Element element;
    ElementHandle handle(&element);
    Element other;
    element = other;
    // Same object, new identity: the handle was made for the old one.
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(ElementHandle(&element).Get(), &element);
}

TEST(Element, MinusReferFromOneIsSilent)
{
    AssertionRecorder recorder;
    Element element;
    element.PlusRefer();
    element.MinusRefer();
    EXPECT_EQ(element.GetReferCount(), 0);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(recorder.AssertionCount(), 0);
}

TEST(Element, MinusReferFromZeroReportsAndFailsTheAssertion)
{
    AssertionRecorder recorder;
    {
        Element element;
        element.SetType(kElementTypePattern);
        element.SetName(QStringLiteral("Front"));
        element.MinusRefer();
        // The count is lowered anyway; put it back so the destruction is clean.
        EXPECT_EQ(element.GetReferCount(), -1);
        element.PlusRefer();
    }
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Messages()[0].kind, 0);
    EXPECT_FALSE(recorder.Messages()[0].fatal);
    EXPECT_EQ(recorder.Messages()[0].text,
              QStringLiteral("Please capture this screen !!!! MinusRefer() called. Element Type: 16, "
                             "Element Name: Front, Current ReferCount: 0"));
    EXPECT_TRUE(recorder.Messages()[1].fatal);
    EXPECT_EQ(recorder.AssertionCount(), 1);
}

TEST(Element, DestroyingACountedElementReportsButStillUnregisters)
{
    AssertionRecorder recorder;
    auto element = std::make_unique<Element>();
    element->SetName(QStringLiteral("Lining"));
    element->PlusRefer();
    element->PlusRefer();
    const uint32_t id = element->GetId();
    element.reset();

    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Messages()[0].text,
              QStringLiteral("Please capture this screen !!!! Clear() called. Element Type: 0, "
                             "Element Name: Lining, Current ReferCount: 2"));
    EXPECT_EQ(recorder.FatalCount(), 1);
    EXPECT_EQ(ElementRegistry::Lookup(id), nullptr);
}

TEST(Element, IsSameTypeComparesTypeCodes)
{
    Element a;
    Element b;
    a.SetType(kElementTypeMaterial);
    b.SetType(kElementTypeMaterial);
    EXPECT_TRUE(a.IsSameType(&b));
    b.SetType(kElementTypeFabric);
    EXPECT_FALSE(a.IsSameType(&b));
    EXPECT_FALSE(a.IsSameType(nullptr));
}

TEST(Element, DefaultVirtualOperations)
{
    Element element;
    EXPECT_EQ(element.FindById(element.GetId()), &element);
    EXPECT_EQ(element.FindById(element.GetId() + 1), nullptr);
    EXPECT_EQ(element.GetMaterial(0), nullptr);
    EXPECT_EQ(element.GetPattern(), nullptr);
    EXPECT_EQ(element.GetMatMesh(0), nullptr);
    EXPECT_EQ(element.GetPosition(), vec3(0, 0, 0));
    EXPECT_EQ(element.GetNormal(), vec3(0, 0, 1));
    EXPECT_EQ(element.GetBoundingRadius(), 500.0f);
    EXPECT_EQ(element.GetAxis(2), vec3(1, 0, 0));
    EXPECT_EQ(element.TransformDirection(vec3(0, 2, 0)), vec3(0, 2, 0));
    EXPECT_EQ(element.GetWorldMatrix(), mat4::Identity());

    element.Translate(vec3(1, 2, 3));
    element.Rotate(vec3(0, 1, 0), 1.0f, vec3(0, 0, 0));
    EXPECT_EQ(element.GetPosition(), vec3(0, 0, 0));

    element.Pick3D(vec3(), vec3(0, 0, 1), false);
    EXPECT_FALSE(element.IsSelected());
    element.Pick3D(vec3(), vec3(0, 0, 1), true);
    EXPECT_TRUE(element.IsSelected());
}

TEST(Element, CollectorsAppendOnlyWhenSelected)
{
    Element element;
    std::vector<Element*> selected;
    std::vector<Element*> forRemoval;
    std::vector<ElementSelectionState> states;
    element.CollectSelected(selected);
    element.CollectSelectedForRemoval(forRemoval);
    element.CollectSelectionStates(states);
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(forRemoval.empty());
    EXPECT_TRUE(states.empty());

    element.Select();
    element.CollectSelected(selected);
    element.CollectSelectedForRemoval(forRemoval);
    element.CollectSelectionStates(states);
    EXPECT_EQ(selected, std::vector<Element*>{&element});
    EXPECT_EQ(forRemoval, std::vector<Element*>{&element});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].handle.Get(), &element);
    EXPECT_TRUE(states[0].pointBits.empty());
    EXPECT_TRUE(states[0].lineBits.empty());
    EXPECT_TRUE(states[0].controlPointBits.empty());
    EXPECT_TRUE(states[0].selectedVertices.empty());

    element.Unselect();
    EXPECT_FALSE(element.IsSelected());
}

TEST(Element, WriteNameThenReadNameRoundTrips)
{
    TempFile temp;
    ASSERT_NE(temp.file, nullptr);
    Element writer;
    writer.SetName(QStringLiteral("Sleeve L"));
    writer.WriteName(temp.file);
    EXPECT_EQ(temp.Position(), 4 + 8);

    temp.Rewind();
    Element reader;
    EXPECT_TRUE(reader.ReadName(temp.file, 54));
    EXPECT_EQ(reader.GetName(), QStringLiteral("Sleeve L"));
    EXPECT_EQ(temp.Position(), 12);
}

TEST(Element, ReadNameFollowsTheFileVersion)
{
    struct Case {
        uint32_t version;
        long consumed;
        const char* name;
    };
    // A 128-byte block that names "Cuff" followed by a string field "Collar".
    TempFile temp;
    ASSERT_NE(temp.file, nullptr);
    char block[128] = "Cuff";
    block[10] = 'x';  // bytes after the first zero do not belong to the name
    temp.Write(block, sizeof block);

    for (const Case& c : {Case{50, 0, "Unchanged"}, Case{51, 128, "Cuff"}, Case{52, 128, "Cuff"}, Case{53, 128, "Cuff"}}) {
        temp.Rewind();
        Element element;
        element.SetName(QStringLiteral("Unchanged"));
        EXPECT_TRUE(element.ReadName(temp.file, c.version)) << c.version;
        EXPECT_EQ(element.GetName(), QString::fromLatin1(c.name)) << c.version;
        EXPECT_EQ(temp.Position(), c.consumed) << c.version;
    }

    TempFile field;
    const unsigned char bytes[] = {6, 0, 0, 0, 'C', 'o', 'l', 'l', 'a', 'r', 0xAA};
    field.Write(bytes, sizeof bytes);
    field.Rewind();
    Element element;
    EXPECT_TRUE(element.ReadName(field.file, 54));
    EXPECT_EQ(element.GetName(), QStringLiteral("Collar"));
    EXPECT_EQ(field.Position(), 10);
}

TEST(Element, ReadNameBlockWithoutZeroTakesAll128Bytes)
{
    TempFile temp;
    const std::string full(128, 'n');
    temp.Write(full.data(), full.size());
    temp.Write("tail", 4);
    temp.Rewind();
    Element element;
    EXPECT_TRUE(element.ReadName(temp.file, 52));
    EXPECT_EQ(element.GetName(), QString::fromStdString(full));
    EXPECT_EQ(temp.Position(), 128);
}

TEST(Element, ReadNameOfATruncatedFileLeavesTheNameAndFails)
{
    TempFile shortBlock;
    shortBlock.Write("abc", 3);
    shortBlock.Rewind();
    Element element;
    element.SetName(QStringLiteral("Kept"));
    EXPECT_FALSE(element.ReadName(shortBlock.file, 52));
    EXPECT_EQ(element.GetName(), QStringLiteral("Kept"));

    TempFile shortField;
    const unsigned char bytes[] = {40, 0, 0, 0, 'a', 'b'};
    shortField.Write(bytes, sizeof bytes);
    shortField.Rewind();
    EXPECT_FALSE(element.ReadName(shortField.file, 60));
    EXPECT_EQ(element.GetName(), QStringLiteral("Kept"));
}

// Bug reports name the same place whatever folder the program was built in.
TEST(Element, ReferenceCountAssertionsReportTheirFixedPlaces)
{
    struct Case {
        const char* what;
        void (*misuse)();
        const char* file;
        int line;
    };
    const Case cases[] = {
        {"released once too often",
         [] {
             Element element;
             element.MinusRefer();
             element.PlusRefer();
         },
         "Source/Ingredient/Element.h", 134},
        {"destroyed while in use",
         [] {
             Element element;
             element.PlusRefer();
         },
         "Source/Ingredient/Element.cpp", 77},
    };
    for (const Case& c : cases) {
        AssertionRecorder recorder;
        c.misuse();
        ASSERT_EQ(recorder.AssertedFiles().size(), 1u) << c.what;
        EXPECT_EQ(recorder.AssertedFiles()[0], QString::fromLatin1(c.file)) << c.what;
        EXPECT_EQ(recorder.AssertedLines(), std::vector<int>{c.line}) << c.what;
    }
}
