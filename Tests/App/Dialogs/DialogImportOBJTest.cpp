// The import and export options dialog as a user meets it: what each mode
// shows, what the unit buttons, "Auto Scale", the axis boxes, the weld
// choice and the frame rate do, and what OK hands back.
#include "Dialog/DialogImportOBJ.h"
#include "Files/ImportExportOptions.h"
#include "TRWidget/TitleBar.h"

#include "Ingredient/MatShape.h"
#include "Ingredient/Transformer3D.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace DialogImportOBJTests {

using Mode = ImportExportOptions;
using Tandrel::DialogImportOBJ;

// Clicks six pixels in from the left edge, halfway down, to land on the indicator. Qt's radio
// buttons and check boxes react on their indicator and label, so the centre of a wide one can
// miss.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Shown the way the dispatchers show it, without running it modally.
class ShownDialog {
public:
    // The third argument is the scene root, null here, so these dialogs have no objects to list.
    // The wait uses EXPECT because a fatal gtest assertion returns from its function and cannot
    // stand in a constructor.
    explicit ShownDialog(int mode) : dialog(nullptr, mode, nullptr)
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    DialogImportOBJ dialog;
};

// Reads the widget's own hidden flag. isVisible would also need every ancestor on screen, and the
// mode test below never shows its dialogs. A widget inside a hidden frame can therefore still
// count as shown.
bool Shown(const QWidget* widget)
{
    return !widget->isHidden();
}

TEST(DialogImportOBJ, UnitButtonsGiveTheTablesPercentages)
{
    struct Case {
        int unit;
        double importPercent;
        double exportPercent;
        int exportDecimals;
    };
    // Import percentages turn the file's unit into millimetres, and export ones are the inverse,
    // 10000 divided by the import value. An inch is 25.4 mm, so it imports at 2540% and exports at
    // 10000 / 2540 = 3.937008%.
    const Case cases[] = {
        {0, 100.0, 100.0, 1},         {1, 1000.0, 10.0, 3},         {2, 2540.0, 3.937008, 3},
        {3, 30480.0, 0.328084, 6},    {4, 100000.0, 0.1, 6},        {5, 243840.0, 0.041010, 6},
        {6, 262128.0, 0.038149, 6},
    };
    for (const Case& c : cases) {
        const auto imported = DialogImportOBJ::ScaleForUnit(c.unit, true);
        // The tolerance grows with the value, since import percentages run from 100 to 262128: for
        // 2540 it is 0.00254.
        EXPECT_NEAR(imported.percent, c.importPercent, c.importPercent * 1e-6) << c.unit;
        EXPECT_EQ(imported.decimals, 2) << c.unit;
        const auto exported = DialogImportOBJ::ScaleForUnit(c.unit, false);
        // Half a unit of the sixth decimal, so the table may hold rounded values: 10000 / 243840
        // is 0.0410105 and passes as 0.041010.
        EXPECT_NEAR(exported.percent, c.exportPercent, 5e-7) << c.unit;
        EXPECT_EQ(exported.decimals, c.exportDecimals) << c.unit;
    }
}

TEST(DialogImportOBJ, ClickingAUnitShowsItsPercentageInTheModesOwnDirection)
{
    ShownDialog importing(Mode::kLoadObjAvatar);
    Click(importing.dialog.rb_feet);
    // Comparing the text rather than the value also checks the number of decimals, which is 2 for
    // every import unit.
    EXPECT_EQ(importing.dialog.scaleSpin->text(), QStringLiteral("30480.00%"));
    ShownDialog exporting(Mode::kExportObj);
    Click(exporting.dialog.rb_feet);
    EXPECT_EQ(exporting.dialog.scaleSpin->text(), QStringLiteral("0.328084%"));
    Click(exporting.dialog.rb_mm);
    // Going back from feet must lower the decimals from 6 to 1 as well as reset the value, or this
    // would read 100.000000%.
    EXPECT_EQ(exporting.dialog.scaleSpin->text(), QStringLiteral("100.0%"));
}

TEST(DialogImportOBJ, EachModeTitlesItselfAndShowsItsGroups)
{
    // One bit per group of widgets, so a table row can join them with | and a 0 means that none of
    // them shows.
    enum Groups : unsigned {
        kObject = 1, kList = 2, kTypes = 4, kFps = 8, kUnits = 16, kAutoScale = 32, kAxes = 64,
        kAnimation = 128, kFile = 256, kThickness = 512,
    };
    struct Case {
        int mode;
        const char* title;
        unsigned groups;
        bool import;
        int objectType;
    };
    // The modes are written as numbers so that the table can also hold 4 and 42, which fall
    // through to the form's own title and groups. Those two report that they are not an import,
    // though their unit label still says import.
    const Case cases[] = {
        {0, "Load COLLADA Avatar", 0, true, 0},
        {1, "Load OBJ Avatar", kUnits | kAutoScale | kAxes, true, 0},
        {2, "Load COLLADA Scenes/Props", 0, true, 1},
        {3, "Load OBJ Scenes/Props", kUnits | kAutoScale | kAxes, true, 1},
        {5, "Load Morph Target", kTypes | kUnits | kAutoScale | kAxes, true, 2},
        {6, "Load OBJ Garment", kUnits | kAutoScale | kAxes, true, 3},
        {7, "Load COLLADA", kTypes, true, 0},
        {8, "Load OBJ", kTypes | kUnits | kAutoScale | kAxes, true, 0},
        {10, "Import Maya Cache(.mc)", kObject | kList | kUnits | kAxes, true, 0},
        {11, "Import Point Cache(.pc2)", kObject | kList | kFps | kUnits | kAxes, true, 0},
        {12, "Import MDD Cache(.mdd)", kObject | kList | kUnits | kAxes, true, 0},
        {13, "Load STL", kTypes | kUnits | kAxes, true, 0},
        {14, "Load STL Avatar", kUnits | kAutoScale | kAxes, true, 0},
        {15, "Export OBJ", kObject | kList | kUnits | kAxes | kFile | kThickness, false, 0},
        {16, "Export OBJ Animation", kObject | kUnits | kAxes | kAnimation, false, 0},
        {17, "Export Maya Cache(.mc)", kObject | kUnits | kAxes | kAnimation | kFile, false, 0},
        {19, "Export MDD Cache(.mdd)", kObject | kUnits | kAxes | kAnimation | kFile, false, 0},
        // Unknown: the form as it stands, but neither frame rate nor thickness.
        {4, "OBJ Import", kObject | kList | kTypes | kUnits | kAutoScale | kAxes | kAnimation | kFile, false, 0},
        {42, "OBJ Import", kObject | kList | kTypes | kUnits | kAutoScale | kAxes | kAnimation | kFile, false, 0},
    };
    for (const Case& c : cases) {
        // The dialog is built but not shown, so its constructor alone has to settle the title, the
        // groups and the object type.
        DialogImportOBJ dialog(nullptr, c.mode, nullptr);
        const auto has = [&c](unsigned group) { return (c.groups & group) != 0; };
        EXPECT_EQ(dialog.findChild<Tandrel::TitleBar*>()->GetTitle(), QLatin1String(c.title)) << c.mode;
        EXPECT_EQ(dialog.IsImport(), c.import) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_Object), has(kObject)) << c.mode;
        EXPECT_EQ(Shown(dialog.ui_listWidget), has(kList)) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_ObjectType), has(kTypes)) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_FPS), has(kFps)) << c.mode;
        // The scale box has no bit in Groups because it shows in every mode, even the COLLADA ones
        // whose unit buttons are hidden.
        EXPECT_TRUE(Shown(dialog.scaleSpin)) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_Unit_Inner), has(kUnits)) << c.mode;
        EXPECT_EQ(Shown(dialog.checkBoxAutoScale), has(kAutoScale)) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_AxisConversion), has(kAxes)) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_Animation), has(kAnimation)) << c.mode;
        EXPECT_EQ(Shown(dialog.frame_File), has(kFile)) << c.mode;
        EXPECT_EQ(Shown(dialog.frameThickType), has(kThickness)) << c.mode;
        EXPECT_EQ(dialog.GetObjectType(), c.objectType) << c.mode;
        // Modes 15 to 19 get the export wording. The test goes by number and not by IsImport,
        // which is false for 4 and 42 as well.
        EXPECT_EQ(dialog.label_Unit->text(), c.mode >= 15 && c.mode <= 19 ? QStringLiteral("Unit in file to export")
                                                                           : QStringLiteral("Unit in file to import"))
            << c.mode;
        // The callers of the modes with a choice make a morph target or a
        // prop of anything but an avatar: a garment is never offered there.
        if (c.mode == 5 || c.mode == 7 || c.mode == 8 || c.mode == 13) {
            EXPECT_FALSE(Shown(dialog.radioButtonAddAsGarment)) << c.mode;
            EXPECT_FALSE(dialog.radioButtonAddAsGarment->isEnabled()) << c.mode;
        }
    }
}

TEST(DialogImportOBJ, AutoScaleLocksMillimetresAndUncheckingKeepsThem)
{
    ShownDialog shown(Mode::kLoadObj);
    DialogImportOBJ& dialog = shown.dialog;
    // Starting from inches gives "Auto Scale" something to change: the scale has to fall from 2540
    // to 100.
    Click(dialog.rb_inch);
    EXPECT_DOUBLE_EQ(dialog.scaleSpin->value(), 2540.0);
    Click(dialog.checkBoxAutoScale);
    EXPECT_TRUE(dialog.rb_mm->isChecked());
    EXPECT_DOUBLE_EQ(dialog.scaleSpin->value(), 100.0);
    EXPECT_FALSE(dialog.scaleSpin->isEnabled());
    EXPECT_FALSE(dialog.rb_feet->isEnabled());
    // Unchecking unlocks the controls but does not bring the inch choice back; millimetres and
    // 100% stay until the user picks another unit.
    Click(dialog.checkBoxAutoScale);
    EXPECT_TRUE(dialog.rb_mm->isChecked());
    EXPECT_DOUBLE_EQ(dialog.scaleSpin->value(), 100.0);
    EXPECT_TRUE(dialog.scaleSpin->isEnabled());
    EXPECT_TRUE(dialog.rb_feet->isEnabled());
}

// A box that takes a letter already in use hands its old letter to the box that had it. The three
// boxes thus stay a permutation, and no axis of the file is used twice or lost.
TEST(DialogImportOBJ, TheAxisBoxesAlwaysShowEachAxisOnce)
{
    ShownDialog shown(Mode::kLoadObjAvatar);
    DialogImportOBJ& dialog = shown.dialog;
    // X to "Y" while Y shows "Y": Y takes the "X" that X gave up.
    dialog.comboBoxFromXTo->setFocus();
    QTest::keyClick(dialog.comboBoxFromXTo, Qt::Key_Down);
    EXPECT_EQ(dialog.comboBoxFromXTo->currentText(), QStringLiteral("Y"));
    EXPECT_EQ(dialog.comboBoxFromYTo->currentText(), QStringLiteral("X"));
    EXPECT_EQ(dialog.comboBoxFromZTo->currentText(), QStringLiteral("Z"));
    // Z to "Y" while X shows "Y": X takes "Z".
    dialog.comboBoxFromZTo->setFocus();
    QTest::keyClick(dialog.comboBoxFromZTo, Qt::Key_Up);
    EXPECT_EQ(dialog.comboBoxFromXTo->currentText(), QStringLiteral("Z"));
    EXPECT_EQ(dialog.comboBoxFromYTo->currentText(), QStringLiteral("X"));
    EXPECT_EQ(dialog.comboBoxFromZTo->currentText(), QStringLiteral("Y"));
    // The getters give the index of the letter shown, with X as 0, Y as 1 and Z as 2, so the
    // boxes' Z, X, Y reads as 2, 0, 1.
    EXPECT_EQ(dialog.GetAxisX(), 2);
    EXPECT_EQ(dialog.GetAxisY(), 0);
    EXPECT_EQ(dialog.GetAxisZ(), 1);
}

TEST(DialogImportOBJ, SeveralObjectsOrThickClothCannotBeWelded)
{
    ShownDialog shown(Mode::kExportObj);
    DialogImportOBJ& dialog = shown.dialog;
    // A fresh OBJ export starts on weld choice 2; 0 is the value that stands for no welding.
    EXPECT_EQ(dialog.GetWeld(), 2);
    Click(dialog.radioButtonMultipleObjects);
    EXPECT_EQ(dialog.GetWeld(), 0);
    EXPECT_FALSE(dialog.frameWeldingType->isEnabled());
    Click(dialog.radioButtonSingleObject);
    EXPECT_TRUE(dialog.frameWeldingType->isEnabled());
    // Returning to a single object enables the weld choice again but does not restore the 2 that
    // was lost.
    EXPECT_EQ(dialog.GetWeld(), 0);
    // Welding is chosen again first, so that the 0 below comes from the thick option and is not
    // left over from the earlier step.
    Click(dialog.radioButtonWeld);
    Click(dialog.radioButtonThick);
    EXPECT_EQ(dialog.GetWeld(), 0);
    EXPECT_EQ(dialog.GetThickness(), 1);
    EXPECT_FALSE(dialog.frameWeldingType->isEnabled());
    Click(dialog.radioButtonThin);
    EXPECT_TRUE(dialog.frameWeldingType->isEnabled());
}

TEST(DialogImportOBJ, APointCacheTakesTheClickedFrameRateAndOtherModesHideIt)
{
    // The frame rate group shows in point cache mode; the mode table above checks that it is
    // hidden elsewhere.
    ShownDialog shown(Mode::kImportPointCache);
    EXPECT_EQ(shown.dialog.DirectInputBox->text(), QStringLiteral("30.00 FPS"));
    Click(shown.dialog.radioButton60);
    EXPECT_EQ(shown.dialog.DirectInputBox->text(), QStringLiteral("60.00 FPS"));
    Click(shown.dialog.radioButton24);
    // Comparing the value here shows that the button changes the number itself and not just the
    // text.
    EXPECT_DOUBLE_EQ(shown.dialog.DirectInputBox->value(), 24.0);
}

TEST(DialogImportOBJ, WithoutAnAvatarNothingIsMorphedAndNoCacheTargetIsChosen)
{
    ShownDialog obj(Mode::kLoadObj);
    // With no scene root there is no avatar to morph, so the morph option and its frame count stay
    // hidden in a mode that does offer object types.
    EXPECT_FALSE(Shown(obj.dialog.ui_Option3));
    EXPECT_FALSE(Shown(obj.dialog.ui_editFrameCount));
    EXPECT_FALSE(obj.dialog.ui_editFrameCount->isEnabled());
    Click(obj.dialog.ui_Option2);
    EXPECT_EQ(obj.dialog.GetObjectType(), Mode::kSceneProp);

    // The morph target mode counts frames from the start: 30, 0 to 999.
    ShownDialog morph(Mode::kLoadMorphTarget);
    EXPECT_TRUE(morph.dialog.ui_editFrameCount->isEnabled());
    EXPECT_EQ(morph.dialog.ui_editFrameCount->value(), 30);
    EXPECT_EQ(morph.dialog.ui_editFrameCount->maximum(), 999);

    ShownDialog cache(Mode::kImportMddCache);
    EXPECT_EQ(cache.dialog.ui_listWidget->count(), 0);
    // OK still accepts with an empty list, so a caller must check the target for null even after
    // an accepted result.
    Click(cache.dialog.okButton);
    EXPECT_EQ(cache.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(cache.dialog.GetSelectedTarget(), nullptr);
}

}  // namespace DialogImportOBJTests

namespace DialogImportOBJTests {

TEST(DialogImportOBJ, TenThousandSceneShapesAreListedCheckedAndHandedBackInOrder)
{
    constexpr int kShapes = 10000;
    // This vector owns the shapes, while the root and the dialog's results refer to them by raw
    // pointer. It is declared outside the inner block so that the dialog and then the root are
    // gone before the shapes are freed.
    std::vector<std::unique_ptr<Tandrel::MatShape>> shapes;
    for (int index = 0; index < kShapes; ++index)
        shapes.push_back(std::make_unique<Tandrel::MatShape>());
    {
        Tandrel::Transformer3D root{QStringLiteral("3D Simulation")};
        for (const auto& shape : shapes)
            root.AttachObject(shape.get());
        // The shapes must be attached before this line, because the constructor fills the list
        // from the root.
        DialogImportOBJ dialog(nullptr, ImportExportOptions::kExportObj, &root);
        // Fatal, because item(1) on a shorter list would return null and the next line would use
        // it.
        ASSERT_EQ(dialog.ui_listWidget->count(), kShapes);
        dialog.ui_listWidget->item(1)->setCheckState(Qt::Unchecked);
        // Collects the checked rows without a click on OK; the selection is read after this call.
        dialog.OnSetValue();
        ASSERT_EQ(dialog.GetSelectedShapes().size(), static_cast<size_t>(kShapes - 1));
        EXPECT_EQ(dialog.GetSelectedShapes()[0], shapes[0].get());
        // Row 1 was unchecked, so the third shape moves up to position 1 and the last one lands at
        // 9998. Comparing pointers shows that the order is kept and that the shapes themselves
        // come back.
        EXPECT_EQ(dialog.GetSelectedShapes()[1], shapes[2].get());
        EXPECT_EQ(dialog.GetSelectedShapes().back(), shapes.back().get());
    }
}

}  // namespace DialogImportOBJTests
