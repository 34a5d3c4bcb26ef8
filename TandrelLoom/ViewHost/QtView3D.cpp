#include "QtView3D.h"

#include "HostWindow.h"
#include "PopupPriority.h"
#include "View3DWidget.h"
#include "ViewCursor.h"
#include "TRGraphicsItem/BaseIcon.h"
#include "TRGraphicsItem/CheckIconPanel.h"
#include "TRGraphicsItem/GroupIconPanel.h"

#include "Common/PathUtility.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View2DBase.h"
#include "WindowTools/AvatarWindowAction.h"
#include "WindowTools/AvatarWindowPickingBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Pattern.h"

#include <QAction>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace Tandrel;

QtView3D::QtView3D(HostWindow* window, View3DWidget* viewWidget, bool useShader, bool viewShadow)
    : QGraphicsScene(nullptr), m_viewWidget(viewWidget), m_useShader(useShader), m_viewShadow(viewShadow)
{
    MainFrameBase* frame = window != nullptr ? window->GetMainFrame() : nullptr;
    SetMainFrame(frame);
    Library::Instance().SetMainFrame(frame);
    m_window = window;
    // A frame left to the rasteriser has cost its paint when it shows. The
    // solver's slices since the paint was handed over ran beside its
    // drawing and count towards the time it leaves the solver.
    if (m_viewWidget != nullptr) {
        connect(m_viewWidget, &GLWindowWidget::frameSwapped, this, [this] {
            if (!m_drawnFrameStart)
                return;
            m_lastFrameShown = std::chrono::steady_clock::now();
            m_lastPaintSeconds = std::chrono::duration<double>(m_lastFrameShown - *m_drawnFrameStart).count();
            m_drawnFrameStart.reset();
        });
    }
}

QtView3D::~QtView3D()
{
    Library& library = Library::Instance();
    library.DeleteAllSketchEditors();
    if (m_frameTimer != nullptr)
        m_frameTimer->stop();
    // The panels are items of this scene and go with it.
    if (library.GetMainFrame() == GetMainFrame() && GetMainFrame() != nullptr)
        library.SetMainFrame(nullptr);
}

void QtView3D::CreateTimer()
{
    if (m_frameTimer == nullptr) {
        m_frameTimer = new QTimer(this);
        m_frameTimer->setInterval(kFrameInterval);
        connect(m_frameTimer, &QTimer::timeout, this, &QtView3D::OnTimer);
        m_popupPriority = new PopupPriority(this);
    }
    SetTimerActive(true);
}

void QtView3D::SetTimerActive(bool active)
{
    if (m_frameTimer == nullptr)
        return;
    if (active) {
        m_frameTimer->start();
        return;
    }
    m_frameTimer->stop();
    // A frame's paint that waited for the next turn of the timer is asked
    // of Qt instead.
    if (std::exchange(m_redrawAfterTick, false))
        update(QRectF());
}

bool QtView3D::IsTimerActive() const
{
    return m_frameTimer != nullptr && m_frameTimer->timerId() >= 0;
}

void QtView3D::OnTimer()
{
    // The frame's work waits for the event loop's next turn: the loop serves
    // its timers before the window system's events, so a click that came
    // while the last slice or paint ran would wait out this one too.
    if (std::exchange(m_frameTickQueued, true))
        return;
    QMetaObject::invokeMethod(this, &QtView3D::RunFrameTick, Qt::QueuedConnection);
}

void QtView3D::RunFrameTick()
{
    m_frameTickQueued = false;
    // A timer stopped meanwhile has no frame left to run.
    if (!IsTimerActive())
        return;
    if (m_popupPriority != nullptr && m_popupPriority->IsPopupOpening())
        return;
    // A slice of the simulation and a paint take turns on the timer, each one
    // pass of the event loop: a click waits for one of them at most, and a
    // popup it opens paints before the next one. A paint left to Qt would
    // come between the click and the popup's paint.
    if (m_redrawAfterTick && IsFramePaintDue()) {
        m_redrawAfterTick = false;
        // While the cloth simulates, the solver goes on with its step beside
        // the paint; the step comes back to this thread at the paint's end,
        // before the event loop serves anything that could edit the cloth,
        // and the next slices run what the worker left of it: input that
        // came during the paint does not wait for the rest of the step.
        bool beside = false;
        if (SliceSimulated()) {
            m_inFrameTick = true;
            beside = OnTimerTickBeside();
            m_inFrameTick = false;
        }
        // While the cloth simulates, the frame goes to the screen when the
        // rasteriser has drawn it: the event loop answers input meanwhile.
        const bool whenDrawn = SliceSimulated() && m_viewWidget != nullptr;
        if (whenDrawn)
            m_viewWidget->SetPresentsWhenDrawn(true);
        const auto start = std::chrono::steady_clock::now();
        for (QGraphicsView* view : views())
            view->viewport()->repaint();
        m_lastPaintEnd = std::chrono::steady_clock::now();
        m_lastPaintSeconds = std::chrono::duration<double>(m_lastPaintEnd - start).count();
        if (whenDrawn) {
            m_viewWidget->SetPresentsWhenDrawn(false);
            if (m_viewWidget->IsPresentPending())
                m_drawnFrameStart = start;
        }
        if (beside) {
            StopSolverStepBeside();
            ++m_paintsBesideSteps;
        }
        return;
    }
    m_inFrameTick = true;
    OnTimerSlice(kSliceSeconds);
    m_inFrameTick = false;
    // A frame that stopped the timer paints the usual way.
    if (!IsTimerActive() && std::exchange(m_redrawAfterTick, false))
        update(QRectF());
}

bool QtView3D::IsFramePaintDue() const
{
    if (!SliceSimulated())
        return true;
    // Pictures promised for the animation's end are the only frames an
    // unattended run shows: the frames before them are not painted.
    if (IsSaveImagesPending())
        return false;
    // The last frame is still being drawn.
    if (m_viewWidget != nullptr && m_viewWidget->IsPresentPending())
        return false;
    // A recording is its frames, not what the window shows of them: its
    // paints wait out their pace from the moment the last one reached the
    // screen, since the rasteriser's work after the paint call shares the
    // cores with the steps.
    const bool recording = Library::Instance().GetMotionController().IsRecording();
    const auto from = recording ? std::max(m_lastPaintEnd, m_lastFrameShown) : m_lastPaintEnd;
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const double steps = recording ? kRecordingStepsPerPaintTime : kStepsPerPaintTime;
    return since >= std::max(kDisplaySeconds, steps * m_lastPaintSeconds);
}

void QtView3D::RequestRedraw()
{
    InvalidateShadowMap();
    RequestViewRedraw();
}

void QtView3D::RequestViewRedraw()
{
    // While the cloth simulates, the frame timer's next paint shows the
    // change: a paint asked of Qt would draw a whole frame out of the
    // timer's turn, the main thread waiting for the rasteriser meanwhile.
    if (m_inFrameTick || (IsTimerActive() && SliceSimulated())) {
        m_redrawAfterTick = true;
        return;
    }
    // Qt merges the requests of a pass into one paint.
    update(QRectF());
}

QWidget* QtView3D::GetViewWidget() const
{
    return m_viewWidget;
}

void QtView3D::MakeViewContextCurrent()
{
    if (m_viewWidget != nullptr)
        m_viewWidget->makeCurrent();
}

void QtView3D::UpdateCursor()
{
    QWidget* widget = m_window != nullptr ? m_window->GetView3DWidget() : nullptr;
    if (widget == nullptr)
        return;
    widget->setCursor(ViewCursor::For3DKind(GetCursorState()).MakeCursor());
}

void QtView3D::drawBackground(QPainter* painter, const QRectF&)
{
    m_viewportWidth = painter->device()->width();
    m_viewportHeight = painter->device()->height();
    painter->beginNativePainting();
    ReportFrameStage(GetFrameProbe(), FrameProbe::Stage::kWait);
    if (!m_glInitialized) {
        m_glInitialized = true;
        InitializeGL(m_useShader, m_viewShadow);
    }
    // The window's own paints keep the shadow map while the scene stays as
    // it was; a redraw request for a changed scene drops it.
    SetShadowMapReuse(true);
    Render(static_cast<float>(m_viewportWidth), static_cast<float>(m_viewportHeight));
    SetShadowMapReuse(false);
    if (m_dumpRequested)
        WriteFrameDump();
    painter->endNativePainting();
    ++m_paintCount;
    if (!m_showWindowSize)
        return;
    painter->setPen(QColor(255, 0, 0, 255));
    const int width = m_viewportWidth;
    const int height = m_viewportHeight;
    painter->drawText(QRect(width / 2, height - 20, 40, 20), Qt::AlignHCenter | Qt::AlignVCenter,
                      QStringLiteral("%1").arg(width, 0, 10, QLatin1Char(' ')));
    painter->drawText(QRect(width - 40, height / 2, 40, 20), Qt::AlignHCenter | Qt::AlignVCenter,
                      QStringLiteral("%1").arg(height, 0, 10, QLatin1Char(' ')));
}

void QtView3D::drawForeground(QPainter*, const QRectF&)
{
    ReportFrameStage(GetFrameProbe(), FrameProbe::Stage::kItems);
}

void QtView3D::DumpNextFrame()
{
    m_dumpRequested = true;
    update(QRectF());
}

void QtView3D::WriteFrameDump()
{
    // A fresh file in the program's own temporary folder for every dump:
    // never a fixed name in the working folder, which would overwrite
    // whatever the user keeps there.
    m_dumpRequested = false;
    const QString folder = GetTempFolderPath();
    if (folder.isEmpty() || m_viewportWidth <= 0 || m_viewportHeight <= 0)
        return;
    QImage image(m_viewportWidth, m_viewportHeight, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_viewportWidth, m_viewportHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    QTemporaryFile file(folder + QStringLiteral("frame-XXXXXX.png"));
    file.setAutoRemove(false);
    // GL rows run bottom-up.
    if (!file.open() || !image.mirrored(false, true).save(&file, "PNG")) {
        file.setAutoRemove(true);
        return;
    }
    m_lastDumpPath = file.fileName();
}

// --- icon panels ---

namespace {

// An icon on the panel for each action, with its animations; an action
// without a picture gives none.
void AddPanelIcons(BasePanel& panel, QGraphicsScene& scene, const QList<QAction*>& actions, bool scales)
{
    for (QAction* action : actions) {
        if (action == nullptr)
            continue;
        auto* icon = new BaseIcon(&panel, action);
        icon->CreatePosAnimation();
        icon->CreateRotationAnimation();
        if (scales)
            icon->CreateScaleAnimation();
        panel.AddIcon(icon);
        if (!panel.GetIcons().contains(icon)) {
            delete icon;
            continue;
        }
        if (icon->scene() != &scene)
            scene.addItem(icon);
    }
}

}  // namespace

CheckIconPanel* QtView3D::CreateCheckIconPanel(QGraphicsScene* scene, const QList<QAction*>& actions,
                                               const QPointF& position, int kind)
{
    auto* panel = new CheckIconPanel(scene, kind);
    panel->SetVertical(false);
    panel->MoveBy(position);
    scene->addItem(panel);
    AddPanelIcons(*panel, *scene, actions, true);
    const QList<BaseIcon*> icons = panel->GetIcons();
    if (!icons.isEmpty()) {
        icons.front()->SetHead(true);
        icons.front()->setZValue(2.0);
    }
    panel->ShowOpen(false);
    // The tick's refresh starts from the state the panel was built in.
    panel->KeepInStep();
    return panel;
}

GroupIconPanel* QtView3D::CreateGroupIconPanel(QGraphicsScene* scene, QWidget* widget, const QPointF& position,
                                               int kind)
{
    if (widget == nullptr)
        return nullptr;
    auto* panel = new GroupIconPanel(scene, kind);
    panel->SetVertical(false);
    panel->MoveBy(position);
    scene->addItem(panel);
    panel->BuildBackground(scene);
    AddPanelIcons(*panel, *scene, widget->actions(), false);
    panel->UpdateCheckedIcon();
    panel->SwapHeadIcons();
    panel->ShowOpen(false);
    panel->ReorderIcons();
    panel->KeepInStep();
    return panel;
}

void QtView3D::SetIconPanels(CheckIconPanel* clothCheck, CheckIconPanel* avatarCheck, GroupIconPanel* clothGroup,
                             GroupIconPanel* avatarGroup)
{
    m_clothCheckPanel = clothCheck;
    m_avatarCheckPanel = avatarCheck;
    m_clothGroupPanel = clothGroup;
    m_avatarGroupPanel = avatarGroup;
}

// --- helpers ---

QAction* QtView3D::Action(const char* name) const
{
    return m_window != nullptr ? m_window->FindAction(QString::fromLatin1(name)) : nullptr;
}

bool QtView3D::IsChecked(const char* name) const
{
    const QAction* action = Action(name);
    return action != nullptr && action->isChecked();
}

void QtView3D::SetChecked(const char* name, bool checked) const
{
    if (QAction* action = Action(name))
        action->setChecked(checked);
}

void QtView3D::Redraw2D()
{
    MainFrameBase* frame = GetMainFrame();
    if (View2DBase* view = frame != nullptr ? frame->GetView2D() : nullptr)
        view->RequestRedraw();
}

void QtView3D::RedrawBoth()
{
    RequestRedraw();
    Redraw2D();
}

PatternEditor* QtView3D::ViewPatternEditor() const
{
    MainFrameBase* frame = GetMainFrame();
    View2DBase* view = frame != nullptr ? frame->GetView2D() : nullptr;
    return view != nullptr ? view->GetEditor() : nullptr;
}

Pattern* QtView3D::PickedPattern() const
{
    const auto* picking = dynamic_cast<const AvatarWindowPickingBase*>(GetCurrentAction());
    if (picking == nullptr)
        return nullptr;
    return dynamic_cast<Pattern*>(ElementRegistry::Lookup(picking->GetPickedElementId()));
}

std::vector<Pattern*> QtView3D::AffectedPatterns(Pattern* picked) const
{
    std::vector<Pattern*> patterns;
    if (picked == nullptr)
        return patterns;
    std::vector<Element*> elements;
    picked->CollectSelectedForRemoval(elements);
    if (std::find(elements.begin(), elements.end(), picked) == elements.end())
        elements.insert(elements.begin(), picked);
    for (Element* element : elements) {
        if (auto* pattern = dynamic_cast<Pattern*>(element))
            patterns.push_back(pattern);
    }
    return patterns;
}

QWidget* QtView3D::DialogParent() const
{
    return m_window != nullptr ? m_window->GetDialogParent() : nullptr;
}

bool QtView3D::PickedPatternIsFlat() const
{
    const Pattern* pattern = PickedPattern();
    return pattern == nullptr || pattern->GetArrangementType() != 1;
}

bool QtView3D::PickedPatternIsActive() const
{
    const Pattern* pattern = PickedPattern();
    return pattern != nullptr && pattern->IsActive();
}

bool QtView3D::PickedPatternIsFrozen() const
{
    const Pattern* pattern = PickedPattern();
    return pattern != nullptr && pattern->IsFrozen();
}

bool QtView3D::PickedPatternIsStrengthened() const
{
    const Pattern* pattern = PickedPattern();
    return pattern != nullptr && pattern->IsStrengthened();
}
