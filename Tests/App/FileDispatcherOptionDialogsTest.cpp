// The dialogs the window's file dispatcher shows: which controls each
// options mode offers, what the record reads back, and accept or cancel
// through the buttons.
#include "QtFileOptionDialogs.h"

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

template <typename Widget = QWidget>
Widget* Child(const QDialog& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

bool Offers(const QDialog& dialog, const char* name)
{
    return Child(dialog, name) != nullptr;
}

TEST(FileOptionDialogs, EachModeTitlesItselfAndOffersItsControls)
{
    struct Case {
        int mode;
        const char* title;
        bool axes;
        bool autoScale;
        bool objectType;
        bool exportControls;
        bool region;
        bool zip;
    };
    const Case cases[] = {
        {Mode::kLoadColladaAvatar, "Load COLLADA Avatar", false, false, false, false, false, false},
        {Mode::kLoadObjAvatar, "Load OBJ Avatar", true, true, false, false, false, false},
        {Mode::kLoadObjGarment, "Load OBJ Garment", true, true, false, false, false, false},
        {Mode::kLoadCollada, "Load COLLADA", false, false, true, false, false, false},
        {Mode::kLoadObj, "Load OBJ", true, true, true, false, false, false},
        {Mode::kLoadStl, "Load STL", true, false, true, false, false, false},
        {Mode::kImportPointCache, "Import Point Cache(.pc2)", true, false, false, false, false, false},
        {Mode::kExportObj, "Export OBJ", true, false, false, true, false, true},
        {Mode::kExportObjAnimation, "Export OBJ Animation", true, false, false, true, true, false},
        {Mode::kExportMddCache, "Export MDD Cache(.mdd)", true, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        const auto dialog = QtFileOptionDialogs::BuildOptionsDialog(nullptr, c.mode, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.title)) << c.mode;
        EXPECT_TRUE(Offers(*dialog, "scaleSpin")) << c.mode;
        EXPECT_EQ(Offers(*dialog, "comboBoxFromXTo"), c.axes) << c.mode;
        EXPECT_EQ(Offers(*dialog, "checkBoxAutoScale"), c.autoScale) << c.mode;
        EXPECT_EQ(Offers(*dialog, "ui_Option1"), c.objectType) << c.mode;
        EXPECT_EQ(Offers(*dialog, "radioButtonWeld"), c.exportControls) << c.mode;
        EXPECT_EQ(Offers(*dialog, "EntireRegion"), c.region) << c.mode;
        EXPECT_EQ(Offers(*dialog, "compress_obj"), c.zip) << c.mode;
        // The thickness choice belongs to the single OBJ export.
        EXPECT_EQ(Offers(*dialog, "radioButtonThick"), c.mode == Mode::kExportObj) << c.mode;
        EXPECT_EQ(Offers(*dialog, "DirectInputBox"), c.mode == Mode::kImportPointCache) << c.mode;
    }
}

TEST(FileOptionDialogs, ExportChoicesReadBackAsTheRecord)
{
    const auto dialog = QtFileOptionDialogs::BuildOptionsDialog(nullptr, Mode::kExportObj, nullptr);
    ImportExportOptions untouched;
    QtFileOptionDialogs::ReadOptions(*dialog, Mode::kExportObj, untouched);
    // The form's own starting choices: welded, thin, one object, whole file.
    EXPECT_EQ(untouched.weld, 2);
    EXPECT_EQ(untouched.thickness, 0);
    EXPECT_TRUE(untouched.singleObject);
    EXPECT_FALSE(untouched.zip);
    EXPECT_FLOAT_EQ(untouched.scalePercent, 100.0f);
    EXPECT_EQ(untouched.axisY, 1);

    Child<QDoubleSpinBox>(*dialog, "scaleSpin")->setValue(250.0);
    Child<QComboBox>(*dialog, "comboBoxFromXTo")->setCurrentIndex(2);
    Child<QCheckBox>(*dialog, "checkBoxInvertY")->setChecked(true);
    Child<QRadioButton>(*dialog, "radioButtonThick")->setChecked(true);
    // Separate objects cannot be welded.
    Child<QRadioButton>(*dialog, "radioButtonMultipleObjects")->setChecked(true);
    Child<QCheckBox>(*dialog, "compress_obj")->setChecked(true);
    Child<QCheckBox>(*dialog, "ui_MatchingUVLayOut")->setChecked(true);
    ImportExportOptions options;
    QtFileOptionDialogs::ReadOptions(*dialog, Mode::kExportObj, options);
    EXPECT_FLOAT_EQ(options.scalePercent, 250.0f);
    EXPECT_FLOAT_EQ(options.Scale(), 2.5f);
    EXPECT_EQ(options.axisX, 2);
    EXPECT_TRUE(options.negateY);
    EXPECT_FALSE(options.negateX);
    EXPECT_EQ(options.thickness, 1);
    EXPECT_FALSE(options.singleObject);
    EXPECT_EQ(options.weld, 0);
    EXPECT_TRUE(options.zip);
    EXPECT_TRUE(options.matchingUvLayout);
    EXPECT_TRUE(options.shapes.empty());
}

TEST(FileOptionDialogs, ImportChoicesReadBackAsTheRecord)
{
    // Without an avatar there is nothing to morph.
    const auto dialog = QtFileOptionDialogs::BuildOptionsDialog(nullptr, Mode::kLoadObj, nullptr);
    EXPECT_FALSE(Child(*dialog, "ui_Option3")->isEnabled());
    Child<QRadioButton>(*dialog, "ui_Option2")->setChecked(true);
    Child<QCheckBox>(*dialog, "checkBoxAutoScale")->setChecked(true);
    ImportExportOptions options;
    QtFileOptionDialogs::ReadOptions(*dialog, Mode::kLoadObj, options);
    EXPECT_EQ(options.objectType, Mode::kSceneProp);
    EXPECT_TRUE(options.autoUnit);
    EXPECT_TRUE(options.entireRegion);

    // The morph target mode counts its frames; COLLADA has no axes to read.
    const auto morph = QtFileOptionDialogs::BuildOptionsDialog(nullptr, Mode::kLoadMorphTarget, nullptr);
    EXPECT_TRUE(Child(*morph, "ui_editFrameCount")->isEnabled());
    Child<QSpinBox>(*morph, "ui_editFrameCount")->setValue(12);
    QtFileOptionDialogs::ReadOptions(*morph, Mode::kLoadMorphTarget, options);
    EXPECT_EQ(options.objectType, Mode::kMorphTarget);
    EXPECT_EQ(options.frameCount, 12u);

    const auto collada = QtFileOptionDialogs::BuildOptionsDialog(nullptr, Mode::kLoadColladaProps, nullptr);
    ImportExportOptions props;
    props.axisX = 2;
    QtFileOptionDialogs::ReadOptions(*collada, Mode::kLoadColladaProps, props);
    EXPECT_EQ(props.objectType, Mode::kSceneProp);
    EXPECT_EQ(props.axisX, 0);
    EXPECT_EQ(props.targetShape, nullptr);
}

// Presses a button of the next modal dialog once it shows.
void PressInNextDialog(const char* buttonName, std::function<void(QWidget&)> before = {})
{
    QTimer::singleShot(0, [name = QString::fromLatin1(buttonName), before = std::move(before)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (before)
            before(*modal);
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
    options.scalePercent = 42.0f;
    PressInNextDialog("cancelButton", [](QWidget& dialog) {
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("scaleSpin"))->setValue(300.0);
    });
    EXPECT_FALSE(dialogs.RunImportExportOptions(Mode::kLoadObjAvatar, nullptr, options));
    EXPECT_FLOAT_EQ(options.scalePercent, 42.0f);

    PressInNextDialog("okButton", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load OBJ Avatar"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("scaleSpin"))->setValue(300.0);
    });
    EXPECT_TRUE(dialogs.RunImportExportOptions(Mode::kLoadObjAvatar, nullptr, options));
    EXPECT_FLOAT_EQ(options.scalePercent, 300.0f);

    bool entire = true;
    PressInNextDialog("okButton", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Animation Save"));
        // Frameless, at the form's size unless its title bar needs more.
        EXPECT_EQ(static_cast<int>(dialog.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint)), 0x803);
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
    EXPECT_TRUE(dialogs.AskLoadPose());
    PressInNextDialog("cancelButton");
    EXPECT_FALSE(dialogs.AskLoadPose());
}

}  // namespace FileOptionDialogsTests
