// The editor rows on a shown page: the name field's editing, the texture
// row's file choice and the colour row's swatch, spectrum and dialog.
#include "KitPage.h"
#include "KitTestSupport.h"

#include "Files/FileDialogs.h"
#include "Common/PathUtility.h"
#include "TRWidget/Color/TRColorPalette.h"
#include "TRWidget/Color/TRColorPaletteColorView.h"
#include "TRWidget/Color/TRColorSpectrum.h"
#include "TRWidget/Color/TRColorSpectrumContainer.h"
#include "TRWidget/Color/TRRGBColorSlider.h"
#include "TRWidget/Color/TREditColor.h"
#include "TRWidget/TREditImage.h"
#include "TRWidget/TREditor.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <array>
#include <string>
#include <vector>

namespace Tandrel {
namespace {

using KitTest::KitPage;
using KitTest::ModalAnswer;
using KitTest::SettingsScope;

// ---- Name field --------------------------------------------------------

class NameRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        row = page.Add(new TREditor(QStringLiteral("Name")));
        row->SetText(QStringLiteral("Sleeve"));
        ASSERT_TRUE(page.Show());
    }

    KitPage page;
    TREditor* row = nullptr;
};

// QLineEdit leaves the cursor at the end after setText, so position 0 means the row moves it back,
// which keeps the start of a long name in view. Text set by code is no commit: editingFinished
// stays silent.
TEST_F(NameRow, SetTextCommitsNothing)
{
    QSignalSpy commits(row, &TREditor::editingFinished);
    row->SetText(QStringLiteral("Collar"));
    EXPECT_EQ(row->lineEdit->text(), QStringLiteral("Collar"));
    EXPECT_EQ(row->lineEdit->cursorPosition(), 0);
    EXPECT_EQ(commits.count(), 0);
}

TEST_F(NameRow, EscapeBringsBackTheFocusInTextAndKeepsTheFocus)
{
    QTest::mouseClick(row->lineEdit, Qt::LeftButton);
    ASSERT_TRUE(row->lineEdit->hasFocus());
    EXPECT_TRUE(row->labelEdit->isVisible());
    EXPECT_EQ(row->lineEdit->selectedText(), QStringLiteral("Sleeve"));
    QTest::keyClicks(row->lineEdit, QStringLiteral("Cuff"));
    QTest::keyClick(row->lineEdit, Qt::Key_Escape);
    // One Escape takes back all four typed letters at once, and the field stays in editing.
    EXPECT_EQ(row->lineEdit->text(), QStringLiteral("Sleeve"));
    EXPECT_TRUE(row->lineEdit->hasFocus());
}

TEST_F(NameRow, ReturnMovesOnAndCommitsOnce)
{
    QSignalSpy commits(row, &TREditor::editingFinished);
    QTest::mouseClick(row->lineEdit, Qt::LeftButton);
    QTest::keyClicks(row->lineEdit, QStringLiteral("Cuff"));
    QTest::keyClick(row->lineEdit, Qt::Key_Return);
    EXPECT_FALSE(row->lineEdit->hasFocus());
    EXPECT_TRUE(page.next->hasFocus());
    EXPECT_EQ(row->lineEdit->text(), QStringLiteral("Cuff"));
    // QLineEdit can report editingFinished for Return and again for the loss of focus that follows
    // here; the row has to pass on one commit for the two.
    EXPECT_EQ(commits.count(), 1);
    EXPECT_TRUE(row->labelNone->isVisible());
    EXPECT_FALSE(row->labelEdit->isVisible());
}

TEST_F(NameRow, TheFirstClickSelectsAllAndTheSecondPlacesTheCaret)
{
    QTest::mouseClick(row->lineEdit, Qt::LeftButton);
    EXPECT_EQ(row->lineEdit->selectedText(), QStringLiteral("Sleeve"));
    // The field has the focus by now. Selecting all belongs to gaining the focus and must not
    // happen on every click, or the caret could never be placed with the mouse.
    QTest::mouseClick(row->lineEdit, Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_FALSE(row->lineEdit->hasSelectedText());
}

TEST_F(NameRow, AReadOnlyFieldIsDimmedAndKeepsItsLookOnAClick)
{
    row->SetReadOnly(true);
    // Taken after SetReadOnly, so the later comparison covers the click alone and not the change
    // to the dimmed look.
    const QString sheet = row->lineEdit->styleSheet();
    QTest::mouseClick(row->lineEdit, Qt::LeftButton);
    EXPECT_FALSE(row->lineEdit->hasSelectedText());
    EXPECT_EQ(row->lineEdit->styleSheet(), sheet);
    EXPECT_FALSE(row->labelEdit->isVisible());
    // The dimmed text, as drawn.
    row->lineEdit->ensurePolished();
    EXPECT_EQ(row->lineEdit->palette().color(QPalette::Text), QColor(QStringLiteral("#5C5C5F")));
}

// ---- Texture row -------------------------------------------------------

// Records what the dialog was asked and answers with a fixed path.
class ScriptedFileDialogs : public FileDialogs {
public:
    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter,
                            QString&) override
    {
        ++asked;
        askedCaption = caption;
        askedFolder = folder;
        askedFilter = filter;
        return answer;
    }
    QString GetSaveFileName(const QString&, const QString&, const QString&, QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }

    // The path every open request returns. Left empty it stands for a cancelled dialog.
    QString answer;
    int asked = 0;
    QString askedCaption;
    QString askedFolder;
    QString askedFilter;
};

class TextureRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        row = page.Add(new TREditImage(QStringLiteral("Texture"), nullptr));
        // Puts the scripted dialogs in place before any click; a click then returns at once with
        // the answer instead of waiting for a user. The row is given the address of a fixture
        // member.
        row->SetFileDialogs(&dialogs);
        ASSERT_TRUE(page.Show());
    }

    // The organisation, application and key names have to match those the row reads, or the
    // stored-folder cases would fall through to the program's folder.
    static void StoreTextureFolder(const QString& folder)
    {
        QSettings(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Path"))
            .setValue(QStringLiteral("LastLoadedTextureImageFilePath"), folder);
    }

    SettingsScope scope;
    QTemporaryDir files;
    KitPage page;
    ScriptedFileDialogs dialogs;
    TREditImage* row = nullptr;
};

TEST_F(TextureRow, TheDialogStartsInTheImagesFolderElseTheStoredOneElseTheProgramsFolder)
{
    const QString imageFolder = files.filePath(QStringLiteral("images"));
    // This folder is never created on disk, yet it is expected back, so the row uses the stored
    // value without checking that it exists. The image's folder has to exist for the file below.
    const QString storedFolder = files.filePath(QStringLiteral("stored"));
    ASSERT_TRUE(QDir().mkpath(imageFolder));
    const QString image = imageFolder + QStringLiteral("/cotton.png");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* name;
        QString currentPath;
        QString stored;
        QString expected;
    };
    // The order of preference, case by case: an image that exists on disk gives its own folder. A
    // missing file falls back to the stored folder even though its parent directory exists, and so
    // does a path that names a directory, because only a file counts as an image. With no stored
    // folder the program's folder is left.
    const Case cases[] = {
        {"nothing known", QString(), QString(), GetApplicationDirPath()},
        {"a stored folder", QString(), storedFolder, storedFolder},
        {"an existing image", image, storedFolder, imageFolder},
        {"a deleted image", imageFolder + QStringLiteral("/gone.png"), storedFolder, storedFolder},
        {"a folder", imageFolder, storedFolder, storedFolder},
    };
    for (const Case& c : cases) {
        StoreTextureFolder(c.stored);
        row->SetCurrentImagePath(c.currentPath);
        // The answer is empty, so each click is a cancel and the path set for the case stays as it
        // was.
        QTest::mouseClick(row->btModif, Qt::LeftButton);
        EXPECT_EQ(dialogs.askedFolder, c.expected) << c.name;
    }
    EXPECT_EQ(dialogs.askedCaption, QStringLiteral("Open file"));
    EXPECT_EQ(dialogs.askedFilter,
              QStringLiteral("Image File (*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng "
                             "*.jng *.dds *.hdr *.koa *.lbm *.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm "
                             "*.sgi *.g3 *.exr *j2k *.jp2 *.pfm *.pict *.pct)"));
    // Only read: the row never writes the key.
    EXPECT_EQ(QSettings(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Path"))
                  .value(QStringLiteral("LastLoadedTextureImageFilePath"))
                  .toString(),
              storedFolder);
}

TEST_F(TextureRow, AChosenFileIsReportedAndACancelLeavesEverything)
{
    QSignalSpy chosen(row, &TREditImage::ImageChanged);
    dialogs.answer = QStringLiteral("/textures/denim.jpg");
    QTest::mouseClick(row->lbModif, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toString(), QStringLiteral("/textures/denim.jpg"));

    dialogs.answer.clear();
    row->SetCurrentImagePath(QStringLiteral("/textures/denim.jpg"));
    QTest::mouseClick(row->btModif, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(row->btModif->isChecked());
    EXPECT_EQ(row->GetCurrentImagePath(), QStringLiteral("/textures/denim.jpg"));
}

TEST_F(TextureRow, ARowNotInUseTakesNoClicks)
{
    row->SetImageEnabled(false);
    QTest::mouseClick(row->lbModif, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_FALSE(row->btModif->isEnabled());
    EXPECT_FALSE(row->btDelete->isEnabled());
    // The same click on the same label now gets through, which shows that the zero above came from
    // the disabled state and not from a click that missed.
    row->SetImageEnabled(true);
    QTest::mouseClick(row->lbModif, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, 1);
}

// ---- Colour row --------------------------------------------------------

class ColourRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        row = page.Add(new TREditColor(QStringLiteral("Color"), 4));
        QObject::connect(row, &TREditColor::colorChanged, [this](const QColor& colour) {
            events.push_back("colour " + colour.name(QColor::HexArgb).toStdString());
        });
        QObject::connect(row, &TREditColor::ColorSubItemShow,
                         [this](bool show) { events.push_back(show ? "sub-items shown" : "sub-items hidden"); });
        QObject::connect(row, &TREditColor::ShowPalette,
                         [this](ColorType type) { events.push_back("palette " + std::to_string(type)); });
        ASSERT_TRUE(page.Show());
    }

    SettingsScope scope;
    KitPage page;
    TREditColor* row = nullptr;
    // One list for all three signals, so a test checks the order between them as well as the
    // values.
    std::vector<std::string> events;
};

TEST_F(ColourRow, AHalfTransparentColourIsShownAndKeptOpaqueAndAnInvalidOneIgnored)
{
    row->SetColor(QColor(200, 40, 10, 128));
    EXPECT_EQ(row->GetColor(), QColor(200, 40, 10, 255));
    EXPECT_EQ(KitTest::PixelOf(row->lbNormal, row->lbNormal->rect().center()), QColor(200, 40, 10));
    row->SetColor(QColor());
    EXPECT_EQ(row->GetColor(), QColor(200, 40, 10, 255));
    // HexArgb writes alpha first: ff for 255, then c8, 28 and 0a for 200, 40 and 10. The single
    // entry shows that the invalid colour raised no signal.
    EXPECT_EQ(events, (std::vector<std::string>{"colour #ffc8280a"}));
}

TEST_F(ColourRow, OpeningShowsTheSpectrumAndClosingOnlyHidesIt)
{
    QTest::mouseClick(row->lbOpen, Qt::LeftButton);
    // Order matters: the sub-items are announced before the palette request. Closing announces
    // only the first kind, and the height goes from 180 back to 27.
    EXPECT_EQ(events, (std::vector<std::string>{"sub-items shown", "palette 4"}));
    EXPECT_EQ(row->minimumHeight(), 180);
    EXPECT_TRUE(row->GetSpectrum()->isVisible());
    EXPECT_TRUE(row->lbClose->isVisible());
    events.clear();
    QTest::mouseClick(row->lbClose, Qt::LeftButton);
    EXPECT_EQ(events, (std::vector<std::string>{"sub-items hidden"}));
    EXPECT_EQ(row->minimumHeight(), 27);
    EXPECT_FALSE(row->GetSpectrum()->isVisible());
    EXPECT_TRUE(row->lbOpen->isVisible());
}

// The spectrum opens on the colour the row was given while it was closed,
// and then follows every colour the row is given.
TEST_F(ColourRow, TheSpectrumShowsTheRowsColourFromItsFirstOpening)
{
    // Reads the spin boxes afresh at each call, red, green and blue in that order, so it can be
    // used before and after a colour change.
    const auto shown = [this] {
        const TRColorSliderGroup& rgb = *row->GetSpectrum()->m_colorSpectrum->m_rgb;
        return std::array<int, 3>{rgb.GetSpinBox(0)->value(), rgb.GetSpinBox(1)->value(), rgb.GetSpinBox(2)->value()};
    };
    row->SetColor(QColor(200, 40, 10));
    QTest::mouseClick(row->lbOpen, Qt::LeftButton);
    ASSERT_TRUE(row->GetSpectrum()->isVisible());
    EXPECT_EQ(shown(), (std::array<int, 3>{200, 40, 10}));
    row->SetColor(QColor(1, 2, 3));
    EXPECT_EQ(shown(), (std::array<int, 3>{1, 2, 3}));
}

TEST_F(ColourRow, ACancelledDialogPreviewsTheTriedColoursThenGivesBackTheOldOne)
{
    row->SetColor(QColor(10, 20, 30));
    events.clear();
    // Has to exist before the click, because the dialog opens and closes within that one
    // mouseClick. The two tried colours are previewed through the row, and Cancel must then undo
    // them.
    ModalAnswer<TRColorPalette> answer([](TRColorPalette* shown) {
        shown->OnSetColor(QColor(255, 0, 0));
        shown->OnSetColor(QColor(0, 255, 0));
        QTest::mouseClick(shown->m_buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(row->lbNormal, Qt::LeftButton);
    EXPECT_EQ(answer.Answered(), 1);
    // Two previews and two reports of the old colour make four at least. Being fatal, the check
    // also keeps the iterator arithmetic below inside the vector.
    ASSERT_GE(events.size(), 4u);
    const std::vector<std::string> tail(events.end() - 2, events.end());
    // SetColor and then OnChangedColor report the old colour once each.
    EXPECT_EQ(tail, (std::vector<std::string>{"colour #ff0a141e", "colour #ff0a141e"}));
    // Searched for anywhere in the list, since the number of reports for each preview is left
    // open.
    EXPECT_NE(std::find(events.begin(), events.end(), "colour #ffff0000"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "colour #ff00ff00"), events.end());
    EXPECT_EQ(row->GetColor(), QColor(10, 20, 30));
    EXPECT_EQ(row->GetDialog()->objectName(), QStringLiteral("ColorPalette"));
}

TEST_F(ColourRow, ADisabledRowIgnoresAllThreeLabels)
{
    row->SetColor(QColor(10, 20, 30));
    events.clear();
    row->setEnabled(false);
    for (QLabel* label : {row->lbOpen, row->lbNormal})
        QTest::mouseClick(label, Qt::LeftButton);
    // Clicks cannot open a disabled row, so the labels are swapped by hand to give the close label
    // a click too while it is not hidden.
    row->lbOpen->hide();
    row->lbClose->show();
    QTest::mouseClick(row->lbClose, Qt::LeftButton);
    EXPECT_TRUE(events.empty());
    // The dialog is made on demand: without a swatch click that got through there is none.
    EXPECT_EQ(row->GetDialog(), nullptr);
    EXPECT_FALSE(row->GetSpectrum()->isVisible());
}

}  // namespace
}  // namespace Tandrel
