// The frame property pages are built in: its column, its rows and the
// selection it hands to the bound editors.

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "PatternProperties.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "TRWidget/TRPropertyItem.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace Tandrel {
namespace {

using namespace EditorTest;

// A page with one group and one check-box row over patterns.
class FramePage : public PropertyEditorUtil {
public:
    // SetupFrame runs first because it builds the column that the rest is put into, and the spacer
    // goes in last so that it ends up below the group.
    explicit FramePage(bool scrollable)
    {
        SetupFrame(this, QStringLiteral("FramePage"), scrollable);
        group = AddGroup(QStringLiteral("Group"));
        // The builder gets the row as the parent for its check box, so Qt deletes the box with the
        // page. It also keeps the pointer in box, which is how the tests reach it.
        AddSubRowBuiltInPlace(group, true, [this](QWidget* row) {
            return box = new TRCheckboxT<Pattern>(SetDraped, Draped, QStringLiteral("Draped"), true, false, row);
        });
        AddSpacer(GetBaseLayout());
    }
    TRPropertyItem* group = nullptr;
    TRCheckboxT<Pattern>* box = nullptr;
};

TEST(PropertyPageFrame, ScrollingFrameHasItsMarginsAndAFixedGroupHeader)
{
    FramePage page(true);
    EXPECT_EQ(page.size(), QSize(265, 10));
    EXPECT_EQ(page.objectName(), QStringLiteral("FramePage"));
    auto* column = page.findChild<QVBoxLayout*>(QStringLiteral("VerticalLayout"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->contentsMargins(), QMargins(8, 0, 6, 0));
    ASSERT_NE(page.findChild<QScrollArea*>(QStringLiteral("ScrollArea")), nullptr);
    // The page is made much taller than its contents, so a header that could stretch would no
    // longer measure 25.
    page.resize(265, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const auto captions = page.findChildren<QLabel*>();
    const auto header = std::find_if(captions.begin(), captions.end(),
                                     [](QLabel* label) { return label->text() == QStringLiteral("Group"); });
    ASSERT_NE(header, captions.end());
    EXPECT_EQ((*header)->height(), 25);
}

TEST(PropertyPageFrame, PlainFrameHasNoScrollAreaAndItsLabelsBelongToThePage)
{
    FramePage page(false);
    EXPECT_EQ(page.findChild<QScrollArea*>(), nullptr);
    const auto captions = page.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(captions.begin(), captions.end(),
                            [](QLabel* label) { return label->text() == QStringLiteral("Group"); }));
}

// The editor is a member of the fixture and is only lent to the scene root. It has to be taken out
// in TearDown, before the fixture is destroyed, or the root would keep a dangling child.
class PropertyPageFrameSelection : public ::testing::Test {
protected:
    void SetUp() override { Library::Instance().GetSceneRoot().AddChild(&m_editor); }
    void TearDown() override { Library::Instance().GetSceneRoot().RemoveChild(&m_editor); }

    PatternEditor m_editor;
};

TEST_F(PropertyPageFrameSelection, SelectionIsMadeUniqueInPointerOrderAndEmptyChangesNothing)
{
    auto a = std::make_unique<Pattern>(Square(0));
    auto b = std::make_unique<Pattern>(Square(20));
    // Two separate allocations can lie in either order, so the expected order is worked out from
    // the addresses and not from the order of creation.
    Pattern* low = std::min(a.get(), b.get());
    Pattern* high = std::max(a.get(), b.get());
    FramePage page(true);
    high->SetDraped(true);
    // The selection comes in with the higher address first and repeated, so both the sorting and
    // the removal of duplicates have to happen.
    page.UpdateFromSelection({high, low, high});
    EXPECT_EQ(page.GetElements(), (std::vector<Element*>{low, high}));
    EXPECT_FALSE(page.box->checkBox->isChecked());  // the lower address is the first
    EXPECT_EQ(page.box->m_objects.size(), 2u);

    // An empty selection clears the page's own list, but the check box keeps the two patterns it
    // was bound to.
    page.UpdateFromSelection({});
    EXPECT_TRUE(page.GetElements().empty());
    EXPECT_EQ(page.box->m_objects.size(), 2u);
}

TEST_F(PropertyPageFrameSelection, AnEditAfterTheShownElementsWereDeletedReachesOnlyTheLiving)
{
    auto kept = std::make_unique<Pattern>(Square(0));
    auto deleted = std::make_unique<Pattern>(Square(20));
    FramePage page(true);
    page.resize(265, 300);
    // The group is opened so that its row is laid out and can be clicked.
    page.group->ShowSubItem(true);
    page.UpdateFromSelection({kept.get(), deleted.get()});
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The pattern dies while the page and the check box still list it. The click that follows must
    // drop it before writing, leaving one living pattern changed and one undo step.
    deleted.reset();
    // The click lands near the left edge, on the tick square, because the middle of a wide check
    // box may lie outside the part that reacts.
    QTest::mouseClick(page.box->checkBox, Qt::LeftButton, {}, QPoint(6, page.box->checkBox->height() / 2));
    EXPECT_TRUE(kept->IsDraped());
    ASSERT_EQ(m_editor.GetUndoStack().size(), 1u);
    EXPECT_EQ(page.GetElements(), std::vector<Element*>{kept.get()});
}

}  // namespace
}  // namespace Tandrel
