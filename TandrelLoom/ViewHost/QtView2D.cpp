/*
 * Runs the 2D pattern editor inside a Qt graphics scene: the editor draws as the scene's
 * background, and dropped files and fabrics become editor calls. Redraw requests collect in
 * m_pendingRedraw and m_redrawArea, schedule a Qt update and are used up by the next
 * drawBackground, which draws either the collected area or the whole window. The view height
 * stored by that paint is also what ToWorld flips y with, so mouse and drop positions map against
 * the last painted size.
 */
#include "QtView2D.h"

#include "HostWindow.h"
#include "View2DWidget.h"
#include "ViewCursor.h"
#include "ViewDropData.h"

#include "Common/FileTable/FileTypes.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include "Ingredient/Camera.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Point.h"

#include <QAction>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cfloat>
#include <optional>
#include <utility>

using namespace Tandrel;

QtView2D::QtView2D(HostWindow* window) : QGraphicsScene(nullptr), m_window(window)
{
    // The editor reads the main frame while it is built.
    SetMainFrame(window != nullptr ? window->GetMainFrame() : nullptr);
    SetEditor(new PatternEditor(this));
    // Under the scene root the document finds the editor.
    Library::Instance().GetSceneRoot().AddChild(GetEditor());
}

// The scene frees GL objects, so a viewport that has a context must have it current here;
// GraphicsView::DeleteScene arranges that.
QtView2D::~QtView2D()
{
    // The editor leaves the scene tree before it is deleted; in the other order the library's root
    // would hold a pointer to freed memory.
    Library::Instance().GetSceneRoot().RemoveChild(GetEditor());
    delete GetEditor();
    SetEditor(nullptr);
}

namespace {

// Pixels round a pattern's outline that its look reaches: points of 6
// pixels, lines of 2 and notch ticks of 10 either side.
constexpr int kPatternLookMargin = 16;

// The pattern plane box of what a pattern draws from its own data: its
// outline with the curve samples, and its mesh. Its inner shapes, prints
// and marks lie inside the outline. Empty for a pattern with neither.
std::optional<std::pair<vec2, vec2>> DrawnBox(const Pattern& pattern)
{
    // The box starts inside out, so the first point extended sets both corners, and a box still
    // inside out at the end means there was no point.
    vec2 low(FLT_MAX, FLT_MAX);
    vec2 high(-FLT_MAX, -FLT_MAX);
    const auto extend = [&low, &high](const vec2& p) {
        low = vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    };
    // The window draws each outline through its local matrix alone.
    const mat3& world = pattern.GetLocalMatrix();
    for (const Point* point : pattern.GetPoints())
        extend(world.TransformPoint2D(point->m_Position));
    for (const Line* line : pattern.GetLines()) {
        for (const Point* control : line->m_ControlPointList)
            extend(world.TransformPoint2D(control->m_Position));
        for (const Point& sample : line->m_Samples)
            extend(world.TransformPoint2D(sample.m_Position));
    }
    // Mesh positions go in as they are, without the local matrix that the outline's points need.
    for (const vec2& p : pattern.m_Positions)
        extend(p);
    // A single point gives low equal to high, which still counts as a box; the caller's margin
    // gives it an area.
    if (low.x > high.x || low.y > high.y)
        return std::nullopt;
    return std::make_pair(low, high);
}

}  // namespace

void QtView2D::RequestRedraw()
{
    // Outranks an area already collected: m_redrawArea may stay filled, but TakeRedrawArea reads
    // it only under kArea.
    m_pendingRedraw = PendingRedraw::kEverything;
    update(QRectF());
}

void QtView2D::RequestRedrawOf(const std::vector<const Pattern*>& patterns)
{
    const QWidget* widget = m_window != nullptr ? m_window->GetView2DWidget() : nullptr;
    // Once the whole window is due, an area must not narrow it again, or the earlier request would
    // be lost.
    if (widget == nullptr || m_pendingRedraw == PendingRedraw::kEverything) {
        RequestRedraw();
        return;
    }
    // The camera keeps the viewport of the last paint, in widget pixels.
    const Camera& camera = GetEditor()->GetCamera();
    const qreal ratio = widget->devicePixelRatioF();
    // Starts from the area still waiting, so several requests before one paint add up to the
    // rectangle round them all.
    QRect area = m_redrawArea;
    for (const Pattern* pattern : patterns) {
        const std::optional<std::pair<vec2, vec2>> box = pattern != nullptr ? DrawnBox(*pattern) : std::nullopt;
        if (!box)
            continue;
        vec2 a;
        vec2 b;
        camera.WorldToWindow(a, box->first);
        camera.WorldToWindow(b, box->second);
        // The mapped corners may come out in either order on an axis; normalized() keeps width and
        // height positive before the margin is added.
        const QRectF pixels = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
        const QRectF grown = pixels.adjusted(-kPatternLookMargin, -kPatternLookMargin, kPatternLookMargin,
                                             kPatternLookMargin);
        // The scissor box is in framebuffer pixels. At a ratio of 1.5, a box of x 100 to 200 grows
        // to 84 to 216 and becomes 126 to 324; toAlignedRect rounds outwards so that no partly
        // covered pixel is missed.
        area |= QRectF(grown.topLeft() * ratio, grown.bottomRight() * ratio).toAlignedRect();
    }
    m_redrawArea = area;
    m_pendingRedraw = PendingRedraw::kArea;
    // A null rectangle updates the whole scene in Qt; the narrowing happens through the scissor
    // box at paint time.
    update(QRectF());
}

std::optional<QRect> QtView2D::TakeRedrawArea(unsigned framebuffer, const QSize& size)
{
    // Pixels outside the area are kept from the last paint, so they must exist: a first paint, a
    // resize or another framebuffer falls back to the whole window.
    const bool sameTarget = framebuffer == m_paintedFramebuffer && size == m_paintedSize && m_paintCount > 0;
    std::optional<QRect> area;
    if (m_pendingRedraw == PendingRedraw::kArea && sameTarget)
        area = m_redrawArea.intersected(QRect(QPoint(0, 0), size));
    // Requests are forgotten whichever way this paint goes. A paint that nobody here asked for,
    // such as one from Qt itself, finds kNothing and draws the whole window.
    m_pendingRedraw = PendingRedraw::kNothing;
    m_redrawArea = QRect();
    m_paintedFramebuffer = framebuffer;
    m_paintedSize = size;
    return area;
}

int QtView2D::GetHeldMouseButtons() const
{
    return m_heldButtons;
}

void QtView2D::UpdateCursor()
{
    QWidget* widget = m_window != nullptr ? m_window->GetView2DWidget() : nullptr;
    if (widget == nullptr)
        return;
    widget->setCursor(ViewCursor::For2DKind(m_cursorKind).MakeCursor());
}

void QtView2D::ClearUnusedLocks()
{
    PatternEditor* editor = GetEditor();
    const std::vector<Pattern*> patterns = editor->CollectPatterns();
    // With no patterns the loop below finds no inner shapes either, so both lock flags go.
    if (patterns.empty())
        editor->RemoveDisplayFlags(PatternEditor::kFlagPatternLock);
    bool innerShapes = false;
    for (const Pattern* pattern : patterns)
        innerShapes = innerShapes || !pattern->GetInternalShapes().empty();
    if (!innerShapes)
        editor->RemoveDisplayFlags(PatternEditor::kFlagInnerShapeLock);
    if (GetMainFrame() != nullptr)
        GetMainFrame()->UpdatePatternToolActions();
}

vec2 QtView2D::ToWorld(const QPointF& scenePos, bool truncate) const
{
    float x = static_cast<float>(scenePos.x());
    // Scene y runs down from the top and the camera's window y runs up: in a view 600 high, scene
    // y 150 becomes 450.
    float y = static_cast<float>(m_viewHeight - scenePos.y());
    // Truncation comes after the flip, which decides the pixel: at height 600, y 150.25 gives
    // 449.75 and then 449, where truncating first would give 450.
    if (truncate) {
        x = static_cast<float>(static_cast<int>(x));
        y = static_cast<float>(static_cast<int>(y));
    }
    const Camera& camera = GetEditor()->GetCamera();
    return camera.NormalizedToWorld2D(camera.WindowToNormalized(x, y));
}

void QtView2D::drawBackground(QPainter* painter, const QRectF&)
{
    m_viewWidth = painter->device()->width();
    m_viewHeight = painter->device()->height();
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Has QPainter flush its own drawing and hand over the GL state before the raw GL calls;
    // endNativePainting must follow before the scene's items are painted.
    painter->beginNativePainting();
    ReportFrameStage(GetFrameProbe(), FrameProbe::Stage::kWait);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // Only a look change of some patterns is asked for: the rest of the
    // framebuffer still holds the last paint, and the software rasteriser
    // spends its time on the pixels it fills.
    const std::optional<QRect> area = TakeRedrawArea(
        static_cast<unsigned>(framebuffer), QSize(qRound(m_viewWidth * ratio), qRound(m_viewHeight * ratio)));
    // Tests that an area is present, not that it has pixels: if no requested pattern had a box,
    // the scissor box is empty and the editor's drawing changes nothing. GL clears obey the
    // scissor box too, so the kept pixels survive them.
    if (area) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(area->x(), area->y(), area->width(), area->height());
    }
    GetEditor()->EnsureGLResources();
    GetEditor()->Draw(m_viewWidth, m_viewHeight);
    if (area)
        glDisable(GL_SCISSOR_TEST);
    ReportFrameStage(GetFrameProbe(), FrameProbe::Stage::kPatterns);
    painter->endNativePainting();
    // Counted only after the drawing, so TakeRedrawArea sees zero during the first paint and asks
    // for the whole window.
    ++m_paintCount;
}

void QtView2D::drawForeground(QPainter*, const QRectF&)
{
    // Qt paints the foreground after the items, so reaching this point means they are done.
    ReportFrameStage(GetFrameProbe(), FrameProbe::Stage::kItems);
}

void QtView2D::RedrawBoth()
{
    RequestRedraw();
    View3DBase* scene = GetMainFrame() != nullptr ? GetMainFrame()->GetScene3D() : nullptr;
    if (scene != nullptr)
        scene->RequestRedraw();
}

// --- drops ---

void QtView2D::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Takes every drag without looking at its data; dropEvent does the sorting. The base class is
    // not called, so the scene's items get no drag events of their own.
    event->acceptProposedAction();
}

void QtView2D::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->acceptProposedAction();
}

void QtView2D::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
}

void QtView2D::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    Library& library = Library::Instance();
    if (ViewDropData::IsBlocked()) {
        event->ignore();
        return;
    }
    const ViewDropData drop = ViewDropData::Read(event->mimeData());
    // Uses the exact position, without cutting it to whole pixels.
    const vec2 world = ToWorld(event->scenePos(), false);
    if (drop.kind == ViewDropData::Kind::File) {
        const QString extension = drop.Extension();
        // The order decides: fabric files first, then stitch presets and pictures, and only what
        // is left is tried as a file for the main frame to open. A file that fits none changes
        // nothing in the editor but is still accepted below.
        if (drop.IsFabricFile()) {
            GetEditor()->DropFabricFile(drop.path, world);
            RedrawBoth();
        } else if (extension == QLatin1String("stp")) {
            GetEditor()->ApplyStitchPresetFile(drop.path);
            RedrawBoth();
        } else if (ViewDropData::IsPictureFile(drop.path)) {
            GetEditor()->DropTextureFile(drop.path, world, 0);
            RedrawBoth();
        } else if (Tandrel::IsLoadableFileExtension(extension) && GetMainFrame() != nullptr) {
            GetMainFrame()->OpenFile(drop.path);
        }
    } else if (drop.kind == ViewDropData::Kind::FabricIndex) {
        // An index at or past the library's count drops nothing: with 5 fabrics, 4 is the last one
        // taken.
        if (drop.fabricIndex < library.GetFabricCount()) {
            GetEditor()->DropFabric(library.GetFabric(drop.fabricIndex), world);
            RedrawBoth();
        }
    } else if (event->mimeData() != nullptr && (event->mimeData()->hasUrls() || event->mimeData()->hasHtml())) {
        // A URL that is no local file, or another program's HTML: nothing
        // to open, and nothing accepted.
        event->ignore();
        return;
    }
    // Reached by each drop that was not ignored above, even one that matched no branch.
    if (GetMainFrame() != nullptr)
        GetMainFrame()->ReloadFabrics();
    event->acceptProposedAction();
}
