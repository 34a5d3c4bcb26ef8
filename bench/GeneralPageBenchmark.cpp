// The general element page and the sketch panel in the shown main window
// with the sketch feature on: one refresh of the page for 200 selected
// seams; one thumbnail grab of a 1000 x 700 3D window (CPU time, reported);
// and the paint events that three shown notes cause over 2 s of idle
// (target: none). Run under an X server (xvfb-run).
#include <GL/glew.h>

#include "BenchMainWindow.h"
#include "BenchWindowMain.h"
#include "Dialog/SketchWidget.h"
#include "PropertyPage/PropertyEditorWidget.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/CommentNoteItem.h"
#include "TRGraphicsItem/DialogComment.h"
#include "ViewHost/View3DWidget.h"

#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Comment.h"
#include "PatternEditor/Editor/SketchEditor.h"
#include "PatternEditor/Sewing/SeamLinePair.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QStackedLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kSketchFeature = 23;
constexpr int kSelectedSeams = 200;
constexpr int kIdleMilliseconds = 2000;
constexpr int kSettledMilliseconds = 500;
constexpr int kGiveUpMilliseconds = 5000;

// Counts the paint events of a widget and all its children.
class PaintCounter : public QObject {
public:
    void Watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

struct SketchWindow : BenchMainWindow {
    SketchWindow()
    {
        TandrelLoom::SwitchedOnForTests().clear();
        for (int i = 0; i < kSelectedSeams; ++i) {
            seams.push_back(std::make_unique<SeamLinePair>());
            seams.back()->SetFoldStrength(float(i % 7) * 0.3f);
            selection.push_back(seams.back().get());
        }
        window->ChangePropertyWidget(selection, false);
        page = qobject_cast<PropertyEditorWidget*>(window->GetPropertyStack()->currentWidget());
        QApplication::processEvents();
    }
    ~SketchWindow()
    {
        window->ChangePropertyWidget({}, false);
        Library::Instance().DeleteAllSketchEditors();
    }

    std::vector<std::unique_ptr<SeamLinePair>> seams;
    std::vector<Element*> selection;
    PropertyEditorWidget* page = nullptr;
};

// The sketch switch must be on while the window is built.
std::unique_ptr<SketchWindow> MakeSketchWindow()
{
    TandrelLoom::SwitchedOnForTests() = {kSketchFeature};
    return std::make_unique<SketchWindow>();
}
std::unique_ptr<SketchWindow> g_window;

SketchWindow* Window(benchmark::State& state)
{
    if (!g_window)
        g_window = MakeSketchWindow();
    if (g_window->page == nullptr || g_window->window->GetSketchPanel() == nullptr) {
        state.SkipWithError("the general page or the sketch panel is missing");
        return nullptr;
    }
    return g_window.get();
}

void BM_GeneralPageRefresh200Seams(benchmark::State& state)
{
    SketchWindow* window = Window(state);
    if (window == nullptr)
        return;
    for (auto _ : state)
        window->page->UpdateFromSelection(window->selection);
    QApplication::processEvents();
}
BENCHMARK(BM_GeneralPageRefresh200Seams)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailGrab1000x700(benchmark::State& state)
{
    SketchWindow* window = Window(state);
    if (window == nullptr)
        return;
    View3DWidget* view = window->window->GetView3DWidget();
    // The frame grows until the 3D window has the asked size.
    const QSize wanted(1000, 700);
    for (int tries = 0; tries < 3 && view->size() != wanted; ++tries) {
        window->frame->resize(window->frame->size() + wanted - view->size());
        QApplication::processEvents();
    }
    state.counters["view_width"] = view->width();
    state.counters["view_height"] = view->height();
    QImage thumbnail;
    for (auto _ : state)
        window->window->GetSketchPanel()->GrabThumbnail(thumbnail);
    state.counters["thumbnail_side"] = thumbnail.width();
}
BENCHMARK(BM_ThumbnailGrab1000x700)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_IdlePaintsWithThreeNotes(benchmark::State& state)
{
    SketchWindow* window = Window(state);
    if (window == nullptr)
        return;
    Library& library = Library::Instance();
    window->window->OnChangeToSketchMode();
    QtView3D* scene = window->window->GetView3DWidget()->GetScene();
    auto* sketch = new SketchEditor(scene->GetCamera(), SketchEditor::kCommentMode);
    library.AddSketchEditor(sketch);
    library.SetActiveSketchEditor(sketch);
    for (int i = 0; i < 3; ++i)
        sketch->CreateComment(QStringLiteral("Note %1").arg(i), vec2(float(i) * 50.0f, 0.0f), 200, 100, -1.0f, true);
    window->window->OnCommentAdded();
    sketch->Select();
    scene->RequestRedraw();
    // The idle time starts once the set-up's own paints are done: until the
    // 3D window has not painted for a while (a loaded machine paints late).
    QElapsedTimer settle;
    settle.start();
    QElapsedTimer quiet;
    quiet.start();
    for (int paints = scene->GetPaintCount(); quiet.elapsed() < kSettledMilliseconds && settle.elapsed() < kGiveUpMilliseconds;) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (scene->GetPaintCount() != paints) {
            paints = scene->GetPaintCount();
            quiet.restart();
        }
    }
    PaintCounter notePaints;
    for (Comment* note : sketch->GetComments()) {
        if (auto* item = dynamic_cast<CommentNoteItem*>(note->GetView()))
            notePaints.Watch(item->GetPopup());
    }
    const int scenePaintsBefore = scene->GetPaintCount();
    for (auto _ : state) {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < kIdleMilliseconds)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    state.counters["note_paints"] = notePaints.count;
    state.counters["scene_paints"] = scene->GetPaintCount() - scenePaintsBefore;
    library.DeleteSketchEditor(sketch);
    window->window->OnChangeToSimulationMode();
}
BENCHMARK(BM_IdlePaintsWithThreeNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
