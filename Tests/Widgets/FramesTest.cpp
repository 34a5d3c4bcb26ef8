// The property group row, the titled group frame and the tab widget of
// property pages, on shown pages with the user's presses.
#include "KitPage.h"
#include "KitTestSupport.h"

#include "PatternEditor/Fabric/Fabric.h"
#include "PropertyGrid/PropertyEditorUtil.h"
#include "PropertyGrid/TRSubPropertyItemT.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/Color/TREditColor.h"
#include "TRWidget/TRGroupFrame.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSubFrame.h"
#include "TRWidget/TRTabWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

namespace Tandrel {
namespace {

using KitTest::KitPage;

// What a user sees of a group row: which icon stands and whether the
// sub-items show.
struct RowState {
    // lbClose is the icon of a closed row and a press on it opens the row; lbOpen is the icon of
    // an open one. So closeIcon true means closed.
    bool closeIcon;
    bool openIcon;
    bool subItems;
    bool operator==(const RowState&) const = default;
};

RowState StateOf(const TRPropertyItem& row)
{
    // isVisible is false for as long as any parent is hidden, so a state is worth reading only
    // once the page is shown.
    return {row.lbClose->isVisible(), row.lbOpen->isVisible(), row.childFrame->isVisible()};
}

// Lets googletest print both states in words when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const RowState& state)
{
    return out << "close " << state.closeIcon << " open " << state.openIcon << " sub-items " << state.subItems;
}

QLabel* SubItem(const char* text)
{
    return new QLabel(QLatin1String(text));
}

// The margins of the layout the row wrapped the sub-item in.
QMargins WrapperMargins(const TRPropertyItem& row, QWidget* item)
{
    for (int index = 0; index < row.subSetLayout->count(); ++index) {
        const QLayout* wrapper = row.subSetLayout->itemAt(index)->layout();
        // layout() is null for a plain widget or spacer in the list, and indexOf gives -1 unless
        // the item sits directly in that wrapper.
        if (wrapper != nullptr && wrapper->indexOf(item) >= 0)
            return wrapper->contentsMargins();
    }
    // The function returns a value, so an ASSERT cannot be used. The zero margins returned differ
    // from the 3 on the right that the caller expects, so its own check fails too.
    ADD_FAILURE() << "no wrapper";
    return {};
}

// A group row on the page with its editor and one sub-item, built before
// the page shows, as pages build theirs.
TRPropertyItem* GroupRow(KitPage& page, QWidget* editor, const char* subItem)
{
    auto* row = page.Add(new TRPropertyItem);
    row->AddEditor(editor);
    row->AddSubItem(SubItem(subItem));
    return row;
}

// A bound editor: the row becomes its owner.
class BoundCheckbox : public TRCheckbox, public TRSubPropertyItemT {
public:
    using TRCheckbox::TRCheckbox;
};

constexpr RowState kClosed{true, false, false};
constexpr RowState kOpen{false, true, true};

TEST(PropertyGroupRow, WithoutSubItemsShowSubItemChangesNothing)
{
    KitPage page;
    auto* row = page.Add(new TRPropertyItem);
    row->AddEditor(SubItem("Name"));
    ASSERT_TRUE(page.Show());
    const RowState before = StateOf(*row);
    EXPECT_FALSE(row->lbNone->isHidden());
    row->ShowSubItem(true);
    EXPECT_EQ(StateOf(*row), before);
    EXPECT_FALSE(row->childFrame->isVisible());
}

TEST(PropertyGroupRow, TheIconsOpenAndCloseAndRowsBuiltBeforeShowingSitFlush)
{
    KitPage page;
    auto* row = page.Add(new TRPropertyItem);
    row->AddEditor(SubItem("Group"));
    QLabel* first = SubItem("first");
    QLabel* second = SubItem("second");
    row->AddSubItem(first);
    row->AddSubItem(second);
    ASSERT_TRUE(page.Show());
    for (QLabel* item : {first, second})
        EXPECT_EQ(WrapperMargins(*row, item), QMargins(0, 0, 3, 0));
    EXPECT_EQ(StateOf(*row), kClosed);
    EXPECT_TRUE(row->lbNone->isHidden());
    QTest::mouseClick(row->lbClose, Qt::LeftButton);
    EXPECT_EQ(StateOf(*row), kOpen);
    QTest::mouseClick(row->lbOpen, Qt::LeftButton);
    EXPECT_EQ(StateOf(*row), kClosed);

    row->setEnabled(false);
    QTest::mouseClick(row->lbClose, Qt::LeftButton);
    EXPECT_EQ(StateOf(*row), kClosed);
}

// Pages open and close their groups while they are built, before anything
// is shown: the row shows the last state it was given.
TEST(PropertyGroupRow, OpenedOrClosedBeforeItsPageShowsTheRowShowsTheLastState)
{
    // Nothing is visible while these states are given, so the row cannot go by isVisible to know
    // its state. True then false ends closed, and true twice stays open, so a call sets the state
    // and does not toggle it.
    const struct {
        std::vector<bool> given;
        RowState shown;
    } cases[] = {
        {{true}, kOpen},
        {{true, false}, kClosed},
        {{false, true}, kOpen},
        {{true, true}, kOpen},
    };
    for (const auto& c : cases) {
        KitPage page;
        auto* row = page.Add(new TRPropertyItem);
        row->AddEditor(SubItem("Group"));
        row->AddSubItem(SubItem("first"));
        for (const bool open : c.given)
            row->ShowSubItem(open);
        ASSERT_TRUE(page.Show());
        EXPECT_EQ(StateOf(*row), c.shown) << "given " << c.given.size() << " states, the last " << c.given.back();
    }
}

TEST(PropertyGroupRow, ACheckBoxRowFollowsItsBoxAndItsPage)
{
    KitPage page;
    auto* check = new BoundCheckbox(QStringLiteral("Shadow"));
    TRPropertyItem* row = GroupRow(page, check, "Strength");
    // GroupRow passes the box on as a plain QWidget, so the row has to find its TRSubPropertyItemT
    // side at run time to set itself as the owner.
    EXPECT_EQ(check->m_ownerRow, row);
    ASSERT_TRUE(page.Show());
    EXPECT_EQ(StateOf(*row), kClosed);
    // On the box itself, as a user aims.
    const QPoint box(6, check->checkBox->height() / 2);
    QTest::mouseClick(check->checkBox, Qt::LeftButton, {}, box);
    ASSERT_TRUE(check->checkBox->isChecked());
    EXPECT_EQ(StateOf(*row), kOpen);
    QTest::mouseClick(check->checkBox, Qt::LeftButton, {}, box);
    ASSERT_FALSE(check->checkBox->isChecked());
    EXPECT_EQ(StateOf(*row), kClosed);
    // The page asks for it without a click.
    emit check->SubItemTriggered(true);
    // The box is still unchecked here: the signal alone is enough to open the row.
    EXPECT_EQ(StateOf(*row), kOpen);
}

TEST(PropertyGroupRow, AColourRowHasNoIconsAndOpensThroughItsEditor)
{
    KitPage page;
    auto* colour = new TREditColor(QStringLiteral("Color"));
    TRPropertyItem* row = GroupRow(page, colour, "Opacity");
    ASSERT_TRUE(page.Show());
    EXPECT_TRUE(row->isColourRow);
    const RowState noIcons{false, false, false};
    EXPECT_EQ(StateOf(*row), noIcons);
    EXPECT_FALSE(row->lbNone->isVisible());
    // The colour editor's labels work the other way round from the row's: lbOpen is the one that
    // opens and lbClose the one that closes. The row itself only shows or hides the sub-item.
    QTest::mouseClick(colour->lbOpen, Qt::LeftButton);
    EXPECT_EQ(StateOf(*row), (RowState{false, false, true}));
    QTest::mouseClick(colour->lbClose, Qt::LeftButton);
    EXPECT_EQ(StateOf(*row), noIcons);
}

// A section of a dialog: the title row goes only into a box layout and its
// button hides and shows the section's frames, never its labels.
TEST(GroupFrame, TheTitleRowOpensAndClosesTheSectionsFrames)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new TRGroupFrame(&window);
    // The layout must be installed before SetTitle, which depends on its kind: on a grid no title
    // label is added and the frame does not count as open.
    new QGridLayout(grid);
    grid->SetTitle(QStringLiteral("Grid"));
    EXPECT_EQ(grid->findChild<QLabel*>(QStringLiteral("titleLabel")), nullptr);
    EXPECT_FALSE(grid->IsOpen());
    layout->addWidget(grid);

    auto* section = new TRGroupFrame(&window);
    auto* sectionLayout = new QVBoxLayout(section);
    auto* content = new TRSubFrame(section);
    sectionLayout->addWidget(content);
    auto* note = new QLabel(QStringLiteral("note"), section);
    sectionLayout->addWidget(note);
    // Called after the content was added, yet the title row ends up at index 0, above it.
    section->SetTitle(QStringLiteral("Size"));
    layout->addWidget(section);
    ASSERT_TRUE(KitTest::ShowActive(window));

    auto* title = section->findChild<QLabel*>(QStringLiteral("titleLabel"));
    auto* button = section->findChild<QLabel*>(QStringLiteral("subLabel"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Size"));
    EXPECT_EQ(sectionLayout->itemAt(0)->layout()->objectName(), QStringLiteral("titleLayout"));
    EXPECT_TRUE(section->IsOpen());
    EXPECT_EQ(section->objectName(), QStringLiteral("TRGroupFrame"));

    struct Step {
        bool open;
        const QString& picture;
    };
    // The section starts open, so the first press closes it. The picture names what the next press
    // will do: kOpenPicture while closed, kClosePicture while open.
    for (const Step& step : {Step{false, TRGroupFrame::kOpenPicture}, Step{true, TRGroupFrame::kClosePicture}}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(section->IsOpen(), step.open);
        EXPECT_EQ(section->GetButtonPicture(), step.picture);
        const QImage expected(step.picture + QStringLiteral(".png"));
        // A picture that failed to load would be a null image and say nothing about the button, so
        // it stops the test.
        ASSERT_FALSE(expected.isNull());
        // QImage compares formats as well as pixels, so the pixmap's image is first brought to the
        // format of the file.
        EXPECT_EQ(button->pixmap().toImage().convertToFormat(expected.format()), expected);
        EXPECT_EQ(content->isVisible(), step.open);
        EXPECT_TRUE(title->isVisible());
        EXPECT_TRUE(button->isVisible());
        // QLabel is itself a QFrame, so hiding all child frames by that type would take the note,
        // the title and the button with them.
        EXPECT_TRUE(note->isVisible());
    }
}

class RecordingPage : public PropertyEditorUtil {
public:
    void UpdateFromSelection(const std::vector<Element*>& elements) override
    {
        // The base call has to stay: it takes in the elements that GetElements gives back, while
        // the counter only tells that the call arrived.
        PropertyEditorUtil::UpdateFromSelection(elements);
        ++updates;
    }
    int updates = 0;
};

TEST(TabWidget, UpdatePagesReachesOnlyPropertyPages)
{
    auto* front = new RecordingPage;
    TRTabWidget tabs(front, QStringLiteral("Front"));
    // A page that is no PropertyEditorUtil stands between the two that are, so the back page is
    // reached only if the update skips it rather than stopping there.
    auto* plain = new QWidget;
    tabs.tabWidget->addTab(plain, QStringLiteral("Notes"));
    auto* back = new RecordingPage;
    tabs.tabWidget->addTab(back, QStringLiteral("Back"));
    EXPECT_EQ(tabs.tabWidget->tabText(0), QStringLiteral("Front"));
    EXPECT_EQ(tabs.tabWidget->elideMode(), Qt::ElideNone);
    Fabric first;
    Fabric second;
    const std::vector<Element*> selection{&first, &second};
    tabs.UpdatePages(selection);
    EXPECT_EQ(front->updates, 1);
    EXPECT_EQ(back->updates, 1);
    EXPECT_EQ(back->GetElements().size(), 2u);
}

}  // namespace
}  // namespace Tandrel
