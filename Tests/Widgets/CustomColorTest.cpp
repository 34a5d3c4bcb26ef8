// Twenty custom colours in the settings: first start, adding, the next
// cell across restarts, clicks, drops, and damaged stores.
#include "KitTestSupport.h"

#include "TRWidget/Color/TRColorShow.h"
#include "TRWidget/Color/TRCustomColor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

namespace Tandrel {
namespace {

using KitTest::SettingsScope;

// The order is that of the cell indexes, not of the places on screen. QColor::rgb gives an opaque
// value, so the result compares directly with qRgb.
std::vector<QRgb> CellColors(const TRCustomColor& custom)
{
    std::vector<QRgb> colors;
    for (const TRColorShow* cell : custom.GetCells())
        colors.push_back(cell->GetColor().rgb());
    return colors;
}

// Takes the way a user's colour takes: the viewer slot makes it the current colour, then the
// button writes it to the current cell, saves, and moves the index on by one. The 0 is the id that
// travels with the colour.
void AddColor(TRCustomColor& custom, const QColor& colour)
{
    custom.OnChangedColorFromViewer(colour, 0);
    custom.GetButton()->click();
}

int StoredIndex()
{
    QSettings settings = SettingsScope::Colors();
    // The default of -100 is no cell index, so a missing key cannot be mistaken for a stored 0.
    return settings.value(QStringLiteral("Current Index/Current Index"), -100).toInt();
}

// Enter and drop as a drag from another widget would; whether the cell took it.
bool DropOn(QWidget* cell, const QMimeData* data, bool* entered = nullptr)
{
    const QPoint centre = cell->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    if (entered)
        *entered = enter.isAccepted();
    QDropEvent drop(QPointF(centre), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starting from ignored means that the returned value is true only if the cell accepts the
    // drop itself.
    drop.ignore();
    QApplication::sendEvent(cell, &drop);
    return drop.isAccepted();
}

TEST(TRCustomColor, FirstStartGivesTwentyWhiteCellsFilledColumnByColumn)
{
    // The scope comes first, so it is in force when the widget reads its settings and is still
    // there when the widget is destroyed.
    SettingsScope scope;
    TRCustomColor custom(nullptr);
    ASSERT_EQ(custom.GetCells().size(), TRCustomColor::kCellCount);
    EXPECT_EQ(CellColors(custom), std::vector<QRgb>(20, qRgb(255, 255, 255)));
    EXPECT_EQ(custom.GetCurrentIndex(), 0);
    EXPECT_TRUE(SettingsScope::Colors().allKeys().isEmpty());  // building saves nothing

    AddColor(custom, QColor(10, 0, 0));
    AddColor(custom, QColor(20, 0, 0));
    AddColor(custom, QColor(30, 0, 0));
    const std::vector<QRgb> colors = CellColors(custom);
    EXPECT_EQ(colors[0], qRgb(10, 0, 0));
    EXPECT_EQ(colors[1], qRgb(20, 0, 0));
    EXPECT_EQ(colors[2], qRgb(30, 0, 0));
    EXPECT_EQ(colors[3], qRgb(255, 255, 255));
    auto* grid = custom.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    // The grid has two rows, and cell i sits in row i % 2 and column i / 2. Cell 2 thus starts the
    // second column, and cell 19 is in row 1, column 9.
    for (const auto& [cell, expectedRow, expectedColumn] : {std::tuple{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {19, 1, 9}}) {
        grid->getItemPosition(grid->indexOf(custom.GetCells()[cell]), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, expectedRow) << cell;
        EXPECT_EQ(column, expectedColumn) << cell;
    }
    // The store keeps the cell written last, not the next one: three colours went to cells 0 to 2,
    // so it holds 2 while the current index is 3.
    EXPECT_EQ(StoredIndex(), 2);
    QSettings settings = SettingsScope::Colors();
    EXPECT_EQ(settings.value(QStringLiteral("Custom Color/1")).toUInt(), QColor(20, 0, 0).rgb());
    // Cell 19 was never written by the test, yet it is in the store: saving puts out the whole
    // set, the white cells included.
    EXPECT_EQ(settings.value(QStringLiteral("Custom Color/19")).toUInt(), QColor(255, 255, 255).rgb());
}

TEST(TRCustomColor, TheNextCellSurvivesARestartAndWrapsAfterTheLast)
{
    SettingsScope scope;
    {
        // The block destroys the widget before the next one is built, which stands for a restart.
        // Only the settings carry over.
        TRCustomColor custom(nullptr);
        for (int i = 0; i < 8; ++i)
            AddColor(custom, QColor(i, 1, 1));
        EXPECT_EQ(StoredIndex(), 7);
    }
    {
        TRCustomColor custom(nullptr, QColor(1, 2, 3));
        // The new widget starts one after the stored cell, 7 + 1 = 8, and cell 7 still has its
        // saved colour.
        EXPECT_EQ(custom.GetCurrentIndex(), 8);
        EXPECT_EQ(custom.GetCells()[7]->GetColor(), QColor(7, 1, 1));
        // Twelve more colours fill cells 8 to 19. The store then holds 19, while the current index
        // has wrapped to 0.
        for (int i = 8; i < 20; ++i)
            AddColor(custom, QColor(i, 2, 2));
        EXPECT_EQ(StoredIndex(), 19);
        EXPECT_EQ(custom.GetCurrentIndex(), 0);
    }
    TRCustomColor again(nullptr);
    // The wrap must also work when loading: 19 + 1 is past the last cell and becomes 0.
    EXPECT_EQ(again.GetCurrentIndex(), 0);
    AddColor(again, QColor(99, 99, 99));
    EXPECT_EQ(again.GetCells()[0]->GetColor(), QColor(99, 99, 99));
}

TEST(TRCustomColor, AClickedCellIsTheColourAndTheNextToBeWritten)
{
    SettingsScope scope;
    TRCustomColor custom(nullptr);
    custom.OnSetCID(3, 0, 0, 0);
    // This passes the id 0, which replaces the 3 set just before. The signal checked below must
    // therefore carry 0.
    AddColor(custom, QColor(0, 0, 0));
    custom.GetCells()[12]->SetColor(QColor(5, 6, 7));
    QSignalSpy chosen(&custom, &TRCustomColor::ColorChanged);
    QTest::mousePress(custom.GetCells()[12], Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.last().at(0).value<QColor>(), QColor(5, 6, 7));
    EXPECT_EQ(chosen.last().at(1).toInt(), 0);  // the id came with the last colour
    EXPECT_EQ(custom.GetCurrentIndex(), 12);
    // The added colour lands in cell 12 and not in cell 1, which was next before the press.
    AddColor(custom, QColor(40, 50, 60));
    EXPECT_EQ(custom.GetCells()[12]->GetColor(), QColor(40, 50, 60));
}

TEST(TRCustomColor, ADroppedColourChangesOneCellAndSavesTheUnchangedIndex)
{
    SettingsScope scope;
    TRCustomColor custom(nullptr);
    AddColor(custom, QColor(1, 1, 1));  // index now 1, stored 0
    QMimeData data;
    data.setColorData(QColor(200, 10, 10));
    bool entered = false;
    EXPECT_TRUE(DropOn(custom.GetCells()[3], &data, &entered));
    EXPECT_TRUE(entered);
    // Every cell is compared, so a drop that also wrote to the current cell 1 would be noticed.
    std::vector<QRgb> expected(20, qRgb(255, 255, 255));
    expected[0] = qRgb(1, 1, 1);
    expected[3] = qRgb(200, 10, 10);
    EXPECT_EQ(CellColors(custom), expected);
    // Dropping saves the current index as it stands, 1, whereas the add before it saved the cell
    // it had just written, 0.
    EXPECT_EQ(StoredIndex(), 1);
    QSettings settings = SettingsScope::Colors();
    settings.beginGroup(QStringLiteral("Custom Color"));
    EXPECT_EQ(settings.childKeys().size(), 20);
    EXPECT_EQ(settings.value(QStringLiteral("3")).toUInt(), QColor(200, 10, 10).rgb());

    QMimeData text;
    // A colour name as plain text is not colour data, so the cell must refuse both the enter and
    // the drop.
    text.setText(QStringLiteral("red"));
    EXPECT_FALSE(DropOn(custom.GetCells()[4], &text, &entered));
    EXPECT_FALSE(entered);
    EXPECT_EQ(custom.GetCells()[4]->GetColor(), QColor(255, 255, 255));
}

TEST(TRCustomColor, AColourFromChannelValuesFollowsTheChannelId)
{
    SettingsScope scope;
    TRCustomColor custom(nullptr);
    custom.OnSetCID(3, 0, 0, 0);
    // Under id 3 the second value goes to blue and the third to green, and a negative value is
    // raised to 0. So -5, 10, 20 becomes red 0, green 20, blue 10.
    custom.OnChangedColorFromSpinBox(-5, 10, 20);
    EXPECT_EQ(custom.GetCurrentColor(), QColor(0, 20, 10));
    custom.OnSetCID(8, 0, 0, 0);
    custom.OnChangedColorFromSpinBox(1, 2, 3);  // no such channel: unchanged
    EXPECT_EQ(custom.GetCurrentColor(), QColor(0, 20, 10));
}

TEST(TRCustomColor, ADamagedStoreStillGivesTwentyCellsAndAClampedIndex)
{
    // A damaged store: how many colour keys it has, counted from 0, what it holds as the index,
    // and the cell the widget should start on.
    struct Case {
        int keys;
        QVariant index;
        int expectedIndex;
    };
    // The start is one after the stored index where that is a cell: 18 gives 19, -1 gives 0, and
    // "abc" reads as 0 and gives 1. -5 and 99 lead to no cell and give 0.
    const Case cases[] = {{7, -5, 0}, {7, 99, 0}, {20, 18, 19}, {3, QStringLiteral("abc"), 1}, {25, -1, 0}};
    for (const Case& c : cases) {
        SettingsScope scope;
        {
            // The inner block ends the life of this QSettings object, so its values are written
            // out before the widget reads them.
            QSettings settings = SettingsScope::Colors();
            for (int i = 0; i < c.keys; ++i)
                settings.setValue(QStringLiteral("Custom Color/%1").arg(i), uint(qRgb(i, i, i)));
            settings.setValue(QStringLiteral("Custom Color/2"), QStringLiteral("not a colour"));
            settings.setValue(QStringLiteral("Current Index/Current Index"), c.index);
        }
        TRCustomColor custom(nullptr);
        ASSERT_EQ(custom.GetCells().size(), 20);
        EXPECT_EQ(custom.GetCurrentIndex(), c.expectedIndex) << c.keys;
        EXPECT_EQ(custom.GetCells()[1]->GetColor(), QColor(1, 1, 1));
        EXPECT_EQ(custom.GetCells()[2]->GetColor(), QColor(0, 0, 0));  // text reads as 0
        // An entirely empty store gives white cells, as on the first start. Once some keys exist,
        // the absent ones become black instead.
        if (c.keys < 20)
            EXPECT_EQ(custom.GetCells()[19]->GetColor(), QColor(0, 0, 0));  // missing reads as 0
        // Adding proves that the index is usable: the colour must arrive in the expected cell.
        AddColor(custom, QColor(7, 7, 7));
        EXPECT_EQ(custom.GetCells()[c.expectedIndex]->GetColor(), QColor(7, 7, 7));
    }
}

TEST(TRColorShow, APressWithoutMovingReportsAndStartsNoDrag)
{
    TRColorShow swatch(nullptr);
    swatch.resize(40, 30);
    swatch.m_index = 5;
    swatch.SetColor(QColor(1, 2, 3));
    QSignalSpy clicked(&swatch, &TRColorShow::CurrentColorClicked);
    QTest::mousePress(&swatch, Qt::LeftButton, {}, QPoint(10, 10));
    // One pixel is less than the distance Qt asks for before a drag starts. A real drag would run
    // its own event loop and hold up the test.
    KitTest::SendMouseMove(&swatch, QPoint(11, 10), Qt::LeftButton);
    QTest::mouseRelease(&swatch, Qt::LeftButton, {}, QPoint(11, 10));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.last().at(1).toInt(), 5);
    // The caller owns the returned data, and calling this directly checks what a drag would carry
    // without starting one.
    std::unique_ptr<QMimeData> data(swatch.CreateDragData());
    EXPECT_EQ(qvariant_cast<QColor>(data->colorData()), QColor(1, 2, 3));
    const QImage picture = swatch.grab().toImage();
    // The middle of the 40 by 30 swatch, well away from its edges.
    EXPECT_EQ(picture.pixel(20, 15), qRgb(1, 2, 3));
}

}  // namespace
}  // namespace Tandrel
