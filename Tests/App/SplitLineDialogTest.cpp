// "Split Line" on one 100 mm (or 1000 mm) line of a square: the two-line
// split by length or ratio, the segment-length split from either end and
// the uniform split, each previewed in the picked shape, refused with the
// program's messages where a piece would be too short.
#include <GL/glew.h>

#include "AnswerShown.h"
#include "HostEvents.h"
#include "ScreenSizedWindowSuite.h"

#include "Dialog/DialogSetLineLength.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "Common/MessageSink.h"
#include "Ingredient/Library/Library.h"
#include "Math/mat3.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Undo/UnReSelection.h"
#include "Support/EditorGarment.h"

#include <QAction>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <vector>

using namespace Tandrel;

namespace {

// Records the messages instead of showing them.
class SplitMessages : public MessageSink {
public:
    int ShowMessageBox(const QString& text, int, const QString&) override
    {
        texts.push_back(text);
        return 0;
    }
    void ShowFatalErrorAndQuit(const QString&) override {}
    std::vector<QString> texts;
};

// The recorder stands in for the window's message boxes while it lives.
class ScopedSplitMessages {
public:
    ScopedSplitMessages() : m_previous(GetMessageSink()) { SetMessageSink(&recorded); }
    ~ScopedSplitMessages() { SetMessageSink(m_previous); }
    ScopedSplitMessages(const ScopedSplitMessages&) = delete;
    ScopedSplitMessages& operator=(const ScopedSplitMessages&) = delete;
    SplitMessages recorded;

private:
    MessageSink* m_previous;
};

void TypeIntoSplit(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// At a screen's size, with the scene's graphics (the preview's length
// labels need its fonts).
class SplitLineDialog : public ScreenSizedWindowSuite<SplitLineDialog> {
protected:
    void TearDown() override
    {
        if (!IsSkipped()) {
            Editor()->StartOverOperation();
            Editor()->ClearAll();
            Tandrel::Test::ReleaseEditorRecords(*Editor());
        }
        ScreenSizedWindowSuite::TearDown();
    }
    PatternEditor* Editor() const { return s_built->window->GetView2DWidget()->GetScene()->GetEditor(); }
    // A square of the side whose bottom line, from (0, 0) to (side, 0), is
    // the picked line.
    Pattern* PickBottomLine(float side)
    {
        Editor()->ClearAll();
        Editor()->CreateDrawnPattern({vec2(0, 0), vec2(side, 0), vec2(side, side), vec2(0, side)}, {0, 0, 0, 0});
        Pattern* square = Editor()->CollectPatterns().at(0);
        for (Line* line : square->GetLines()) {
            mat3 world;
            square->GetWorldMatrix(world);
            vec2 middle;
            line->Evaluate(middle, 0.5f);
            if (std::fabs(world.TransformPoint2D(middle).y) < 1e-3f)
                square->SetPickedLine(line);
        }
        Editor()->SetPickedShape(square);
        return square;
    }
    // The world x of each split point along the bottom line.
    static std::vector<float> SplitXs(Pattern& square)
    {
        mat3 world;
        square.GetWorldMatrix(world);
        std::vector<float> xs;
        for (const vec2& p : square.GetSplitPositions())
            xs.push_back(world.TransformPoint2D(p).x);
        return xs;
    }
};

}  // namespace

TEST_F(SplitLineDialog, TwoLinesByLengthOrRatioAndTheRefusedEnds)
{
    Pattern* square = PickBottomLine(1000.0f);
    DialogSetLineLength dialog(nullptr, Editor(), 300.0f, 700.0f);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Split Line"));
    EXPECT_EQ(dialog.lengthSpinBox0->text(), QStringLiteral("300.00 mm"));
    EXPECT_EQ(dialog.lengthSpinBox1->text(), QStringLiteral("700.00 mm"));
    EXPECT_EQ(dialog.ratioSpinBox0->text(), QStringLiteral("30.00 %"));
    EXPECT_EQ(dialog.ratioSpinBox1->text(), QStringLiteral("70.00 %"));
    EXPECT_EQ(dialog.lengthOfLine_SpinBox->text(), QStringLiteral("300.00 mm"));
    EXPECT_EQ(dialog.lineSize_SpinBox->value(), 2);
    EXPECT_EQ(dialog.totalLength->text(), QStringLiteral("1000.00 mm"));
    // 0.055 % as the box's two decimals hold it.
    EXPECT_NEAR(dialog.ratioSpinBox0->minimum(), 100.0 * 0.55 / 1000.0, 0.005 + 1e-9);

    TypeIntoSplit(dialog.ratioSpinBox0, QStringLiteral("40"));
    EXPECT_EQ(dialog.lengthSpinBox0->text(), QStringLiteral("400.00 mm"));
    EXPECT_EQ(dialog.lengthSpinBox1->text(), QStringLiteral("600.00 mm"));
    EXPECT_EQ(dialog.ratioSpinBox1->text(), QStringLiteral("60.00 %"));
    mat3 world;
    square->GetWorldMatrix(world);
    EXPECT_NEAR(world.TransformPoint2D(square->GetPickedPosition()).x, 400.0f, 1e-2f);

    // The whole line for #2 puts the split on the start point: refused
    // without a word.
    ScopedSplitMessages sink;
    const std::vector<QString>& messages = sink.recorded.texts;
    dialog.lengthSpinBox1->setValue(1000.0);
    EXPECT_NEAR(dialog.lengthSpinBox1->value(), 700.0, 1e-6);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SplitLineDialog, SegmentsFromEitherEndAndCountsWithTheirRefusals)
{
    Pattern* square = PickBottomLine(100.0f);
    DialogSetLineLength dialog(nullptr, Editor(), 30.0f, 70.0f);
    QTest::mouseClick(dialog.radioSplitLength, Qt::LeftButton);
    const std::vector<float> forward = SplitXs(*square);
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_NEAR(forward[0], 30.0f, 1e-2f);
    EXPECT_NEAR(forward[2], 90.0f, 1e-2f);
    dialog.inverseDirection->setChecked(true);
    const std::vector<float> reversed = SplitXs(*square);
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_NEAR(reversed[0], 10.0f, 1e-2f);
    EXPECT_NEAR(reversed[2], 70.0f, 1e-2f);

    ScopedSplitMessages sink;
    const std::vector<QString>& messages = sink.recorded.texts;
    dialog.lengthOfLine_SpinBox->setValue(100.0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("A too short line can be generated. Please reset the length."));
    EXPECT_NEAR(dialog.lengthOfLine_SpinBox->value(), 30.0, 1e-6);

    QTest::mouseClick(dialog.radioSplitUniform, Qt::LeftButton);
    dialog.lineSize_SpinBox->setValue(1);
    EXPECT_EQ(dialog.lineSize_SpinBox->value(), 2);
    EXPECT_EQ(square->GetSplitPositions().size(), 1u);
}

TEST_F(SplitLineDialog, TwentyPiecesOfATenMillimetreLineAreRefused)
{
    PickBottomLine(10.0f);
    DialogSetLineLength dialog(nullptr, Editor(), 5.0f, 5.0f);
    QTest::mouseClick(dialog.radioSplitUniform, Qt::LeftButton);
    ScopedSplitMessages sink;
    const std::vector<QString>& messages = sink.recorded.texts;
    dialog.lineSize_SpinBox->setValue(20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              QStringLiteral("A too short line can be generated. Please reset the number of segments"));
    EXPECT_EQ(dialog.lineSize_SpinBox->value(), 2);
}

// The add-point tool's right click on a line opens the dialog over the
// pattern window: CANCEL leaves the line whole, OK splits it as previewed
// in one undo step.
TEST_F(SplitLineDialog, TheToolsRightClickSplitsAsPreviewedInOneUndoStep)
{
    auto* tool = s_built->window->findChild<QAction*>(QStringLiteral("action_PointAdd"));
    ASSERT_NE(tool, nullptr);
    QWidget* view = s_built->window->GetView2DWidget();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        Editor()->ClearAll();
        Editor()->CreateDrawnPattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)}, {0, 0, 0, 0});
        Pattern* square = Editor()->CollectPatterns().at(0);
        // Framed, so the line's middle is farther from its ends than the
        // pick reaches however narrow the docks leave the window.
        Editor()->ZoomToAllPatterns();
        tool->setChecked(false);
        tool->trigger();
        vec2 window;
        Editor()->GetCamera().WorldToWindow(window, vec2(50, 0));
        const QPoint middle(static_cast<int>(std::lround(window.x)), view->height() - static_cast<int>(std::lround(window.y)));
        const int records = Editor()->GetCurrentStackPosition();
        Tandrel::Test::Move(view, middle);
        const bool shown = TandrelAppTest::AnswerModal<DialogSetLineLength>(
            [&] {
                Tandrel::Test::Press(view, middle, Qt::RightButton);
                Tandrel::Test::Release(view, middle, Qt::RightButton);
            },
            [&](DialogSetLineLength& dialog) {
                EXPECT_EQ(dialog.parentWidget(), s_built->window->GetPatternDock());
                // On the button's mark: the laid-out button is wider than its text.
                QTest::mouseClick(dialog.radioSplitLength, Qt::LeftButton, {},
                                  QPoint(8, dialog.radioSplitLength->height() / 2));
                TypeIntoSplit(dialog.lengthOfLine_SpinBox, QStringLiteral("30"));
                EXPECT_EQ(square->GetSplitPositions().size(), 3u);
                QTest::mouseClick(accept ? dialog.okButton : dialog.cancelButton, Qt::LeftButton);
            });
        ASSERT_TRUE(shown);
        EXPECT_EQ(square->GetPoints().size(), accept ? 7u : 4u);
        // Besides the click's selection, the split is one step.
        const std::vector<UnReFunction*>& stack = Editor()->GetUndoStack();
        std::vector<UnReFunction*> steps;
        for (int i = records + 1; i <= Editor()->GetCurrentStackPosition(); ++i) {
            if (dynamic_cast<UnReSelection*>(stack[static_cast<size_t>(i)]) == nullptr)
                steps.push_back(stack[static_cast<size_t>(i)]);
        }
        ASSERT_EQ(steps.size(), accept ? 1u : 0u);
        if (accept) {
            while (Editor()->GetUndoStack()[static_cast<size_t>(Editor()->GetCurrentStackPosition())] != steps[0])
                Editor()->Undo();
            Editor()->Undo();
            EXPECT_EQ(Editor()->CollectPatterns().at(0)->GetPoints().size(), 4u);
        }
    }
}

// The length labels of a many-piece preview tell its own pieces: the
// pattern window draws the same whatever the two-line split showed before.
TEST_F(SplitLineDialog, APreviewOfManyPiecesDrawsTheSameWhateverCameBefore)
{
    auto* tool = s_built->window->findChild<QAction*>(QStringLiteral("action_PointAdd"));
    ASSERT_NE(tool, nullptr);
    auto* view = s_built->window->GetView2DWidget();
    struct Mode {
        const char* name;
        QRadioButton* DialogSetLineLength::*button;
    };
    const Mode modes[] = {
        {"uniform split", &DialogSetLineLength::radioSplitUniform},
        {"split with length", &DialogSetLineLength::radioSplitLength},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        std::vector<QImage> shown;
        for (const char* ratio : {"", "40"}) {
            Pattern* square = PickBottomLine(1000.0f);
            Editor()->ZoomToAllPatterns();
            tool->setChecked(false);
            tool->trigger();
            ASSERT_EQ(Editor()->GetEditMode(), PatternEditor::ModeAddPoint);
            // The tool starts over, as it does before its hover picks a line.
            Editor()->SetPickedShape(square);
            ASSERT_NE(square->GetPickedLine(), nullptr);
            DialogSetLineLength dialog(nullptr, Editor(), 300.0f, 700.0f);
            if (*ratio != '\0')
                TypeIntoSplit(dialog.ratioSpinBox0, QLatin1String(ratio));
            const QImage twoLines = view->grabFramebuffer();
            QTest::mouseClick(dialog.*mode.button, Qt::LeftButton, {},
                              QPoint(8, (dialog.*mode.button)->height() / 2));
            ASSERT_TRUE((dialog.*mode.button)->isChecked());
            shown.push_back(view->grabFramebuffer());
            EXPECT_NE(shown.back(), twoLines) << "the preview is drawn";
            Editor()->StartOverOperation();
        }
        EXPECT_EQ(shown[0], shown[1]);
    }
}
