// The fabric page in the running main window: fabrics of the program's own
// model and presets shown as the fabric list's selection shows them; the ten
// physical rows on their scales, slider drags into the built cloth and into
// the drape the 3D window shows, presets and preset files, opacity, name,
// fabric files and the material reset, each checked in the model and through
// undo and redo.

#include "HostEvents.h"
#include "SaveAndReopen.h"
#include "ShownMainWindowSuite.h"

#include "FileDispatcherTestFixture.h"
#include "PropertyPage/FabricPropertyWidget.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PagePhysical.h"
#include "PropertyPage/PageTextureTransform.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TREditImage.h"
#include "TRWidget/TRTabWidget.h"
#include "TRWidget/TRDoubleSpinSlider.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSliderScale.h"
#include "TRWidget/TRSpinSlider.h"
#include "ViewHost/QtView3D.h"
#include "TandrelLoomFiles.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Cloth/Solver/DeforTandrel.h"
#include "Common/Units.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "Ingredient/Material.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/PatternPhysicalProperty.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/FabricTestScope.h"
#include "Support/RecordingMessageSink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QScrollArea>
#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;
using Tandrel::Material;
using Tandrel::PatternPhysicalProperty;
using Tandrel::TRDoubleSpinSlider;
using Tandrel::Test::RecordingMessageSink;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;

// Fixture for the tests of the physical rows, presets and fabric files. The main window is set up
// once for the suite and shared, so each test starts from a clean list of fabrics made through
// Make, and TearDown empties the page, the editor and the list again. A typical test makes
// fabrics, hands them to the dock with Show, drives the returned page's widgets, and then compares
// the model and Records() before and after.
class FabricPage : public ShownMainWindowSuite<FabricPage> {
protected:
    // The shipped physical presets, and dialogs that answer from a script.
    static void SetUpTestSuite()
    {
        // A reference to the library's own list, so the copy has to be taken before clear()
        // empties it. TearDownTestSuite writes that copy back, which keeps other suites in the
        // same process from seeing the rebuilt list.
        std::vector<PatternPhysicalProperty>& presets = Library::Instance().GetPhysicalPresets();
        s_savedPresets = presets;
        presets.clear();
        Library::Instance().BuildPhysicalPresetList();
        // As the program's start-up: fabric files, face switches and
        // textures are recorded through these.
        Tandrel::InstallUndoRecordBuilders();
        // Installed before the base class sets up the window, because SetUp asserts that the
        // factory has run by the time a test starts. The window's file dialogs then come from the
        // script instead of waiting for a user.
        TandrelLoomFiles::SetDialogFactory([](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            // Taken before the move, after which files is null. The pointer is only borrowed: the
            // returned Dialogs holds the object, and the tests use s_dialogs to queue answers and
            // read the calls made.
            s_dialogs = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<ScriptedOptionDialogs>()};
        });
        ShownMainWindowSuite::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // The window goes first, while the factory and the scripted dialogs are still in place.
        // Only then are the factory and the borrowed pointer cleared and the saved presets put
        // back.
        ShownMainWindowSuite::TearDownTestSuite();
        TandrelLoomFiles::SetDialogFactory({});
        s_dialogs = nullptr;
        Library::Instance().GetPhysicalPresets() = s_savedPresets;
    }

    void SetUp() override
    {
        // A failed assertion inside the base SetUp returns from that function only, so its outcome
        // has to be checked here before anything touches the window.
        ShownMainWindowSuite::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_files.isValid());
        ASSERT_NE(s_dialogs, nullptr);
        // Two presets are the least the tests can work with: the preset file test applies the one
        // at index 1, and the preset choice test takes the last entry as something different from
        // a custom set of values.
        ASSERT_GE(Library::Instance().GetPhysicalPresets().size(), 2u);
        // The scripted dialogs live as long as the suite's window, so unused answers and recorded
        // calls of an earlier test would otherwise leak into this one and upset checks such as
        // calls.size() == 1.
        s_dialogs->answers.clear();
        s_dialogs->calls.clear();
        Library::Instance().SetApplicationMode(1);
        m_fabrics = std::make_unique<Tandrel::Test::FabricTestScope>();
        s_built->window->RebuildFabricList();
        // The tests type into spin boxes and line edits, and Qt delivers focus changes properly
        // only in an active window. Without activation, edits that are committed by leaving a
        // field would not happen.
        ASSERT_TRUE(Tandrel::Test::ActivateForTyping(s_built->frame.get()));
    }
    void TearDown() override
    {
        // Without a window there is nothing to clean up, and the calls below would go through a
        // null pointer.
        if (s_built == nullptr)
            return;
        // The order matters. The page drops the fabrics first, then the editor drops the pieces
        // that use them, and only then does the fabric scope end. The list is rebuilt last so that
        // it shows what remains.
        s_built->window->ChangePropertyWidget({}, false);
        if (Editor() != nullptr) {
            // Turns off what BuildEditorsCloth turned on, before the pieces are removed. It is
            // called after tests that built no cloth as well.
            Editor()->SetSyncOn(false);
            Editor()->ClearAll();
        }
        m_fabrics.reset();
        s_built->window->RebuildFabricList();
    }

    // The 2D view's pattern editor, or null when the window has no 2D view. TearDown tests for
    // null; the other helpers and the tests rely on the view being there.
    static Tandrel::PatternEditor* Editor()
    {
        Tandrel::View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    // A position in the undo stack, not a number with a meaning of its own. Tests read it before
    // an edit and expect it one higher for a recorded edit, or unchanged for a refused one.
    static int Records() { return Editor()->GetCurrentStackPosition(); }

    Fabric* Make(const char* name)
    {
        // The list is rebuilt after each new fabric so that the window's list and the library
        // agree before Show selects from it.
        Fabric* fabric = m_fabrics->Make(name);
        s_built->window->RebuildFabricList();
        return fabric;
    }
    // As the fabric list's selection hands its fabrics to the property dock.
    FabricPropertyWidget* Show(const std::vector<Fabric*>& fabrics)
    {
        // Clearing the old selection first makes the library's selection exactly the fabrics
        // given, so code that reads the selection and code that gets the element list see the same
        // set.
        Library::Instance().UnselectAll();
        std::vector<Element*> elements;
        for (Fabric* fabric : fabrics) {
            fabric->Select();
            elements.push_back(fabric);
        }
        s_built->window->ChangePropertyWidget(elements, false);
        // Gives null when the dock's current page is not the fabric page, which callers check with
        // an assertion. Several tests keep row or button pointers from one Show and use them after
        // the next, so they depend on the dock showing the same page widget again.
        auto* page = qobject_cast<FabricPropertyWidget*>(s_built->window->GetPropertyStack()->currentWidget());
        if (page != nullptr)
            OpenDetail(*page);
        return page;
    }
    // A click on the closed "Detail" header opens its ten rows.
    static void OpenDetail(FabricPropertyWidget& page)
    {
        // The header has no name to look it up by, so it is found by its label text. The search
        // covers nested rows too.
        for (auto* row : page.GetPhysicalPage()->findChildren<Tandrel::TRPropertyItem*>()) {
            const QList<QLabel*> labels = row->findChildren<QLabel*>();
            const bool detail = std::any_of(labels.begin(), labels.end(),
                                            [](const QLabel* l) { return l->text() == QStringLiteral("Detail"); });
            // The click toggles the header, so it is sent only while the child frame is hidden; a
            // second Show on the same page would otherwise close the rows. isVisible() is also
            // false under a hidden parent, which is why Show calls this after the page has been
            // put in the dock.
            if (detail && !row->childFrame->isVisible())
                QTest::mouseClick(row->lbClose, Qt::LeftButton);
        }
    }
    // The rows carry their caption as object name, so the text a user reads is also the key for
    // the lookup. A caption that no row has gives null.
    static TRDoubleSpinSlider* Slider(QWidget* page, const char* caption)
    {
        return page->findChild<TRDoubleSpinSlider*>(QString::fromLatin1(caption));
    }
    static QComboBox* PresetCombo(FabricPropertyWidget& page)
    {
        // Takes the first combo box found on the physical page, so a second one added ahead of it
        // would change what the preset tests operate.
        auto* combo = page.GetPhysicalPage()->findChild<Tandrel::TRComboBox*>();
        return combo != nullptr ? combo->comboBox : nullptr;
    }
    // Opens the row's real-value field, types over it and leaves it with Return.
    static void TypeReal(TRDoubleSpinSlider& row, const QString& text)
    {
        // The real-value field is folded away until its opener is clicked. The click is skipped
        // when the field is already open, so repeated calls on one row do not close it.
        if (!row.lineReal->isVisible())
            QTest::mouseClick(row.lbOpen, Qt::LeftButton);
        QTest::mouseClick(row.lineReal, Qt::LeftButton);
        // Selecting everything makes the first typed key replace the old text. Without it, "5"
        // would be inserted into something like "0.001230".
        row.lineReal->selectAll();
        QTest::keyClicks(row.lineReal, text);
        QTest::keyClick(row.lineReal, Qt::Key_Return);
    }
    // A drag of the handle through the positions, then its release.
    static void Drag(TRDoubleSpinSlider& row, std::initializer_list<int> positions)
    {
        row.hSlider->setSliderDown(true);
        for (int position : positions)
            row.hSlider->setValue(position);
        row.hSlider->setSliderDown(false);
    }
    // Open the list with a click and take the entry with the keyboard.
    static void Choose(QComboBox* combo, int entry)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        // The popup opens through the event loop, so its visibility is waited for before a key is
        // sent to it. A failed assertion ends only this helper; the calling test carries on and
        // fails at its own checks.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        // Only moves the current entry in the list. The choice is made by Return, which goes
        // through the same path as a user's choice and so triggers the edit.
        list->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    }
    // Builds a path inside this test's temporary folder and creates nothing there, so it also
    // serves for files that are meant to be missing.
    QString Path(const char* name) const { return m_files.filePath(QString::fromLatin1(name)); }

    // The editor's pieces synchronised and built into the solver cloth; null
    // when no cloth was built.
    static Tandrel::ClothController* BuildEditorsCloth()
    {
        Library& library = Library::Instance();
        // The pieces are synchronised before the cloth is built from them, so callers have to
        // finish drawing pieces and assigning fabrics before they call this.
        if (!library.Synchronize(true, false))
            return nullptr;
        // Synchronisation stays on after this returns, for the edits a test makes later on the
        // built cloth. TearDown switches it off.
        Editor()->SetSyncOn(true);
        Tandrel::ClothController* cloth = library.GetClothController();
        if (cloth == nullptr)
            return nullptr;
        cloth->BuildCloth();
        // BuildCloth reports nothing here, so success is read back from the controller and a
        // failed build becomes null for the caller to assert on.
        return cloth->IsClothBuilt() ? cloth : nullptr;
    }
    // Two panels of the fabric side by side, built into the solver cloth.
    static Tandrel::ClothController* BuildTwoPanelCloth(Fabric* fabric)
    {
        Tandrel::PatternEditor* editor = Editor();
        // Two squares of 200 by 200 with a gap of 100 between them, so they neither touch nor
        // overlap.
        editor->CreateDrawnPattern({{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0, 0, 0});
        editor->CreateDrawnPattern({{300, 0}, {500, 0}, {500, 200}, {300, 200}}, {0, 0, 0, 0});
        // Covers all pieces in the editor, not just the two drawn above. That is the same thing
        // here because TearDown leaves the editor empty between tests.
        for (Tandrel::Pattern* pattern : editor->GetPatterns())
            pattern->SetFabric(fabric);
        return BuildEditorsCloth();
    }

    // Points into the Dialogs object made by the factory and is not owned. It is null before the
    // window has asked for its dialogs and again after the suite has ended.
    static inline ScriptedFileDialogs* s_dialogs = nullptr;
    // The library's presets from before the suite, held for TearDownTestSuite to put back.
    static inline std::vector<PatternPhysicalProperty> s_savedPresets;
    // A fresh folder for each test, deleted with its contents when the fixture goes, so fixed
    // names such as "red.png" cannot collide between tests.
    QTemporaryDir m_files;
    // The scope through which Make creates its fabrics. It is replaced in SetUp and ended in
    // TearDown, so a Fabric* from Make should not be kept beyond its test.
    std::unique_ptr<Tandrel::Test::FabricTestScope> m_fabrics;
};

// What one row should show: the unit label, the handle and spin box position, and the text of the
// real-value field. An empty unit means that the unit label is not compared.
struct RowCase {
    const char* caption;
    const char* unit;
    int position;
    const char* text;
};

// Pins down the default fabric's values and how each scale turns them into a position and a text.
// A change to a default value, a scale or a number format shows up here first.
TEST_F(FabricPage, TheDefaultFabricShowsTheTenRowsAtTheirPositions)
{
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // Position and text are two views of one stored value. The ratio 0.80 stands at 80 and
    // friction 0.03 at 3, a hundred positions to the unit, while damping 0.0001 is position 1. The
    // stiffness and density scales have steps of changing size, so 100000 stands at 27 and 0.0003
    // also at 27. The texts show the decimals each row uses: none for stiffness, two for ratios
    // and six for damping and density.
    const RowCase cases[] = {
        {"Stretch-Weft", "Stiffness (g/s2)", 27, "100000"},  {"Stretch-Warp", "Stiffness (g/s2)", 27, "100000"},
        {"Shear", "Stiffness (g/s2)", 9, "10000"},           {"Bending-Weft", "", 38, "2000"},
        {"Bending-Warp", "", 38, "2000"},                    {"Buckling Ratio", "Length Ratio [0~1]", 80, "0.80"},
        {"Buckling Stiffness", "[0~1]", 80, "0.80"},         {"Internal Damping", "", 1, "0.000100"},
        {"Density", "(g/mm2)", 27, "0.000300"},              {"Friction Coefficient", "[0~1]", 3, "0.03"},
    };
    for (const RowCase& c : cases) {
        TRDoubleSpinSlider* row = Slider(page, c.caption);
        ASSERT_NE(row, nullptr) << c.caption;
        EXPECT_TRUE(row->isVisible()) << c.caption;
        EXPECT_EQ(row->lbPropertyName->text(), QString::fromLatin1(c.caption));
        if (*c.unit != '\0')
            EXPECT_EQ(row->lbPropertyScale->text(), QString::fromLatin1(c.unit)) << c.caption;
        // Slider and spin box are checked separately because they are two widgets that the row has
        // to keep at the same position.
        EXPECT_EQ(row->hSlider->value(), c.position) << c.caption;
        EXPECT_EQ(row->spinBox->value(), c.position) << c.caption;
        EXPECT_EQ(row->lineReal->text(), QString::fromLatin1(c.text)) << c.caption;
    }
    // An empty selection hides the page.
    s_built->window->ChangePropertyWidget({}, false);
    EXPECT_FALSE(page->isVisible());
}

// Types positions into the spin boxes and follows each through the scale into the model, then back
// and forth through one undo record.
TEST_F(FabricPage, PositionsWriteTheirScaleValuesWithOneRecordEach)
{
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    // The getter is a pointer to member, so one loop can read whichever property the case is
    // about.
    struct Case {
        const char* caption;
        int position;
        float value;
        float (Fabric::*getter)() const;
    };
    // The stretch and density cases sit on both sides of a change in step size. Stretch rises by
    // 10000 a step from 27 (100000) to 57 (400000), and the next step adds 100000 to give 500000
    // at 58. Density rises by 0.00001 a step up to 0.0009 at 87, then by 0.0001 to 0.001 at 88.
    // The bending cases take the top of their scale, where the last step goes from 1700000 to
    // 2000000.
    const Case cases[] = {
        {"Stretch-Weft", 57, 400000.0f, &Fabric::GetStretchWeft}, {"Stretch-Weft", 58, 500000.0f, &Fabric::GetStretchWeft},
        {"Bending-Weft", 98, 1700000.0f, &Fabric::GetBendingWeft}, {"Bending-Warp", 99, 2000000.0f, &Fabric::GetBendingWarp},
        {"Density", 87, 0.0009f, &Fabric::GetDensity},             {"Density", 88, 0.001f, &Fabric::GetDensity},
        {"Internal Damping", 99, 0.0099f, &Fabric::GetInternalDamping},
    };
    for (const Case& c : cases) {
        TRDoubleSpinSlider* row = Slider(page, c.caption);
        ASSERT_NE(row, nullptr);
        // Read anew for each case, because the Redo at the end of a case leaves its value in
        // place. For the second stretch case this is 400000 from the case before, not the default
        // 100000.
        const float before = (fabric->*c.getter)();
        const int records = Records();
        Tandrel::Test::TypeAndReturn(row->spinBox, QString::number(c.position));
        EXPECT_FLOAT_EQ((fabric->*c.getter)(), c.value) << c.caption << " " << c.position;
        EXPECT_EQ(row->hSlider->value(), c.position);
        // Has to stop the test: if the edit left no record, the Undo below would take back the
        // previous case's edit and the failures after it would mislead.
        ASSERT_EQ(Records(), records + 1) << c.caption;
        Editor()->Undo();
        EXPECT_FLOAT_EQ((fabric->*c.getter)(), before) << c.caption;
        Editor()->Redo();
        EXPECT_FLOAT_EQ((fabric->*c.getter)(), c.value) << c.caption;
    }
}

// Values set through the model are not held to a scale's range. The handle has to stay on the
// slider while the text and the model keep the real value.
TEST_F(FabricPage, StoredValuesBeyondAScaleShowAtItsEnd)
{
    Fabric* fabric = Make("Cotton");
    fabric->SetBendingWeft(1750000.0f);
    fabric->SetDensity(0.003f);
    fabric->SetInternalDamping(0.5f);
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    // 1750000 lies between the values of position 98 (1700000) and position 99 (2000000) and is
    // expected at 99. The two below lie past their scale's last value: 0.003 against 0.0021 for
    // density, and 0.5 against 0.0099 for damping.
    EXPECT_EQ(Slider(page, "Bending-Weft")->hSlider->value(), 99);
    EXPECT_EQ(Slider(page, "Density")->hSlider->value(), 99);
    EXPECT_EQ(Slider(page, "Internal Damping")->hSlider->value(), 99);
    // The text gives the stored 0.5 and not the 0.0099 that position 99 stands for, so a user can
    // see that the value is off the scale.
    EXPECT_EQ(Slider(page, "Internal Damping")->lineReal->text(), QStringLiteral("0.500000"));
    // Only an edit changes the stored value.
    EXPECT_FLOAT_EQ(fabric->GetInternalDamping(), 0.5f);
}

// The real-value field takes values between two positions, which the slider cannot. The steps
// build on one another: each typed value is the stored value that the next one starts from.
TEST_F(FabricPage, TypedRealValuesAreWrittenAsTypedWithinTheScale)
{
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    TRDoubleSpinSlider* density = Slider(page, "Density");
    ASSERT_NE(density, nullptr);

    int records = Records();
    TypeReal(*density, QStringLiteral("0.00123"));
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.00123f);
    // Position 88 is 0.001 and each further step adds 0.0001, so 0.00123 falls between 90 (0.0012)
    // and 91 (0.0013). The handle goes to 90 while the model keeps 0.00123 as typed; writing the
    // handle's value back would lose the last digit.
    EXPECT_EQ(density->hSlider->value(), 90);
    EXPECT_EQ(Records(), records + 1);

    // No number: refused, the field shows the stored value again.
    records = Records();
    TypeReal(*density, QStringLiteral("abc"));
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.00123f);
    // The text is the stored 0.00123 in the row's format of six decimals, which is how it differs
    // from what was typed earlier.
    EXPECT_EQ(density->lineReal->text(), QStringLiteral("0.001230"));
    EXPECT_EQ(Records(), records);

    // Beyond the scale's values: kept at its end.
    TypeReal(*density, QStringLiteral("5"));
    // 5 is held to the value of position 99: eleven steps of 0.0001 above the 0.001 of position 88
    // make 0.0021.
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0021f);
    EXPECT_EQ(density->hSlider->value(), 99);
    TypeReal(*Slider(page, "Stretch-Weft"), QStringLiteral("-40"));
    // The lower end works the same way: -40 becomes 1000, the stretch value of position 0, so a
    // typed value cannot make the stiffness zero or negative.
    EXPECT_FLOAT_EQ(fabric->GetStretchWeft(), 1000.0f);

    // Leaving the field as it was found writes nothing and leaves no record.
    records = Records();
    QTest::mouseClick(density->lineReal, Qt::LeftButton);
    // The click moves the focus to another row, and losing the focus is what ends the edit in the
    // density field. An unchanged text must not count as an edit, or every click through the rows
    // would fill the undo stack.
    QTest::mouseClick(Slider(page, "Shear")->spinBox, Qt::LeftButton);
    EXPECT_EQ(Records(), records);
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0021f);
}

// With several fabrics selected a row can show only one value, so a row whose values differ is
// marked by colour. An edit then goes to all of them and ends the difference.
TEST_F(FabricPage, DifferentValuesShowTheFirstInTheMixedColour)
{
    Fabric* first = Make("First");
    Fabric* second = Make("Second");
    first->SetStretchWeft(20000.0f);
    second->SetStretchWeft(30000.0f);
    FabricPropertyWidget* page = Show({first, second});
    ASSERT_NE(page, nullptr);
    TRDoubleSpinSlider* row = Slider(page, "Stretch-Weft");
    // The page shows its fabrics in a fixed order; either may be first.
    const QString shown = row->lineReal->text();
    EXPECT_TRUE(shown == QStringLiteral("20000") || shown == QStringLiteral("30000")) << shown.toStdString();
    // The expected position is computed from the text on show, so the check holds whichever of the
    // two fabrics the page takes first.
    EXPECT_EQ(row->hSlider->value(), Tandrel::TRSliderScale::ValueToPosition(0, shown.toFloat()));
    EXPECT_TRUE(row->lbPropertyName->styleSheet().contains(QStringLiteral("#E35B00")));
    EXPECT_TRUE(row->lbPropertyScale->styleSheet().contains(QStringLiteral("#E35B00")));
    // Both fabrics still have the default shear, so this row must keep its normal colour. It shows
    // that the marking goes by row and not by page.
    EXPECT_FALSE(Slider(page, "Shear")->lbPropertyName->styleSheet().contains(QStringLiteral("#E35B00")));

    // A typed position reaches both.
    Tandrel::Test::TypeAndReturn(row->spinBox, QStringLiteral("30"));
    // Three steps of 10000 above the 100000 of position 27 make 130000 at position 30.
    EXPECT_FLOAT_EQ(first->GetStretchWeft(), 130000.0f);
    EXPECT_FLOAT_EQ(second->GetStretchWeft(), 130000.0f);
    // One Undo has to give each fabric its own old value back, so the record holds a value for
    // each fabric and not one for all.
    Editor()->Undo();
    EXPECT_FLOAT_EQ(first->GetStretchWeft(), 20000.0f);
    EXPECT_FLOAT_EQ(second->GetStretchWeft(), 30000.0f);
}

// During a drag the model and the solver follow each step for the live view, but the undo stack
// gets its record only at the release. The record has to start from the value before the press,
// not from the last step.
TEST_F(FabricPage, ADragReachesTheBuiltClothAtEveryStepAndLeavesOneRecord)
{
    Fabric* fabric = Make("Cotton");
    Tandrel::ClothController* cloth = BuildTwoPanelCloth(fabric);
    ASSERT_NE(cloth, nullptr);
    ASSERT_FALSE(cloth->GetMasses().empty());
    // The mass of the first particle stands for all of them. It depends on the fabric's density,
    // so it tells whether an edit has reached the built cloth and not just the model.
    const float restMass = cloth->GetMasses()[0];

    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    TRDoubleSpinSlider* density = Slider(page, "Density");
    const int records = Records();
    // Setting the slider down puts it in the state a mouse press does. The setValue calls that
    // follow then count as steps of one drag, where the same calls without it would look like
    // separate edits.
    density->hSlider->setSliderDown(true);
    density->hSlider->setValue(40);
    // Thirteen steps of 0.00001 above the 0.0003 of position 27. The model changes at once, before
    // the handle is released.
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0004300f);
    const float midMass = cloth->GetMasses()[0];
    // Compared by order only, since the mass also depends on how the panel was meshed.
    EXPECT_GT(midMass, restMass) << "the step reached the solver";
    density->hSlider->setValue(60);
    EXPECT_GT(cloth->GetMasses()[0], midMass);
    EXPECT_EQ(Records(), records) << "no record while dragging";
    density->hSlider->setSliderDown(false);
    // Asserted because the Undo below is meaningful only if the release pushed exactly one record.
    ASSERT_EQ(Records(), records + 1);
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.00063f);

    Editor()->Undo();
    // Back to 0.0003 in one go. 0.00043 here would mean that the record began at the drag's middle
    // step.
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0003f) << "the value from before the press";
    // The undo has to reach the built cloth as well; restoring the model alone would leave the
    // solver with the heavier panel.
    EXPECT_FLOAT_EQ(cloth->GetMasses()[0], restMass);
    Editor()->Redo();
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.00063f);
}

// The stretch the solver reads for every triangle of the built cloth: the
// one value they all share, or NaN when they differ or there are none.
float SolverStretchWeft(Tandrel::ClothController& cloth)
{
    // The cast also gives null for a null mesh or a mesh of another type, and both are answered
    // with NaN below.
    auto* solver = dynamic_cast<Tandrel::DeforTandrel*>(cloth.GetSolverMesh());
    // NaN equals nothing, itself included, so a comparison with EXPECT_FLOAT_EQ fails for a
    // missing or uneven cloth and callers need no check of their own.
    if (solver == nullptr || solver->GetSolverTriangles().empty())
        return std::numeric_limits<float>::quiet_NaN();
    const float first = solver->GetSolverTriangles().front().m_StretchWeft;
    // Compared exactly and without a tolerance: the triangles should hold the same assigned value,
    // and a single one left behind by an edit has to show.
    for (const auto& triangle : solver->GetSolverTriangles()) {
        if (triangle.m_StretchWeft != first)
            return std::numeric_limits<float>::quiet_NaN();
    }
    return first;
}

// The density drag shows that masses follow a step; this one looks at the stiffness kept in the
// solver's triangles, which could go stale while the model is right.
TEST_F(FabricPage, AStretchWeftDragChangesWhatTheSolverReads)
{
    Fabric* fabric = Make("Cotton");
    Tandrel::ClothController* cloth = BuildTwoPanelCloth(fabric);
    ASSERT_NE(cloth, nullptr);
    // Makes sure that the built cloth starts from the default, so that the values below can only
    // come from the drag.
    ASSERT_FLOAT_EQ(SolverStretchWeft(*cloth), 100000.0f);

    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    TRDoubleSpinSlider* stretch = Slider(page, "Stretch-Weft");
    ASSERT_NE(stretch, nullptr);
    const int records = Records();
    stretch->hSlider->setSliderDown(true);
    stretch->hSlider->setValue(40);
    // Thirteen steps of 10000 above 100000. The value is read between press and release, so it
    // proves that the solver does not wait for the end of the drag.
    EXPECT_FLOAT_EQ(SolverStretchWeft(*cloth), 230000.0f) << "every step reaches the solver's triangles";
    stretch->hSlider->setValue(60);
    // Position 60 lies on the coarser part of the scale: 500000 at 58 and two further steps of
    // 100000.
    EXPECT_FLOAT_EQ(SolverStretchWeft(*cloth), 700000.0f);
    stretch->hSlider->setSliderDown(false);
    ASSERT_EQ(Records(), records + 1);
    EXPECT_FLOAT_EQ(fabric->GetStretchWeft(), 700000.0f);

    Editor()->Undo();
    // The undo is read from the triangles and not from the fabric, so a record that restored only
    // the model would fail here.
    EXPECT_FLOAT_EQ(SolverStretchWeft(*cloth), 100000.0f);
    Editor()->Redo();
    EXPECT_FLOAT_EQ(SolverStretchWeft(*cloth), 700000.0f);
}

// A panel hung by its top edge with its weft running down: how far it
// stretches under its own weight is the weft stiffness's doing. It hangs in
// the 3D window of its own shown main window, the simulation playing.
class HangingPanel : public FabricPage {
protected:
    // Coarse, for the sanitizer build: about 130 particles.
    static constexpr float kParticleDistance = 50.0f;
    // Where the default camera looks, narrow enough for the 3D window.
    static constexpr float kLeft = -100.0f;
    // With kLeft this makes a panel 200 wide, centred on x = 0. The test looks for the panel's
    // middle on that line.
    static constexpr float kRight = 100.0f;
    // With kTop this makes the panel 800 long, four times its width, so a change in stretch moves
    // the free lower edge by many pixels. The middle lies at y = 1100.
    static constexpr float kBottom = 700.0f;
    static constexpr float kTop = 1500.0f;
    // The grain angle that turns the weft from across the piece to along it.
    static constexpr float kWeftDown = 90.0f;
    // Frames that settle the hanging panel from its flat start, and from a
    // change of stiffness (it comes to rest within about 100 of either).
    static constexpr int kSettleTicks = 150;
    // A colour this far (summed over the channels) from the background's
    // on the same row is something in front of it.
    static constexpr int kClothContrast = 60;
    // The panel never reaches the window's left edge, where the background
    // is read.
    static constexpr int kBackgroundColumn = 2;

    void SetUp() override
    {
        // The base comes first, as it provides the window and the empty editor. Its failure or
        // skip has to end this function too.
        FabricPage::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Read before the library gets the coarse distance, for TearDown to restore. The distance
        // must be set before HangPanel builds the cloth, since the mesh is made from it.
        m_savedParticleDistance = Library::Instance().GetParticleDistance();
        ASSERT_TRUE(Library::Instance().SetParticleDistance(kParticleDistance));
    }
    void TearDown() override
    {
        if (s_built != nullptr) {
            // The simulation stops before the base class removes the pieces and fabrics it is
            // playing with.
            Scene3D()->SetSimulationOn(false, false);
            Library::Instance().SetParticleDistance(m_savedParticleDistance);
        }
        FabricPage::TearDown();
    }
    // Valid only while the suite's window exists, which is why TearDown checks s_built before it
    // calls this.
    static QtView3D* Scene3D() { return s_built->window->GetView3DWidget()->GetScene(); }

    // The panel of the fabric built into the cloth with every vertex of its
    // top edge pinned; null when no cloth was built.
    static Tandrel::ClothController* HangPanel(Fabric* fabric)
    {
        Tandrel::PatternEditor* editor = Editor();
        editor->CreateDrawnPattern({{kLeft, kBottom}, {kRight, kBottom}, {kRight, kTop}, {kLeft, kTop}}, {0, 0, 0, 0});
        // Takes the first piece, which is the panel just drawn because the editor was empty
        // before.
        Tandrel::Pattern* pattern = editor->GetPatterns().front();
        pattern->SetFabric(fabric);
        // Set before the build, with the matching solver call after it. If either were lost, the
        // weft would run across the panel and the stretch-weft drag would hardly change its
        // length.
        pattern->SetGrainAngle(kWeftDown);
        Tandrel::ClothController* cloth = BuildEditorsCloth();
        if (cloth == nullptr)
            return nullptr;
        pattern->UpdateSolverGrainDirection();
        const std::vector<Tandrel::vec2>& points = pattern->GetMeshPositions();
        // Searches for the topmost point instead of using kTop, so the pins depend on the mesh as
        // it was built. With no points the loop below does not run and the iterator is not read.
        const auto highest = std::max_element(points.begin(), points.end(),
                                              [](const auto& a, const auto& b) { return a.y < b.y; });
        Tandrel::ClothController::VertexRefSet top;
        for (size_t v = 0; v < points.size(); ++v) {
            // One unit of tolerance takes in the whole top edge despite rounding: with the highest
            // point at 1500, points from 1499 up are pinned. The mesh spacing is about 50, so the
            // next row down stays free to hang.
            if (points[v].y >= highest->y - 1.0f)
                top.emplace(0, static_cast<int32_t>(v));
        }
        // Without pins the panel would fall out of view instead of hanging, and its lower edge
        // would say nothing about stiffness.
        cloth->CreatePins(top, false);
        return cloth;
    }
    static void Run(int ticks)
    {
        // Calls the timer's handler directly, so a run is a fixed number of frames and does not
        // depend on how fast the machine is or on when timers fire.
        for (int tick = 0; tick < ticks; ++tick)
            Scene3D()->OnTimerTick();
    }
    // Repaints and lets waiting events run before the picture is taken, so that it shows the cloth
    // after the latest Run and not an earlier frame.
    QImage Render() const
    {
        m_widget->update();
        QCoreApplication::processEvents();
        return m_widget->grabFramebuffer();
    }
    // The 3D window's pixel over a point of the scene.
    QPoint Pixel3D(const Tandrel::vec3& point) const
    {
        // The camera's window coordinates count upwards from the bottom, while image rows count
        // downwards from the top, hence the subtraction from the height. In a window 600 high, a
        // point at y = 150 lands on row 450.
        const Tandrel::vec2 window = Scene3D()->GetCamera()->WorldToWindow(point);
        return QPoint(static_cast<int>(std::lround(window.x)), m_widget->height() - static_cast<int>(std::lround(window.y)));
    }
    // The background's gradient runs from top to bottom: its colour on a
    // row is the one at the row's left end.
    static bool ShowsCloth(const QImage& image, const QPoint& pixel)
    {
        // The reference is read on the same row because the background changes from row to row;
        // one fixed background colour would take the gradient itself for cloth. The test is
        // strict: differences of 20, 20 and 20 add up to 60 and still count as background, 21, 20
        // and 20 count as cloth.
        const QColor here = image.pixelColor(pixel);
        const QColor background = image.pixelColor(kBackgroundColumn, pixel.y());
        return std::abs(here.red() - background.red()) + std::abs(here.green() - background.green())
                   + std::abs(here.blue() - background.blue())
               > kClothContrast;
    }
    // The last row of cloth going down the column from a pixel on the cloth.
    static int LowestClothRow(const QImage& image, const QPoint& onCloth)
    {
        // Expects to start on cloth and stops at the first row without it, so a gap in the column
        // would end the search early. If cloth reaches the bottom it returns the last row of the
        // image, which the caller rules out for the settled panel.
        int row = onCloth.y();
        while (row + 1 < image.height() && ShowsCloth(image, QPoint(onCloth.x(), row + 1)))
            ++row;
        return row;
    }
    // Where the slider's handle stands for a position, in the slider's
    // coordinates.
    static QPoint HandleAt(const QSlider& slider, int position)
    {
        // The option is filled by hand because QSlider's own initStyleOption is protected. It is
        // needed to ask the style how large the handle is.
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.value();
        option.sliderValue = slider.value();
        const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
        // The handle's left edge travels over the slider's width less the handle's own, so half
        // the handle is added to get its middle. With a slider 200 wide, a handle of 10 and a
        // range of 0 to 99, position 99 gives 190 and the returned x is 195.
        const int x = QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), position,
                                                      slider.width() - handle.width());
        return QPoint(x + handle.width() / 2, handle.center().y());
    }

    // Filled in SetUp and written back in TearDown, because the particle distance belongs to the
    // library and outlives this test.
    float m_savedParticleDistance = 0.0f;
};

// The drape as the user sees it: the settled panel's lower edge holds still
// while the simulation plays on; after the handle of "Stretch-Weft" is dragged
// to the softest end the panel stretches, so pixels below its old edge show
// cloth instead of background; the undo gives the solver the old stiffness
// and the panel pulls back up.
TEST_F(HangingPanel, AStretchWeftDragLengthensThePanelIn3D)
{
    // A precondition of the pixel checks: a body in the scene would be taken for cloth, as
    // ShowsCloth only asks whether something stands out from the background.
    ASSERT_FALSE(Library::Instance().GetAvatar().IsLoaded()) << "the panel would hang in front of it";
    Fabric* fabric = Make("Cotton");
    Tandrel::ClothController* cloth = HangPanel(fabric);
    ASSERT_NE(cloth, nullptr);
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    TRDoubleSpinSlider* stretch = Slider(page, "Stretch-Weft");
    ASSERT_NE(stretch, nullptr);
    // The row may lie below the visible part of the page. It is scrolled into view because the
    // slider is worked with mouse events at real positions further down.
    page->GetScrollArea()->ensureWidgetVisible(stretch);
    ASSERT_TRUE(stretch->hSlider->isVisible());

    // Play, as the designer presses it.
    QAction* play = s_built->window->findChild<QAction*>(QStringLiteral("action_SimStop"));
    ASSERT_NE(play, nullptr);
    // Triggering a checkable action flips its state. Clearing it first makes the trigger end in
    // the checked state whatever an earlier test left behind.
    play->setChecked(false);
    play->trigger();
    ASSERT_TRUE(cloth->IsActive());
    // The first run takes the panel from its flat start to rest. Only a panel at rest gives a
    // lower edge that later pictures can be compared with.
    Run(kSettleTicks);
    const QImage settled = Render();

    // The panel's middle and the probe column through it.
    const float depth = cloth->GetPositions()[0].z;
    const QPoint middle = Pixel3D(Tandrel::vec3(0.0f, (kBottom + kTop) / 2.0f, depth));
    // The panel's left side must lie to the right of the column where the background is read, or
    // cloth would be compared with cloth and not be found.
    ASSERT_GT(Pixel3D(Tandrel::vec3(kLeft, kBottom, depth)).x(), kBackgroundColumn + 1);
    ASSERT_TRUE(QRect(QPoint(), settled.size()).contains(middle));
    // Confirms that the starting pixel is on the panel; LowestClothRow would otherwise return that
    // same row and the edge would be meaningless.
    ASSERT_TRUE(ShowsCloth(settled, middle));
    const int edge = LowestClothRow(settled, middle);
    ASSERT_LT(edge + 1, settled.height()) << "the panel reaches the window's bottom";
    // Probes just above and below the settled edge, and further below.
    const QPoint above(middle.x(), edge - 3);
    // The probes lie 3 rows to either side of the edge, enough that a wobble of one pixel does not
    // change their answer. The third, 10 rows down, is for the stretch, which has to be larger
    // than anything the settled panel does by itself.
    const QPoint below(middle.x(), edge + 3);
    const QPoint further(middle.x(), edge + 10);
    ASSERT_LT(further.y(), settled.height());
    EXPECT_TRUE(ShowsCloth(settled, above));
    EXPECT_FALSE(ShowsCloth(settled, below));
    EXPECT_FALSE(ShowsCloth(settled, further));

    // The same frames again without the drag: nothing moves.
    Run(kSettleTicks);
    const QImage control = Render();
    // A control run of the same length. It rules out that the panel was still sinking, so the
    // longer panel after the drag can be put down to the drag alone. The row must match exactly,
    // as nothing has changed.
    EXPECT_EQ(LowestClothRow(control, middle), edge);
    EXPECT_TRUE(ShowsCloth(control, above));
    EXPECT_FALSE(ShowsCloth(control, below));
    EXPECT_FALSE(ShowsCloth(control, further));

    // Press on the handle, drag it past the scale's soft end and let go.
    QSlider* slider = stretch->hSlider;
    // The position for the default 100000, kept to check after the undo that the row has moved
    // back and not just the model.
    const int positionBefore = slider->value();
    const int records = Records();
    // Pressed in the middle of the handle. A press on the groove would move the slider by a page
    // or a jump and would not start a drag, which the assertion after it makes sure of.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, HandleAt(*slider, slider->value()));
    ASSERT_TRUE(slider->isSliderDown());
    QTest::mouseMove(slider, HandleAt(*slider, 15));
    QTest::mouseMove(slider, HandleAt(*slider, 5));
    // Ten pixels left of the widget, as when a user overshoots. The slider has to hold at its
    // minimum, and the release out there must still finish the drag.
    const QPoint pastTheEnd(-10, HandleAt(*slider, 0).y());
    QTest::mouseMove(slider, pastTheEnd);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, pastTheEnd);
    EXPECT_EQ(slider->value(), 0);
    // Position 0 is 1000, a hundredth of the default stiffness, which is why the change in length
    // is easy to see.
    EXPECT_FLOAT_EQ(fabric->GetStretchWeft(), 1000.0f);
    EXPECT_FLOAT_EQ(SolverStretchWeft(*cloth), 1000.0f);
    // Three moves and the release still make one record, as with the drag done through setValue in
    // the density test.
    EXPECT_EQ(Records(), records + 1);

    Run(kSettleTicks);
    const QImage dragged = Render();
    const int stretchedEdge = LowestClothRow(dragged, middle);
    // The edge must have passed the probe 10 rows down, so a shift of a few pixels would not be
    // accepted as stretch.
    EXPECT_GT(stretchedEdge, further.y()) << "settled edge at row " << edge;
    EXPECT_TRUE(ShowsCloth(dragged, above));
    EXPECT_TRUE(ShowsCloth(dragged, below));
    EXPECT_TRUE(ShowsCloth(dragged, further));

    // The window's Undo, as its Ctrl+Z and title-bar button reach it.
    QAction* undo = s_built->window->findChild<QAction*>(QStringLiteral("action_EditUndo"));
    ASSERT_NE(undo, nullptr);
    // Goes through the window's action instead of the editor's Undo, so the refresh of the page's
    // row belongs to what is tested.
    undo->trigger();
    EXPECT_FLOAT_EQ(fabric->GetStretchWeft(), 100000.0f);
    EXPECT_FLOAT_EQ(SolverStretchWeft(*cloth), 100000.0f);
    EXPECT_EQ(slider->value(), positionBefore) << "the row shows the value back";
    Run(kSettleTicks);
    const QImage undone = Render();
    // One row of leeway, because the panel now comes to rest from its stretched shape and not from
    // the flat start.
    EXPECT_NEAR(LowestClothRow(undone, middle), edge, 1);
    EXPECT_FALSE(ShowsCloth(undone, further));
}

// A preset replaces the whole set of physical values, so its undo has to bring back the whole set
// too, including the values and the name that belong to no preset.
TEST_F(FabricPage, APresetChangesAllRowsAndOneUndoBringsBackCustomValues)
{
    Fabric* fabric = Make("Cotton");
    fabric->SetStretchWeft(123000.0f);
    fabric->SetDensity(0.0005f);
    // A copy taken after the two setters, so it carries 123000 and 0.0005 along, and only the name
    // differs when it is written back.
    PatternPhysicalProperty custom = fabric->GetPhysicalProperty();
    custom.SetPresetName(QStringLiteral("Nothing Shipped"));
    fabric->SetPhysicalProperty(custom);
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    QComboBox* combo = PresetCombo(*page);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isVisible());
    // No entry may be selected for an unknown name; showing the first preset would claim values
    // the fabric does not have.
    EXPECT_EQ(combo->currentIndex(), -1) << "a name no preset has";

    const std::vector<PatternPhysicalProperty>& presets = Library::Instance().GetPhysicalPresets();
    // The combo box lists the presets in the library's order with nothing ahead of them, so the
    // index of the last preset is also the index of the last entry.
    const int last = static_cast<int>(presets.size()) - 1;
    const int records = Records();
    Choose(combo, last);
    ASSERT_EQ(Records(), records + 1);
    EXPECT_TRUE(fabric->GetPhysicalProperty().IsEqual(presets.back()));
    EXPECT_EQ(fabric->GetPhysicalPresetName(), presets.back().GetPresetName());
    // The row has to be refreshed from the preset. The expected text is formatted like a stiffness
    // row, without decimals.
    EXPECT_EQ(Slider(page, "Stretch-Weft")->lineReal->text(),
              QString::number(double(presets.back().m_StretchWeft), 'f', 0));

    Editor()->Undo();
    EXPECT_FLOAT_EQ(fabric->GetStretchWeft(), 123000.0f);
    EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0005f);
    // The name is part of the same record. If only the numbers were undone, the combo box would go
    // on naming the preset.
    EXPECT_EQ(fabric->GetPhysicalPresetName(), QStringLiteral("Nothing Shipped"));
    Editor()->Redo();
    EXPECT_TRUE(fabric->GetPhysicalProperty().IsEqual(presets.back()));
}

// Follows a preset file from the save button through the open button into another fabric, then
// tries one file that cannot be read and one that cannot be written.
TEST_F(FabricPage, PresetFilesGoToTheFirstListedFabricAndFailuresChangeNothing)
{
    Fabric* source = Make("Source");
    source->ApplyPhysicalPreset(1);
    // Changed after the preset is applied, so the values in the file are not simply those of a
    // shipped preset and a load that merely looked up a preset would be noticed.
    source->SetShear(77000.0f);
    FabricPropertyWidget* page = Show({source});
    ASSERT_NE(page, nullptr);
    const QString presetPath = Path("Mine.PSP");
    // The answer has to be queued before the click, because the click opens the dialog and reads
    // it at once.
    s_dialogs->answers.push_back({presetPath, {}});
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("btnPhysicalSave")), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(presetPath));
    ASSERT_EQ(s_dialogs->calls.size(), 1u);
    EXPECT_EQ(s_dialogs->calls[0].filter, QStringLiteral("Physical Property Files (*.PSP)"));
    QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    // The folder of the last preset file is remembered in the user settings, with a slash at its
    // end and without the file name.
    EXPECT_EQ(settings.value(QStringLiteral("CurrentPSPFilePath")).toString(), m_files.path() + QLatin1Char('/'));

    Fabric* first = Make("First");
    Fabric* second = Make("Second");
    page = Show({first, second});
    // Both fabrics are new and have the same default values, so this one copy serves as the
    // earlier state of whichever of them receives the file.
    const PatternPhysicalProperty secondBefore = second->GetPhysicalProperty();
    const int records = Records();
    s_dialogs->answers.push_back({presetPath, {}});
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("btnPhysicalOpen")), Qt::LeftButton);
    // The receiver is the first fabric in the library's listing, which need not be the first one
    // passed to Show. The test asks for the listing instead of assuming an order.
    std::vector<Element*> listed;
    Library::Instance().CollectListedFabrics(listed);
    ASSERT_FALSE(listed.empty());
    auto* receiver = static_cast<Fabric*>(listed.front());
    Fabric* other = receiver == first ? second : first;
    EXPECT_TRUE(receiver->GetPhysicalProperty().IsEqual(source->GetPhysicalProperty()));
    // The preset name comes from the file's base name: "Mine.PSP" gives "Mine".
    EXPECT_EQ(receiver->GetPhysicalPresetName(), QStringLiteral("Mine"));
    EXPECT_TRUE(other->GetPhysicalProperty().IsEqual(secondBefore));
    ASSERT_EQ(Records(), records + 1);
    Editor()->Undo();
    EXPECT_TRUE(receiver->GetPhysicalProperty().IsEqual(secondBefore));

    // A file that does not read: its reason, nothing applied.
    const QString broken = Path("Broken.PSP");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two bytes are too few for a preset, so reading fails after the file has been opened, which
    // is another case than a missing file.
    file.write("PS");
    file.close();
    {
        // Each failure gets a sink in its own block, so that the count of one message covers this
        // call alone.
        RecordingMessageSink messages;
        const PatternPhysicalProperty before = receiver->GetPhysicalProperty();
        EXPECT_FALSE(page->LoadPhysicalFile(broken));
        EXPECT_TRUE(receiver->GetPhysicalProperty().IsEqual(before));
        EXPECT_EQ(receiver->GetPhysicalPresetName(), before.GetPresetName());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_TRUE(messages.Messages()[0].text.contains(broken));
    }
    // A file that cannot be written: "Failed to save - " and the old file kept.
    {
        RecordingMessageSink messages;
        const QString blocked = Path("Folder.PSP");
        // A folder with the file's name makes writing fail on every platform, without relying on
        // file permissions, which a privileged user could get past.
        ASSERT_TRUE(QDir().mkpath(blocked));
        EXPECT_FALSE(page->SavePhysicalFile(blocked));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Failed to save - ") + blocked);
        // The failed save must not have removed or replaced what stood at the path.
        EXPECT_TRUE(QFileInfo(blocked).isDir());
    }
}

TEST_F(FabricPage, OpacityAndNameEditEveryFabricWithUndo)
{
    Fabric* fabric = Make("Cotton");
    // The back gets a material of its own, so the fabric's opacity has two places to be written
    // to. Without this the check on the back would add nothing.
    fabric->SetFaceUsed(true, Fabric::kBack);
    // Half a percent that the whole-number row cannot show. It is expected to read 50.
    fabric->GetMaterial(Fabric::kFront)->SetOpacity(0.505f);
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    auto* opacity = page->findChild<Tandrel::TRSpinSlider*>(QStringLiteral("FabricOpacity"));
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->spinBox->value(), 50);
    Tandrel::Test::TypeAndReturn(opacity->spinBox, QStringLiteral("30"));
    EXPECT_FLOAT_EQ(fabric->GetMaterial(Fabric::kFront)->GetOpacity(), 0.3f);
    EXPECT_FLOAT_EQ(fabric->GetMaterial(Fabric::kBack)->GetOpacity(), 0.3f);
    Editor()->Undo();
    // Checked in whole percent, the form in which the row presents the opacity.
    EXPECT_EQ(fabric->GetOpacityPercent(), 50);

    auto* name = page->findChild<Tandrel::TREditor*>();
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name->lineEdit, Qt::LeftButton);
    name->lineEdit->selectAll();
    QTest::keyClicks(name->lineEdit, QStringLiteral("Denim"));
    QTest::keyClick(name->lineEdit, Qt::Key_Return);
    EXPECT_EQ(fabric->GetName(), QStringLiteral("Denim"));
    // Renaming the fabric also renames its materials, with the face added to the name, so "Denim"
    // gives "Denim_FRONT" for the front.
    EXPECT_EQ(fabric->GetMaterial(Fabric::kFront)->GetName(), QStringLiteral("Denim_FRONT"));
    Editor()->Undo();
    EXPECT_EQ(fabric->GetName(), QStringLiteral("Cotton"));
}

// Loading a fabric file over several fabrics replaces the physical values and the materials of
// each, yet has to be a single step for the user to undo.
TEST_F(FabricPage, AFabricFileOpensIntoEverySelectedFabricWithOneRecord)
{
    Fabric* source = Make("Source");
    // Stretch and opacity are moved away from their defaults, one value on the physical side and
    // one on the material side, so that the load shows whether both parts arrive.
    source->SetStretchWeft(700000.0f);
    source->GetMaterial(Fabric::kFront)->SetOpacity(0.25f);
    const QString path = Path("Source.zfab");
    ASSERT_TRUE(source->SaveZFab(path));

    std::vector<Fabric*> targets{Make("A"), Make("B"), Make("C")};
    FabricPropertyWidget* page = Show(targets);
    ASSERT_NE(page, nullptr);
    const int records = Records();
    s_dialogs->answers.push_back({path, {}});
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnFabricOpen")), Qt::LeftButton);
    ASSERT_EQ(s_dialogs->calls.size(), 1u);
    EXPECT_EQ(s_dialogs->calls[0].filter, QStringLiteral("Fabric Files (*.fab *.zfab)"));
    for (Fabric* target : targets) {
        EXPECT_FLOAT_EQ(target->GetStretchWeft(), 700000.0f);
        EXPECT_EQ(target->GetOpacityPercent(), 25);
    }
    EXPECT_EQ(Slider(page, "Stretch-Weft")->lineReal->text(), QStringLiteral("700000"));
    ASSERT_EQ(Records(), records + 1);
    Editor()->Undo();
    // Undo gives the default 100000 back to all three targets, so the one record covers the whole
    // selection.
    for (Fabric* target : targets)
        EXPECT_FLOAT_EQ(target->GetStretchWeft(), 100000.0f);

    // Save with no fabric selected in the list asks nothing.
    Library::Instance().UnselectAll();
    // The open above has already been recorded as a call. Clearing it makes the empty list below
    // speak for the save button alone.
    s_dialogs->calls.clear();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnFabricSave")), Qt::LeftButton);
    EXPECT_TRUE(s_dialogs->calls.empty());
}

// A reset that changes nothing must not leave an undo step that appears to do nothing.
TEST_F(FabricPage, ResetPushesARecordOnlyWhenAFaceDiffered)
{
    Fabric* plain = Make("Plain");
    FabricPropertyWidget* page = Show({plain});
    ASSERT_NE(page, nullptr);
    auto* reset = page->findChild<QToolButton*>(QStringLiteral("btnMaterialReset"));
    ASSERT_NE(reset, nullptr);
    int records = Records();
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(Records(), records) << "every face equals the default";

    Fabric* dyed = Make("Dyed");
    dyed->SetFaceUsed(true, Fabric::kBack);
    dyed->GetMaterial(Fabric::kBack)->SetOpacity(0.4f);
    // The reset button found on the page earlier is used again here, now acting on the newly shown
    // fabric.
    page = Show({dyed});
    records = Records();
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_EQ(Records(), records + 1);
    // The default fabric has no back material of its own, so the reset switches that face off and
    // does not merely restore its opacity.
    EXPECT_FALSE(dyed->IsFaceUsed(Fabric::kBack));
    Editor()->Undo();
    // Asserted before the material is read, because the opacity below speaks for the back only
    // while that face is in use.
    ASSERT_TRUE(dyed->IsFaceUsed(Fabric::kBack));
    EXPECT_FLOAT_EQ(dyed->GetMaterial(Fabric::kBack)->GetOpacity(), 0.4f);
    Editor()->Redo();
    EXPECT_FALSE(dyed->IsFaceUsed(Fabric::kBack));
}

// Each header tool shows the picture its look names, at rest and under the
// pointer (where a click leaves it while the dialog it opened is up).
TEST_F(FabricPage, TheHeaderToolsShowTheirPicturesAtRestAndUnderThePointer)
{
    FabricPropertyWidget* page = Show({Make("Hovered")});
    ASSERT_NE(page, nullptr);
    // The middle of a picture, and of the tool's look where it is drawn.
    const auto middleOf = [](const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); };
    struct Tool {
        const char* name;
        const char* picture;
    };
    // Pairs each button's object name with the word its picture files are named by.
    const Tool tools[] = {{"btnPhysicalOpen", "open"}, {"btnPhysicalSave", "save"}, {"btnMaterialReset", "reset"}};
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const QString base =
            QStringLiteral(":/TandrelLoom/Resources/Property/property_btn_") + QLatin1String(tool.picture);
        const QImage resting(base + QStringLiteral("_none.png"));
        const QImage hovered(base + QStringLiteral("_over.png"));
        ASSERT_FALSE(resting.isNull());
        ASSERT_FALSE(hovered.isNull());
        // If the two pictures agreed in the compared pixel, both checks below would pass whichever
        // one was drawn.
        ASSERT_NE(middleOf(resting), middleOf(hovered));
        auto* button = page->findChild<QToolButton*>(QLatin1String(tool.name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QWidget* header = button->parentWidget();
        // The pointer is first moved away to the header's left edge, since it may still be on a
        // button, and the resting look is drawn only when it is elsewhere.
        QTest::mouseMove(header, QPoint(2, header->height() / 2));
        // Enter and leave are handled through the event loop, so the button's state is waited for
        // before it is drawn.
        ASSERT_TRUE(QTest::qWaitFor([button] { return !button->underMouse(); }));
        // One pixel from the middle is enough to tell the two pictures apart, and it does not
        // depend on borders or on the button being larger than the picture.
        EXPECT_EQ(middleOf(button->grab().toImage()), middleOf(resting));
        QTest::mouseMove(button, button->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->underMouse(); }));
        EXPECT_EQ(middleOf(button->grab().toImage()), middleOf(hovered));
    }
}

// Edits made on the page have to be in the model completely enough to outlive both ways of storing
// them: the fabric file and the project file.
TEST_F(FabricPage, PageEditsSurviveSaveAndReopenAndTheFabricFile)
{
    Fabric* fabric = Make("Canvas");
    Editor()->CreateDrawnPattern({{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {0, 0, 0, 0});
    ASSERT_FALSE(Editor()->GetPatterns().empty());
    // The panel uses the fabric, and the fabric is found again through the panel after the reopen.
    Editor()->GetPatterns().back()->SetFabric(fabric);
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    Tandrel::Test::TypeAndReturn(Slider(page, "Stretch-Weft")->spinBox, QStringLiteral("40"));
    TypeReal(*Slider(page, "Density"), QStringLiteral("0.0005"));
    Tandrel::Test::TypeAndReturn(page->findChild<Tandrel::TRSpinSlider*>(QStringLiteral("FabricOpacity"))->spinBox,
                                 QStringLiteral("30"));
    // A copy of the values after all the edits. It is compared with both files later and does not
    // depend on the fabric still existing.
    const PatternPhysicalProperty edited = fabric->GetPhysicalProperty();
    EXPECT_FLOAT_EQ(edited.m_StretchWeft, 230000.0f);

    // The fabric file the header's Save writes through the window's dialog.
    const QString zfab = Path("Canvas.zfab");
    s_dialogs->answers.push_back({zfab, {}});
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnFabricSave")), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(zfab));
    // Loaded into a separate fabric on the stack, so the check reads what the file holds and not
    // what is still in memory.
    Fabric loaded(QStringLiteral("Loaded"));
    ASSERT_TRUE(loaded.Load(zfab));
    EXPECT_TRUE(loaded.GetPhysicalProperty().IsEqual(edited));
    EXPECT_EQ(loaded.GetOpacityPercent(), 30);

    // The page lets go of the fabric before the document is replaced. After the reopen the old
    // pointer is not used again; the fabric is taken from the reopened piece.
    s_built->window->ChangePropertyWidget({}, false);
    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*s_built->window, Path("page.zpac")));
    ASSERT_FALSE(Editor()->GetPatterns().empty());
    const Fabric* reopened = Editor()->GetPatterns().back()->GetFabric();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->GetPhysicalProperty().IsEqual(edited));
    EXPECT_EQ(reopened->GetOpacityPercent(), 30);
}

// ---- The material tabs --------------------------------------------------------------------

class FabricMaterialTabs : public FabricPage {
protected:
    // A small picture of one colour, written where this test keeps its files.
    QString Picture(const char* name, Qt::GlobalColor colour) const
    {
        // Eight by eight pixels are enough for a texture, and one plain colour lets a test
        // recognise it in a drawn preview.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = Path(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Finds a row's editor by its object name. Two material pages have rows of the same names, so
    // the page to search is passed in.
    template <typename Row>
    static Row* On(PageMaterial* page, const char* name)
    {
        return page->findChild<Row*>(QString::fromLatin1(name));
    }
    static QWidget* RowOf(QWidget* editor)
    {
        // Climbs to the nearest enclosing property row, which is the widget that is enabled or
        // disabled as a whole. Gives null when the editor stands in no such row.
        for (QWidget* parent = editor->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
            if (qobject_cast<Tandrel::TRPropertyItem*>(parent) != nullptr)
                return parent;
        }
        return nullptr;
    }
    // Chooses the file through the row's button and the scripted dialog.
    static void ChooseImage(Tandrel::TREditImage* row, const QString& path)
    {
        // Queued first, since the click runs the dialog before it returns.
        s_dialogs->answers.push_back({path, {}});
        QTest::mouseClick(row->btModif, Qt::LeftButton);
    }
};

// While the back shares the front's material its rows are disabled. Clearing the switch gives each
// selected fabric a back of its own that starts as a copy of its front.
TEST_F(FabricMaterialTabs, TheBackFollowsTheFrontUntilItGetsItsOwnMaterial)
{
    Fabric* first = Make("First");
    Fabric* second = Make("Second");
    first->GetMaterial(Fabric::kFront)->SetColorFromQColor(QColor(200, 40, 40));
    FabricPropertyWidget* page = Show({first, second});
    ASSERT_NE(page, nullptr);
    QTabBar* tabs = page->GetTabWidget()->tabWidget->tabBar();
    // Chosen by a click on the tab, as a user would. The tab index is the face's number, so tab 1
    // is the back.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(page->GetTabWidget()->tabWidget->currentIndex(), 1);
    PageMaterial* back = page->GetMaterialPage(Fabric::kBack);
    auto* same = On<Tandrel::TRCheckbox>(back, "Use same material as front");
    ASSERT_NE(same, nullptr);
    ASSERT_TRUE(same->isVisible());
    EXPECT_TRUE(same->checkBox->isChecked());
    for (const char* name : {"Texture", "Color", "Specular Color", "Emission Color"})
        EXPECT_FALSE(RowOf(back->findChild<QWidget*>(QString::fromLatin1(name)))->isEnabled()) << name;

    const int records = Records();
    // Clicked 6 pixels from the left edge, on the box itself; the middle of a wide check box can
    // lie outside the part that reacts to a click.
    QTest::mouseClick(same->checkBox, Qt::LeftButton, {}, QPoint(6, same->checkBox->height() / 2));
    ASSERT_EQ(Records(), records + 1);
    EXPECT_TRUE(first->IsFaceUsed(Fabric::kBack));
    EXPECT_TRUE(second->IsFaceUsed(Fabric::kBack));
    // Two separate materials, so a later edit of the back leaves the front alone. The next check
    // shows that the new one took over the front's colour.
    EXPECT_NE(first->GetMaterial(Fabric::kBack), first->GetMaterial(Fabric::kFront));
    EXPECT_EQ(first->GetMaterial(Fabric::kBack)->GetColorAsQColor(), QColor(200, 40, 40));
    EXPECT_TRUE(RowOf(back->findChild<QWidget*>(QStringLiteral("Color")))->isEnabled());
    Editor()->Undo();
    EXPECT_FALSE(first->IsFaceUsed(Fabric::kBack));
    // Both fabrics go back in one Undo, matching the single record counted above.
    EXPECT_FALSE(second->IsFaceUsed(Fabric::kBack));
    Editor()->Redo();
    EXPECT_TRUE(second->IsFaceUsed(Fabric::kBack));
}

TEST_F(FabricMaterialTabs, ShinenessAndOpacityRows)
{
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    PageMaterial* front = page->GetMaterialPage(Fabric::kFront);
    auto* shininess = On<Tandrel::TRSpinSlider>(front, "Shineness");
    ASSERT_NE(shininess, nullptr);
    auto* specularRow = static_cast<Tandrel::TRPropertyItem*>(RowOf(front->findChild<QWidget*>(QStringLiteral("Specular Color"))));
    // The shininess row is a sub-row of the specular colour and is hidden until that row is
    // opened; a hidden spin box could not take the typing.
    specularRow->ShowSubItem(true);
    ASSERT_TRUE(QTest::qWaitFor([shininess] { return shininess->isVisible(); }));
    Tandrel::Test::TypeAndReturn(shininess->spinBox, QStringLiteral("0"));
    // The lower limit is 1: a typed 0 is stored as 1, and the spin box shows the corrected number
    // too.
    EXPECT_EQ(fabric->GetMaterial(Fabric::kFront)->GetShininessInt(), 1);
    EXPECT_EQ(shininess->spinBox->value(), 1);
    // A face material's opacity belongs to the fabric's own row.
    EXPECT_FALSE(On<Tandrel::TRSpinSlider>(front, "Opacity")->isVisible());
}

TEST_F(FabricMaterialTabs, ATextureChosenForTheFrontsIsOneRecordAndShowsTheTransform)
{
    Fabric* first = Make("First");
    Fabric* second = Make("Second");
    const QString red = Picture("red.png", Qt::red);
    FabricPropertyWidget* page = Show({first, second});
    ASSERT_NE(page, nullptr);
    PageMaterial* front = page->GetMaterialPage(Fabric::kFront);
    auto* texture = On<Tandrel::TREditImage>(front, "Texture");
    ASSERT_NE(texture, nullptr);
    auto* angle = front->findChild<QWidget*>(QStringLiteral("Angle"));
    ASSERT_NE(angle, nullptr);
    EXPECT_FALSE(angle->isVisible()) << "no base texture yet";

    // A file that is not there changes nothing.
    int records = Records();
    // The dialog is answered with a path at which no file exists. Nothing may be recorded, or an
    // Undo would appear to do nothing.
    ChooseImage(texture, Path("missing.png"));
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(first->GetFaceTexture(Fabric::kFront), nullptr);

    ChooseImage(texture, red);
    ASSERT_EQ(Records(), records + 1);
    ASSERT_NE(first->GetFaceTexture(Fabric::kFront), nullptr);
    ASSERT_NE(second->GetFaceTexture(Fabric::kFront), nullptr);
    // Only the file name is compared, so the check does not depend on how the folder part of the
    // path is written.
    EXPECT_EQ(QFileInfo(first->GetFaceTexture(Fabric::kFront)->GetFilePath()).fileName(), QStringLiteral("red.png"));
    // The transform rows appear when the page is refreshed, so the test asks for a refresh with
    // the elements the page already has.
    page->UpdateFromSelection(page->GetElements());
    EXPECT_TRUE(angle->isVisible()) << "the refresh shows the transform";
    // Both fabrics now have the same file, so the caption must not be marked as mixed.
    EXPECT_NE(texture->label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#E35B00")));

    // The same file again: an empty record, nothing set.
    records = Records();
    ChooseImage(texture, red);
    // Choosing the same file does add a record, although the textures stay as they are. That is
    // why two Undos are needed below: the first leaves the texture in place, the second removes
    // it.
    EXPECT_EQ(Records(), records + 1);
    Editor()->Undo();
    EXPECT_NE(first->GetFaceTexture(Fabric::kFront), nullptr);
    Editor()->Undo();
    EXPECT_EQ(first->GetFaceTexture(Fabric::kFront), nullptr);
    EXPECT_EQ(second->GetFaceTexture(Fabric::kFront), nullptr);
    Editor()->Redo();
    EXPECT_NE(second->GetFaceTexture(Fabric::kFront), nullptr);
}

// Gives the two fabrics different pictures one after the other, then looks at them together, and
// after that follows the bump rows through the modes of one material.
TEST_F(FabricMaterialTabs, DifferentTextureFilesAreMixedAndTheBumpRowsFollowTheMode)
{
    Fabric* first = Make("First");
    Fabric* second = Make("Second");
    const QString red = Picture("red.png", Qt::red);
    const QString blue = Picture("blue.png", Qt::blue);
    FabricPropertyWidget* page = Show({first});
    PageMaterial* front = page->GetMaterialPage(Fabric::kFront);
    auto* texture = On<Tandrel::TREditImage>(front, "Texture");
    ChooseImage(texture, red);
    page = Show({second});
    ChooseImage(texture, blue);
    page = Show({first, second});
    // This row marks a mixed value through the label's palette, where the slider rows do it
    // through a style sheet.
    EXPECT_EQ(texture->label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#E35B00")));

    // Deleting takes the base texture of both; a second delete finds none.
    int records = Records();
    QTest::mouseClick(texture->btDelete, Qt::LeftButton);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(first->GetFaceTexture(Fabric::kFront), nullptr);
    EXPECT_EQ(second->GetFaceTexture(Fabric::kFront), nullptr);
    records = Records();
    QTest::mouseClick(texture->btDelete, Qt::LeftButton);
    // The second delete finds nothing to remove, so it must not push a record.
    EXPECT_EQ(Records(), records);
    // Takes back the first delete, the latest record there is, and leaves the first fabric
    // textured for the bump checks.
    Editor()->Undo();
    EXPECT_NE(first->GetFaceTexture(Fabric::kFront), nullptr);

    // Bump on: its intensity and image rows show; off: hidden.
    page = Show({first});
    Material* material = first->GetMaterial(Fabric::kFront);
    auto* intensity = On<Tandrel::TRSpinSlider>(front, "Bump Intensity");
    auto* image = On<Tandrel::TREditImage>(front, "Image");
    ASSERT_NE(intensity, nullptr);
    ASSERT_NE(image, nullptr);
    // The user opens the Texture row.
    auto* textureRow = static_cast<Tandrel::TRPropertyItem*>(RowOf(texture));
    // The bump rows lie inside the Texture row, and isVisible() is false inside a closed frame.
    // The row is opened once here so that the checks below depend on the bump mode alone.
    if (!textureRow->childFrame->isVisible())
        QTest::mouseClick(textureRow->lbClose, Qt::LeftButton);
    // Set on the material directly and not through the page, so the rows can only follow once the
    // page has been refreshed.
    material->SetBumpAutoGenerated(true);
    ASSERT_EQ(material->GetBumpMode(), Material::kBumpGenerated);
    page->UpdateFromSelection(page->GetElements());
    EXPECT_TRUE(intensity->isVisible());
    EXPECT_TRUE(image->isVisible());
    material->SetBumpEffect(false);
    page->UpdateFromSelection(page->GetElements());
    EXPECT_FALSE(intensity->isVisible());
    EXPECT_FALSE(image->isVisible());
}

// Covers three rules of the texture transform: full turns count as no turn, a locked ratio carries
// the height along with the width, and a size of zero is refused.
TEST_F(FabricMaterialTabs, TheTransformRowsKeepTheirRules)
{
    Fabric* fabric = Make("Cotton");
    const QString red = Picture("red.png", Qt::red);
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    ChooseImage(On<Tandrel::TREditImage>(page->GetMaterialPage(Fabric::kFront), "Texture"), red);
    // The size is set before the lock, so the ratio to be kept is 100 to 50, or two to one.
    fabric->SetTextureSize(Fabric::kFront, Tandrel::vec2(100.0f, 50.0f));
    fabric->SetAspectRatioLocked(Fabric::kFront, true);
    page->UpdateFromSelection(page->GetElements());
    PageMaterial* front = page->GetMaterialPage(Fabric::kFront);
    auto* angle = On<Tandrel::TRDoubleSpinbox>(front, "Angle");
    auto* width = On<Tandrel::TRDoubleSpinbox>(front, "Width");
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(width, nullptr);
    ASSERT_TRUE(width->isVisible());
    EXPECT_TRUE(width->label->text().startsWith(QStringLiteral("Width (")));

    Tandrel::Test::TypeAndReturn(angle->doubleSpinBox, QStringLiteral("360"));
    // A full turn in either direction is stored as 0, not as 360 or -360.
    EXPECT_FLOAT_EQ(fabric->GetTextureAngle(Fabric::kFront), 0.0f);
    Tandrel::Test::TypeAndReturn(angle->doubleSpinBox, QStringLiteral("-360"));
    EXPECT_FLOAT_EQ(fabric->GetTextureAngle(Fabric::kFront), 0.0f);

    Library& library = Library::Instance();
    // The row shows and takes the display unit while the model holds millimetres, so the number to
    // type is converted first. This keeps the test valid in any unit.
    const float widthShown = library.ToDisplayUnit(200.0f);
    Tandrel::Test::TypeAndReturn(width->doubleSpinBox, QString::number(double(widthShown)));
    EXPECT_NEAR(fabric->GetTextureWidth(Fabric::kFront), 200.0f, 0.01f);
    // The width goes from 100 to 200, and at two to one the height follows from 50 to 100.
    EXPECT_NEAR(fabric->GetTextureHeight(Fabric::kFront), 100.0f, 0.01f) << "the locked ratio";
    fabric->SetAspectRatioLocked(Fabric::kFront, false);
    Tandrel::Test::TypeAndReturn(width->doubleSpinBox, QString::number(double(library.ToDisplayUnit(100.0f))));
    // With the lock off, the width halves to 100 and the height stays at 100. Had the lock still
    // held, it would have become 50.
    EXPECT_NEAR(fabric->GetTextureHeight(Fabric::kFront), 100.0f, 0.01f) << "the height stays";

    // Zero is refused with its reason and nothing recorded.
    RecordingMessageSink messages;
    const int records = Records();
    Tandrel::Test::TypeAndReturn(width->doubleSpinBox, QStringLiteral("0"));
    EXPECT_EQ(Records(), records);
    EXPECT_NEAR(fabric->GetTextureWidth(Fabric::kFront), 100.0f, 0.01f);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("'Zero' cannot be entered."));
}

// The bump rows need the shader renderer: a material page built while the
// graphic options turn it off has only "Desaturation" under "Texture", and
// still refreshes a textured fabric.
TEST_F(FabricMaterialTabs, TheBumpRowsFollowTheShaderOption)
{
    // The texture is chosen on the window's own page first, so that the pages built below have
    // something to show when they are refreshed.
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* shown = Show({fabric});
    ASSERT_NE(shown, nullptr);
    ChooseImage(On<Tandrel::TREditImage>(shown->GetMaterialPage(Fabric::kFront), "Texture"), Picture("red.png", Qt::red));
    ASSERT_NE(fabric->GetFaceTexture(Fabric::kFront), nullptr);

    // The third case leaves the setting out altogether and expects the same rows as "true", so the
    // bump rows are there by default.
    const struct {
        const char* useShader;  // null: not set
        bool bumpRows;
    } cases[] = {{"false", false}, {"true", true}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useShader != nullptr ? c.useShader : "not set");
        {
            // Kept in a block of its own: QSettings writes its changes out when it is destroyed,
            // which happens before the page below is built and reads the option.
            QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"));
            if (c.useShader != nullptr)
                settings.setValue(QStringLiteral("useShader"), QString::fromLatin1(c.useShader));
            else
                settings.remove(QStringLiteral("useShader"));
        }
        // The option counts when a page is built, so each case needs a new page. The holder owns
        // it and deletes it at the end of the round.
        QWidget holder;
        auto* page = new PageMaterial(&holder, true);
        holder.show();
        page->UpdateFromSelection({fabric});
        EXPECT_NE(On<QWidget>(page, "Desaturation"), nullptr);
        for (const char* name : {"Bump Effect", "Auto Generation", "Bump Intensity", "Bump Map", "Image"})
            EXPECT_EQ(On<QWidget>(page, name) != nullptr, c.bumpRows) << name;
        const auto* preview = On<Tandrel::TREditImage>(page, "Texture");
        ASSERT_NE(preview, nullptr);
        // Checked in all three cases, since a refresh has to cope with the bump rows not being
        // there and still reach the preview.
        EXPECT_FALSE(preview->lbModif->pixmap().isNull()) << "the refresh shows the texture";
    }
    // Removes the setting again so that pages built by later tests get the default rows.
    QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Graphic Option"))
        .remove(QStringLiteral("useShader"));
}

// The transform rows in the display unit: the suffix is the unit's text of
// when the rows were built, the values are converted at every refresh and
// typed values are stored in millimetres.
TEST_F(FabricMaterialTabs, TheTransformRowsShowAndTakeTheDisplayUnit)
{
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* shown = Show({fabric});
    ASSERT_NE(shown, nullptr);
    ChooseImage(On<Tandrel::TREditImage>(shown->GetMaterialPage(Fabric::kFront), "Texture"), Picture("red.png", Qt::red));
    Library& library = Library::Instance();
    // Puts the display unit back in its destructor, so it is restored even when a failed assertion
    // leaves the test early.
    struct UnitKept {
        int32_t unit = Library::Instance().GetDisplayUnit();
        ~UnitKept() { Library::Instance().SetDisplayUnit(unit); }
    } kept;

    // 25.4 mm shows as 2.54 cm, and a typed 5 is stored as 50 mm. 254 mm is 0.254 m, shown as 0.25
    // because the box has two decimals, and a typed 0.5 is stored as 500 mm. The metre's caption
    // has nothing between its brackets.
    const struct {
        int32_t unit;
        const char* caption;
        float storedMm;
        double shown;
        const char* typed;
        float typedMm;
    } cases[] = {
        {Tandrel::kUnitCentimetre, "Width (cm)", 25.4f, 2.54, "5", 50.0f},
        {Tandrel::kUnitMetre, "Width ()", 254.0f, 0.25, "0.5", 500.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Set before the page is built, because the caption takes its unit text at that moment and
        // would otherwise name the unit of the round before.
        library.SetDisplayUnit(c.unit);
        fabric->SetAspectRatioLocked(Fabric::kFront, false);
        // Width and height start equal and unlocked, so after the edit the height tells whether
        // the width alone was changed.
        fabric->SetTextureSize(Fabric::kFront, Tandrel::vec2(c.storedMm, c.storedMm));
        QWidget holder;
        holder.setLayout(new QVBoxLayout);
        auto* page = new PageTextureTransform(&holder, Fabric::kFront);
        holder.layout()->addWidget(page);
        holder.show();
        // The holder is a window of its own beside the main window and has to be the active one
        // before its spin box can take the typed keys.
        QApplication::setActiveWindow(&holder);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&holder));
        page->UpdateFromSelection({fabric});
        auto* width = page->findChild<Tandrel::TRDoubleSpinbox*>(QStringLiteral("Width"));
        ASSERT_NE(width, nullptr);
        EXPECT_EQ(width->label->text(), QString::fromLatin1(c.caption));
        // The tight tolerance checks the rounded number in the box: 0.254 would fail against 0.25.
        // The model still holds the full value, which the Undo below gives back.
        EXPECT_NEAR(width->doubleSpinBox->value(), c.shown, 1e-6);

        const int records = Records();
        Tandrel::Test::TypeAndReturn(width->doubleSpinBox, QString::fromLatin1(c.typed));
        EXPECT_NEAR(fabric->GetTextureWidth(Fabric::kFront), c.typedMm, 0.01f);
        EXPECT_NEAR(fabric->GetTextureHeight(Fabric::kFront), c.storedMm, 0.01f) << "the ratio is not locked";
        EXPECT_EQ(Records(), records + 1);
        Editor()->Undo();
        EXPECT_NEAR(fabric->GetTextureWidth(Fabric::kFront), c.storedMm, 0.01f);
    }
}

// Page 3 as it is drawn: the texture preview shows the picture and a mixed
// value's caption is drawn in the mixed colour.
TEST_F(FabricMaterialTabs, ThePageIsDrawnWithThePreviewAndTheMixedCaption)
{
    Fabric* first = Make("First");
    Fabric* second = Make("Second");
    first->SetStretchWeft(20000.0f);
    second->SetStretchWeft(30000.0f);
    FabricPropertyWidget* page = Show({first, second});
    ASSERT_NE(page, nullptr);
    QTabBar* tabs = page->GetTabWidget()->tabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    auto* texture = On<Tandrel::TREditImage>(page->GetMaterialPage(Fabric::kFront), "Texture");
    ChooseImage(texture, Picture("red.png", Qt::red));
    page->UpdateFromSelection(page->GetElements());
    TRDoubleSpinSlider* stretch = Slider(page, "Stretch-Weft");
    // Only what is scrolled into view is drawn in the frame's picture. The scrolling and its
    // repaint are let through before the picture is taken.
    page->GetScrollArea()->ensureWidgetVisible(texture);
    QCoreApplication::processEvents();

    const QImage shot = s_built->frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Turns a point in a widget into the frame's coordinates, the ones the picture uses.
    const auto at = [](const QWidget* widget, const QPoint& point) { return widget->mapTo(s_built->frame.get(), point); };
    const QColor centre = shot.pixelColor(at(texture->lbModif, texture->lbModif->rect().center()));
    // Limits instead of exact red, which leaves room for scaling and drawing while still ruling
    // out the page's grey and an empty preview.
    EXPECT_GT(centre.red(), 200) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 60) << centre.name().toStdString();

    // The texture and the stretch row may be too far apart to be seen together, so the page is
    // scrolled again and a second picture is taken.
    page->GetScrollArea()->ensureWidgetVisible(stretch);
    QCoreApplication::processEvents();
    const QImage lower = s_built->frame->grab().toImage();
    const QLabel* caption = stretch->lbPropertyName;
    const QRgb mixed = QColor(QStringLiteral("#E35B00")).rgb();
    bool drawn = false;
    // Only the part of the caption that is not clipped is searched; points outside it would read
    // pixels of other widgets.
    const QRect area = caption->rect().intersected(caption->visibleRegion().boundingRect());
    // Text edges are blended with the background, so most pixels of a letter may differ from the
    // pure colour. One pixel of exactly the mixed colour is enough, and the search stops there.
    for (int y = area.top(); y <= area.bottom() && !drawn; ++y) {
        for (int x = area.left(); x <= area.right() && !drawn; ++x)
            drawn = lower.pixel(caption->mapTo(s_built->frame.get(), QPoint(x, y))) == mixed;
    }
    EXPECT_TRUE(drawn);
}

// The back and side pages are built hidden behind the front one; chosen by
// their tab, each is drawn in the page's look: its rows on the page's
// background and the switch's caption drawn in light text over it.
TEST_F(FabricMaterialTabs, TheBackAndSidePagesAreDrawnInThePagesLookWhenTheirTabIsChosen)
{
    // No back or side material is given, so both pages show the switch in its checked state and
    // their other rows disabled. The look has to be right in that state as well.
    Fabric* fabric = Make("Cotton");
    FabricPropertyWidget* page = Show({fabric});
    ASSERT_NE(page, nullptr);
    QTabBar* tabs = page->GetTabWidget()->tabWidget->tabBar();
    const QColor background(QStringLiteral("#353537"));
    // Well above the page's background (lightness 53) and below the
    // caption's colours.
    constexpr int kLightCaption = 110;
    for (const uint32_t face : {Fabric::kBack, Fabric::kSide}) {
        SCOPED_TRACE(face);
        // The face's number is used as the tab's index, which the next line confirms for both
        // faces.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(static_cast<int>(face)).center());
        ASSERT_EQ(page->GetTabWidget()->tabWidget->currentIndex(), static_cast<int>(face));
        auto* same = On<Tandrel::TRCheckbox>(page->GetMaterialPage(face), "Use same material as front");
        ASSERT_NE(same, nullptr);
        page->GetScrollArea()->ensureWidgetVisible(same);
        QCoreApplication::processEvents();
        ASSERT_TRUE(same->isVisible());

        const QImage shot = s_built->frame->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        QWidget* row = RowOf(same);
        ASSERT_NE(row, nullptr);
        // Two pixels from the row's left edge at half its height, where no caption or control is
        // drawn, so the page's plain background must show.
        const QPoint beside = row->mapTo(s_built->frame.get(), QPoint(2, row->height() / 2));
        EXPECT_EQ(shot.pixelColor(beside), background);
        // The caption's light text over the dark page, not merely some pixel
        // of the switch: its indicator is drawn apart from the caption.
        const QLabel* caption = same->label;
        bool captionDrawn = false;
        // Limited to the visible part of the caption, as a hidden part would give pixels of
        // whatever is drawn over it.
        const QRect area = caption->rect().intersected(caption->visibleRegion().boundingRect());
        for (int y = area.top(); y <= area.bottom() && !captionDrawn; ++y) {
            for (int x = area.left(); x <= area.right() && !captionDrawn; ++x)
                captionDrawn = shot.pixelColor(caption->mapTo(s_built->frame.get(), QPoint(x, y))).lightness() >
                               kLightCaption;
        }
        EXPECT_TRUE(captionDrawn);
    }
    // The window is shared by the suite, so the page is left on the front tab for the tests that
    // follow.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
}

}  // namespace
