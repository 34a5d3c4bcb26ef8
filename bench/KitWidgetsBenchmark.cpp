// The widget kit's painted colour widgets and its pages of value rows:
// paint of the hue-saturation field at 400 x 300, of a three-strip slider
// group at 300 px and of the hue bar at 300 x 40 (targets under 5 ms each on
// the software rasteriser), a 100-event drag over the field, building a page
// of 200 real-number rows in a scroll area (target under 200 ms) and one
// focus change on it (target under 5 ms). Run under an X server (xvfb-run)
// or with QT_QPA_PLATFORM=offscreen.
#include "BenchWindowMain.h"

#include "TRWidget/Color/TRColorBar.h"
#include "TRWidget/Color/TRColorPicker.h"
#include "TRWidget/TRDoubleSpinSlider.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/Color/TRHSVColorSlider.h"
#include "TRWidget/TRStyleSheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using namespace Tandrel;

namespace {

// Renders the widget into a picture of its size, as a paint event would.
void PaintBenchmark(benchmark::State& state, QWidget& widget)
{
    QPixmap target(widget.size());
    for (auto _ : state) {
        widget.render(&target);
        benchmark::DoNotOptimize(target);
    }
}

void BM_FieldPaint400x300(benchmark::State& state)
{
    TRColorPicker field;
    field.resize(400, 300);
    field.OnChangedColorFromViewer(QColor(255, 128, 0), int(state.range(0)));
    PaintBenchmark(state, field);
}
BENCHMARK(BM_FieldPaint400x300)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_HsvGroupPaint300(benchmark::State& state)
{
    TRHSVColorSlider group;
    group.resize(300 + 15 + 35 + 10 + 15, 70);
    group.OnChangeColor(QColor(255, 128, 0));
    PaintBenchmark(state, group);
}
BENCHMARK(BM_HsvGroupPaint300)->Unit(benchmark::kMillisecond);

void BM_BarPaint300x40(benchmark::State& state)
{
    TRColorBar bar;
    bar.resize(300, 40);
    PaintBenchmark(state, bar);
}
BENCHMARK(BM_BarPaint300x40)->Unit(benchmark::kMillisecond);

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Every move picks and repaints the whole field at once.
void BM_FieldDrag100Events(benchmark::State& state)
{
    TRColorPicker field;
    field.resize(400, 300);
    field.OnChangedColorFromViewer(QColor(255, 128, 0), 0);
    field.show();
    QApplication::processEvents();
    field.repaint();
    for (auto _ : state) {
        SendMouse(&field, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        for (int i = 1; i < 99; ++i)
            SendMouse(&field, QEvent::MouseMove, QPoint(10 + 3 * i, 10 + 2 * i), Qt::LeftButton);
        SendMouse(&field, QEvent::MouseButtonRelease, QPoint(307, 206), Qt::NoButton);
    }
}
BENCHMARK(BM_FieldDrag100Events)->Unit(benchmark::kMillisecond);

// A property page as the program shows it: the application's sheet, a
// scroll area and 200 rows, half spin sliders, half spin boxes.
struct RowPage {
    explicit RowPage(bool applicationSheet = true)
    {
        if (applicationSheet)
            window.setStyleSheet(TRStyleSheet::ApplicationSheet());
        window.resize(320, 900);
        auto* outer = new QVBoxLayout(&window);
        auto* area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        outer->addWidget(area);
        // The rows are made inside the column that already sits in the
        // window: a page made apart and then handed to the scroll area is
        // restyled widget by widget when it moves under the window's sheet.
        auto* column = new QWidget;
        area->setWidget(column);
        auto* rows = new QVBoxLayout(column);
        for (int i = 0; i < 100; ++i) {
            sliders.push_back(new TRDoubleSpinSlider(QStringLiteral("Stretch-Weft"), QStringLiteral("Stiffness (g/s2)"),
                                                     column, 0));
            rows->addWidget(sliders.back());
            boxes.push_back(new TRDoubleSpinbox(QStringLiteral("Thickness"), column));
            rows->addWidget(boxes.back());
        }
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
    std::vector<TRDoubleSpinSlider*> sliders;
    std::vector<TRDoubleSpinbox*> boxes;
};

void BM_BuildPageOf200Rows(benchmark::State& state)
{
    // The program's first widgets load the font database and the pictures
    // the rows show, once; the pages it builds later find them loaded.
    {
        RowPage warmUp(state.range(0) != 0);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    for (auto _ : state) {
        auto page = std::make_unique<RowPage>(state.range(0) != 0);
        benchmark::DoNotOptimize(page->window.isVisible());
        state.PauseTiming();
        page.reset();  // tearing down is not part of building
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
// Argument 0 builds the page without the application's sheet: what the
// rows cost apart from matching the sheet's rules to their widgets.
BENCHMARK(BM_BuildPageOf200Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The focus moves between two fields: each one changes its look.
void BM_FocusChangeOnPage(benchmark::State& state)
{
    RowPage page;
    page.window.activateWindow();
    QApplication::setActiveWindow(&page.window);
    QApplication::processEvents();
    QWidget* fields[2] = {page.boxes[3]->doubleSpinBox, page.sliders[4]->spinBox};
    int which = 0;
    for (auto _ : state) {
        fields[which]->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        which = 1 - which;
    }
}
BENCHMARK(BM_FocusChangeOnPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, nullptr);
}
