// The dialogs the window's file dispatcher shows: which controls each
// options mode offers, what the record reads back, and accept or cancel
// through the buttons.
#include "Dialog/DialogImportOBJ.h"
#include "Files/QtFileOptionDialogs.h"
#include "TRWidget/TitleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace FileOptionDialogsTests {

using Mode = ImportExportOptions;

using Tandrel::DialogImportOBJ;

// The dialog is never shown here. The test sets its widgets directly, calls OnSetValue by hand and
// lets ReadOptions carry the state into a plain record. The first pass touches no widget, so it
// pins the form's defaults; the second changes several and reads them into a fresh record, so
// nothing is left over from the first.
TEST(FileOptionDialogs, ExportChoicesReadBackAsTheRecord)
{
    DialogImportOBJ dialog(nullptr, Mode::kExportObj, nullptr);
    ImportExportOptions untouched;
    dialog.OnSetValue();
    QtFileOptionDialogs::ReadOptions(dialog, untouched);
    // The form's own starting choices: welded, thin, one object, whole file.
    EXPECT_EQ(untouched.weld, 2);
    EXPECT_EQ(untouched.thickness, 0);
    EXPECT_TRUE(untouched.singleObject);
    EXPECT_FALSE(untouched.zip);
    EXPECT_FLOAT_EQ(untouched.scalePercent, 100.0f);
    EXPECT_EQ(untouched.axisY, 1);

    dialog.scaleSpin->setValue(250.0);
    dialog.comboBoxFromXTo->setCurrentIndex(2);
    dialog.checkBoxInvertY->setChecked(true);
    dialog.radioButtonThick->setChecked(true);
    // Separate objects cannot be welded.
    dialog.radioButtonMultipleObjects->setChecked(true);
    dialog.compress_obj->setChecked(true);
    dialog.ui_MatchingUVLayOut->setChecked(true);
    dialog.OnSetValue();
    ImportExportOptions options;
    QtFileOptionDialogs::ReadOptions(dialog, options);
    EXPECT_FLOAT_EQ(options.scalePercent, 250.0f);
    // Scale() is the factor behind the percentage: 250 percent gives 2.5.
    EXPECT_FLOAT_EQ(options.Scale(), 2.5f);
    EXPECT_EQ(options.axisX, 2);
    // Only the X box was changed, yet Z reads back as 0: the two axes must not both hold index 2.
    EXPECT_EQ(options.axisZ, 0);
    EXPECT_TRUE(options.negateY);
    // Inverting Y must leave the flag of X alone.
    EXPECT_FALSE(options.negateX);
    EXPECT_EQ(options.thickness, 1);
    EXPECT_FALSE(options.singleObject);
    // No weld control was touched: the value falls from the starting 2 to 0 because multiple
    // objects were chosen.
    EXPECT_EQ(options.weld, 0);
    EXPECT_TRUE(options.zip);
    EXPECT_TRUE(options.matchingUvLayout);
    EXPECT_TRUE(options.shapes.empty());
}

TEST(FileOptionDialogs, ImportChoicesReadBackAsTheRecord)
{
    DialogImportOBJ dialog(nullptr, Mode::kLoadObj, nullptr);
    dialog.ui_Option2->setChecked(true);
    dialog.checkBoxAutoScale->setChecked(true);
    dialog.OnSetValue();
    ImportExportOptions options;
    QtFileOptionDialogs::ReadOptions(dialog, options);
    EXPECT_EQ(options.objectType, Mode::kSceneProp);
    EXPECT_TRUE(options.autoUnit);
    EXPECT_TRUE(options.entireRegion);

    // The record from the scene prop read is used again, so objectType has to be overwritten.
    // OnSetValue is not called for this dialog, so the frame count must reach the record without
    // it.
    DialogImportOBJ morph(nullptr, Mode::kLoadMorphTarget, nullptr);
    morph.ui_editFrameCount->setValue(12);
    QtFileOptionDialogs::ReadOptions(morph, options);
    EXPECT_EQ(options.objectType, Mode::kMorphTarget);
    EXPECT_EQ(options.frameCount, 12u);

    DialogImportOBJ collada(nullptr, Mode::kLoadColladaProps, nullptr);
    ImportExportOptions props;
    // A value other than the expected 0, so that the check below shows ReadOptions writing the
    // axis and not just leaving it alone.
    props.axisX = 2;
    QtFileOptionDialogs::ReadOptions(collada, props);
    EXPECT_EQ(props.objectType, Mode::kSceneProp);
    EXPECT_EQ(props.axisX, 0);
    EXPECT_EQ(props.targetShape, nullptr);
}

// Presses a button of the next modal dialog once it shows.
void PressInNextDialog(const char* buttonName, std::function<void(QWidget&)> before = {})
{
    // Call this before the call that runs the dialog, because that call blocks until the dialog
    // closes. The zero timer fires only when an event loop runs, which is then the dialog's own.
    // By that time this function has returned, so the lambda owns its copies of the name and the
    // callback.
    QTimer::singleShot(0, [name = QString::fromLatin1(buttonName), before = std::move(before)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (before)
            before(*modal);
        // The name must belong to a QPushButton inside the dialog, since its click is what ends
        // the modal loop and lets the test go on.
        auto* button = modal->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        button->click();
    });
}

TEST(FileOptionDialogs, ButtonsAcceptOrCancel)
{
    QWidget parent;
    QtFileOptionDialogs dialogs(&parent);

    ImportExportOptions options;
    // A marker value: the dialog's scale is set to 300 before Cancel, and the record must still
    // hold 42 afterwards.
    options.scalePercent = 42.0f;
    PressInNextDialog("cancelButton", [](QWidget& dialog) {
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("scaleSpin"))->setValue(300.0);
    });
    EXPECT_FALSE(dialogs.RunImportExportOptions(Mode::kLoadObjAvatar, nullptr, options));
    EXPECT_FLOAT_EQ(options.scalePercent, 42.0f);

    PressInNextDialog("okButton", [](QWidget& dialog) {
        EXPECT_EQ(dialog.findChild<Tandrel::TitleBar*>()->GetTitle(), QStringLiteral("Load OBJ Avatar"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("scaleSpin"))->setValue(300.0);
    });
    // The same edit ended with OK does reach the record, which goes from 42 to 300.
    EXPECT_TRUE(dialogs.RunImportExportOptions(Mode::kLoadObjAvatar, nullptr, options));
    EXPECT_FLOAT_EQ(options.scalePercent, 300.0f);

    // Starts as true so that choosing PlayRegion visibly turns it to false.
    bool entire = true;
    PressInNextDialog("okButton", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Animation Save"));
        // Frameless, at the form's size unless its title bar needs more.
        EXPECT_EQ(static_cast<int>(dialog.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint)), 0x803);
        // expandedTo takes the larger value for width and height separately: a minimum hint of 240
        // by 100 would give 240 by 155.
        EXPECT_EQ(dialog.size(), QSize(216, 155).expandedTo(dialog.minimumSizeHint()));
        dialog.findChild<QRadioButton*>(QStringLiteral("PlayRegion"))->setChecked(true);
    });
    EXPECT_TRUE(dialogs.RunAnimationSave(entire));
    EXPECT_FALSE(entire);
    PressInNextDialog("cancelButton");
    EXPECT_FALSE(dialogs.RunAnimationSave(entire));

    PressInNextDialog("okButton", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load Pose"));
    });
    // This dialog fills no record; the button pressed is told by the return value alone.
    EXPECT_TRUE(dialogs.AskLoadPose());
    PressInNextDialog("cancelButton");
    EXPECT_FALSE(dialogs.AskLoadPose());
}

}  // namespace FileOptionDialogsTests
