// The topstitch page in the running main window with the stitch tools
// switched on: two pieces with outline topstitches made by the pattern
// editor's own command, a stitch on an inner shape and a seam topstitch
// pair; each edit checked in the model, through undo and redo, in the
// editor's stitch templates and after a save and reopen; ".STP" presets
// through the header's buttons; the lists and the size rules as tables.

#include "HostEvents.h"
#include "SaveAndReopen.h"
#include "ShownMainWindowSuite.h"

#include "FileDispatcherTestFixture.h"
#include "InitializeApplication.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PropertyPages.h"
#include "PropertyPage/StitchPropertyWidget.h"
#include "TRWidget/TREditImage.h"
#include "PropertyGrid/TRCheckboxT.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyGrid/TRDoubleSpinboxT.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRStyle.h"
#include "TandrelLoomFiles.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "Common/PathUtility.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Editor/StitchOptionTables.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Ingredient/Image.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/FaceMaterial.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Sewing/SeamLineStitchShape2DPair.h"
#include "PatternEditor/Sewing/StitchProperty.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "Support/RecordingMessageSink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Tandrel::Element;
using Tandrel::Library;
using Tandrel::OuterLineStitchShape2D;
using Tandrel::Pattern;
using Tandrel::SeamLineStitchShape2DPair;
using Tandrel::StitchProperty;
using Tandrel::vec2;
using Tandrel::Test::RecordingMessageSink;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;

// Runs the topstitch page against a real garment and compares rows, model, undo stack and stitch
// templates after each edit. The suite builds one window with the stitch tools on, scripted file
// dialogs and the shipped presets, and keeps copies of the presets and templates so they can be
// put back. Each test gets two pieces with an outline stitch each, a stitch on an inner shape and
// a seam pair, all starting with the same values. Edits mostly go in by mouse and keyboard, and
// record counts are measured from the stack position noted at the end of SetUp. Selections must be
// emptied before the stitches they name are destroyed.
constexpr int kStitchSwitch = 22;
constexpr int kStitchPage = 8;

class StitchPage : public ShownMainWindowSuite<StitchPage> {
protected:
    static void SetUpTestSuite()
    {
        // Application style and style sheet come before the window, so its widgets are laid out
        // and painted with them from the first show.
        QApplication::setStyle(new Tandrel::TRStyle);
        InitializeApplication::ApplyStyleSheet();
        // The factory has to be in place before the window is built. Ownership of the dialogs
        // passes to the caller, and the suite keeps a plain pointer to the file part so that tests
        // can queue answers and read calls.
        TandrelLoomFiles::SetDialogFactory([](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            s_dialogs = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<ScriptedOptionDialogs>()};
        });
        // The feature list is set only around the building of the window; the last test here
        // relies on it being empty to get a window without the stitch page.
        TandrelLoom::SwitchedOnForTests() = {kStitchSwitch};
        ShownMainWindowSuite::SetUpTestSuite();
        TandrelLoom::SwitchedOnForTests().clear();
        // The places are taken only when the window has really appeared, because a layout that was
        // never exposed need not have its final sizes. Otherwise they stay empty and the dock test
        // stops at its first assertion.
        if (s_built != nullptr && QTest::qWaitForWindowExposed(s_built->frame.get()))
            s_startPlaces = DockAndViewPlaces();
        // The editor's own default first, then the shipped presets, as the
        // program's start lists them.
        s_savedPresets = Library::Instance().GetStitchPresets();
        Library::Instance().LoadStitchPresets();
        // The templates new stitches copy follow every edit: each test starts
        // from the window's own.
        if (Editor() != nullptr) {
            // Copies by value, outline template first and seam template second, in the order SetUp
            // writes them back.
            s_templates = {Editor()->GetCurrentStitchProperty(true), Editor()->GetCurrentStitchProperty(false)};
        }
    }
    static void TearDownTestSuite()
    {
        // The window goes first, and with it the dialogs it owns; only then are the factory and
        // the plain pointer to them dropped.
        ShownMainWindowSuite::TearDownTestSuite();
        TandrelLoomFiles::SetDialogFactory({});
        s_dialogs = nullptr;
        // The presets live in the library, which outlasts this suite, so the list is put back as
        // it was before the shipped ones were loaded.
        Library::Instance().GetStitchPresets() = s_savedPresets;
        // Stitch values hold materials: none may outlive the program's.
        s_savedPresets.clear();
        s_templates.clear();
        // The style sheet belongs to the whole application and would change how later suites'
        // widgets look and measure.
        qApp->setStyleSheet(QString());
    }

    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_files.isValid());
        // The captions, ranges and typed numbers below are in millimetres, so another display unit
        // would make them meaningless.
        ASSERT_EQ(Library::Instance().GetDisplayUnitText(), QStringLiteral("mm"));
        // Shows that the shipped presets were loaded; without them the choices by type would fail
        // later and less clearly.
        ASSERT_GE(PresetIndex("Pick Stitch"), 0);
        ASSERT_NE(s_dialogs, nullptr);
        // The dialogs are shared by the suite, so an unused answer or an old call from an earlier
        // test would otherwise be taken for this one's.
        s_dialogs->answers.clear();
        s_dialogs->calls.clear();
        Library::Instance().SetApplicationMode(1);
        ASSERT_EQ(s_templates.size(), 2u);
        // Edits on the page change the templates, and newly drawn stitches copy them. They are put
        // back before the pieces below get their stitches.
        Editor()->GetCurrentStitchProperty(true) = s_templates[0];
        Editor()->GetCurrentStitchProperty(false) = s_templates[1];
        // Each piece is 100 wide, so the two lie at 0 to 100 and 300 to 400 and cannot touch.
        m_front = AddPiece(0.0f);
        m_back = AddPiece(300.0f);
        m_frontStitch = MakeOutlineStitch(m_front);
        m_backStitch = MakeOutlineStitch(m_back);
        ASSERT_TRUE(m_frontStitch != nullptr && m_backStitch != nullptr);
        // Both stitches start with identical values, so a test that needs a mixed selection has to
        // make the difference itself and no caption is marked by accident.
        for (StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)})
            *stitch = s_templates[0];
        // A 30 by 30 square inside the front piece. It is built on that piece but held by the
        // test, not by the piece's own list of shapes.
        m_pocket = std::make_unique<Tandrel::Shape2D>(
            std::vector<vec2>{vec2(20, 20), vec2(50, 20), vec2(50, 50), vec2(20, 50)}, m_front, true, false);
        m_pocketStitch = std::make_unique<OuterLineStitchShape2D>(m_pocket.get(), *m_frontStitch, false);
        m_seamStitch = std::make_unique<SeamLineStitchShape2DPair>();
        // The assignment goes through the base type, so it copies the stitch values and leaves the
        // pair's own part alone.
        static_cast<StitchProperty&>(*m_seamStitch) = *m_frontStitch;
        // The window must be active before keys are sent, or focus changes, and the commits that
        // depend on them, would not happen.
        ASSERT_TRUE(Tandrel::Test::ActivateForTyping(s_built->frame.get()));
        // Read last, so that records made while preparing the pieces and stitches are not counted
        // as a test's own.
        m_records = Records();
    }
    void TearDown() override
    {
        if (s_built == nullptr)
            return;
        // The page still names stitches that are about to be destroyed, so its selection is
        // emptied first.
        s_built->window->ChangePropertyWidget({}, false);
        // The stitches the test holds go before the piece they lie on.
        m_pocketStitch.reset();
        m_seamStitch.reset();
        m_pocket.reset();
        if (Editor() != nullptr)
            Editor()->ClearAll();
    }

    static Tandrel::PatternEditor* Editor()
    {
        // The view may be absent, and callers that can run in that state check the result for
        // null.
        Tandrel::View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    static Pattern* AddPiece(float x)
    {
        // A rectangle 100 wide and 80 high with its lower corner at (x, 0); its left side is the
        // one the drawing test zooms in on.
        auto* piece = new Pattern(std::vector<vec2>{vec2(x, 0), vec2(x + 100, 0), vec2(x + 100, 80), vec2(x, 80)});
        Editor()->GetPatterns().AddPattern(piece, Editor());
        Editor()->RetainUntilCleared({piece}, {}, {});
        return piece;
    }
    // The pattern editor's command, as the stitch tool bar gives it.
    static OuterLineStitchShape2D* MakeOutlineStitch(Pattern* piece)
    {
        // The command works on the selection, so anything else still selected would get a stitch
        // too. Selecting the piece alone makes the newest entry in its list the stitch just made;
        // an empty list gives null, which SetUp asserts against.
        Library::Instance().UnselectAll();
        piece->Select();
        Editor()->CreateStitchOnSelectedShapes();
        piece->Unselect();
        return piece->GetOuterLineStitches().empty() ? nullptr : piece->GetOuterLineStitches().back();
    }
    // Searches by type name and not by the text shown in the list, and returns the first match or
    // -1. The position also serves as the row in the type list, which holds one entry for each
    // preset.
    static int PresetIndex(const char* type)
    {
        const std::vector<StitchProperty>& presets = Library::Instance().GetStitchPresets();
        for (size_t i = 0; i < presets.size(); ++i) {
            if (presets[i].m_TypeName == QLatin1String(type))
                return int(i);
        }
        return -1;
    }

    // As a pick in the 2D window hands its elements to the property dock.
    StitchPropertyWidget* Show(const std::vector<Element*>& elements)
    {
        // Passes through the window's own page choice and so also checks that a stitch selects the
        // stitch page. The cast gives null for any other widget, which the tests assert on before
        // they use the page.
        s_built->window->ChangePropertyWidget(elements, false);
        QStackedLayout* stack = s_built->window->GetPropertyStack();
        EXPECT_EQ(stack->currentIndex(), kStitchPage);
        return qobject_cast<StitchPropertyWidget*>(stack->currentWidget());
    }
    StitchPropertyWidget* ShowBoth() { return Show({m_frontStitch, m_backStitch}); }

    // An index, not a count: -1 stands for an empty stack, and undo lowers it without removing the
    // record above.
    static int Records() { return Editor()->GetCurrentStackPosition(); }
    template <typename Record>
    static const Record* LastRecord()
    {
        // The record at the current position is the last one applied. The cast tells records apart
        // by their template arguments, so null means either an empty stack or a record of another
        // kind.
        const int position = Records();
        return position < 0 ? nullptr : dynamic_cast<const Record*>(Editor()->GetUndoStack()[size_t(position)]);
    }
    using WholeRecord = Tandrel::UnReSetParameter<StitchProperty, StitchProperty>;

    // Open the list with a click and take the entry with the keyboard.
    static void Choose(QComboBox* combo, const QString& text)
    {
        // An assertion failing in here returns only from this helper; the caller goes on and fails
        // at its own checks.
        const int entry = combo->findText(text);
        ASSERT_GE(entry, 0) << text.toStdString();
        // On the arrow: the size lists take typed text in the rest.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        // The highlighted entry is taken with Return, so the box reports the choice as one made by
        // the user. Waiting for the list to close keeps the next click from landing on it.
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        list->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    }
    static void Type(QAbstractSpinBox* field, const QString& text) { Tandrel::Test::TypeAndReturn(field, text); }
    // The page marks a caption in this colour when the selected stitches hold different values.
    // Reading it from the style sheet works for rows scrolled out of sight as well.
    static bool MixedCaption(const QLabel* label) { return label->styleSheet().contains(QStringLiteral("#E35B00")); }
    void Click(StitchPropertyWidget* page, const char* button) const
    {
        auto* push = page->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(push, nullptr) << button;
        QTest::mouseClick(push, Qt::LeftButton);
    }
    QString FilePath(const char* name) const { return m_files.path() + QLatin1Char('/') + QLatin1String(name); }

    // The templates the next drawn stitches copy follow the first shown stitch.
    static void ExpectTemplatesFollow(const StitchProperty& stitch)
    {
        for (const bool outline : {true, false}) {
            const StitchProperty& kept = Editor()->GetCurrentStitchProperty(outline);
            EXPECT_FLOAT_EQ(kept.GetThickness(), stitch.GetThickness()) << outline;
            EXPECT_FLOAT_EQ(kept.GetThreadThickness(), stitch.GetThreadThickness()) << outline;
            EXPECT_FLOAT_EQ(kept.GetStitchLength(), stitch.GetStitchLength()) << outline;
            EXPECT_FLOAT_EQ(kept.GetSpace(), stitch.GetSpace()) << outline;
            EXPECT_EQ(kept.GetSpiIndex(), stitch.GetSpiIndex()) << outline;
            EXPECT_EQ(kept.GetTexIndex(), stitch.GetTexIndex()) << outline;
            EXPECT_EQ(kept.m_TypeName, stitch.m_TypeName) << outline;
        }
    }
    StitchProperty* FirstShown(StitchPropertyWidget* page) const
    {
        // The page may order the selection in its own way, so the tests ask it which element comes
        // first and do not assume it is the front stitch. The cast goes from the element to its
        // stitch values and is null for an element that has none.
        return dynamic_cast<StitchProperty*>(page->GetElements().front());
    }

    // Where the property dock and the pattern window lie in the frame.
    static std::pair<QRect, QRect> DockAndViewPlaces()
    {
        // Pending layout work is finished first, or the rectangles could still be those of the
        // page shown before.
        QCoreApplication::processEvents();
        const auto place = [](const QWidget* widget) {
            // Positions are mapped into the frame, so a dock and a view nested at different depths
            // can be compared with earlier readings.
            return QRect(widget->mapTo(s_built->frame.get(), QPoint(0, 0)), widget->size());
        };
        return {place(s_built->window->GetPropertyDock()), place(s_built->window->GetView2DWidget())};
    }

    // Not owned: it points into the dialogs handed to the window and is valid only while that
    // window exists.
    static inline ScriptedFileDialogs* s_dialogs = nullptr;
    // As the window showed first, before any test chose a page.
    static inline std::pair<QRect, QRect> s_startPlaces;
    static inline std::vector<StitchProperty> s_savedPresets;
    // The outline and the seam template as the window made them.
    static inline std::vector<StitchProperty> s_templates;
    QTemporaryDir m_files;
    // The editor's pieces and their stitches are held here as plain pointers, which reopening a
    // garment or clearing the editor makes stale.
    Pattern* m_front = nullptr;
    Pattern* m_back = nullptr;
    OuterLineStitchShape2D* m_frontStitch = nullptr;
    OuterLineStitchShape2D* m_backStitch = nullptr;
    // Held by the test itself. The stitch has to be released before the shape it lies on, and the
    // shape before its piece.
    std::unique_ptr<Tandrel::Shape2D> m_pocket;
    std::unique_ptr<OuterLineStitchShape2D> m_pocketStitch;
    std::unique_ptr<SeamLineStitchShape2DPair> m_seamStitch;
    int m_records = 0;
};

// Pure functions, tested without a window. The list holds N/A at 0, then T-10 to T-199 one by one,
// then T-200 to T-300 in steps of ten, which makes 1 + 190 + 11 = 202 entries.
TEST(StitchPageSizes, TexListIndexAndThreadThicknessFollowTheTexList)
{
    struct TexCase {
        int tex;
        int index;
    };
    // Up to 199 the index is the number less 9, so 55 gives 46. From 200 it is 191 plus the whole
    // tens above 200, so 209 still gives 191 and 250 gives 196. Numbers below or above the list
    // take its first or last size.
    const TexCase texCases[] = {{0, 1},     {10, 1},    {11, 2},    {55, 46},   {199, 190},
                                {200, 191}, {209, 191}, {250, 196}, {300, 201}, {301, 201}};
    for (const TexCase& c : texCases)
        EXPECT_EQ(StitchPropertyWidget::TexListIndex(c.tex), c.index) << c.tex;

    struct ThicknessCase {
        int position;
        bool silk;
        float millimetres;
    };
    // The general list by tex number: 10-39 0.2, 40-79 0.4, 80-99 0.6,
    // 100-199 1.0, from 200 on 1.5; silk sizes 1-5 by their own table.
    const ThicknessCase thicknessCases[] = {
        {1, false, 0.2f},   {30, false, 0.2f},  {31, false, 0.4f},  {70, false, 0.4f}, {71, false, 0.6f},
        {90, false, 0.6f},  {91, false, 1.0f},  {190, false, 1.0f}, {191, false, 1.5f}, {201, false, 1.5f},
        {1, true, 0.2f},    {2, true, 0.4f},    {3, true, 0.6f},    {4, true, 1.0f},    {5, true, 1.0f},
    };
    for (const ThicknessCase& c : thicknessCases) {
        // The function answers in the display unit, so the table's millimetres are converted
        // before they are compared.
        EXPECT_FLOAT_EQ(StitchPropertyWidget::ThreadThicknessForSize(c.position, c.silk),
                        Library::Instance().ToDisplayUnit(c.millimetres))
            << c.position << (c.silk ? " silk" : "");
    }
}

// No page is wider than the dock was when the window first showed: showing
// any page moves neither the dock's edge nor the pattern window beside it.
TEST_F(StitchPage, NoPageMovesTheDocksEdgeWhenItShows)
{
    ASSERT_FALSE(s_startPlaces.first.isEmpty());
    QStackedLayout* stack = s_built->window->GetPropertyStack();
    // Runs over the page numbers up to the last, so a page added later is checked as well,
    // provided the constant for the last page moves with it.
    for (int index = static_cast<int>(PropertyPage::Pattern); index <= static_cast<int>(kLastPropertyPage); ++index) {
        SCOPED_TRACE(index);
        QWidget* page = s_built->window->PropertyPageWidget(static_cast<PropertyPage>(index));
        ASSERT_NE(page, nullptr);
        // The page is put into the stack directly, without a selection, so only its size demands
        // can move the dock.
        stack->setCurrentWidget(page);
        const auto [dock, view] = DockAndViewPlaces();
        EXPECT_EQ(dock, s_startPlaces.first);
        EXPECT_EQ(view, s_startPlaces.second);
    }
    // The loop changed the visible page behind the window's back; an empty selection brings the
    // dock into a defined state.
    s_built->window->ChangePropertyWidget({}, false);
}

TEST_F(StitchPage, RowsHoldTheirListsAndRanges)
{
    ASSERT_NE(m_frontStitch, nullptr);
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetEditors().size(), 17u);
    // Filling the rows sets values in boxes and lists. If those changes were taken for edits, the
    // stack would already have grown here.
    EXPECT_EQ(Records(), m_records) << "showing writes nothing";
    struct ListRow {
        StitchPropertyWidget::StitchCombo* row;
        const char* caption;
        int count;
        const char* first;
        const char* last;
    };
    // The first entry, the last and the count together pin down a list without naming each entry.
    // The spaces in the ply caption are part of the text that is compared.
    const ListRow lists[] = {
        {page->GetFaceRow(), "Face", 3, "Both", "Back"},
        {page->GetOffsetIndexRow(), "Offset(in)", 12, "N/A", "1\""},
        {page->GetLengthSelectorRow(), "Length(SPI)", 21, "N/A", "SPI-20"},
        {page->GetThreadRow(), "Thread Type", 4, "Spun Polyester(100%)", "Cotton"},
        {page->GetCottonCountRow(), "Size-Cotton Count", 97, "N/A", "100"},
        {page->GetPlyRow(), "                    Ply ", 11, "N/A", "10"},
        {page->GetTexRow(), "Size-Tex", 202, "N/A", "T-300"},
    };
    for (const ListRow& list : lists) {
        SCOPED_TRACE(list.caption);
        QComboBox* combo = list.row->comboBox;
        EXPECT_EQ(list.row->label->text(), QLatin1String(list.caption));
        ASSERT_EQ(combo->count(), list.count);
        EXPECT_EQ(combo->itemText(0), QString::fromUtf8(list.first));
        EXPECT_EQ(combo->itemText(list.count - 1), QString::fromUtf8(list.last));
    }
    // The three entries around the change of step: after T-199 comes T-200, and from there the
    // list goes on by tens.
    EXPECT_EQ(page->GetTexRow()->comboBox->itemText(190), QStringLiteral("T-199"));
    EXPECT_EQ(page->GetTexRow()->comboBox->itemText(191), QStringLiteral("T-200"));
    EXPECT_EQ(page->GetTexRow()->comboBox->itemText(192), QStringLiteral("T-210"));
    EXPECT_EQ(page->GetTypeRow()->comboBox->count(), int(Library::Instance().GetStitchPresets().size()));
    // An entry shows the preset's own name followed by its type, so the name alone would not find
    // it in the list.
    EXPECT_EQ(page->GetTypeRow()->comboBox->itemText(PresetIndex("Zigzag")),
              Library::Instance().GetStitchPresets()[size_t(PresetIndex("Zigzag"))].GetPresetName() +
                  QStringLiteral("(Type: Zigzag)"));

    struct ValueRow {
        StitchPropertyWidget::StitchValue* row;
        const char* caption;
        double minimum;
        double maximum;
    };
    const ValueRow values[] = {
        {page->GetOffsetRow(), "(mm)", 0.0, 50.0},
        {page->GetLengthRow(), "(Length-mm)", 0.5, 30.0},
        {page->GetSpaceRow(), "(Space-mm)", 0.0, 30.0},
        {page->GetThicknessRow(), "Stitch Thickness(mm)", 0.25, 5.0},
        {page->GetThreadThicknessRow(), "Thread Thickness(mm)", 0.25, 1.5},
    };
    for (const ValueRow& value : values) {
        SCOPED_TRACE(value.caption);
        EXPECT_EQ(value.row->label->text(), QLatin1String(value.caption));
        EXPECT_DOUBLE_EQ(value.row->doubleSpinBox->minimum(), value.minimum);
        EXPECT_DOUBLE_EQ(value.row->doubleSpinBox->maximum(), value.maximum);
        // Two decimals are what the fields can show; comparisons with typed or computed values
        // further on allow for that.
        EXPECT_EQ(value.row->doubleSpinBox->decimals(), 2);
    }
}

TEST_F(StitchPage, ThePresetTypeBindsTheLengthRowsAndEnablesTheRest)
{
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* type;
        const char* selectorCaption;
        int selectorEntries;
        bool pick;
        bool selector;
        bool length;
        bool space;
        bool thickness;
        bool thread;
        bool ply;
        bool threadThickness;
    };
    // Each case changes the type left by the one before, so enabled rows have to be switched both
    // ways. ButtonHole disables the length and thread rows, and Basic after it has to bring most
    // of them back.
    const Case cases[] = {
        {"Pick Stitch", "Length(Pick Interval)", 7, true, true, true, true, false, true, true, true},
        {"Zigzag", "Length(SPI)", 21, false, true, true, false, true, true, true, true},
        {"ButtonHole", "Length(SPI)", 21, false, false, false, false, true, false, false, false},
        {"Basic", "Length(SPI)", 21, false, true, true, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int records = Records();
        Choose(page->GetTypeRow()->comboBox, page->GetTypeRow()->comboBox->itemText(PresetIndex(c.type)));
        // The preset changes many values of two stitches, yet must be undone in one step.
        EXPECT_EQ(Records(), records + 1) << "one record for the choice";
        EXPECT_EQ(m_frontStitch->m_TypeName, QLatin1String(c.type));
        EXPECT_EQ(m_backStitch->m_TypeName, QLatin1String(c.type));
        // The same row serves two lists. Pick Stitch fills it with 7 pick intervals under its own
        // caption, the other types with the 21 stitches-per-inch entries, so caption, count and
        // binding have to change together.
        EXPECT_EQ(page->GetLengthSelectorRow()->label->text(), QLatin1String(c.selectorCaption));
        EXPECT_EQ(page->GetLengthSelectorRow()->comboBox->count(), c.selectorEntries);
        EXPECT_EQ(page->IsPickIntervalBound(), c.pick);
        EXPECT_EQ(page->GetLengthSelectorRow()->comboBox->isEnabled(), c.selector);
        EXPECT_EQ(page->GetLengthRow()->doubleSpinBox->isEnabled(), c.length);
        EXPECT_EQ(page->GetSpaceRow()->doubleSpinBox->isEnabled(), c.space);
        EXPECT_EQ(page->GetThicknessRow()->doubleSpinBox->isEnabled(), c.thickness);
        EXPECT_EQ(page->GetThreadRow()->comboBox->isEnabled(), c.thread);
        EXPECT_EQ(page->GetPlyRow()->comboBox->isEnabled(), c.ply);
        EXPECT_EQ(page->GetThreadThicknessRow()->doubleSpinBox->isEnabled(), c.threadThickness);
        // Presets may carry a face of their own; the stitch's current one has to win over it.
        EXPECT_EQ(m_frontStitch->GetFace(), 1) << "a preset keeps the face";
        ExpectTemplatesFollow(*FirstShown(page));
    }

    // A pick interval choice reaches the pick handler only: 1/8 inch sets
    // length and space, in one record, and the SPI stays.
    Choose(page->GetTypeRow()->comboBox, page->GetTypeRow()->comboBox->itemText(PresetIndex("Pick Stitch")));
    const int spiBefore = m_frontStitch->GetSpiIndex();
    const int records = Records();
    Choose(page->GetLengthSelectorRow()->comboBox, QStringLiteral("1/8\""));
    EXPECT_EQ(Records(), records + 1);
    for (const StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)}) {
        EXPECT_EQ(stitch->GetPickIntervalIndex(), 4);
        // 25.4 / 8 = 3.175 mm, used for both the stitch and the gap after it.
        EXPECT_NEAR(stitch->GetStitchLength(), 3.175f, 1e-4f);
        EXPECT_NEAR(stitch->GetSpace(), 3.175f, 1e-4f);
        EXPECT_EQ(stitch->GetSpiIndex(), spiBefore);
    }

    // Undo of the preset choices walks back to the custom values.
    const float custom = m_frontStitch->GetStitchLength();
    // One step takes back only the interval, so the length returns to the one Pick Stitch brought.
    // The check relies on that preset's length not being 3.175.
    Editor()->Undo();
    EXPECT_NE(m_frontStitch->GetStitchLength(), custom);
    Editor()->Redo();
    EXPECT_NEAR(m_frontStitch->GetStitchLength(), 3.175f, 1e-4f);
}

TEST_F(StitchPage, StitchesPerInchOnTwoStitchesIsOneRecordAndUndoGivesEachItsOwn)
{
    // Length and space differ between the two stitches, so an undo that restored one common value
    // to both would be caught.
    m_frontStitch->SetStitchLength(2.0f);
    m_frontStitch->SetSpace(1.0f);
    m_backStitch->SetStitchLength(4.0f);
    m_backStitch->SetSpace(2.0f);
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(MixedCaption(page->GetLengthRow()->label));
    Choose(page->GetLengthSelectorRow()->comboBox, QStringLiteral("SPI-8"));
    ASSERT_EQ(Records(), m_records + 1);
    const auto* record = LastRecord<WholeRecord>();
    // The cast also proves the kind of record: a choice that changes several values must keep the
    // whole stitch value, not just the length.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetUpdateLevel(), 5);
    EXPECT_EQ(record->GetObjects().size(), 2u);
    for (const StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)}) {
        // 25.4 / 8 = 3.175 mm. The space goes to zero even though both stitches had one, because a
        // count per inch leaves no separate gap.
        EXPECT_EQ(stitch->GetSpiIndex(), 8);
        EXPECT_NEAR(stitch->GetStitchLength(), 3.175f, 1e-4f);
        EXPECT_FLOAT_EQ(stitch->GetSpace(), 0.0f);
    }
    // The field rounds 3.175 to two decimals, which is off by 0.005 either way; the tolerance lies
    // just above that.
    EXPECT_NEAR(page->GetLengthRow()->doubleSpinBox->value(), 3.175, 0.006);
    EXPECT_FALSE(MixedCaption(page->GetLengthRow()->label));
    ExpectTemplatesFollow(*FirstShown(page));

    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_frontStitch->GetStitchLength(), 2.0f);
    EXPECT_FLOAT_EQ(m_frontStitch->GetSpace(), 1.0f);
    EXPECT_FLOAT_EQ(m_backStitch->GetStitchLength(), 4.0f);
    EXPECT_FLOAT_EQ(m_backStitch->GetSpace(), 2.0f);
    EXPECT_NE(m_backStitch->GetSpiIndex(), 8);
    Editor()->Redo();
    EXPECT_NEAR(m_backStitch->GetStitchLength(), 3.175f, 1e-4f);
    // The choice made undone and then dropped: the next edit discards the redo.
    Editor()->Undo();
    Choose(page->GetLengthSelectorRow()->comboBox, QStringLiteral("SPI-4"));
    // After the undo the position is back at the start. The new choice takes the place of the
    // undone record, so the count is one and not two; 25.4 / 4 = 6.35.
    EXPECT_EQ(Records(), m_records + 1);
    EXPECT_NEAR(m_backStitch->GetStitchLength(), 6.35f, 1e-4f);
}

TEST_F(StitchPage, ThreadSizesGiveTexAndThickness)
{
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    // The kind comes first, because choosing one clears the sizes; set afterwards it would wipe
    // out what the cases choose.
    Choose(page->GetThreadRow()->comboBox, QStringLiteral("Cotton"));
    struct Case {
        const char* cottonCount;
        const char* ply;
        int texIndex;
        const char* texShown;
        float millimetres;
    };
    // 3.0 / 20 x 2 / 0.0055 + 0.5 = 55.0; a count of 5 with 10 plies is
    // over 1000, the last entry.
    const Case cases[] = {
        {"20", "2", 46, "T-55", 0.4f},
        {"5", "10", 201, "T-300", 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cottonCount);
        // The count is cleared before the position is read, so this step is not among the two
        // records expected below.
        Choose(page->GetCottonCountRow()->comboBox, QStringLiteral("N/A"));
        const int records = Records();
        Choose(page->GetCottonCountRow()->comboBox, QLatin1String(c.cottonCount));
        Choose(page->GetPlyRow()->comboBox, QLatin1String(c.ply));
        // A count without a ply cannot give a tex number, but it is still an edit of its own that
        // undo has to return to.
        EXPECT_EQ(Records(), records + 2) << "the count alone is recorded too";
        for (const StitchProperty* stitch :
             {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)}) {
            EXPECT_EQ(stitch->GetTexIndex(), c.texIndex);
            EXPECT_FLOAT_EQ(stitch->GetThreadThickness(), c.millimetres);
            // Cotton is the fourth entry of the thread list; the sizes must not have disturbed it.
            EXPECT_EQ(stitch->GetThreadIndex(), 3);
        }
        EXPECT_EQ(page->GetTexRow()->comboBox->currentText(), QLatin1String(c.texShown));
        ExpectTemplatesFollow(*FirstShown(page));
    }

    // A thread kind resets the sizes of every stitch and switches the lists
    // at once; silk has six of each and no ply.
    Choose(page->GetThreadRow()->comboBox, QStringLiteral("Silk(100%)"));
    for (const StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)}) {
        EXPECT_EQ(stitch->GetCottonCountYarnIndex(), 0);
        EXPECT_EQ(stitch->GetCottonCountPlyIndex(), 0);
        EXPECT_EQ(stitch->GetTexIndex(), 0);
    }
    EXPECT_EQ(page->GetCottonCountRow()->comboBox->count(), 6);
    EXPECT_EQ(page->GetTexRow()->comboBox->count(), 6);
    EXPECT_FALSE(page->GetPlyRow()->comboBox->isEnabled());
    Choose(page->GetCottonCountRow()->comboBox, page->GetCottonCountRow()->comboBox->itemText(3));
    EXPECT_EQ(m_frontStitch->GetCottonCountYarnIndex(), 3);
    // In the silk lists count and tex share their positions: choosing count 3 sets tex 3, shown as
    // T-82, and position 3 of the silk table is 0.6 thick.
    EXPECT_EQ(m_backStitch->GetTexIndex(), 3);
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), 0.6f);
    EXPECT_EQ(page->GetTexRow()->comboBox->currentText(), QStringLiteral("T-82"));

    // A tex choice clears count and ply in the same record: one undo
    // brings all three back.
    Choose(page->GetThreadRow()->comboBox, QStringLiteral("Cotton"));
    Choose(page->GetCottonCountRow()->comboBox, QStringLiteral("20"));
    Choose(page->GetPlyRow()->comboBox, QStringLiteral("2"));
    const int records = Records();
    Choose(page->GetTexRow()->comboBox, QStringLiteral("T-120"));
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(m_frontStitch->GetCottonCountYarnIndex(), 0);
    EXPECT_EQ(m_frontStitch->GetCottonCountPlyIndex(), 0);
    // 120 - 9 = 111, and sizes from 100 to 199 give 1.0.
    EXPECT_EQ(m_frontStitch->GetTexIndex(), 111);
    EXPECT_FLOAT_EQ(m_frontStitch->GetThreadThickness(), 1.0f);
    Editor()->Undo();
    // The count list starts with N/A and then 5, so 20 stands at 20 - 4 = 16. The tex index
    // returns to 46, the T-55 worked out from 20 and 2.
    EXPECT_EQ(m_frontStitch->GetCottonCountYarnIndex(), 16);
    EXPECT_EQ(m_frontStitch->GetCottonCountPlyIndex(), 2);
    EXPECT_EQ(m_frontStitch->GetTexIndex(), 46);
}

TEST_F(StitchPage, EveryCommittedNumberIsOneRecordWithEachStitchsOwnOldValue)
{
    // Different old values make the undo checks below meaningful. The front stitch also gets a
    // stitches-per-inch choice, so that the typed length has something to drop.
    m_frontStitch->SetThreadThickness(0.3f);
    m_backStitch->SetThreadThickness(0.6f);
    m_frontStitch->SetSpiIndex(10);
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    QDoubleSpinBox* field = page->GetThreadThicknessRow()->doubleSpinBox;
    EXPECT_TRUE(MixedCaption(page->GetThreadThicknessRow()->label));

    // Return.
    Type(field, QStringLiteral("1"));
    ASSERT_EQ(Records(), m_records + 1);
    EXPECT_FLOAT_EQ(m_frontStitch->GetThreadThickness(), 1.0f);
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), 1.0f);
    EXPECT_FLOAT_EQ(m_backStitch->GetThickness(), 1.0f) << "a basic stitch is as thick as its thread";
    // A thickness typed by hand no longer belongs to a listed size, so the tex choice falls back
    // to N/A.
    EXPECT_EQ(m_frontStitch->GetTexIndex(), 0);
    ExpectTemplatesFollow(*FirstShown(page));
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_frontStitch->GetThreadThickness(), 0.3f);
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), 0.6f);
    Editor()->Redo();

    // Leaving the field.
    auto* line = field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    QTest::mouseClick(line, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(field, QStringLiteral("0.5"));
    // No Return is sent: moving the focus away is what commits the text, and it must do so exactly
    // once.
    page->GetLengthRow()->doubleSpinBox->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([field] { return !field->hasFocus(); }));
    EXPECT_EQ(Records(), m_records + 2);
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), 0.5f);

    // An arrow key.
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(Records(), m_records + 3);
    // One step of the field is 0.03, so 0.5 becomes 0.53. The step counts as a finished edit and
    // is recorded at once.
    EXPECT_NEAR(m_backStitch->GetThreadThickness(), 0.53f, 1e-5f);
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), 0.5f);
    // The second undo passes over the value committed by leaving the field and lands on the 1
    // entered with Return.
    Editor()->Undo();
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), 1.0f);

    // A typed length drops the stitches-per-inch and pick choices.
    Type(page->GetLengthRow()->doubleSpinBox, QStringLiteral("4.5"));
    EXPECT_EQ(m_frontStitch->GetSpiIndex(), 0);
    EXPECT_EQ(m_frontStitch->GetPickIntervalIndex(), 0);
    EXPECT_FLOAT_EQ(m_backStitch->GetStitchLength(), 4.5f);
    EXPECT_EQ(page->GetLengthSelectorRow()->comboBox->currentText(), QStringLiteral("N/A"));
    Editor()->Undo();
    EXPECT_EQ(m_frontStitch->GetSpiIndex(), 10);

    // Return on the shown value of a mixed selection makes it everyone's.
    m_backStitch->SetOffset(9.0f);
    page->UpdateFromSelection(page->GetElements());
    const int records = Records();
    const float shown = float(page->GetOffsetRow()->doubleSpinBox->value());
    QTest::mouseClick(page->GetOffsetRow()->doubleSpinBox->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly),
                      Qt::LeftButton);
    // The text is not touched, so the number itself does not change. Return still has to commit,
    // since the other stitch holds a different offset.
    QTest::keyClick(page->GetOffsetRow()->doubleSpinBox, Qt::Key_Return);
    EXPECT_EQ(Records(), records + 1);
    // Compared with what was shown, not with a fixed number, because either stitch may be the one
    // the page shows first.
    EXPECT_NEAR(m_backStitch->GetOffset(), shown, 1e-4f);
    EXPECT_EQ(m_backStitch->GetStitchOffsetIndex(), 0);
}

TEST_F(StitchPage, ARefreshNeverWritesWhateverTheSelectionHolds)
{
    // Position 3 is valid in the short silk list and in the long one but means a different size in
    // each, so reading it with the wrong list would show up.
    m_backStitch->SetThreadIndex(Tandrel::StitchOptionTables::kThreadSilk);
    m_backStitch->SetTexIndex(3);
    // Values out of every range, as a damaged garment may bring them.
    m_frontStitch->SetThreadIndex(40);
    m_frontStitch->SetTexIndex(-7);
    m_frontStitch->SetSpiIndex(500);
    m_frontStitch->m_Thickness = 1e9f;
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    // Copies taken as the page first shows the stitches; comparing with them exposes a later
    // refresh that changes a value.
    const StitchProperty frontBefore = m_frontStitch->GetProperty();
    const StitchProperty backBefore = m_backStitch->GetProperty();
    struct Case {
        const char* name;
        std::vector<Element*> selection;
    };
    // Pieces stand among the stitches at the front, at the back and alone, because the page has to
    // skip elements without stitch values and cope when nothing is left.
    const Case cases[] = {
        {"a piece and the silk stitch", {m_front, m_backStitch}},
        {"the silk stitch and a piece", {m_backStitch, m_front}},
        {"two pieces and both stitches", {m_back, m_frontStitch, m_front, m_backStitch}},
        {"pieces only", {m_front, m_back}},
        {"the damaged stitch", {m_frontStitch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called directly on the page, since the window would choose a different page for
        // selections that contain pieces.
        page->UpdateFromSelection(c.selection);
        EXPECT_EQ(Records(), m_records);
        EXPECT_EQ(m_frontStitch->GetThreadIndex(), 40);
        EXPECT_EQ(m_frontStitch->GetTexIndex(), -7);
        EXPECT_EQ(m_frontStitch->GetSpiIndex(), 500);
        EXPECT_FLOAT_EQ(m_frontStitch->m_Thickness, frontBefore.m_Thickness);
        EXPECT_EQ(m_backStitch->GetTexIndex(), backBefore.GetTexIndex());
        EXPECT_EQ(m_backStitch->GetThreadIndex(), backBefore.GetThreadIndex());
    }
    // The sizes follow the first stitch of the selection, silk here.
    page->UpdateFromSelection({m_front, m_backStitch});
    EXPECT_EQ(page->GetTexRow()->comboBox->count(), 6);
    EXPECT_EQ(page->GetTexRow()->comboBox->currentText(), QStringLiteral("T-82"));
}

TEST_F(StitchPage, OutlineRowsFollowTheKindsOfStitchShown)
{
    // Only a seam stitch: the outline rows hide, the offset rows wait.
    StitchPropertyWidget* page = Show({m_seamStitch.get()});
    ASSERT_NE(page, nullptr);
    // Corner and flip are properties of outline stitches only, so these rows vanish. The offset
    // rows stay but cannot be used, because a seam stitch takes no offset.
    EXPECT_FALSE(page->GetCornerRow()->isVisible());
    EXPECT_FALSE(page->GetFlipRow()->isVisible());
    EXPECT_TRUE(page->GetFaceRow()->isVisible());
    EXPECT_FALSE(page->GetOffsetIndexRow()->comboBox->isEnabled());
    EXPECT_FALSE(page->GetOffsetRow()->doubleSpinBox->isEnabled());

    struct FlipCase {
        const char* name;
        std::vector<Element*> selection;
        bool enabled;
    };
    // Flipping is refused while all stitches lie on pattern outlines. One stitch on an inner shape
    // is enough to allow it, wherever it stands in the selection.
    const FlipCase flips[] = {
        {"pattern outlines only", {m_frontStitch, m_backStitch}, false},
        {"an inner shape's stitch among them", {m_frontStitch, m_pocketStitch.get(), m_backStitch}, true},
        {"the inner shape's stitch first", {m_pocketStitch.get(), m_frontStitch}, true},
    };
    for (const FlipCase& c : flips) {
        SCOPED_TRACE(c.name);
        page = Show(c.selection);
        EXPECT_TRUE(page->GetFlipRow()->isVisible());
        EXPECT_EQ(page->GetFlipRow()->checkBox->isEnabled(), c.enabled);
        EXPECT_TRUE(page->GetOffsetRow()->doubleSpinBox->isEnabled());
    }

    // All of the offset-less type: no offset to choose; one of another type
    // brings the rows back.
    for (StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)})
        stitch->m_TypeName = QStringLiteral("Basic_Offset_0");
    page = ShowBoth();
    EXPECT_FALSE(page->GetOffsetRow()->doubleSpinBox->isEnabled());
    page = Show({m_frontStitch, m_backStitch, m_pocketStitch.get()});
    EXPECT_TRUE(page->GetOffsetRow()->doubleSpinBox->isEnabled());

    // The offset choice gives a seam stitch no offset and an outline stitch its inch.
    page = Show({m_frontStitch, m_seamStitch.get()});
    Choose(page->GetOffsetIndexRow()->comboBox, QStringLiteral("1/4\""));
    // The outline stitch takes the listed inch: 25.4 / 4 = 6.35 mm. The seam stitch, in the same
    // choice, gets entry 1, whose offset is 0.
    EXPECT_EQ(m_frontStitch->GetStitchOffsetIndex(), 5);
    EXPECT_NEAR(m_frontStitch->GetOffset(), 6.35f, 1e-4f);
    EXPECT_EQ(m_seamStitch->GetStitchOffsetIndex(), 1);
    EXPECT_NEAR(m_seamStitch->GetOffset(), 0.0f, 1e-4f);
}

TEST_F(StitchPage, SwitchesCornerAndFaceKeepTheirOwnRecords)
{
    // A known start, copied into neither stitch by the fixture: the click has to turn both on, and
    // undo has to bring this one back to off.
    m_pocketStitch->SetFlipValue(false);
    auto second = std::make_unique<OuterLineStitchShape2D>(m_pocket.get(), *m_frontStitch, false);
    StitchPropertyWidget* page = Show({m_pocketStitch.get(), second.get()});
    ASSERT_NE(page, nullptr);
    QCheckBox* flip = page->GetFlipRow()->checkBox;
    // Clicked near the left end, on the box itself, because the widget can be wider than its box
    // and text.
    QTest::mouseClick(flip, Qt::LeftButton, {}, QPoint(6, flip->height() / 2));
    ASSERT_EQ(Records(), m_records + 1);
    EXPECT_TRUE(m_pocketStitch->IsFlip());
    EXPECT_TRUE(second->IsFlip());
    // The record types differ by owner and value: a flag of outline stitches here, a number of
    // outline stitches for the corner, and a number of any stitch for the face. A wrong type
    // yields null.
    const auto* flipRecord = LastRecord<Tandrel::UnReSetParameter<OuterLineStitchShape2D, bool>>();
    ASSERT_NE(flipRecord, nullptr);
    EXPECT_EQ(flipRecord->GetUpdateLevel(), 5);
    Editor()->Undo();
    EXPECT_FALSE(m_pocketStitch->IsFlip());
    EXPECT_FALSE(second->IsFlip());
    Editor()->Redo();
    EXPECT_TRUE(second->IsFlip());

    page = ShowBoth();
    Choose(page->GetCornerRow()->comboBox, QStringLiteral("Curved corner"));
    EXPECT_EQ(m_frontStitch->GetCornerType(), 1);
    EXPECT_EQ(m_backStitch->GetCornerType(), 1);
    const auto* cornerRecord = LastRecord<Tandrel::UnReSetParameter<OuterLineStitchShape2D, int>>();
    ASSERT_NE(cornerRecord, nullptr);
    EXPECT_EQ(cornerRecord->GetUpdateLevel(), 5);
    EXPECT_EQ(page->GetCornerRow()->comboBox->currentIndex(), 1);

    Choose(page->GetFaceRow()->comboBox, QStringLiteral("Both"));
    EXPECT_EQ(m_frontStitch->GetFace(), 0);
    EXPECT_EQ(m_backStitch->GetFace(), 0);
    const auto* faceRecord = LastRecord<Tandrel::UnReSetParameter<StitchProperty, int>>();
    ASSERT_NE(faceRecord, nullptr);
    EXPECT_EQ(faceRecord->GetUpdateLevel(), 5);
    // Face and corner are separate records, so the first undo must leave the corner curved and the
    // second one straightens it.
    Editor()->Undo();
    EXPECT_EQ(m_frontStitch->GetFace(), 1);
    Editor()->Undo();
    EXPECT_EQ(m_backStitch->GetCornerType(), 0);
    // The page is asked directly, so the hiding is its own doing and not that of the window's page
    // choice.
    page->UpdateFromSelection({});
    EXPECT_FALSE(page->isVisible()) << "an empty selection hides the page";
}

TEST_F(StitchPage, PresetsOpenOntoTheSelectionAndSaveFromIt)
{
    // Each stitch gets a value of its own, so the undo after opening the preset can be checked
    // stitch by stitch.
    m_backStitch->SetThreadThickness(0.9f);
    m_pocketStitch->SetStitchLength(7.0f);
    StitchPropertyWidget* page = Show({m_frontStitch, m_backStitch, m_pocketStitch.get()});
    ASSERT_NE(page, nullptr);
    const QString first = FirstShown(page) == m_frontStitch ? QStringLiteral("front") : QStringLiteral("other");

    // Save from the first shown stitch, with a value of its own.
    FirstShown(page)->SetSpace(2.5f);
    const QString preset = FilePath("Mine.STP");
    // The scripted dialog hands this path back at the next request. With no answer waiting it acts
    // as cancelled, which the end of the test uses.
    s_dialogs->answers.push_back({preset, {}});
    Click(page, "btnStitchSave");
    ASSERT_EQ(s_dialogs->calls.size(), 1u);
    EXPECT_EQ(s_dialogs->calls[0].kind, QStringLiteral("save"));
    EXPECT_EQ(s_dialogs->calls[0].filter, QStringLiteral("Stitch Preset Files (*.STP)"));
    // No preset folder has been stored yet, so the dialog starts in the program's own folder.
    EXPECT_EQ(s_dialogs->calls[0].start, Tandrel::GetApplicationDirPath());
    ASSERT_TRUE(QFile::exists(preset));
    // What is stored is the folder with its closing slash, not the file name, and the open dialog
    // below must start there.
    EXPECT_EQ(TandrelAppTest::OpenProgramSettings("Path").value(QStringLiteral("CurrentSTPFilePath")).toString(),
              m_files.path() + QLatin1Char('/'));

    // Open onto all three: one record, and undo gives each its own value.
    const std::vector<StitchProperty> before{m_frontStitch->GetProperty(), m_backStitch->GetProperty(),
                                             m_pocketStitch->GetProperty()};
    const int records = Records();
    s_dialogs->answers.push_back({preset, {}});
    Click(page, "btnStitchOpen");
    ASSERT_EQ(s_dialogs->calls.size(), 2u);
    EXPECT_EQ(s_dialogs->calls[1].start, m_files.path() + QLatin1Char('/'));
    ASSERT_EQ(Records(), records + 1);
    const auto* record = LastRecord<WholeRecord>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetUpdateLevel(), 5);
    EXPECT_EQ(record->GetObjects().size(), 3u);
    for (const StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch),
                                         static_cast<StitchProperty*>(m_pocketStitch.get())})
        EXPECT_FLOAT_EQ(stitch->GetSpace(), 2.5f);
    Editor()->Undo();
    // Thread thickness and length are the values set apart at the start; a record that kept only
    // the first stitch's old values would fail here.
    EXPECT_FLOAT_EQ(m_backStitch->GetThreadThickness(), before[1].GetThreadThickness());
    EXPECT_FLOAT_EQ(m_pocketStitch->GetStitchLength(), before[2].GetStitchLength());
    EXPECT_FLOAT_EQ(m_frontStitch->GetSpace(), before[0].GetSpace());
    Editor()->Redo();
    EXPECT_FLOAT_EQ(m_pocketStitch->GetSpace(), 2.5f);

    // A truncated preset is refused with the loader's message; nothing changes.
    QFile whole(preset);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString truncated = FilePath("Cut.STP");
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of a valid file has a proper beginning but stops too early, so the loader has to notice
    // the missing rest before it touches a stitch.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    // Collects messages from here on, so the refusal can be read as text and no message box has to
    // be answered.
    RecordingMessageSink sink;
    const int recordsBefore = Records();
    s_dialogs->answers.push_back({truncated, {}});
    Click(page, "btnStitchOpen");
    EXPECT_EQ(Records(), recordsBefore);
    // Still the value brought by the redo, so the failed load neither changed the stitches nor
    // dropped the earlier one.
    EXPECT_FLOAT_EQ(m_pocketStitch->GetSpace(), 2.5f);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, QStringLiteral("Failed to load stitch preset"));

    // A cancelled dialog writes no setting.
    QSettings paths = TandrelAppTest::OpenProgramSettings("Path");
    // A folder no dialog would return, written as a marker: if cancelling stored anything, the
    // marker would be overwritten. The sync puts it where a freshly opened settings object finds
    // it.
    paths.setValue(QStringLiteral("CurrentSTPFilePath"), QStringLiteral("/kept/"));
    paths.sync();
    Click(page, "btnStitchOpen");
    EXPECT_EQ(TandrelAppTest::OpenProgramSettings("Path").value(QStringLiteral("CurrentSTPFilePath")).toString(),
              QStringLiteral("/kept/"));
    (void)first;
}

TEST_F(StitchPage, AnEmptyPresetListLeavesTheRowsAsTheyAre)
{
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    // The list belongs to the library and is emptied below, so a copy is kept to put back.
    const std::vector<StitchProperty> presets = Library::Instance().GetStitchPresets();
    Library::Instance().GetStitchPresets().clear();
    page->UpdateFromSelection(page->GetElements());
    EXPECT_EQ(Records(), m_records);
    // With no preset to tell the type's needs, the selector stays on stitches per inch, and a
    // choice from it still works.
    EXPECT_EQ(page->GetLengthSelectorRow()->label->text(), QStringLiteral("Length(SPI)"));
    Choose(page->GetLengthSelectorRow()->comboBox, QStringLiteral("SPI-5"));
    EXPECT_EQ(m_frontStitch->GetSpiIndex(), 5);
    Library::Instance().GetStitchPresets() = presets;

    // Whole values that do not match the stitches one for one change nothing.
    const int records = Records();
    const std::vector<StitchProperty*> stitches{m_frontStitch, m_backStitch};
    // Two stitches with one value, then nothing with nothing. Neither may write, and neither may
    // leave an empty record on the stack.
    Tandrel::TRSubPropertyItemT::ApplyStitchProperties(stitches, {StitchProperty()});
    Tandrel::TRSubPropertyItemT::ApplyStitchProperties({}, {});
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(m_frontStitch->GetSpiIndex(), 5);
}

TEST_F(StitchPage, ValuesSetHereAreInTheGarmentAfterReopening)
{
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    Choose(page->GetFaceRow()->comboBox, QStringLiteral("Back"));
    Choose(page->GetLengthSelectorRow()->comboBox, QStringLiteral("SPI-8"));
    // Typed after the stitches-per-inch choice, so the file has to hold a thickness that no preset
    // or size list supplied.
    Type(page->GetThreadThicknessRow()->doubleSpinBox, QStringLiteral("0.75"));
    Choose(page->GetCornerRow()->comboBox, QStringLiteral("Curved corner"));
    // Opening the file replaces the pieces and their stitches, so the page must not hold the old
    // ones any longer.
    s_built->window->ChangePropertyWidget({}, false);

    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*s_built->window, FilePath("Stitched.zpac")));
    ASSERT_EQ(Editor()->GetPatterns().size(), 2u);
    // Reads the pieces from the editor again; the fixture's own pointers name the garment from
    // before the reopen.
    for (Pattern* piece : Editor()->GetPatterns()) {
        ASSERT_EQ(piece->GetOuterLineStitches().size(), 1u);
        const OuterLineStitchShape2D* stitch = piece->GetOuterLineStitches().front();
        // The face list runs from "Both" at 0 to "Back" at 2, so this is the entry chosen above.
        EXPECT_EQ(stitch->GetFace(), 2);
        EXPECT_EQ(stitch->GetSpiIndex(), 8);
        EXPECT_NEAR(stitch->GetStitchLength(), 3.175f, 1e-4f);
        EXPECT_FLOAT_EQ(stitch->GetThreadThickness(), 0.75f);
        EXPECT_EQ(stitch->GetCornerType(), 1);
    }
}

// The material row: the front material of every shown stitch, without the
// specular and emission rows; the templates take the edited material.
TEST_F(StitchPage, TheMaterialRowEditsEveryStitchAndTheTemplatesFollow)
{
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    PageMaterial* material = page->GetMaterialPage();
    ASSERT_NE(material, nullptr);
    ASSERT_NE(m_frontStitch->GetFrontMaterial(), nullptr);
    ASSERT_NE(m_backStitch->GetFrontMaterial(), nullptr);
    // If both stitches shared one material, an edit to the first alone would look like an edit to
    // both.
    ASSERT_NE(m_frontStitch->GetFrontMaterial(), m_backStitch->GetFrontMaterial());
    // The names belong to the editing widgets, while hiding is done on the row around them. The
    // search climbs the parents to the nearest row and gives null when the widget is missing or
    // has none.
    const auto rowOf = [material](const char* name) -> Tandrel::TRPropertyItem* {
        auto* editor = material->findChild<QWidget*>(QLatin1String(name));
        for (QWidget* parent = editor != nullptr ? editor->parentWidget() : nullptr; parent != nullptr;
             parent = parent->parentWidget()) {
            if (auto* row = qobject_cast<Tandrel::TRPropertyItem*>(parent))
                return row;
        }
        return nullptr;
    };
    // The second round follows a refresh, since showing the selection again must not bring the
    // hidden rows back.
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        ASSERT_TRUE(material->isVisible());
        for (const char* hidden : {"Specular Color", "Emission Color"}) {
            ASSERT_NE(rowOf(hidden), nullptr) << hidden;
            EXPECT_FALSE(rowOf(hidden)->isVisible()) << hidden;
        }
        EXPECT_TRUE(rowOf("Color")->isVisible());
        EXPECT_TRUE(rowOf("Texture")->isVisible());
        page = ShowBoth();
    }
    EXPECT_EQ(Records(), m_records) << "showing writes nothing";
    // The starting point for the templates: without it the later check could pass on a material
    // that was desaturated all along.
    EXPECT_FALSE(Editor()->GetCurrentStitchProperty(true).GetFrontMaterial()->IsDesaturated());

    // The check box lies among the texture row's sub-items, which have to be opened before it can
    // be clicked.
    rowOf("Texture")->ShowSubItem(true);
    auto* desaturation = material->findChild<Tandrel::TRCheckbox*>(QStringLiteral("Desaturation"));
    ASSERT_NE(desaturation, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([desaturation] { return desaturation->checkBox->isVisible(); }));
    QCheckBox* box = desaturation->checkBox;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_EQ(Records(), m_records + 1);
    EXPECT_TRUE(m_frontStitch->GetFrontMaterial()->IsDesaturated());
    EXPECT_TRUE(m_backStitch->GetFrontMaterial()->IsDesaturated());
    // The template materials are looked up anew after the edit, because the page may have given
    // the templates a different material object.
    for (const bool outline : {true, false})
        EXPECT_TRUE(Editor()->GetCurrentStitchProperty(outline).GetFrontMaterial()->IsDesaturated()) << outline;
    Editor()->Undo();
    EXPECT_FALSE(m_frontStitch->GetFrontMaterial()->IsDesaturated());
    EXPECT_FALSE(m_backStitch->GetFrontMaterial()->IsDesaturated());
    Editor()->Redo();
    EXPECT_TRUE(m_backStitch->GetFrontMaterial()->IsDesaturated());
}

// The page as it is drawn: two stitches of different thickness mark the
// thickness caption.
TEST_F(StitchPage, ThePageMarksDifferingValuesInItsColour)
{
    // A basic stitch takes its thickness from its thread, so differing threads make the stitch
    // thickness differ too, and that is the caption checked in the picture.
    m_frontStitch->SetThreadThickness(0.3f);
    m_backStitch->SetThreadThickness(1.2f);
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    const QImage shot = s_built->frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Looks for one pixel of the widget's area that is near the colour in all three channels.
    // Points outside the picture are passed over, so a widget lying wholly outside simply counts
    // as not holding it.
    const auto holds = [&shot](const QWidget* widget, const char* colour) {
        // Text is smoothed: its core pixels come close to the colour.
        const QColor wanted{QLatin1String(colour)};
        for (int y = 0; y < widget->height(); ++y) {
            for (int x = 0; x < widget->width(); ++x) {
                const QPoint at = widget->mapTo(s_built->frame.get(), QPoint(x, y));
                if (!shot.valid(at))
                    continue;
                const QColor seen(shot.pixel(at));
                if (std::abs(seen.red() - wanted.red()) < 24 && std::abs(seen.green() - wanted.green()) < 24 &&
                    std::abs(seen.blue() - wanted.blue()) < 24)
                    return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(MixedCaption(page->GetThicknessRow()->label)) << m_frontStitch->GetThickness() << " "
                                                               << m_backStitch->GetThickness();
    // The style sheet alone would not show that the colour is painted; this looks at the pixels of
    // a caption that is in view.
    EXPECT_TRUE(holds(page->GetThicknessRow()->label, "#E35B00"));
    // The thread thickness lies below the dock's fold; its caption is marked too.
    EXPECT_TRUE(MixedCaption(page->GetThreadThicknessRow()->label));
    // The counter-check: an unmarked caption on the same page must not come near the colour, or
    // the search would prove nothing.
    EXPECT_FALSE(holds(page->GetFaceRow()->label, "#E35B00")) << "both show the front";
}

// The pattern window's pixels and its millimetres: the window maps them
// linearly, so three points give the whole map.
class WindowMillimetres {
public:
    explicit WindowMillimetres(const QtView2D& scene)
        : m_origin(scene.ToWorld(QPointF(0, 0), false)),
          m_perPixelX((scene.ToWorld(QPointF(kSpan, 0), false).x - m_origin.x) / kSpan),
          m_perPixelY((scene.ToWorld(QPointF(0, kSpan), false).y - m_origin.y) / kSpan)
    {
    }
    // The millimetres per pixel may be negative when an axis runs against the window's, so the
    // sign is dropped for the scale. ToPixel keeps it, which is what puts points on the correct
    // side.
    float PixelsPerMillimetre() const { return 1.0f / std::abs(m_perPixelX); }
    QPoint ToPixel(const vec2& world) const
    {
        // Rounded to the nearest pixel; plain truncation would shift points left or right of the
        // origin in opposite directions.
        return QPoint(int(std::lround((world.x - m_origin.x) / m_perPixelX)),
                      int(std::lround((world.y - m_origin.y) / m_perPixelY)));
    }

private:
    static constexpr float kSpan = 100.0f;
    // Declared before the two scales because their initialisers read it, and members are
    // initialised in the order of declaration.
    vec2 m_origin;
    float m_perPixelX;
    float m_perPixelY;
};

// How far a pixel of one render is from the same pixel of another, in the
// channel that differs most.
int ChannelDistance(const QImage& a, const QImage& b, const QPoint& at)
{
    // The largest single difference counts, not the sum: (10, 20, 30) against (12, 50, 28) gives
    // 30. The point must lie inside both images.
    const QColor first = a.pixelColor(at);
    const QColor second = b.pixelColor(at);
    return std::max({std::abs(first.red() - second.red()), std::abs(first.green() - second.green()),
                     std::abs(first.blue() - second.blue())});
}

// The 2D window as the user sees it, grabbed three times: stitches hidden,
// shown thin, and shown after a wider thickness typed into the page. Each
// is compared with the window without stitches, so that fabric and grid
// lines (as dark as the thread) count for nothing: beyond the thin band the
// thin stitch changes no pixel and the wide one's thread lies there.
TEST_F(StitchPage, AThicknessTypedInWidensTheStitchInThe2DWindow)
{
    View2DWidget* view = s_built->window->GetView2DWidget();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    QtView2D* scene = view->GetScene();
    QAction* showStitches = s_built->window->FindAction(QStringLiteral("actionShow_Stitch_Lines"));
    ASSERT_NE(showStitches, nullptr);
    // The picture without stitches is taken first, so the test depends on this starting state.
    ASSERT_FALSE(showStitches->isChecked()) << "stitches are hidden until asked for";
    QToolButton* showButton = nullptr;
    // An action knows the widgets that show it, which leads to its tool button without relying on
    // a widget name.
    for (QObject* user : showStitches->associatedObjects()) {
        if (auto* button = qobject_cast<QToolButton*>(user))
            showButton = button;
    }
    ASSERT_NE(showButton, nullptr) << "the stitch tool bar offers the switch";
    auto* stitchBar = qobject_cast<QToolBar*>(showButton->parentWidget());
    ASSERT_NE(stitchBar, nullptr);
    ASSERT_TRUE(stitchBar->isVisible());
    // The tool bars share their row: a button that does not fit is reached
    // through the bar's extension arrow.
    const auto clickShowStitches = [showButton, stitchBar] {
        // The extension button opens the rest of the bar; the wait is needed because the wanted
        // button appears only once that has unfolded. An assertion failing in here ends the
        // lambda, not the test.
        if (!showButton->isVisible()) {
            auto* more = stitchBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            ASSERT_NE(more, nullptr);
            ASSERT_TRUE(more->isVisible());
            QTest::mouseClick(more, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([showButton] { return showButton->isVisible(); }));
        }
        QTest::mouseClick(showButton, Qt::LeftButton);
    };
    // The suite's later tests find the stitches hidden again, whatever
    // stops this one.
    const std::unique_ptr<QAction, void (*)(QAction*)> hideAgain(showStitches, [](QAction* action) {
        if (action->isChecked())
            action->trigger();
    });

    // An overlock preset: its picture has a thread along each edge of the
    // zigzag.
    StitchPropertyWidget* page = ShowBoth();
    ASSERT_NE(page, nullptr);
    Choose(page->GetTypeRow()->comboBox, page->GetTypeRow()->comboBox->itemText(PresetIndex("Overlock")));
    ASSERT_EQ(m_frontStitch->m_TypeName, QStringLiteral("Overlock"));
    for (StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)}) {
        // The stitch is drawn with its front material's picture.
        const Tandrel::Texture* picture =
            stitch->GetFaceMaterial(StitchProperty::kFront)->GetTexture(Tandrel::Texture::kBaseColor);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetImage(), nullptr);
        EXPECT_TRUE(QFileInfo(picture->GetFilePath()).isFile()) << picture->GetFilePath().toStdString();
    }
    constexpr float kThin = 1.0f;
    constexpr float kWide = 5.0f;
    // Starts from a known width, as the preset brings its own thickness.
    Type(page->GetThicknessRow()->doubleSpinBox, QStringLiteral("1"));
    ASSERT_FLOAT_EQ(m_frontStitch->GetThickness(), kThin);

    // The front piece's left side runs up the window at x = 0; the stitch
    // runs the stored offset inside it, which is the middle of its band.
    // Zoomed in at the middle of that side, as the wheel zooms.
    const vec2 middle(m_frontStitch->m_Offset, 40.0f);
    // At this scale the 1 mm stitch is about 8 pixels wide and the 5 mm one about 40, enough to
    // tell thread from smoothed edges.
    constexpr float kPixelsPerMillimetre = 8.0f;
    // Bounds the loop in case the view stops zooming before the scale is reached; the assertion
    // after it then reports the failure.
    constexpr int kMaxNotches = 40;
    int notch = 120;
    int notches = 0;
    const auto wheel = [view](const QPoint& at, int delta) {
        // A made-up event of one wheel notch, 120 units, placed at the given pixel so that the
        // view zooms about that point.
        QWheelEvent event(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    while (WindowMillimetres(*scene).PixelsPerMillimetre() < kPixelsPerMillimetre && notches < kMaxNotches) {
        const float before = WindowMillimetres(*scene).PixelsPerMillimetre();
        // The target's pixel is worked out again for each step, because the zoom may have moved
        // it.
        wheel(WindowMillimetres(*scene).ToPixel(middle), notch);
        ++notches;
        // The preference may turn the wheel the other way.
        if (WindowMillimetres(*scene).PixelsPerMillimetre() < before)
            notch = -notch;
    }
    // From here on the view is not zoomed until the pictures are taken, so one map serves all
    // three.
    const WindowMillimetres map(*scene);
    ASSERT_GE(map.PixelsPerMillimetre(), kPixelsPerMillimetre);

    const auto render = [view] { return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32); };
    // The three pictures differ only in the stitches: same zoom, same place, same pixel format.
    // Whatever is in this first one is subtracted from the other two.
    const QImage hidden = render();
    clickShowStitches();
    ASSERT_TRUE(showStitches->isChecked());
    const QImage thin = render();
    // The stored offset is the middle of the band and moves when the width changes, so it is read
    // once for each picture.
    const float thinMiddle = m_frontStitch->m_Offset;
    Type(page->GetThicknessRow()->doubleSpinBox, QStringLiteral("5"));
    EXPECT_FLOAT_EQ(m_frontStitch->GetThickness(), kWide);
    EXPECT_FLOAT_EQ(m_backStitch->GetThickness(), kWide);
    const QImage wide = render();
    const float wideMiddle = m_frontStitch->m_Offset;
    clickShowStitches();
    EXPECT_FALSE(showStitches->isChecked());
    // The window is shared by the suite, so the same number of notches is turned back the other
    // way.
    for (; notches > 0; --notches)
        wheel(map.ToPixel(middle), -notch);
    // The comparison goes pixel by pixel at equal positions and would read outside an image if the
    // sizes differed.
    ASSERT_EQ(hidden.size(), thin.size());
    ASSERT_EQ(hidden.size(), wide.size());

    // Stretches of the window 10 mm along the stitch, between two distances
    // from the piece's side.
    constexpr float kStretch = 10.0f;
    const auto stretch = [&map, &middle](float from, float to) {
        const QPoint a = map.ToPixel(vec2(from, middle.y - kStretch / 2.0f));
        const QPoint b = map.ToPixel(vec2(to, middle.y + kStretch / 2.0f));
        std::vector<QPoint> pixels;
        // The corners may come out in either order, depending on which way the axes run, so the
        // loops go from the smaller to the larger. Both ends are included, and the first and last
        // pixels are opposite corners of the stretch.
        for (int x = std::min(a.x(), b.x()); x <= std::max(a.x(), b.x()); ++x) {
            for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y)
                pixels.emplace_back(x, y);
        }
        return pixels;
    };
    // Two thresholds with a gap between them: a pixel counts as changed from a difference above 8
    // and as covered by thread only above 24, so faint smoothing is neither ignored nor taken for
    // thread.
    constexpr int kSame = 8;
    constexpr int kCovered = 24;
    const auto differing = [&hidden](const QImage& shot, const std::vector<QPoint>& pixels, int by) {
        return long(std::count_if(pixels.begin(), pixels.end(),
                                  [&](const QPoint& at) { return ChannelDistance(hidden, shot, at) > by; }));
    };
    // Checking the first and last pixel is enough, since they are opposite corners of a rectangle.
    const auto inside = [&hidden](const std::vector<QPoint>& pixels) {
        return !pixels.empty() && hidden.rect().contains(pixels.front()) && hidden.rect().contains(pixels.back());
    };
    // A few pixels off a band's edge, clear of its smoothing.
    const float clear = 4.0f / map.PixelsPerMillimetre();

    const std::vector<QPoint> thinBand = stretch(thinMiddle - kThin / 2.0f, thinMiddle + kThin / 2.0f);
    ASSERT_TRUE(inside(thinBand));
    // The picture has gaps between its threads, so only a part of the band has to change. At 8
    // pixels to a millimetre the band has some 700 pixels and about 70 of them are enough.
    EXPECT_GT(differing(thin, thinBand, kCovered), long(thinBand.size() / 10)) << "the thin stitch is drawn";

    // Beyond the thin band, within the wide one: the thin stitch leaves the
    // window as it is without stitches; the wide one's thread lies there.
    const std::vector<QPoint> beyond = stretch(thinMiddle + kThin / 2.0f + clear, wideMiddle + kWide / 2.0f);
    ASSERT_TRUE(inside(beyond));
    EXPECT_EQ(differing(thin, beyond, kSame), 0);
    EXPECT_GT(differing(wide, beyond, kCovered), long(beyond.size() / 8));

    // The stitch widens inwards: the distance the page shows, from the side
    // to the stitch's near edge, stays as it was.
    EXPECT_NEAR(wideMiddle - kWide / 2.0f, thinMiddle - kThin / 2.0f, 1e-4f);
    // The strip between the piece's side and the near edge, with clearance at both ends. A stitch
    // that grew to both sides would change pixels here.
    const std::vector<QPoint> outside = stretch(clear, thinMiddle - kThin / 2.0f - clear);
    ASSERT_TRUE(inside(outside));
    EXPECT_EQ(differing(thin, outside, kSame), 0);
    EXPECT_EQ(differing(wide, outside, kSame), 0);
}

// With the stitch tools switched off, as the program ships, the stitch
// page does not exist: a topstitch chooses an empty page.
TEST(StitchPageSwitchedOff, TopstitchesChooseAnEmptyPage)
{
    // No base fixture makes the check for a display here, so the test has to skip by itself.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the virtual X server";
    // Declared before the window, so the window is built with these settings and destroyed before
    // they go.
    TandrelAppTest::ScopedSettingsFolder settings;
    TandrelAppTest::WindowInFrame<> built;
    QStackedLayout* stack = built.window->GetPropertyStack();
    ASSERT_GT(stack->count(), kStitchPage);
    // The place in the stack is still taken, so the numbers of the other pages do not shift; it
    // just holds a widget of another kind.
    EXPECT_EQ(qobject_cast<StitchPropertyWidget*>(stack->widget(kStitchPage)), nullptr);
    SeamLineStitchShape2DPair stitch;
    built.window->ChangePropertyWidget({&stitch}, false);
    EXPECT_EQ(stack->currentIndex(), kStitchPage);
    EXPECT_TRUE(stack->currentWidget()->findChildren<QComboBox*>().isEmpty());
    // The window may be told to refresh the stitch page whether or not it exists, and this call
    // must then pass without effect.
    built.window->UpdateStitchPropertyWidget({&stitch});
    // The stitch is a local made after the window and is destroyed before it, so the window has to
    // let go of it first.
    built.window->ChangePropertyWidget({}, false);
}

// The materials of topstitches belong to no fabric: a picture chosen in a
// material page's "Texture" row goes to the stitches selected in the
// pattern editor as their image, with one record of their whole values, and
// delete takes the picture off them again with one record.
TEST_F(StitchPage, ATexturePictureGoesToTheSelectedTopstitchesWithOneRecord)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString picture = FilePath("thread.png");
    ASSERT_TRUE(image.save(picture, "PNG"));
    // The texture row applies the picture to what is selected in the pattern editor, so the
    // stitches are selected there as well as shown on the page.
    Library::Instance().UnselectAll();
    m_frontStitch->Select();
    m_backStitch->Select();
    // The template may already bring a picture, so undo is compared with this path and not with an
    // empty one.
    const QString imageBefore = m_frontStitch->GetImagePath();

    QWidget holder;
    // A material page of the test's own, outside the dock; the holder is its parent and deletes it
    // at the end of the test.
    auto* page = new PageMaterial(&holder, true);
    holder.show();
    // Clicks go to the page's buttons only once the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    page->UpdateFromSelection({m_frontStitch, m_backStitch});
    auto* texture = page->findChild<Tandrel::TREditImage*>(QStringLiteral("Texture"));
    ASSERT_NE(texture, nullptr);
    // The page is not the window's, so it has to be given the scripted dialogs by hand, or the
    // click would open a real one.
    texture->SetFileDialogs(s_dialogs);

    s_dialogs->answers.push_back({picture, {}});
    QTest::mouseClick(texture->btModif, Qt::LeftButton);
    ASSERT_EQ(Records(), m_records + 1);
    EXPECT_NE(LastRecord<WholeRecord>(), nullptr);
    for (const StitchProperty* stitch : {static_cast<StitchProperty*>(m_frontStitch), static_cast<StitchProperty*>(m_backStitch)}) {
        // Only the file name is compared, as the folder in the stored path need not be the one the
        // picture was chosen from.
        EXPECT_EQ(QFileInfo(stitch->GetImagePath()).fileName(), QStringLiteral("thread.png"));
        ASSERT_NE(stitch->GetFaceMaterial(StitchProperty::kFront), nullptr);
        EXPECT_NE(stitch->GetFaceMaterial(StitchProperty::kFront)->GetTexture(Tandrel::Texture::kBaseColor), nullptr);
    }
    Editor()->Undo();
    EXPECT_EQ(m_frontStitch->GetImagePath(), imageBefore);
    Editor()->Redo();
    EXPECT_EQ(QFileInfo(m_backStitch->GetImagePath()).fileName(), QStringLiteral("thread.png"));

    QTest::mouseClick(texture->btDelete, Qt::LeftButton);
    ASSERT_EQ(Records(), m_records + 2);
    // The material itself stays; only its base colour texture is gone, and undo has to give it
    // back.
    EXPECT_EQ(m_frontStitch->GetFaceMaterial(StitchProperty::kFront)->GetTexture(Tandrel::Texture::kBaseColor), nullptr);
    Editor()->Undo();
    EXPECT_NE(m_frontStitch->GetFaceMaterial(StitchProperty::kFront)->GetTexture(Tandrel::Texture::kBaseColor), nullptr);

    // A file that is not there changes nothing.
    s_dialogs->answers.push_back({FilePath("missing.png"), {}});
    QTest::mouseClick(texture->btModif, Qt::LeftButton);
    // The undo above took the position back to one, so the unchanged number shows that the failed
    // choice wrote no record.
    EXPECT_EQ(Records(), m_records + 1);
}

}  // namespace
