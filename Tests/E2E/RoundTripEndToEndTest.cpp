// A garment built with the mouse in the built program (two panels and a
// seam in the pattern window, its fabric's colour chosen in the colour
// dialog and its preset in the page's list), saved as a garment and as a
// project, and opened again by new starts of the program: the object
// browser's scene tree, the fabric list and the fabric's page look as they
// did before the saves, the garment counts as unchanged, and nothing asks on
// the open or on the exit. The program runs on an X server of its own, so no
// other window of the test run is under its pointer.
#include "PatternWindowOnScreen.h"
#include "PrivateDisplay.h"
#include "ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace TandrelE2E;

namespace {

// The screen of the README's first command.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;
constexpr int kStartUpTimeoutMs = 240000;
// Brighter in one channel than the docks' dark backgrounds and buttons:
// the fabric's swatches, whatever their colour.
constexpr int kSwatchBrightness = 150;
// The colour dialog's colour code field and its OK button, from its corner.
constexpr QPoint kColourCodeField(141, 310);
constexpr QPoint kColourDialogOk(151, 469);
// Smaller than the file and colour dialogs, bigger than an open list.
constexpr QSize kLeastDialog(300, 300);
// Wider and taller than any letter or line: a swatch, a list box.
constexpr QSize kSwatch(20, 6);
// How far above the pattern window's top the fabric list starts.
constexpr int kAboveTheList = 40;
// The object browser's tab bar lies within this much above the list; its
// chosen tab is a block of this grey, at least this big.
constexpr int kTabBarHeight = 60;
constexpr int kChosenTabLow = 56;
constexpr int kChosenTabHigh = 72;
constexpr QSize kTab(40, 4);
// The scene tree's check boxes and branch marks, left of its names.
constexpr int kTreeMarksWidth = 60;
// How long a part of the browser may take to show the look it had before.
constexpr int kLookSettleMs = 30000;
// The list boxes of the physical property page.
constexpr QRgb kListBox = qRgb(81, 81, 83);
// What a box asks or tells in an unattended run is written to stderr.
const QString kSaveQuestion = QStringLiteral("File not saved");
const QString kUnsavedAtExit = QStringLiteral("the changed garment was not saved");

// The fabric's colour as typed into the colour dialog: a blue.
const QString kFabricColour = QStringLiteral("2050C0");
// The fabric's blue, lit or shaded, in the 3D window; of its every second
// pixel in each direction, the garment covers far more than this.
bool IsGarment(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel) > 100 && qBlue(pixel) - qGreen(pixel) > 50;
}
constexpr int kGarmentSamples = 2000;

bool IsSwatch(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > kSwatchBrightness;
}

// The top left corner of the first block of width x height pixels that the
// test accepts, rows from the top; null when there is none. Lines and
// letters are thinner or shorter than the swatches and boxes looked for.
template <typename Accept>
std::optional<QPoint> FirstBlock(const QImage& screen, const QRect& within, QSize size, Accept accept)
{
    const QRect area = within & screen.rect();
    const auto filled = [&](int left, int top) {
        for (int y = top; y < top + size.height(); ++y) {
            for (int x = left; x < left + size.width(); ++x) {
                if (!area.contains(x, y) || !accept(screen.pixel(x, y)))
                    return false;
            }
        }
        return true;
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (filled(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The widest run of pixels of the row that the test accepts, starting at x.
template <typename Accept>
int RunLength(const QImage& screen, QPoint start, Accept accept)
{
    int length = 0;
    while (start.x() + length < screen.width() && accept(screen.pixel(start.x() + length, start.y())))
        ++length;
    return length;
}

// The places of the object browser and the property page the test uses,
// found on the screen: the right column holds both docks.
struct BrowserPlaces {
    QRect column;       // the docks' column
    QPoint fabricRow;   // the first fabric's swatch in the list
    QRect list;         // the fabric list
    QRect page;         // the property page
};

std::optional<BrowserPlaces> FindBrowser(const QImage& screen, const QRect& patternWindow)
{
    BrowserPlaces places;
    // Below the title bar's buttons and the docks' tab bars, beside the
    // pattern window's top.
    places.column = QRect(QPoint(patternWindow.right() + 8, patternWindow.top() - kAboveTheList),
                          QPoint(screen.width() - 1, screen.height() - 1));
    const QRect upperColumn(places.column.topLeft(), QSize(places.column.width() / 2, screen.height() / 4));
    const std::optional<QPoint> swatch = FirstBlock(screen, upperColumn, kSwatch, IsSwatch);
    if (!swatch)
        return std::nullopt;
    places.fabricRow = *swatch + QPoint(8, 6);
    places.list = QRect(QPoint(places.column.left(), swatch->y() - 40), QSize(places.column.width(), 120));
    places.page = QRect(QPoint(places.column.left(), screen.height() * 2 / 5),
                        QPoint(places.column.right(), screen.height() - 1));
    return places;
}

class RoundTrip {
public:
    RoundTrip(PrivateDisplay& display, ProgramFolder& folder) : m_display(display), m_folder(folder) {}

    // A start with the default avatar; true once its pattern window shows
    // the avatar's silhouette and the screen has stopped changing.
    bool Start()
    {
        const QString marker = m_folder.Work(QStringLiteral("ready.png"));
        m_program = m_folder.Start({QStringLiteral("-Load_Avatar"), DefaultAvatarPath(), QStringLiteral("-Save_Image"),
                                    QStringLiteral("ready.png")});
        const bool ready = WaitFor([&] { return QFile::exists(marker) && FindWindows(); }, kRunTimeoutMs);
        QFile::remove(marker);
        return ready && Still() && Focus();
    }
    // A start that opens the file it is given; true once the garment is on
    // the avatar in the 3D window.
    bool StartWith(const QString& path)
    {
        m_program = m_folder.Start({path});
        return WaitFor([&] { return FindWindows(); }, kRunTimeoutMs) && WaitForGarment() && Focus();
    }
    // Hands a file to the running program as a second start does; true once
    // the garment is on the avatar in the 3D window.
    bool HandOver(const QString& path)
    {
        auto second = m_folder.Start({path});
        return Finish(*second, 30000).finished && WaitForGarment();
    }
    // Ends the program as "-e" of a second start does; its stderr.
    std::optional<RunResult> End()
    {
        auto end = m_folder.Start({QStringLiteral("-e")});
        Finish(*end, 30000);
        const RunResult run = Finish(*m_program);
        if (!run.finished)
            return std::nullopt;
        return run;
    }

    bool Still() const { return WaitForStillScreen(m_display, kStartUpTimeoutMs); }
    // A dialog's blinking text cursor keeps its screen from standing still:
    // a moment for it to take the keyboard.
    bool Settle() const { return m_display.Do({QStringLiteral("sleep"), QStringLiteral("1")}); }
    // No window manager gives the window the keyboard on a click here.
    bool Focus() const
    {
        return m_display.Do({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("Tandrel Loom"), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
    }
    bool Do(const QStringList& steps) const { return m_display.Do(steps) && Still(); }
    // xdotool types every argument after "type": the text goes alone.
    bool Type(const QString& text) const { return m_display.Do({QStringLiteral("type"), text}); }

    // Two panels a little in front of the avatar's chest, sewn at their
    // inner edges.
    bool DrawTwoSewnPanels()
    {
        const TwoPanels panels = PanelsOnTheChest(m_body, 400, 500);
        QStringList steps = Click(QPoint(m_patternWindow.right() - 20, m_patternWindow.bottom() - 20));
        steps << Key("s") << Drag(panels.left.topLeft(), panels.left.bottomRight())
              << Drag(panels.right.topLeft(), panels.right.bottomRight());
        if (!Do(steps))
            return false;
        return Do(QStringList{} << Key("n") << Click(QPoint(panels.left.right(), panels.low))
                                << Click(QPoint(panels.right.left(), panels.low)) << Key("z"));
    }

    std::optional<BrowserPlaces> Browser() const { return FindBrowser(m_display.Grab(), m_patternWindow); }

    // The fabric chosen in the list, its colour typed into the colour dialog
    // opened from the page's swatch, its preset taken from the page's list.
    bool DressTheFabric(const BrowserPlaces& places)
    {
        const QRect swatchColumn = SwatchColumn(places);
        const std::optional<QPoint> swatch = ChooseTheFabric(places);
        if (!swatch || !m_display.Do(Click(*swatch + QPoint(20, 4))))
            return Failed("no colour swatch on the fabric's page");
        std::optional<QRect> dialog;
        if (!WaitFor([&] { return (dialog = ShownDialog()).has_value(); }, kRunTimeoutMs) || !Settle())
            return Failed("no colour dialog");
        // The colour typed into the dialog's code field, then its OK.
        if (!m_display.Do(Click(dialog->topLeft() + kColourCodeField) << Key("ctrl+a")) || !Type(kFabricColour) ||
            !m_display.Do(Click(dialog->topLeft() + kColourDialogOk)) ||
            !WaitFor([&] { return !ShownDialog(); }, kRunTimeoutMs) || !Still())
            return Failed("the colour dialog did not close");
        const std::optional<QPoint> list =
            WaitForBlock(swatchColumn, [](QRgb pixel) { return pixel == kListBox; });
        if (!list)
            return Failed("no preset list on the fabric's page");
        return m_display.Do(Click(*list + QPoint(20, 6))) && Type("L") && Do(Key("Return"));
    }

    // Saved through the project dialog that the menu's key opens.
    bool SaveProject(const QString& path)
    {
        return Focus() && m_display.Do(Key("ctrl+shift+i")) &&
               WaitFor([&] { return ShownDialog().has_value(); }, kRunTimeoutMs) && Settle() && Type(path) &&
               m_display.Do(Key("Return")) && WaitFor([&] { return QFile::exists(path); }, kRunTimeoutMs) &&
               WaitFor([&] { return !ShownDialog(); }, kRunTimeoutMs) && Still();
    }

    // What the user reads in the right column: the scene tree's row marks
    // (its names hold element ids no file keeps), the fabric list and the
    // fabric's page, the fabric chosen.
    struct Look {
        QImage treeMarks;
        QImage list;
        QImage page;
    };
    // With a look to compare, each part is grabbed again until it shows
    // that look or a while has passed: on a loaded machine the screen can
    // stand still before the program has drawn what a click asked for.
    std::optional<Look> LookAtTheBrowser(const Look* expected = nullptr)
    {
        const std::optional<BrowserPlaces> places = Browser();
        if (!places || !ChooseTheFabric(*places))
            return std::nullopt;
        QImage screen;
        Look look;
        const auto grabListAndPage = [&] {
            screen = m_display.Grab();
            look.list = screen.copy(places->list);
            look.page = screen.copy(places->page);
            return expected == nullptr || (look.list == expected->list && look.page == expected->page);
        };
        WaitFor(grabListAndPage, kLookSettleMs);
        // The chosen tab (the fabric list's) is lighter than the others; the
        // scene tab is the one before it.
        const QRect tabs(QPoint(places->column.left(), places->column.top() - kTabBarHeight),
                         QPoint(places->column.right(), places->list.top()));
        const auto chosenTab = [](QRgb pixel) {
            return std::abs(qRed(pixel) - qGreen(pixel)) < 4 && qRed(pixel) >= kChosenTabLow &&
                   qRed(pixel) <= kChosenTabHigh;
        };
        const std::optional<QPoint> fabricTab = FirstBlock(screen, tabs, kTab, chosenTab);
        if (!fabricTab)
            return std::nullopt;
        const int tabWidth = RunLength(screen, *fabricTab, chosenTab);
        const int tabMiddle = fabricTab->y() + kTab.height() / 2;
        if (tabWidth < kTab.width() || !Do(Click(QPoint(fabricTab->x() - tabWidth / 2, tabMiddle))))
            return std::nullopt;
        const QRect treeMarks(QPoint(places->column.left(), places->list.top()),
                              QPoint(places->column.left() + kTreeMarksWidth, places->page.top()));
        WaitFor(
            [&] {
                look.treeMarks = m_display.Grab().copy(treeMarks);
                return expected == nullptr || look.treeMarks == expected->treeMarks;
            },
            kLookSettleMs);
        // Back to the fabric list for the next look.
        if (!Do(Click(QPoint(fabricTab->x() + tabWidth / 2, tabMiddle))))
            return std::nullopt;
        return look;
    }

private:
    static bool Failed(const char* what)
    {
        ADD_FAILURE() << what;
        return false;
    }
    // The right half of the property page, where its swatches and lists lie.
    static QRect SwatchColumn(const BrowserPlaces& places)
    {
        return QRect(QPoint(places.page.center().x(), places.page.top()), places.page.bottomRight());
    }
    // The first block of the pixels the test accepts, once the screen shows
    // one: a busy program shows a still screen before its page.
    template <typename Accept>
    std::optional<QPoint> WaitForBlock(const QRect& within, Accept accept) const
    {
        std::optional<QPoint> block;
        WaitFor([&] { return (block = FirstBlock(m_display.Grab(), within, kSwatch, accept)).has_value(); },
                kRunTimeoutMs);
        return block && Still() ? block : std::nullopt;
    }
    // The fabric's row clicked in the list; its page's colour swatch once
    // the page shows.
    std::optional<QPoint> ChooseTheFabric(const BrowserPlaces& places) const
    {
        if (!m_display.Do(Click(places.fabricRow)))
            return std::nullopt;
        return WaitForBlock(SwatchColumn(places), IsSwatch);
    }

    // The main window alone on the screen, its pattern window showing the
    // avatar's silhouette.
    bool FindWindows()
    {
        const std::optional<PatternWindowOnScreen> found = FindPatternWindow(m_display);
        if (!found)
            return false;
        m_patternWindow = found->window;
        m_body = found->body;
        return true;
    }
    // An open runs for a while with a screen that does not change: the
    // garment's colour in the 3D window, left of the pattern window, tells
    // that it is over.
    bool WaitForGarment() const
    {
        const QRect view(QPoint(0, m_patternWindow.top()), QPoint(m_patternWindow.left() - 1, m_patternWindow.bottom()));
        const auto dressed = [&] {
            const QImage screen = m_display.Grab();
            int count = 0;
            for (int y = view.top(); y <= view.bottom(); y += 2) {
                for (int x = view.left(); x <= view.right(); x += 2)
                    count += IsGarment(screen.pixel(x, y)) ? 1 : 0;
            }
            return count >= kGarmentSamples;
        };
        return WaitFor(dressed, kRunTimeoutMs) && Still();
    }

    // A dialog is a window of the program that does not fill the screen,
    // bigger than the lists and tips the main window opens.
    std::optional<QRect> ShownDialog() const
    {
        for (const QRect& window : m_display.ProgramWindows()) {
            if (window.width() < kScreenWidth * 3 / 4 && window.width() > kLeastDialog.width() &&
                window.height() > kLeastDialog.height())
                return window;
        }
        return std::nullopt;
    }

    PrivateDisplay& m_display;
    ProgramFolder& m_folder;
    std::unique_ptr<QProcess> m_program;
    QRect m_patternWindow;
    QRect m_body;
};

// The run ended by a second start said nothing of a question or an unsaved
// garment, and ended well.
void ExpectEndedAskingNothing(RoundTrip& run)
{
    const std::optional<RunResult> ended = run.End();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->exitCode, 0) << qPrintable(ended->errors);
    EXPECT_FALSE(ended->errors.contains(kSaveQuestion)) << qPrintable(ended->errors);
    EXPECT_FALSE(ended->errors.contains(kUnsavedAtExit)) << qPrintable(ended->errors);
    EXPECT_FALSE(HasSanitizerReport(ended->errors)) << qPrintable(ended->errors);
}

// The right column of a new start, its garment opened, looks as before the
// saves; the run ends asking nothing.
void ExpectAsBefore(RoundTrip& again, const RoundTrip::Look& before)
{
    const std::optional<RoundTrip::Look> after = again.LookAtTheBrowser(&before);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->treeMarks, before.treeMarks);
    EXPECT_EQ(after->list, before.list);
    EXPECT_EQ(after->page, before.page);
    ExpectEndedAskingNothing(again);
}

TEST(E2ERoundTrip, AGarmentBuiltWithTheMouseComesBackFromItsFilesAsItWasSaved)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    PrivateDisplay display(QSize(kScreenWidth, kScreenHeight));
    ASSERT_TRUE(display.IsValid()) << "no Xvfb of our own";
    ProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    folder.SetDisplay(display.Name());
    // The avatar editor would cover the pattern window at a first start.
    ASSERT_TRUE(KeepAvatarEditorClosed(folder));
    const QString garment = folder.Work(QStringLiteral("look.zpac"));
    const QString project = folder.Work(QStringLiteral("look.RAze"));

    RoundTrip run(display, folder);
    ASSERT_TRUE(run.Start()) << "no avatar in the pattern window";
    ASSERT_TRUE(run.DrawTwoSewnPanels()) << "the drawing never ended";
    const std::optional<BrowserPlaces> places = run.Browser();
    ASSERT_TRUE(places.has_value()) << "no fabric list";
    ASSERT_TRUE(run.DressTheFabric(*places));
    auto save = folder.Start({QStringLiteral("-s"), garment});
    ASSERT_TRUE(Finish(*save, 30000).finished);
    ASSERT_TRUE(run.SaveProject(project)) << "the project dialog did not save";
    const std::optional<RoundTrip::Look> before = run.LookAtTheBrowser();
    ASSERT_TRUE(before.has_value());
    ExpectEndedAskingNothing(run);
    ASSERT_TRUE(QFile::exists(garment));

    // A new start opening the project it is given.
    {
        SCOPED_TRACE("project");
        RoundTrip again(display, folder);
        ASSERT_TRUE(again.StartWith(project)) << "the project never showed its garment";
        ExpectAsBefore(again, *before);
    }
    // A new start, the garment handed over as a second start hands it.
    {
        SCOPED_TRACE("garment");
        RoundTrip again(display, folder);
        ASSERT_TRUE(again.Start()) << "no avatar in the pattern window";
        ASSERT_TRUE(again.HandOver(garment)) << "the garment never showed";
        ExpectAsBefore(again, *before);
    }
}

}  // namespace
