// The sketch mode's property page in the real main window: what it shows
// for strokes and other elements, and the records its rows push.
#include <GL/glew.h>

#include "ShownMainWindowSuite.h"

#include "PropertyPage/SketchPropertyWidget.h"
#include "ViewHost/QtView2D.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/Color/TREditColor.h"
#include "ViewHost/View2DWidget.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QComboBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <utility>

using namespace Tandrel;

namespace {

// Drives the sketch property page with hand-made elements and checks both its widgets and the
// editor's undo stack. SetUp switches the program to sketch mode and makes two strokes that differ
// in width and line style. Each test pushes a selection through the main window, finds rows by
// their caption and edits or inspects them. The strokes belong to the fixture, so TearDown empties
// the page's selection while they still exist.
class SketchPageSuite : public ShownMainWindowSuite<SketchPageSuite> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite<SketchPageSuite>::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this return the lines
        // below would use a window that may not have been built.
        if (IsSkipped())
            return;
        Library::Instance().SetApplicationMode(2);
        for (int stroke = 0; stroke < 2; ++stroke)
            m_strokes.push_back(std::make_unique<Shape2D>(std::vector<vec2>{vec2(0, 0), vec2(10, 10)}, nullptr, false, false));
        // A page orders its selection by address and shows the first one's
        // values: stroke 0 is the lower, so it is the one shown.
        if (m_strokes[1].get() < m_strokes[0].get())
            std::swap(m_strokes[0], m_strokes[1]);
        m_strokes[0]->SetStrokeWidth(3.0f);
        m_strokes[1]->SetStrokeWidth(5.0f);
        m_strokes[1]->SetLineStyle(1);
        m_page = s_built->window->findChild<SketchPropertyWidget*>();
        ASSERT_NE(m_page, nullptr);
        m_editor = s_built->window->GetView2DWidget()->GetScene()->GetEditor();
    }
    void TearDown() override
    {
        // Null when the suite was skipped and no window was built. The strokes are destroyed after
        // TearDown, so the page has to let go of them here.
        if (s_built != nullptr)
            s_built->window->ChangePropertyWidget({}, false);
        Library::Instance().SetApplicationMode(1);
    }

    void Show(const std::vector<Element*>& elements) { s_built->window->ChangePropertyWidget(elements, false); }
    std::vector<Element*> Strokes() const { return {m_strokes[0].get(), m_strokes[1].get()}; }
    // Caption text is the only key. The row type narrows the search, so a caption on another kind
    // of row does not match; the result is null when none fits.
    template <typename Row>
    Row* RowOf(const char* caption) const
    {
        for (Row* row : m_page->findChildren<Row*>()) {
            for (const QLabel* label : row->template findChildren<QLabel*>()) {
                if (label->text() == QLatin1String(caption))
                    return row;
            }
        }
        return nullptr;
    }
    // The stack position is the index of the last record, so one is added to get a count.
    int Done() const { return m_editor->GetCurrentStackPosition() + 1; }

    std::vector<std::unique_ptr<Shape2D>> m_strokes;
    SketchPropertyWidget* m_page = nullptr;
    PatternEditor* m_editor = nullptr;
};

}  // namespace

TEST_F(SketchPageSuite, StrokesShowTheirRowsAndOtherElementsOnlyTheColour)
{
    Show(Strokes());
    ASSERT_TRUE(m_page->isVisible());
    ASSERT_NE(RowOf<TRDoubleSpinbox>("Thickness"), nullptr);
    EXPECT_TRUE(RowOf<TRDoubleSpinbox>("Thickness")->isVisibleTo(m_page));
    EXPECT_TRUE(RowOf<TRComboBox>("Line Type")->isVisibleTo(m_page));
    QDoubleSpinBox* thickness = RowOf<TRDoubleSpinbox>("Thickness")->doubleSpinBox;
    EXPECT_EQ(thickness->decimals(), 2);
    EXPECT_DOUBLE_EQ(thickness->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(thickness->maximum(), 10.0);

    // The sketch element itself is no stroke.
    Element other;
    // The element lives on this test's stack; the empty selection further down takes it off the
    // page before it goes out of scope.
    Show({&other});
    EXPECT_TRUE(m_page->isVisible());
    EXPECT_FALSE(RowOf<TRDoubleSpinbox>("Thickness")->isVisibleTo(m_page));
    EXPECT_FALSE(RowOf<TRComboBox>("Line Type")->isVisibleTo(m_page));
    EXPECT_TRUE(RowOf<TREditColor>("Color")->isVisibleTo(m_page));

    Show({});
    EXPECT_FALSE(m_page->isVisible());
}

TEST_F(SketchPageSuite, DottedLineWritesOneAndUndoGivesEachStrokeItsOwnStyle)
{
    Show(Strokes());
    QComboBox* combo = RowOf<TRComboBox>("Line Type")->comboBox;
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Dotted Line"));
    const int before = Done();
    combo->setCurrentIndex(1);
    EXPECT_EQ(m_strokes[0]->GetLineStyle(), 1);
    EXPECT_EQ(m_strokes[1]->GetLineStyle(), 1);
    EXPECT_EQ(Done(), before + 1);
    // Stroke 1 was dotted from the start, so a correct undo restores 0 and 1, not one common
    // value.
    m_editor->Undo();
    EXPECT_EQ(m_strokes[0]->GetLineStyle(), 0);
    EXPECT_EQ(m_strokes[1]->GetLineStyle(), 1);
}
