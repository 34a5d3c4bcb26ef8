/*
 * Presents the pattern editor as a Qt graphics scene. Painting goes from drawBackground into the
 * editor's own GL drawing, and drops go from dropEvent through ViewDropData to the editor or the
 * main frame. The scene owns the editor and hangs it under the library's scene root for as long as
 * it lives. Each paint records the view size, and ToWorld depends on that height, so positions are
 * right only once the view has been painted at its current size.
 */
#include "QtView2D.h"

#include "HostWindow.h"
#include "View2DWidget.h"
#include "ViewCursor.h"
#include "ViewDropData.h"

#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPainter>

using namespace Tandrel;

QtView2D::QtView2D(HostWindow* window) : QGraphicsScene(nullptr), m_window(window)
{
    // The editor reads the main frame while it is built.
    m_MainFrame = window != nullptr ? window->GetMainFrame() : nullptr;
    m_Editor = new PatternEditor(this);
    // Under the scene root the document finds the editor.
    Library::Instance().GetSceneRoot().AddChild(m_Editor);
}

QtView2D::~QtView2D()
{
    // Taken out of the scene root before the delete, so that the root is not left with a pointer
    // to a destroyed child.
    Library::Instance().GetSceneRoot().RemoveChild(m_Editor);
    delete m_Editor;
    m_Editor = nullptr;
}

void QtView2D::RequestRedraw()
{
    // A null rectangle stands for the whole scene. The call only schedules a paint, so several
    // requests in a row can end in one.
    update(QRectF());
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

// Drops a lock once nothing is left for it to hold. With no patterns both flags go, since the loop
// finds no inner shape; a single inner shape in one pattern keeps the second lock. The tool
// actions are updated last, after the flags have changed.
void QtView2D::ClearUnusedLocks()
{
    PatternEditor* editor = m_Editor;
    const std::vector<Pattern*> patterns = editor->CollectPatterns();
    if (patterns.empty())
        editor->RemoveDisplayFlags(PatternEditor::kFlagPatternLock);
    bool innerShapes = false;
    for (const Pattern* pattern : patterns)
        innerShapes = innerShapes || !pattern->GetInternalShapes().empty();
    if (!innerShapes)
        editor->RemoveDisplayFlags(PatternEditor::kFlagInnerShapeLock);
    if (m_MainFrame != nullptr)
        m_MainFrame->UpdatePatternToolActions();
}

vec2 QtView2D::ToWorld(const QPointF& scenePos, bool truncate) const
{
    float x = static_cast<float>(scenePos.x());
    // Scene y grows downward while the camera takes y from the bottom: in a view 600 high, scene y
    // 150.25 becomes 449.75. With truncate set, the cut comes after this flip and gives 449.
    float y = static_cast<float>(m_viewHeight - scenePos.y());
    if (truncate) {
        x = static_cast<float>(static_cast<int>(x));
        y = static_cast<float>(static_cast<int>(y));
    }
    const Camera& camera = m_Editor->m_Camera;
    return camera.NormalizedToWorld2D(camera.WindowToNormalized(x, y));
}

void QtView2D::drawBackground(QPainter* painter, const QRectF&)
{
    m_viewWidth = painter->device()->width();
    m_viewHeight = painter->device()->height();
    // Brackets the raw GL calls, so that QPainter's own GL state and the editor's do not disturb
    // each other. The resources are ensured here because the GL context is current during the
    // paint.
    painter->beginNativePainting();
    m_Editor->EnsureGLResources();
    m_Editor->Draw(m_viewWidth, m_viewHeight);
    painter->endNativePainting();
    ++m_paintCount;
}

void QtView2D::RedrawBoth()
{
    RequestRedraw();
    View3DBase* scene = m_MainFrame != nullptr ? m_MainFrame->GetScene3D() : nullptr;
    if (scene != nullptr)
        scene->RequestRedraw();
}

// --- drops ---

void QtView2D::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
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
    // Checked before the data is read, so a blocked drop changes nothing and does not reach the
    // fabric reload.
    if (ViewDropData::IsBlocked()) {
        event->ignore();
        return;
    }
    const ViewDropData drop = ViewDropData::Read(event->mimeData());
    const vec2 world = ToWorld(event->scenePos(), false);
    if (drop.kind == ViewDropData::Kind::File) {
        const QString extension = drop.Extension();
        // The first match wins: fabric, stitch preset, picture, then whatever the main frame can
        // open. A file that matches none changes nothing here but still runs on to the reload and
        // the accept below.
        if (drop.IsFabricFile()) {
            m_Editor->DropFabricFile(drop.path, world);
            RedrawBoth();
        } else if (extension == QLatin1String("stp")) {
            m_Editor->ApplyStitchPresetFile(drop.path);
            RedrawBoth();
        } else if (ViewDropData::IsPictureFile(drop.path)) {
            m_Editor->DropTextureFile(drop.path, world, 0);
            RedrawBoth();
        } else if (ViewDropData::IsOpenableExtension(extension) && m_MainFrame != nullptr) {
            m_MainFrame->OpenFile(drop.path);
        }
    } else if (drop.kind == ViewDropData::Kind::FabricIndex) {
        // The last valid index is one below the count: with 5 fabrics, index 5 drops nothing.
        if (drop.fabricIndex < library.GetFabricCount()) {
            m_Editor->DropFabric(library.GetFabric(drop.fabricIndex), world);
            RedrawBoth();
        }
    } else if (event->mimeData() != nullptr && (event->mimeData()->hasUrls() || event->mimeData()->hasHtml())) {
        // A URL that is no local file, or another program's HTML: nothing
        // to open, and nothing accepted.
        event->ignore();
        return;
    }
    if (m_MainFrame != nullptr)
        m_MainFrame->ReloadFabrics();
    event->acceptProposedAction();
}
