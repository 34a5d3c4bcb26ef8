// The scene's simulation settings page in the running main window, reached
// through the 3D window's "Simulation Properties" entry: each edit checked in
// the model and through undo, presets, the quality actions that follow the
// preset name, ".smp" files through the header's buttons, and the page as
// it is drawn.

#include "HostEvents.h"
#include "ShownMainWindowSuite.h"

#include "AnimationEditor.h"
#include "FileDispatcherTestFixture.h"
#include "InitializeApplication.h"
#include "PropertyPage/SimulationPropertyWidget.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinbox.h"
#include "TRWidget/TRStyle.h"
#include "TandrelLoomFiles.h"

#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/SimulationProperties.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "Support/RecordingMessageSink.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Tandrel::Library;
using Tandrel::SimulationProperties;
using Tandrel::Test::RecordingMessageSink;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;

// The window, the presets and the scripted dialogs are shared by the suite, while each test starts
// from default settings, an emptied dialog script and its own folder. The undo stack runs on from
// test to test, so tests compare Records with m_records, taken at the end of the set-up, and not
// with fixed numbers. Type, Choose and Click work the page as a user would; Settings reads or
// writes the model behind it without a record.
class SimulationPage : public ShownMainWindowSuite<SimulationPage> {
protected:
    // The program's look and its shipped presets, as its start-up sets
    // them; the header's Open and Save ask dialogs that answer from a script.
    static void SetUpTestSuite()
    {
        // QApplication takes ownership of the style, so it is not deleted here.
        QApplication::setStyle(new Tandrel::TRStyle);
        InitializeApplication::ApplyStyleSheet();
        std::vector<SimulationProperties>& presets = Library::Instance().GetSimulationPresets();
        // A copy, as presets refers to the library's own list, which is emptied next;
        // TearDownTestSuite puts the copy back.
        s_savedPresets = presets;
        presets.clear();
        // The folder is appended without a separator, so the application path has to end in one.
        const QDir shipped(Tandrel::GetApplicationDirPath() + QStringLiteral("Model/SMP/"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.smp")}, QDir::Files, QDir::Name))
            presets.emplace_back().ReadPreset(shipped.filePath(name));
        // The factory is called later, when the window code asks for its dialogs, and so has to be
        // in place before the window is built below. The raw pointer is taken before the move
        // hands ownership away; from then on s_dialogs just observes.
        TandrelLoomFiles::SetDialogFactory([](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            s_dialogs = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<ScriptedOptionDialogs>()};
        });
        // Runs after the style, presets and factory are set, so the window is built with them in
        // place.
        ShownMainWindowSuite::SetUpTestSuite();
        if (s_built == nullptr)
            return;
        // The first frame's scene set-up puts the settings in the scene tree;
        // with no project named, its notice goes to the recorder.
        RecordingMessageSink quiet;
        // The recorder is a local of this function and so is still alive while the scene is set
        // up.
        s_built->window->InitializeScene();
    }
    static void TearDownTestSuite()
    {
        // The window goes first, while the presets and the factory it was built with are still
        // there; the shared state is put back afterwards.
        ShownMainWindowSuite::TearDownTestSuite();
        TandrelLoomFiles::SetDialogFactory({});
        s_dialogs = nullptr;
        Library::Instance().GetSimulationPresets() = s_savedPresets;
        qApp->setStyleSheet(QString());
    }

    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_files.isValid());
        ASSERT_NE(s_dialogs, nullptr);
        // The script outlives a single test. Answers left over would be given to the next test's
        // dialogs, and old calls would shift the indexes that tests read, such as calls[0].
        s_dialogs->answers.clear();
        s_dialogs->calls.clear();
        // Every test starts from the scene's defaults, whatever ran before.
        Settings().SetSettings(SimulationProperties().GetSettings());
        // The simulation mode, where the page belongs.
        Library::Instance().SetApplicationMode(1);
        // As the 3D window's context menu entry selects the settings.
        QAction* entry = s_built->window->FindAction(QStringLiteral("actionSet_Simulation_Property"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QStackedLayout* stack = s_built->window->GetPropertyStack();
        // The cast gives null when the entry brought up another page, which the next line turns
        // into a failure.
        m_page = qobject_cast<SimulationPropertyWidget*>(stack->currentWidget());
        ASSERT_NE(m_page, nullptr);
        // Read after the reset and the menu entry, so whatever they do to the stack is not counted
        // as a test's edit.
        m_records = Records();
        // Typing needs the focus, and the focus the active window.
        ASSERT_TRUE(Tandrel::Test::ActivateForTyping(s_built->frame.get()));
        // A hidden field cannot be typed into, so the set-up stops here if the page is not really
        // on screen.
        ASSERT_TRUE(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Time Step"))->isVisible());
    }

    // The editor of the row with the caption; rows in groups share captions,
    // so the first in page order.
    template <typename Editor>
    Editor* Row(const QString& caption) const
    {
        // The search goes through nested groups too. The editor's class is part of the key: a
        // caption is found just among editors of the type asked for, and that type needs a label
        // member.
        for (Editor* editor : m_page->findChildren<Editor*>()) {
            if (editor->label->text() == caption)
                return editor;
        }
        return nullptr;
    }
    // Records up to the stack's current position: earlier tests of the suite
    // leave undone ones above it.
    static int Records() { return Library::Instance().FindPatternEditor()->GetCurrentStackPosition(); }
    // A reference to the library's live settings: writing through it changes what the page edits,
    // but makes no record and does not refresh the rows.
    static SimulationProperties& Settings() { return Library::Instance().GetSimulationProperties(); }
    static Tandrel::PatternEditor& Editor() { return *Library::Instance().FindPatternEditor(); }

    // Click into the field, type over it and confirm with Return.
    static void Type(QAbstractSpinBox* field, const QString& text) { Tandrel::Test::TypeAndReturn(field, text); }

    // Open the list with a click and take the entry with the keyboard.
    static void Choose(QComboBox* combo, const QString& text)
    {
        // findText gives -1 for an unknown entry. The ASSERT then leaves this helper but not the
        // calling test, whose own checks still run.
        const int entry = combo->findText(text);
        ASSERT_GE(entry, 0) << text.toStdString();
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        // The list opens as a popup of its own, so the keyboard is used once it is really visible.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        list->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list, Qt::Key_Return);
        // An open popup would catch the next mouse click, so the helper returns after it has
        // closed.
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    }

    void Click(const char* button) const
    {
        // Buttons are found by object name, such as "btnSave", and not by their text.
        auto* push = m_page->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(push, nullptr) << button;
        QTest::mouseClick(push, Qt::LeftButton);
    }

    // Builds a path and creates nothing, so a name with a subfolder points to a place that does
    // not exist.
    QString FilePath(const char* name) const { return m_files.path() + QLatin1Char('/') + QLatin1String(name); }

    // Does not own the dialogs; it is set by the factory and cleared when the suite ends.
    static inline ScriptedFileDialogs* s_dialogs = nullptr;
    static inline std::vector<SimulationProperties> s_savedPresets;
    QTemporaryDir m_files;
    SimulationPropertyWidget* m_page = nullptr;
    int m_records = 0;
};

TEST_F(SimulationPage, RowsCarryTheirRangesAndDecimals)
{
    EXPECT_EQ(m_page->GetEditors().size(), 21u);
    struct RealRow {
        const char* caption;
        double minimum;
        double maximum;
        int decimals;
    };
    // The long number is the largest float: those rows are bounded by the type in which the
    // setting is kept and by nothing narrower.
    const RealRow reals[] = {
        {"Time Step", 1e-6, 100.0, 6},
        {"CG Residual", 1e-6, 1.0, 6},
        {"Air Damping", 0.0, 3.4028234663852886e38, 1},
        {"Gravity", -3.4028234663852886e38, 3.4028234663852886e38, 2},
        {"Avoidance Stiffness", -1e9, 1e9, 6},
    };
    for (const RealRow& row : reals) {
        auto* editor = Row<Tandrel::TRDoubleSpinbox>(QLatin1String(row.caption));
        ASSERT_NE(editor, nullptr) << row.caption;
        EXPECT_DOUBLE_EQ(editor->doubleSpinBox->minimum(), row.minimum) << row.caption;
        EXPECT_DOUBLE_EQ(editor->doubleSpinBox->maximum(), row.maximum) << row.caption;
        EXPECT_EQ(editor->doubleSpinBox->decimals(), row.decimals) << row.caption;
    }
    // Whole-number rows have another editor class and no decimals, so they get a table of their
    // own.
    struct CountRow {
        const char* caption;
        int minimum;
        int maximum;
    };
    const CountRow counts[] = {
        {"Number of Simulation", 1, 50},
        {"CG Iteration Count", 1, 200},
        {"Self Collision Iteration Count", 1, 10},
        {"Number Of CPU In Use", 1, 1000000},
    };
    for (const CountRow& row : counts) {
        auto* editor = Row<Tandrel::TRSpinbox>(QLatin1String(row.caption));
        ASSERT_NE(editor, nullptr) << row.caption;
        EXPECT_EQ(editor->spinBox->minimum(), row.minimum) << row.caption;
        EXPECT_EQ(editor->spinBox->maximum(), row.maximum) << row.caption;
    }
    // "Ground" starts collapsed, the detection groups open.
    EXPECT_FALSE(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Height"))->isVisible());
    // isVisible also asks the parents, so this tells whether the row's group is open and not just
    // whether the row exists.
    EXPECT_TRUE(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Avoidance Stiffness"))->isVisible());
}

// The field's range is wider than what the settings accept. The model limits the value at once,
// while the field keeps the typed number until the page is refreshed.
TEST_F(SimulationPage, ClampedValuesShowAtTheNextRefreshAndUndoRestores)
{
    const float timeStepBefore = Settings().GetTimeStep();
    auto* timeStep = Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Time Step"));
    Type(timeStep->doubleSpinBox, QStringLiteral("0.0005"));
    // 0.0005 lies within the field's range, which starts at 0.000001, but the settings raise it to
    // 0.001.
    EXPECT_FLOAT_EQ(Settings().GetTimeStep(), 0.001f);
    EXPECT_EQ(Records(), m_records + 1);
    // Handing the page its own elements again is the refresh; the field then shows the limited
    // value with its six decimals.
    m_page->UpdateFromSelection(m_page->GetElements());
    EXPECT_EQ(timeStep->doubleSpinBox->text(), QStringLiteral("0.001000"));

    auto* iterations = Row<Tandrel::TRSpinbox>(QStringLiteral("Self Collision Iteration Count"));
    Type(iterations->spinBox, QStringLiteral("7"));
    // The field allows up to 10, so 7 is accepted there, and the settings cut it to 5.
    EXPECT_EQ(Settings().GetSelfCollisionIterationCount(), 5u);
    EXPECT_EQ(iterations->spinBox->value(), 7);
    EXPECT_EQ(Records(), m_records + 2);
    m_page->UpdateFromSelection(m_page->GetElements());
    EXPECT_EQ(iterations->spinBox->value(), 5);

    // The iteration count is undone first and the time step second, which brings back the value
    // read at the start.
    Library::Instance().FindPatternEditor()->Undo();
    Library::Instance().FindPatternEditor()->Undo();
    EXPECT_FLOAT_EQ(Settings().GetTimeStep(), timeStepBefore);
}

TEST_F(SimulationPage, ZeroAirDampingIsWrittenWithoutAMessageAndGravityKeepsOnlyY)
{
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Air Damping"))->doubleSpinBox, QStringLiteral("0"));
    EXPECT_FLOAT_EQ(Settings().GetAirDamping(), 0.0f);
    EXPECT_EQ(Records(), m_records + 1);
    // x and z are made non-zero behind the page's back, so that the edit has something to clear:
    // (1, y, 2) becomes (0, -5000, 0).
    Settings().GetProperties().m_Gravity.x = 1.0f;
    Settings().GetProperties().m_Gravity.z = 2.0f;
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Gravity"))->doubleSpinBox, QStringLiteral("-5000"));
    EXPECT_FLOAT_EQ(Settings().GetProperties().m_Gravity.x, 0.0f);
    EXPECT_FLOAT_EQ(Settings().GetProperties().m_Gravity.y, -5000.0f);
    EXPECT_FLOAT_EQ(Settings().GetProperties().m_Gravity.z, 0.0f);
}

TEST_F(SimulationPage, APresetRereadsEveryRowAndOneUndoBringsBackTheCustomValues)
{
    auto* timeStep = Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Time Step"));
    // A time step that is not the preset's own; the name stays "Normal" all the same, as the check
    // on the list shows.
    Type(timeStep->doubleSpinBox, QStringLiteral("0.05"));
    ASSERT_FLOAT_EQ(Settings().GetTimeStep(), 0.05f);
    auto* preset = Row<Tandrel::TRComboBox>(QStringLiteral("Preset"));
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->comboBox->currentText(), QStringLiteral("Normal"));

    Choose(preset->comboBox, QStringLiteral("Best"));
    EXPECT_EQ(Settings().GetPresetName(), QStringLiteral("Best"));
    EXPECT_EQ(Settings().GetSubstepCount(), 4u);
    // One record for the typed time step and one for the preset, however many values the preset
    // changes.
    EXPECT_EQ(Records(), m_records + 2);
    // The rows are read without a call to UpdateFromSelection, so the choice itself must have
    // refreshed them. The same holds after the Undo below.
    EXPECT_EQ(timeStep->doubleSpinBox->text(), QStringLiteral("0.016667"));
    EXPECT_EQ(Row<Tandrel::TRSpinbox>(QStringLiteral("Number of Simulation"))->spinBox->value(), 4);
    EXPECT_EQ(Row<Tandrel::TRSpinbox>(QStringLiteral("CG Iteration Count"))->spinBox->value(), 120);

    Editor().Undo();
    // Undo has to return to the typed 0.05 and not to the time step of the "Normal" preset,
    // although that is the name that comes back.
    EXPECT_FLOAT_EQ(Settings().GetTimeStep(), 0.05f);
    EXPECT_EQ(Settings().GetSubstepCount(), 1u);
    EXPECT_EQ(Settings().GetPresetName(), QStringLiteral("Normal"));
    EXPECT_EQ(timeStep->doubleSpinBox->text(), QStringLiteral("0.050000"));
    Editor().Redo();
    EXPECT_EQ(Settings().GetPresetName(), QStringLiteral("Best"));
    EXPECT_EQ(Settings().GetSubstepCount(), 4u);
}

TEST_F(SimulationPage, TheQualityActionsAndTheAnimationBoxFollowThePresetName)
{
    QAction* best = s_built->window->FindAction(QStringLiteral("actionBest_Simulation"));
    QAction* normal = s_built->window->FindAction(QStringLiteral("actionNormal_Simulation"));
    QAction* complete = s_built->window->FindAction(QStringLiteral("actionComplete_Simulation"));
    ASSERT_TRUE(best && normal && complete);
    QComboBox* quality = s_built->window->GetAnimationEditor()->GetQualityBox();
    // Both spies are set before the first case, so a signal from any of the four would be counted.
    QSignalSpy qualityChanges(quality, &QComboBox::currentIndexChanged);
    QSignalSpy triggers(best, &QAction::triggered);
    struct Case {
        const char* preset;
        QAction* checked;  // null: the three stay as they were
        const char* qualityShown;
    };
    // The order matters: "Custom" follows "Best", so there is a checked action that has to stay
    // checked when the name belongs to none of the three.
    const Case cases[] = {
        {"Best", best, ""},
        {"Custom", nullptr, ""},
        {"Complete", complete, "Complete"},
        {"Normal", normal, "Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Taken before the name changes; for "Custom" the states after the refresh are compared
        // with these.
        const std::vector<bool> before{best->isChecked(), normal->isChecked(), complete->isChecked()};
        Settings().SetPresetName(QLatin1String(c.preset));
        // Raising the damping makes the number on the page out of date, so the check at the end of
        // the loop fails unless the row was read again.
        Settings().SetAirDamping(Settings().GetAirDamping() + 1.0f);
        m_page->UpdateFromSelection({&Settings()});
        if (c.checked != nullptr)
            EXPECT_TRUE(c.checked->isChecked());
        else
            EXPECT_EQ((std::vector<bool>{best->isChecked(), normal->isChecked(), complete->isChecked()}), before);
        EXPECT_EQ(quality->currentText(), QLatin1String(c.qualityShown));
        // Every row is read again, whatever the name.
        EXPECT_DOUBLE_EQ(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Air Damping"))->doubleSpinBox->value(),
                         double(Settings().GetAirDamping()));
    }
    // The box changed its text and the actions their marks without these signals, so whatever
    // listens to them was not run by a mere refresh.
    EXPECT_EQ(qualityChanges.count(), 0);
    EXPECT_EQ(triggers.count(), 0);
    // Setting values directly and refreshing the page are not edits, so the stack has not moved.
    EXPECT_EQ(Records(), m_records);
}

TEST_F(SimulationPage, SaveAndOpenThroughTheHeaderKeepTheFolderAndTheValues)
{
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Air Damping"))->doubleSpinBox, QStringLiteral("2.5"));
    const QString silk = FilePath("Silk.smp");
    // The answer is queued before the click, because the dialog is asked while the click is being
    // handled.
    s_dialogs->answers.push_back({silk, {}});
    Click("btnSave");
    ASSERT_EQ(s_dialogs->calls.size(), 1u);
    EXPECT_EQ(s_dialogs->calls[0].kind, QStringLiteral("save"));
    EXPECT_EQ(s_dialogs->calls[0].filter, QStringLiteral("Simulation Property File (*.smp)"));
    QFile written(silk);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // Just the start is compared: the version, then the first section, with "|^^|" between them.
    EXPECT_TRUE(text.startsWith("Version: 5|^^|0.033333 1|^^|")) << text.toStdString();
    const QString folder = m_files.path() + QLatin1Char('/');
    // The saved folder ends in a slash, and the same string is expected below as the start folder
    // of the open dialog.
    EXPECT_EQ(TandrelAppTest::OpenProgramSettings("Path").value(QStringLiteral("CurrentSMPFilePath")).toString(),
              folder);

    // Other values, then the file back: the name becomes the file's, and no
    // preset has it, so the row hides; opening records nothing.
    Settings().SetAirDamping(7.0f);
    // 9 differs from the 1 that was saved, as 7 does from 2.5, so the checks after opening pass
    // just if the file's values were taken.
    Settings().SetSubstepCount(9);
    // Read again here, since the typing at the start of the test already added a record.
    const int records = Records();
    s_dialogs->answers.push_back({silk, {}});
    Click("btnOpen");
    ASSERT_EQ(s_dialogs->calls.size(), 2u);
    EXPECT_EQ(s_dialogs->calls[1].kind, QStringLiteral("open"));
    EXPECT_EQ(s_dialogs->calls[1].start, folder);
    EXPECT_EQ(s_dialogs->calls[1].filter, QStringLiteral("Simlation Property File (*.smp)"));
    EXPECT_EQ(Settings().GetPresetName(), QStringLiteral("Silk"));
    EXPECT_FLOAT_EQ(Settings().GetAirDamping(), 2.5f);
    EXPECT_EQ(Settings().GetSubstepCount(), 1u);
    EXPECT_DOUBLE_EQ(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Air Damping"))->doubleSpinBox->value(), 2.5);
    EXPECT_FALSE(Row<Tandrel::TRComboBox>(QStringLiteral("Preset"))->isVisible());
    EXPECT_EQ(Records(), records);

    // A cancelled dialog changes nothing.
    Click("btnOpen");
    // No answer was queued for this click, which is how the script plays a cancelled dialog.
    EXPECT_EQ(Settings().GetPresetName(), QStringLiteral("Silk"));
}

// A later writer's preset is read as version 5, without a word; a failed
// save is said and writes nothing.
TEST_F(SimulationPage, ANewerFileIsReadAsItsOwnAndAFailedSaveIsSaid)
{
    // Lives through both halves of the test: it has to be empty after the opening and hold one
    // message after the failed save.
    RecordingMessageSink sink;
    const QString newer = FilePath("Newer.smp");
    QFile file(newer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The 2.5 at the end of the third section is what the air damping must become.
    file.write("Version: 6|^^|0.05 2|^^|0.02 400000 2.5\n");
    // Closing writes out what QFile still buffers, so the page finds the whole text.
    file.close();
    // Any value other than the file's 2.5 would do; without it a file that was not read could pass
    // unnoticed.
    Settings().SetAirDamping(4.0f);
    s_dialogs->answers.push_back({newer, {}});
    Click("btnOpen");
    // The name is the file's name without its ending.
    EXPECT_EQ(Settings().GetPresetName(), QStringLiteral("Newer"));
    EXPECT_FLOAT_EQ(Settings().GetAirDamping(), 2.5f);
    EXPECT_TRUE(sink.Messages().empty());

    // The folder "missing" is never created, so the file cannot be written there.
    const QString nowhere = FilePath("missing/Lost.smp");
    s_dialogs->answers.push_back({nowhere, {}});
    Click("btnSave");
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Failed to save - ") + nowhere);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// The page as it is drawn, with two settings that differ from their preset
// and the focus in a field.
TEST_F(SimulationPage, ThePageIsDrawnInItsColours)
{
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Time Step"))->doubleSpinBox, QStringLiteral("0.05"));
    Type(Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("CG Residual"))->doubleSpinBox, QStringLiteral("0.002"));
    auto* damping = Row<Tandrel::TRDoubleSpinbox>(QStringLiteral("Air Damping"));
    // The spin box's inner text field is its direct child. It passes its focus on to the spin box,
    // which is why hasFocus is asked of the box below.
    QLineEdit* field = damping->doubleSpinBox->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([damping] { return damping->doubleSpinBox->hasFocus(); }));
    QCoreApplication::processEvents();

    // The whole frame is grabbed once, and the checks below all read this picture, so they see the
    // same moment.
    const QImage shot = s_built->frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Turns a point inside a widget into one of the frame, used directly as a pixel of the
    // picture; this holds while one widget unit is one pixel.
    const auto at = [](const QWidget* widget, const QPoint& point) {
        return widget->mapTo(s_built->frame.get(), point);
    };
    // QRect's bottom and right belong to the area, hence the "<=" in both loops. An empty area
    // runs neither loop and gives false.
    const auto holds = [&shot, &at](const QWidget* widget, const QRect& area, const char* colour) {
        const QRgb wanted = QColor(QLatin1String(colour)).rgb();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // The colours have to match exactly, so pixels blended at the edge of a letter do
                // not count.
                if (shot.pixel(at(widget, QPoint(x, y))) == wanted)
                    return true;
            }
        }
        return false;
    };
    // The page's own background at its left edge, beside the focused row.
    const QPoint beside(4, damping->mapTo(m_page, QPoint(0, damping->height() / 2)).y());
    // The point lies 4 pixels in from the page's left edge, at half the height of the damping row.
    EXPECT_EQ(QColor(shot.pixel(at(m_page, beside))), QColor(QStringLiteral("#353537")));
    // Captions are drawn in their colour wherever a stroke covers a pixel
    // whole; at this size not every caption has such a stroke.
    bool captionShown = false;
    for (const QLabel* label : m_page->findChildren<QLabel*>()) {
        // The label's area is cut to what is visible, since a caption scrolled partly out of view
        // has points that other widgets cover. Once one caption is found, the others are no longer
        // scanned.
        if (label->isVisible() && label->styleSheet().contains(QStringLiteral("#8C8C8E")))
            captionShown = captionShown || holds(label, label->rect().intersected(label->visibleRegion().boundingRect()),
                                                 "#8C8C8E");
    }
    EXPECT_TRUE(captionShown);
    // The focused field is sunken: its own colour shows past the text.
    const QDoubleSpinBox* box = damping->doubleSpinBox;
    EXPECT_EQ(QColor(shot.pixel(at(box, QPoint(box->width() - 4, box->height() / 2)))),
              QColor(QStringLiteral("#515153")));
    // The drawing was checked with the typed value really in the settings, not just standing in
    // the field.
    EXPECT_FLOAT_EQ(Settings().GetTimeStep(), 0.05f);
}

}  // namespace
