// The general element page in the running main window: which rows and
// groups each kind of selection shows, what each row writes, and the one
// record each edit leaves, checked by undo, redo and a later push.
#include <GL/glew.h>

#include "HostEvents.h"
#include "PropertyPageRows.h"
#include "ShownMainWindowSuite.h"

#include "PropertyPage/GeneralRowBuilder.h"
#include "PropertyPage/PropertyEditorWidget.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/Color/TREditColor.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinSlider.h"

#include "Avatar/Arrangement.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/Pan.h"
#include "Avatar/TapeMeasure.h"
#include "Common/Units.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/WindController.h"
#include "Math/mat4.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "Support/RecordingMessageSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

using namespace Tandrel;

namespace {

// Position of the general page in the window's property stack; the selection test checks that each
// kind of selection brings this page to the front.
constexpr int kGeneralPage = 6;
// Colour the page gives to a caption or field whose selected elements disagree. Style sheets are
// searched for it without regard to case, and the screenshot test looks for the same colour as
// drawn pixels.
const QString kMixed = QStringLiteral("#E35B00");

// The window and its page are shared through s_built, while googletest builds a new fixture, and
// so new seams, points and light, for each test. Whatever a test changes in the window, the editor
// or the library therefore has to be put back, by the test itself or in TearDown. Tests follow one
// pattern: set the model, call Show so the page reads it, work a row's control, then compare the
// model and the record count.
class GeneralPage : public ShownMainWindowSuite<GeneralPage> {
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in the base SetUp merely returns from that function, so it has
        // to be asked about here before s_built is used.
        ShownMainWindowSuite<GeneralPage>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Library::Instance().SetApplicationMode(1);
        for (int i = 0; i < 2; ++i) {
            m_seams.push_back(std::make_unique<SeamLinePair>());
            m_points.push_back(std::make_unique<Arrangement>());
        }
        // The x of 100.4 is deliberately not whole: the light's text row is expected to read "100,
        // 2000, -30", which shows that the row drops the fraction.
        m_light = std::make_unique<Light>(vec4(100.4f, 2000.0f, -30.0f, 1.0f), Light::Color{1, 0, 0, 1},
                                          Light::Color{1, 0, 0, 1}, Light::Color{1, 1, 1, 1}, true, false);
        m_page = s_built->window->findChild<PropertyEditorWidget*>();
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(Editor(), nullptr);
        ActivateForTyping();
    }
    void TearDown() override
    {
        // googletest runs TearDown even when SetUp failed or skipped, so there may be no window to
        // clean up.
        if (s_built == nullptr)
            return;
        // The page lets go of its selection first, then the records go, then the library's boards.
        // The fixture's own objects are still alive during all of this, because members are
        // destroyed after TearDown returns.
        s_built->window->ChangePropertyWidget({}, false);
        // The records name the test's objects; none may outlive them.
        Editor()->ClearAll();
        // The library is handed plain pointers and m_boards stays the owner. A test may have
        // removed a board already, as the one about board names does with Chest, so the list can
        // contain a board the library no longer has.
        std::vector<Pan*> pans;
        for (const std::unique_ptr<Pan>& pan : m_boards)
            pans.push_back(pan.get());
        Library::Instance().RemovePans(pans);
    }

    // Looked up through the 2D view on each call and null when there is no view. SetUp asserts
    // that it is not null, which is why the tests use the result unchecked.
    static PatternEditor* Editor()
    {
        View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    // Number of records now applied. The stack position is the index of the last applied record,
    // so one applied record at index 0 gives 1; an undo lowers the count although the record stays
    // available for redo. A count taken before an edit is also the index that edit's record will
    // get.
    int Done() const { return Editor()->GetCurrentStackPosition() + 1; }

    // Also used to show the same elements again: a test that has set the model directly calls this
    // so that the rows read the new values.
    void Show(const std::vector<Element*>& elements)
    {
        s_built->window->ChangePropertyWidget(elements, false);
    }
    // The setter takes the display unit, so the millimetres are converted first. The returned
    // pointer stays good when m_boards grows, since the vector moves the owning pointers and not
    // the boards.
    Pan* AddBoard(const QString& name, float heightMm)
    {
        m_boards.push_back(std::make_unique<Pan>());
        Pan* board = m_boards.back().get();
        board->SetName(name);
        board->SetHeightInDisplayUnit(Library::Instance().ToDisplayUnit(heightMm));
        Library::Instance().AddPan(board);
        return board;
    }
    // Finds a row by its widget type and its exact caption, and gives null when there is none.
    // Collapsed rows are found too, and a row pointer stays usable over later Show calls, so tests
    // fetch it once.
    template <typename Row>
    Row* RowOf(const QString& caption) const
    {
        return TandrelAppTest::PageRowOf<Row>(*m_page, caption);
    }
    TRPropertyItem* GroupOf(const QString& title) const { return TandrelAppTest::PageGroupOf(*m_page, title); }
    // A caption in this set does not tell which kind of element it belongs to: "Arrangement BV" is
    // expected for arrangement points and for boards alike.
    std::set<QString> ShownCaptions() const { return TandrelAppTest::ShownPageCaptions(*m_page); }
    // Looks for the child label by its object name and reads its style sheet, not its pixels. A
    // row without such a label counts as not mixed.
    static bool CaptionIsMixed(const QWidget* row)
    {
        const auto* caption = row->findChild<QLabel*>(QStringLiteral("label"));
        return caption != nullptr && caption->styleSheet().contains(kMixed, Qt::CaseInsensitive);
    }

    std::vector<std::unique_ptr<SeamLinePair>> m_seams;
    std::vector<std::unique_ptr<Arrangement>> m_points;
    std::vector<std::unique_ptr<Pan>> m_boards;
    std::unique_ptr<Light> m_light;
    PropertyEditorWidget* m_page = nullptr;
};

}  // namespace

// The cases run one after another on the same page, so each absent list also catches rows left
// over from the case before. Captions named in neither list are not checked.
TEST_F(GeneralPage, EachKindOfSelectionShowsItsRowsAndGroups)
{
    Pan* board = AddBoard(QStringLiteral("Hip"), 300.0f);
    WindController windController;
    WindController* wind = &windController;
    TapeMeasure tape;
    HeightMeasure height;
    // The page orders its copy of the selection by identity, so of a light
    // and a board the one at the lower address decides the groups, whichever
    // was picked first; the other's group and its rows stay hidden.
    const bool lightFirst = std::less<const Element*>()(m_light.get(), board);
    // "Matrix" belongs to both kinds and so appears in neither of the two "only" sets, which list
    // what must be hidden when the other kind decides.
    const std::set<QString> lightGroups = {"Matrix", "Light", "Light Type"};
    const std::set<QString> boardGroups = {"Matrix", "Arrangement BV", "Joint Name 0"};
    const std::set<QString> lightOnly = {"Light", "Light Type"};
    const std::set<QString> boardOnly = {"Arrangement BV", "Joint Name 0"};
    // Both mixed cases below use the same pair of sets, which is how they prove that the order of
    // picking makes no difference.
    const std::set<QString>& mixedShown = lightFirst ? lightGroups : boardGroups;
    const std::set<QString>& mixedHidden = lightFirst ? boardOnly : lightOnly;
    struct Case {
        const char* what;
        std::vector<Element*> selection;
        std::set<QString> expected;
        std::set<QString> absent;
    };
    const std::vector<Case> cases = {
        {"seams",
         {m_seams[0].get()},
         {"Name", "Fold Strength", "Fold Angle", "Show", "Activate"},
         {"Arrangement", "Matrix", "Arrangement BV", "Wind", "Light", "Grid", "X", "Measure Type"}},
        {"arrangement points",
         {m_points[0].get()},
         {"Name", "Arrangement", "Arrangement BV", "X", "Y", "Offset"},
         {"Matrix", "Fold Strength", "Grid", "Wind", "Light"}},
        {"boards",
         {board},
         {"Name", "Matrix", "Arrangement BV", "Joint Name 0", "Height (mm)", "Radius X (mm)"},
         {"Arrangement", "X", "Wind", "Light", "Fold Strength"}},
        {"lights",
         {m_light.get()},
         {"Name", "Matrix", "Light", "Light Type", "Position/Direction", "Attached On Camera", "Ambient Color"},
         {"Arrangement BV", "Arrangement", "Wind", "Grid"}},
        {"the wind",
         {wind},
         {"Name", "Wind", "Activate", "Type", "Strength", "Decay [0 ~ 100]", "Frequency (s)",
          "Turbulence [0 ~ 100]"},
         {"Matrix", "Light", "Arrangement", "Grid", "Fold Strength"}},
        {"the pattern editor",
         {Editor()},
         {"Name", "Grid", "Activate Grid", "Activate Snapping", "Pattern Name", "Base Line", "Line Length",
          "Seam Line Length", "Mesh", "Picking Point", "Arrow Key Movement (mm)"},
         {"Matrix", "Wind", "Light", "Fold Strength", "Measure Type"}},
        {"tape measures",
         {&tape},
         {"Name", "Measure Type", "Measure Info", "Basic Length", "Surface Length", "Show"},
         {"Length", "Matrix", "Grid"}},
        {"height measures",
         {&height},
         {"Name", "Measure Info", "Length", "Show"},
         {"Measure Type", "Basic Length", "Surface Length"}},
        {"a light picked before a board", {m_light.get(), board}, mixedShown, mixedHidden},
        {"a board picked before a light", {board, m_light.get()}, mixedShown, mixedHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.selection);
        EXPECT_EQ(s_built->window->GetPropertyStack()->currentIndex(), kGeneralPage);
        ASSERT_TRUE(m_page->isVisible());
        const std::set<QString> shown = ShownCaptions();
        for (const QString& caption : c.expected)
            EXPECT_TRUE(shown.count(caption)) << caption.toStdString() << " hidden";
        for (const QString& caption : c.absent)
            EXPECT_FALSE(shown.count(caption)) << caption.toStdString() << " shown";
    }
    // Calls the page directly rather than through the window: an empty selection must hide the
    // page itself.
    m_page->UpdateFromSelection({});
    EXPECT_FALSE(m_page->isVisible());
}

TEST_F(GeneralPage, FoldRowsShowLevelsAndUndoGivesBackTheExactFloats)
{
    // The page orders by identity: the seam at 1.0 is the lower address.
    SeamLinePair* first = std::min(m_seams[0].get(), m_seams[1].get());
    SeamLinePair* second = std::max(m_seams[0].get(), m_seams[1].get());
    first->SetFoldStrength(1.0f);
    second->SetFoldStrength(2.0f);
    // Passed in the reverse of address order, so a page that simply took the first element given
    // would show the level of 2.0 instead.
    Show({second, first});
    auto* strength = RowOf<TRSpinSlider>(QStringLiteral("Fold Strength"));
    auto* angle = RowOf<TRSpinSlider>(QStringLiteral("Fold Angle"));
    ASSERT_NE(strength, nullptr);
    ASSERT_NE(angle, nullptr);
    // One level is 0.2 of strength, so 1.0 shows as 5. The spin box and the slider must agree on
    // it.
    EXPECT_EQ(strength->spinBox->value(), 5);
    EXPECT_EQ(strength->hSlider->value(), 5);
    EXPECT_TRUE(CaptionIsMixed(strength));
    EXPECT_TRUE(strength->spinBox->styleSheet().contains(kMixed, Qt::CaseInsensitive));
    EXPECT_EQ(strength->spinBox->maximum(), 100);
    EXPECT_EQ(angle->spinBox->maximum(), 360);

    // 0.5 is no multiple of a level: undo must not come back as 0.4.
    m_seams[0]->SetFoldStrength(0.5f);
    m_seams[0]->SetFoldAngle(0.0f);
    Show({m_seams[0].get()});
    const int before = Done();
    // Level 10 times 0.2 gives 2.0. The undo below has to return the stored 0.5 itself, not a
    // value worked out again from the level shown.
    Tandrel::Test::TypeAndReturn(strength->spinBox, QStringLiteral("10"));
    EXPECT_FLOAT_EQ(m_seams[0]->GetFoldStrength(), 2.0f);
    ASSERT_EQ(Done(), before + 1);
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_seams[0]->GetFoldStrength(), 0.5f);
    Editor()->Redo();
    EXPECT_FLOAT_EQ(m_seams[0]->GetFoldStrength(), 2.0f);

    // A drag of the strength slider keeps the float of its press.
    Editor()->Undo();
    // Shown again so that the drag starts from the 0.5 the undo has just put back.
    Show({m_seams[0].get()});
    // Qt emits sliderPressed and sliderReleased from setSliderDown, so these calls make a whole
    // drag without mouse events. The two values in between are steps of one drag and must not
    // leave records of their own.
    strength->hSlider->setSliderDown(true);
    strength->hSlider->setValue(7);
    strength->hSlider->setValue(8);
    EXPECT_EQ(Done(), before) << "no record while dragging";
    strength->hSlider->setSliderDown(false);
    EXPECT_EQ(Done(), before + 1) << "the release records; the undone record is freed";
    // The last step counts: level 8 times 0.2 is 1.6. Undo then goes back to the 0.5 from before
    // the press, not to 1.4, the step at level 7.
    EXPECT_FLOAT_EQ(m_seams[0]->GetFoldStrength(), 1.6f);
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_seams[0]->GetFoldStrength(), 0.5f);

    Show({m_seams[0].get()});
    EXPECT_EQ(angle->spinBox->value(), 180) << "a fold value of 0 is a flat seam";
    Tandrel::Test::TypeAndReturn(angle->spinBox, QStringLiteral("90"));
    // Both angle checks fit sin((angle - 180) / 2): 180 gives sin(0) = 0, and 90 gives the sine of
    // -45 degrees, about -0.707.
    EXPECT_FLOAT_EQ(m_seams[0]->GetFoldAngle(), std::sin(-std::numbers::pi_v<float> / 4.0f));
    Editor()->Undo();
    // Compared exactly, since undo must restore the old float and not one converted back from
    // whole degrees.
    EXPECT_EQ(m_seams[0]->GetFoldAngle(), 0.0f);
}

TEST_F(GeneralPage, ShowOnOneSeamIsOneRecordAndUndoRedoFlipIt)
{
    // Set before Show, so the box starts unchecked and the click can only turn the flag on.
    m_seams[0]->SetSeamLineShown(false);
    Show({m_seams[0].get()});
    auto* show = RowOf<TRCheckbox>(QStringLiteral("Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(CaptionIsMixed(show));
    const int before = Done();
    // On the box itself: the rest of the wide row is no button.
    QTest::mouseClick(show->checkBox, Qt::LeftButton, {}, QPoint(6, show->checkBox->height() / 2));
    EXPECT_TRUE(m_seams[0]->IsSeamLineShown());
    ASSERT_EQ(Done(), before + 1);
    using SeamShowRecord = UnReSetParameter<SeamLinePair, bool>;
    // The count before the click is the index of the new record. The cast checks that the edit was
    // stored as a typed parameter record for a seam's bool.
    EXPECT_NE(dynamic_cast<SeamShowRecord*>(Editor()->GetUndoStack()[size_t(before)]), nullptr);
    Editor()->Undo();
    EXPECT_FALSE(m_seams[0]->IsSeamLineShown());
    Editor()->Redo();
    EXPECT_TRUE(m_seams[0]->IsSeamLineShown());
}

TEST_F(GeneralPage, DraggingXWritesEveryStepAndRecordsOnlyTheRelease)
{
    Show({m_points[0].get()});
    auto* x = RowOf<TRSpinSlider>(QStringLiteral("X"));
    ASSERT_NE(x, nullptr);
    // The undo at the end is measured against this starting value, so the test stops here if a new
    // point does not start at 50.
    ASSERT_EQ(x->hSlider->value(), 50);
    const int before = Done();
    x->hSlider->setSliderDown(true);
    // Steps through 52, 58, 64 and 70; the point must follow each of them at once, while the
    // slider is still held.
    for (int level = 52; level <= 70; level += 6) {
        x->hSlider->setValue(level);
        EXPECT_EQ(m_points[0]->GetPositionXSlider(), level);
    }
    // The slider is already at 70, so Qt emits no valueChanged here; the release must still record
    // the drag.
    x->hSlider->setValue(70);
    EXPECT_EQ(Done(), before);
    x->hSlider->setSliderDown(false);
    EXPECT_EQ(Done(), before + 1);
    EXPECT_EQ(m_points[0]->GetPositionXSlider(), 70);
    // One undo takes back the whole drag, to 50 and not to the step at 64.
    Editor()->Undo();
    EXPECT_EQ(m_points[0]->GetPositionXSlider(), 50);
}

TEST_F(GeneralPage, BoardChoiceIsRecordedByNameAndSurvivesAChangedBoardList)
{
    Show({m_points[0].get()});
    auto* board = RowOf<TRComboBox>(QStringLiteral("Arrangement BV"));
    ASSERT_NE(board, nullptr);
    // Relies on the library holding no boards at this point, which is why TearDown removes those
    // of earlier tests. With none, the single entry is the one for no board.
    ASSERT_EQ(board->comboBox->count(), 1);
    EXPECT_EQ(board->comboBox->itemText(0), QStringLiteral("not assigned"));
    EXPECT_TRUE(board->isVisibleTo(m_page));

    AddBoard(QStringLiteral("Chest"), 300.0f);
    Pan* hip = AddBoard(QStringLiteral("Hip"), 300.0f);
    m_points[0]->SetPanName(QStringLiteral("Hip"));
    Show({m_points[0].get()});
    // The entries are Chest at 0, Hip at 1 and "not assigned" last, so choosing index 0 below
    // names Chest.
    ASSERT_EQ(board->comboBox->count(), 3);
    EXPECT_EQ(board->comboBox->currentText(), QStringLiteral("Hip"));
    const int before = Done();
    board->comboBox->setCurrentIndex(0);
    EXPECT_EQ(m_points[0]->GetPanName(), QStringLiteral("Chest"));
    ASSERT_EQ(Done(), before + 1);

    // The Chest board goes: an index would now name no board at all.
    Library::Instance().RemovePans({m_boards[0].get()});
    Editor()->Undo();
    EXPECT_EQ(m_points[0]->GetPanName(), QStringLiteral("Hip"));
    // The index follows from the restored name and the present list. Had the record kept Hip's old
    // index 1, it would point past the one board left.
    EXPECT_EQ(m_points[0]->GetBoardIndex(), 0);
    Editor()->Redo();
    // Redo writes the name back even though no board in the library carries it any more.
    EXPECT_EQ(m_points[0]->GetPanName(), QStringLiteral("Chest"));
    (void)hip;

    // Written directly, so no record is made; it gives the next choice a named board to clear.
    m_points[0]->SetPanName(QStringLiteral("Hip"));
    Show({m_points[0].get()});
    ASSERT_EQ(board->comboBox->currentText(), QStringLiteral("Hip"));
    board->comboBox->setCurrentIndex(board->comboBox->count() - 1);
    EXPECT_TRUE(m_points[0]->GetPanName().isEmpty()) << "\"not assigned\" empties the name";
}

TEST_F(GeneralPage, MixedBoardHeightsAgreeOnReturnWithOneRecord)
{
    Pan* low = AddBoard(QStringLiteral("Low"), 300.0f);
    Pan* high = AddBoard(QStringLiteral("High"), 400.0f);
    // The page shows the value of the element at the lower address, so the 300 has to be there. If
    // the boards were allocated the other way round, both the heights and the pointers are
    // exchanged; the names no longer matter.
    if (high < low) {
        low->SetHeightInDisplayUnit(400.0f);
        high->SetHeightInDisplayUnit(300.0f);
        std::swap(low, high);
    }
    Show({low, high});
    auto* height = RowOf<TRDoubleSpinbox>(QStringLiteral("Height (mm)"));
    ASSERT_NE(height, nullptr);
    EXPECT_DOUBLE_EQ(height->doubleSpinBox->value(), 300.0);
    EXPECT_EQ(height->doubleSpinBox->decimals(), 2);
    EXPECT_TRUE(CaptionIsMixed(height));
    const int before = Done();
    // The click goes to the line edit inside the spin box to give it the focus without altering
    // its text.
    auto* line = height->doubleSpinBox->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton);
    // The field already reads 300, so Return changes nothing in the box itself. The row must write
    // all the same, because the selected boards differ.
    QTest::keyClick(height->doubleSpinBox, Qt::Key_Return);
    EXPECT_FLOAT_EQ(high->GetHeightInDisplayUnit(), 300.0f);
    ASSERT_EQ(Done(), before + 1);
    QTest::keyClick(height->doubleSpinBox, Qt::Key_Return);
    EXPECT_EQ(Done(), before + 1) << "the values agree now";
    // One record covers both boards yet keeps an old value for each: undo gives 400 back to one
    // and leaves the other at 300.
    Editor()->Undo();
    EXPECT_FLOAT_EQ(high->GetHeightInDisplayUnit(), 400.0f);
    EXPECT_FLOAT_EQ(low->GetHeightInDisplayUnit(), 300.0f);
}

TEST_F(GeneralPage, ZeroIsWrittenWithoutAMessageAndTheGridKeepsItsFloor)
{
    Pan* board = AddBoard(QStringLiteral("Hip"), 300.0f);
    Show({board});
    auto* height = RowOf<TRDoubleSpinbox>(QStringLiteral("Height (mm)"));
    ASSERT_NE(height, nullptr);
    {
        // The sink's scope covers just the typing, so what it holds when checked comes from
        // writing the zero.
        Tandrel::Test::RecordingMessageSink messages;
        Tandrel::Test::TypeAndReturn(height->doubleSpinBox, QStringLiteral("0"));
        EXPECT_TRUE(messages.Messages().empty());
    }
    EXPECT_EQ(board->GetHeightInDisplayUnit(), 0.0f);

    // The editor belongs to the shared window, so its grid distance would carry over into later
    // tests. The undo below restores it, and the group is collapsed again at the end for the same
    // reason.
    const float distanceBefore = Editor()->GetGridDistance();
    Show({Editor()});
    auto* distance = RowOf<TRDoubleSpinbox>(QStringLiteral("Distnace (mm)"));
    ASSERT_NE(distance, nullptr);
    EXPECT_FALSE(distance->isVisibleTo(m_page)) << "collapsed under \"Activate Grid\"";
    GroupOf(QStringLiteral("Activate Grid"))->ShowSubItem(true);
    const int before = Done();
    Tandrel::Test::TypeAndReturn(distance->doubleSpinBox, QStringLiteral("0.05"));
    // The typed 0.05 lies below the smallest distance and is raised to 0.1 instead of being
    // refused, so the edit still leaves its one record.
    EXPECT_FLOAT_EQ(Editor()->GetGridDistance(), 0.1f);
    EXPECT_EQ(Done(), before + 1);
    Editor()->Undo();
    EXPECT_FLOAT_EQ(Editor()->GetGridDistance(), distanceBefore);
    GroupOf(QStringLiteral("Activate Grid"))->ShowSubItem(false);
}

TEST_F(GeneralPage, WindRowsHaveTheirRangesAndPlanarWritesOne)
{
    WindController windController;
    WindController* wind = &windController;
    // False is what the combo shows as "Spherical", so picking "Planar" later is a real change.
    wind->m_Directional = false;
    Show({wind});
    struct Range {
        const char* caption;
        double minimum;
        double maximum;
    };
    // Strength may be negative, while the other three start at 0.
    for (const Range& r : {Range{"Strength", -1e9, 1e9}, Range{"Decay [0 ~ 100]", 0, 100},
                           Range{"Frequency (s)", 0, 100000}, Range{"Turbulence [0 ~ 100]", 0, 100}}) {
        auto* row = RowOf<TRDoubleSpinbox>(QString::fromLatin1(r.caption));
        ASSERT_NE(row, nullptr) << r.caption;
        EXPECT_DOUBLE_EQ(row->doubleSpinBox->minimum(), r.minimum) << r.caption;
        EXPECT_DOUBLE_EQ(row->doubleSpinBox->maximum(), r.maximum) << r.caption;
    }
    auto* type = RowOf<TRComboBox>(QStringLiteral("Type"));
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->comboBox->count(), 2);
    EXPECT_EQ(type->comboBox->currentText(), QStringLiteral("Spherical"));
    const int before = Done();
    // Found by its text, so the test does not depend on the order of the two entries.
    type->comboBox->setCurrentIndex(type->comboBox->findText(QStringLiteral("Planar")));
    EXPECT_TRUE(wind->m_Directional);
    EXPECT_EQ(Done(), before + 1);
    Editor()->Undo();
    EXPECT_FALSE(wind->m_Directional);
}

TEST_F(GeneralPage, MeasureTypeRereadsThePageAndHighlightsTheLengthItNames)
{
    TapeMeasure tape;
    // Start from the surface mode, so that choosing entry 0, the basic one, is a change and moves
    // the highlight.
    tape.SetModeIndex(Measure::kModeSurface);
    Show({&tape});
    auto* basic = RowOf<TREditor>(QStringLiteral("Basic Length"));
    auto* surface = RowOf<TREditor>(QStringLiteral("Surface Length"));
    auto* type = RowOf<TRComboBox>(QStringLiteral("Measure Type"));
    ASSERT_NE(basic, nullptr);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(surface->lineEdit->styleSheet().contains(QStringLiteral("#FFF08E"), Qt::CaseInsensitive));
    EXPECT_FALSE(basic->lineEdit->styleSheet().contains(QStringLiteral("#FFF08E"), Qt::CaseInsensitive));
    const int before = Done();
    // Setting the index in code makes Qt emit currentIndexChanged just as a user's pick does,
    // provided the index really changes.
    type->comboBox->setCurrentIndex(0);
    EXPECT_EQ(tape.GetModeIndex(), Measure::kModeBasic);
    EXPECT_EQ(Done(), before + 1);
    EXPECT_TRUE(basic->lineEdit->styleSheet().contains(QStringLiteral("#FFF08E"), Qt::CaseInsensitive))
        << "the page read the measure again";
    EXPECT_FALSE(surface->lineEdit->styleSheet().contains(QStringLiteral("#FFF08E"), Qt::CaseInsensitive));
    type->comboBox->setCurrentIndex(1);
    EXPECT_EQ(tape.GetModeIndex(), Measure::kModeSurface);
    // The two choices left two records: the first undo goes back to the basic mode, the second to
    // the surface mode the test began with.
    Editor()->Undo();
    Editor()->Undo();
    EXPECT_EQ(tape.GetModeIndex(), Measure::kModeSurface);
}

TEST_F(GeneralPage, AMeasureOfAStoredTypeTheListLacksShowsNoEntryAndKeepsItsType)
{
    // A tape measure record whose type is neither "Basic" nor "Surface":
    // name "t", type 7, no bindings.
    const unsigned char record[] = {1, 0, 0, 0, 't', 7, 0, 0, 0, 0, 0, 0, 0};
    // The stream reads straight from the array. The cast merely suits fmemopen's parameter, as
    // "rb" mode never writes, and the array is declared first so that it outlives the stream.
    std::unique_ptr<FILE, int (*)(FILE*)> file(fmemopen(const_cast<unsigned char*>(record), sizeof record, "rb"),
                                               &fclose);
    ASSERT_NE(file, nullptr);
    TapeMeasure tape;
    ASSERT_TRUE(tape.Read(file.get(), 1));
    // The index is the place in the list of known types, so it is -1 here, while GetMode still
    // returns the stored number.
    ASSERT_EQ(tape.GetModeIndex(), -1);
    const int before = Done();
    Show({&tape});
    auto* type = RowOf<TRComboBox>(QStringLiteral("Measure Type"));
    auto* surface = RowOf<TREditor>(QStringLiteral("Surface Length"));
    ASSERT_NE(type, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(ShownCaptions().count(QStringLiteral("Measure Type"))) << "a tape measure shows its type row";
    // An index of -1 is Qt's state for no current entry. Falling back to entry 0 would show a type
    // the measure does not have.
    EXPECT_EQ(type->comboBox->currentIndex(), -1);
    // Any type but "Basic" names the surface length.
    EXPECT_TRUE(surface->lineEdit->styleSheet().contains(QStringLiteral("#FFF08E"), Qt::CaseInsensitive));
    EXPECT_EQ(tape.GetMode(), 7) << "the refresh wrote the measure";
    EXPECT_EQ(Done(), before);
}

// Takes each kind of record through its possible ends: undone and then dropped by a new edit, or
// still applied when the stack is emptied. Neither end may change a value.
TEST_F(GeneralPage, EveryKindOfRecordIsDiscardedUndoneOrAppliedWithoutTouchingTheModel)
{
    Pan* board = AddBoard(QStringLiteral("Hip"), 300.0f);
    WindController wind;
    TapeMeasure tape;
    m_seams[0]->SetSeamLineShown(false);
    wind.m_Directional = false;
    // Each case supplies its edit and a way to read the edited value. Flags, levels and lengths
    // are all read as double so that one loop can compare them.
    struct Case {
        const char* what;
        std::vector<Element*> selection;
        std::function<void()> edit;
        std::function<double()> read;
    };
    // Returns the edit as a function, so the row is looked up when the edit runs, after Show, and
    // not while the table is built.
    const auto type = [this](const char* caption, const QString& text) {
        return [this, caption, text] {
            Tandrel::Test::TypeAndReturn(RowOf<TRDoubleSpinbox>(QString::fromLatin1(caption))->doubleSpinBox, text);
        };
    };
    const std::vector<Case> cases = {
        {"a seam's show flag",
         {m_seams[0].get()},
         [this] {
             auto* show = RowOf<TRCheckbox>(QStringLiteral("Show"));
             QTest::mouseClick(show->checkBox, Qt::LeftButton, {}, QPoint(6, show->checkBox->height() / 2));
         },
         [this] { return double(m_seams[0]->IsSeamLineShown()); }},
        {"a seam's fold strength",
         {m_seams[1].get()},
         [this] { Tandrel::Test::TypeAndReturn(RowOf<TRSpinSlider>(QStringLiteral("Fold Strength"))->spinBox, "10"); },
         [this] { return double(m_seams[1]->GetFoldStrength()); }},
        {"an arrangement point's X",
         {m_points[0].get()},
         [this] {
             auto* x = RowOf<TRSpinSlider>(QStringLiteral("X"));
             x->hSlider->setSliderDown(true);
             x->hSlider->setValue(70);
             x->hSlider->setSliderDown(false);
         },
         [this] { return double(m_points[0]->GetPositionXSlider()); }},
        {"a board's height", {board}, type("Height (mm)", QStringLiteral("250")),
         [board] { return double(board->GetHeightInDisplayUnit()); }},
        {"the wind's type",
         {&wind},
         [this] {
             auto* row = RowOf<TRComboBox>(QStringLiteral("Type"));
             row->comboBox->setCurrentIndex(row->comboBox->findText(QStringLiteral("Planar")));
         },
         [&wind] { return double(wind.m_Directional); }},
        {"a measure's type",
         {&tape},
         [this] { RowOf<TRComboBox>(QStringLiteral("Measure Type"))->comboBox->setCurrentIndex(1); },
         [&tape] { return double(tape.GetModeIndex()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.selection);
        const double before = c.read();
        c.edit();
        const double after = c.read();
        ASSERT_NE(after, before);
        // An absolute count, not a difference: TearDown cleared the stack after the previous test,
        // and every case here ends with an empty one.
        ASSERT_EQ(Done(), 1);
        // Undone, then dropped by the next edit.
        Editor()->Undo();
        EXPECT_EQ(c.read(), before);
        // Shown again so that the controls hold the old value. A combo box or slider already
        // standing at the new value would emit no change, and the second edit would do nothing.
        Show(c.selection);
        c.edit();
        EXPECT_EQ(c.read(), after);
        EXPECT_EQ(Done(), 1);
        // The count of applied records alone would not reveal a leftover, so the stack's size is
        // checked too: the undone record must be gone, not kept beside the new one.
        EXPECT_EQ(Editor()->GetUndoStack().size(), 1u);
        // Applied, then dropped with the rest of the garment's and the
        // avatar's records.
        int first = 0;
        int second = 0;
        // Both calls are needed to empty the stack, because the cases mix records of the garment
        // with records of the avatar.
        Editor()->RemoveNonAvatarRecords(first, second);
        Editor()->RemoveAvatarRecords(first, second);
        EXPECT_TRUE(Editor()->GetUndoStack().empty());
        // Dropping an applied record must not roll it back.
        EXPECT_EQ(c.read(), after);
    }
}

TEST_F(GeneralPage, MatrixRowsAndLightTextsFollowTheNode)
{
    mat4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i) + 0.25f;
    // Each element is its own index plus 0.25, so the text shows which ones were taken. Row 0
    // reads elements 0, 4, 8 and 12, four apart, as the matrix is stored column by column; row 2
    // starts at element 2.
    EXPECT_EQ(GeneralRowBuilder::MatrixRowText(matrix, 0), QStringLiteral("0.250 4.250 8.250 12.250"));
    EXPECT_EQ(GeneralRowBuilder::MatrixRowText(matrix, 2), QStringLiteral("2.250 6.250 10.250 14.250"));

    Show({m_light.get()});
    auto* kind = RowOf<TREditor>(QStringLiteral("Light Type"));
    auto* place = RowOf<TREditor>(QStringLiteral("Position/Direction"));
    auto* attached = RowOf<TRCheckbox>(QStringLiteral("Attached On Camera"));
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(kind->lineEdit->text(), QStringLiteral("Point Light"));
    EXPECT_EQ(place->lineEdit->text(), QStringLiteral("100, 2000, -30"));
    EXPECT_TRUE(attached->checkBox->isChecked());
    // The box shows the state but cannot be clicked, so it is checked and disabled at once.
    EXPECT_FALSE(attached->checkBox->isEnabled());
    // Text typed into a row without a setter changes nothing.
    const int before = Done();
    QTest::mouseClick(kind->lineEdit, Qt::LeftButton);
    kind->lineEdit->selectAll();
    QTest::keyClicks(kind->lineEdit, QStringLiteral("Spot"));
    QTest::keyClick(kind->lineEdit, Qt::Key_Return);
    EXPECT_EQ(Done(), before);
    EXPECT_EQ(m_light->GetTypeText(), QStringLiteral("Point Light"));
}

TEST_F(GeneralPage, UnitLabelsKeepTheUnitOfThePagesBuild)
{
    Library& library = Library::Instance();
    const int32_t unit = library.GetDisplayUnit();
    // The unit is in force just while a separate page is being built, and is put back before the
    // labels are read. A page that worked out its captions later would show the restored unit, and
    // the shared library must not keep centimetres for other tests.
    library.SetDisplayUnit(kUnitCentimetre);
    PropertyEditorWidget page(nullptr);
    library.SetDisplayUnit(unit);
    bool found = false;
    for (const QLabel* label : page.findChildren<QLabel*>())
        found = found || label->text() == QStringLiteral("Height (cm)");
    EXPECT_TRUE(found);
}

// The other tests read style sheets; this one checks that the colour really reaches the screen.
TEST_F(GeneralPage, ScreenshotShowsMixedFoldStrengthsInTheMixedColour)
{
    m_seams[0]->SetFoldStrength(1.0f);
    m_seams[1]->SetFoldStrength(2.0f);
    Show({m_seams[0].get(), m_seams[1].get()});
    auto* strength = RowOf<TRSpinSlider>(QStringLiteral("Fold Strength"));
    auto* angle = RowOf<TRSpinSlider>(QStringLiteral("Fold Angle"));
    ASSERT_NE(strength, nullptr);
    ASSERT_NE(angle, nullptr);
    // Lets Qt handle pending style, layout and paint events before the captions are grabbed.
    QCoreApplication::processEvents();
    // Somewhere in a caption's glyphs, the colour it is drawn in.
    const auto captionHas = [](QLabel* caption, const QColor& wanted) {
        // The loops use the image's own size, since on a scaled display a grab has more pixels
        // than the widget has units.
        const QImage shot = caption->grab().toImage();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // Smoothed glyph edges blend with the background, so a match may be off by up to 8
                // in each channel, and a single matching pixel is enough.
                if (std::abs(pixel.red() - wanted.red()) <= 8 && std::abs(pixel.green() - wanted.green()) <= 8 &&
                    std::abs(pixel.blue() - wanted.blue()) <= 8)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(captionHas(strength->label, QColor(0xE3, 0x5B, 0x00)));
    EXPECT_FALSE(captionHas(angle->label, QColor(0xE3, 0x5B, 0x00))) << "equal angles are not mixed";
}

TEST_F(GeneralPage, JointNamesTheAvatarLacksShowTheFirstJointAndWriteNothing)
{
    Pan* board = AddBoard(QStringLiteral("Hip"), 300.0f);
    board->SetJointName0(QStringLiteral("no such joint"));
    // Read back from the board, so the later check compares with what the board really stored and
    // not with the text passed in.
    const QString stored = board->GetJointName0();
    const QStringList joints = Pan::ListJointNames();
    const int before = Done();
    Show({board});
    auto* joint = RowOf<TRComboBox>(QStringLiteral("Joint Name 0"));
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->isVisibleTo(m_page));
    // The list may be empty; the counts must then agree at 0, and the check of the first entry is
    // left out because front() needs an element.
    ASSERT_EQ(joint->comboBox->count(), joints.size());
    if (!joints.isEmpty())
        EXPECT_EQ(joint->comboBox->currentText(), joints.front());
    // The first joint is shown merely as a stand-by. Filling the combo box must not be taken for a
    // user's choice, or just selecting the board would overwrite its joint name and leave a
    // record.
    EXPECT_EQ(board->GetJointName0(), stored);
    EXPECT_EQ(Done(), before);
}
