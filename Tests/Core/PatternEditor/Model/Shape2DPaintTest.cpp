/*
 * Tests the texts, stroke settings, pixels and selection marks a shape uses for drawing. Labels
 * follow the library's display unit, which is global, so a small guard sets it and puts the old
 * one back. Painting is checked by reading pixels of a small image.
 */
#include "PatternEditor/Model/Shape2D.h"

#include "Common/Units.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Tandrel;

namespace {

// Restores the display unit a test changes.
class Shape2DPaintUnit {
public:
    // The old unit is saved in the initialiser, before the body overwrites it.
    explicit Shape2DPaintUnit(int32_t unit) : m_Saved(Library::Instance().GetDisplayUnit())
    {
        Library::Instance().SetDisplayUnit(unit);
    }
    ~Shape2DPaintUnit() { Library::Instance().SetDisplayUnit(m_Saved); }
    // A copy would put the saved unit back a second time, perhaps over a later change.
    Shape2DPaintUnit(const Shape2DPaintUnit&) = delete;
    Shape2DPaintUnit& operator=(const Shape2DPaintUnit&) = delete;

private:
    int32_t m_Saved;
};

}  // namespace

TEST(Shape2DPaint, LengthLabelsHaveTwoDecimalsInTheDisplayUnit)
{
    const struct {
        int32_t unit;
        float millimetres;
        const char* text;
    } cases[] = {{kUnitMillimetre, 100.0f, "100.00"}, {kUnitCentimetre, 100.0f, "10.00"},
                 {kUnitMillimetre, 0.004f, "0.00"}, {kUnitCentimetre, 12.345f, "1.23"}};
    for (const auto& c : cases) {
        // Lives for one pass, so the old unit is back before the next case saves it.
        const Shape2DPaintUnit unit(c.unit);
        EXPECT_EQ(Shape2D::FormatLengthLabel(c.millimetres), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(Shape2DPaint, StrokeWidthBelowOneMillimetreIsRefusedAndColoursAreOpaque)
{
    const Shape2DPaintUnit unit(kUnitMillimetre);
    Shape2D stroke;
    EXPECT_FLOAT_EQ(stroke.SetStrokeWidth(3.0f), 3.0f);
    // The setter returns the requested value even when it refuses it, so only the getter tells
    // what is in force: still 3. Exactly 1 is accepted.
    EXPECT_FLOAT_EQ(stroke.SetStrokeWidth(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(stroke.GetStrokeWidth(), 3.0f);
    EXPECT_FLOAT_EQ(stroke.SetStrokeWidth(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(stroke.GetStrokeWidthValue(), 1.0f);

    stroke.SetStrokeColor(QColor(255, 0, 255, 64));
    // The alpha of 64 is dropped and the stored colour is fully opaque.
    EXPECT_EQ(stroke.GetStrokeColor(), QColor(255, 0, 255, 255));
    EXPECT_FLOAT_EQ(stroke.GetStrokeColorValue().w, 1.0f);
    EXPECT_EQ(Shape2D::GetLineStyleNames(), (QStringList{"Normal Line", "Dotted Line"}));
}

TEST(Shape2DPaint, OutlinePaintsItsPolygonAndPointsWithWhiteCores)
{
    Shape2D shape(std::vector<vec2>{vec2(10, 10), vec2(50, 10), vec2(50, 50), vec2(10, 50)}, nullptr, true, false);
    shape.SetColor(vec3(1, 0, 0));
    shape.GetPoints()[0]->m_Selected = true;
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter, and with it the drawing, before the pixels are read.
        QPainter painter(&image);
        shape.PaintOutline(painter, 0);
    }
    EXPECT_EQ(image.pixelColor(30, 10), QColor(255, 0, 0));  // on the outline
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::black));   // odd-even fill of a pen-only polygon
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));   // unselected point: white core
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));   // selected point: no core

    shape.SetVisible(false);
    // A new image, as the first one already has the outline in red.
    QImage untouched(64, 64, QImage::Format_ARGB32);
    untouched.fill(Qt::black);
    {
        QPainter painter(&untouched);
        shape.PaintOutline(painter, 0);
    }
    EXPECT_EQ(untouched.pixelColor(30, 10), QColor(Qt::black));
}

TEST(Shape2DPaint, MarkSelectedPointsMarksSelectedPointsAndEndsOfSelectedLines)
{
    Shape2D shape(std::vector<vec2>{vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)}, nullptr, true, false);
    shape.GetPoints()[0]->m_Selected = true;
    shape.GetLines()[1]->m_Selected = true;
    shape.MarkSelectedPoints();
    std::vector<uint32_t> marks;
    for (const Point* point : shape.GetPoints())
        marks.push_back(point->m_Index);
    EXPECT_EQ(marks, (std::vector<uint32_t>{1, 1, 1, 0}));
}
