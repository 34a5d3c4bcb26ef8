/*
 * Builds the animation editor dock and keeps its boxes, its two time line cells and the playback
 * controller in step. Edits run from a widget's signal through a slot to the controller that
 * Playback() returns; the range comes back through TakeStartEnd, which blocks the boxes' signals
 * so that showing a value does not count as an edit. The controller holds times in seconds while
 * the boxes may show frames, so start and end pass through ToSeconds or FromSeconds on the way.
 * Construction has a fixed order: cells, panes, tool bars, and the connections last.
 */
#include "AnimationEditor.h"

#include "ActionConnection.h"
#include "HostWindow.h"
#include "TimeLineCell.h"

#include "Common/MessageBox.h"
#include "Common/TRAssert.h"
#include "GuiBase/MainFrameBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Library/ApplicationMode.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/ActionUtility.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kToolBarHeight = 55;
constexpr double kLargestRangeValue = 999999.0;
const QString kSecondUnit = QStringLiteral("Second");
// The places the editor's assertions report; bug reports name them.
constexpr int kSpeedAssertionPlace = 232;
constexpr int kSpeedIconAssertionPlace = 407;

// The six playback speeds: the main window's action, the factor and the
// word its button pictures carry.
struct Speed {
    const char* action;
    float factor;
    const char* picture;
};
constexpr Speed kSpeeds[] = {
    {"action_QuarterTime", 0.25f, "025x"}, {"action_harfTime", 0.5f, "05x"}, {"action_normalTime", 1.0f, "1x"},
    {"action_2Times", 2.0f, "2x"},         {"action_4Times", 4.0f, "4x"},    {"action_8Times", 8.0f, "8x"},
};

// Matches by object name, so the names in the table must equal those of the main window's actions.
// Null for a null action or one that is not in the table; callers have to handle that.
const Speed* FindSpeed(const QAction* action)
{
    if (action == nullptr)
        return nullptr;
    for (const Speed& speed : kSpeeds) {
        if (action->objectName() == QLatin1String(speed.action))
            return &speed;
    }
    return nullptr;
}

QIcon SpeedIcon(const char* picture)
{
    // The word from the speed table completes the file name: "2x" and "none.png" give
    // ani_btn_2x_none.png.
    const QString stem = QStringLiteral(":TandrelLoom/Resources/Animation/ani_btn_%1_").arg(QLatin1String(picture));
    QIcon icon;
    icon.addPixmap(QPixmap(stem + QStringLiteral("none.png")), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(stem + QStringLiteral("over.png")), QIcon::Normal, QIcon::On);
    icon.addPixmap(QPixmap(stem + QStringLiteral("on.png")), QIcon::Active, QIcon::Off);
    return icon;
}

// The tool bars' widgets are made without a parent, as the main window's tool
// bars make theirs: a tool bar takes each widget through a moment without
// one, and a widget that leaves the main window walks the window's whole
// focus chain.
QLabel* PictureLabel(const char* objectName, const char* picture)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(objectName));
    label->setPixmap(QPixmap(QStringLiteral(":TandrelLoom/Resources/Animation/") + QLatin1String(picture)));
    return label;
}

Tandrel::AnimationController& Playback()
{
    return Tandrel::Library::Instance().GetMotionController();
}

}  // namespace

// Each step down from kSliderLast doubles the zoom: the last step gives kMinimumZoom, the one
// before it twice that, three steps before it eight times. The upper limit is applied by
// OnSliderEvent.
float AnimationEditor::ZoomForStep(int step)
{
    if (step >= kSliderLast)
        return kMinimumZoom;
    return kMinimumZoom * std::exp2(static_cast<float>(kSliderLast - step));
}

AnimationEditor::AnimationEditor(HostWindow& window, QWidget* parent)
    : QDockWidget(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("dockWidgetAnimationEditor"));
    auto* page = new QWidget(this);
    // The cells are made before the panes because BuildLeftPane and the right layout both place
    // them.
    m_trackCell = new TimeLineCell(this, QStringLiteral("track"));
    m_layerCell = new TimeLineCell(this, QStringLiteral("layer"));

    auto* leftPane = new QWidget(this);
    leftPane->setMinimumWidth(80);
    leftPane->setGeometry(0, 0, 100, 100);
    leftPane->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* rightPane = new QWidget(this);
    // The three calls depend on their order: BuildToolRow puts the zoom slider from BuildLeftPane
    // and the labels and boxes from BuildRightToolBar on the bar that BuildRightToolBar makes.
    BuildLeftPane(leftPane);
    BuildRightToolBar();
    BuildToolRow();
    auto* rightLayout = new QGridLayout(rightPane);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(m_rightToolBar, 0, 0);
    rightLayout->addWidget(m_trackCell, 1, 0);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(leftPane);
    splitter->addWidget(rightPane);
    splitter->setSizes({195, 700});
    auto* pageLayout = new QGridLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(splitter, 0, 0);
    setWidget(page);

    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setWindowTitle(tr("Animation Editor"));
    m_deleteAction = new QAction(tr("Delete"), this);
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(m_deleteAction);
    // Connected last, so the values set while building do not run the slots.
    ConnectWidgets();
}

AnimationEditor::~AnimationEditor()
{
    // The destructor body runs before QWidget deletes the children, so both bars still exist here.
    for (QToolBar* bar : {m_leftToolBar, m_rightToolBar})
        Tandrel::DeleteInsertedWidgets(*bar);
}

void AnimationEditor::BuildLeftPane(QWidget* pane)
{
    m_leftToolBar = new QToolBar(pane);
    m_leftToolBar->setObjectName(QStringLiteral("m_pLeftTool"));
    m_leftToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_leftToolBar->setMinimumHeight(kToolBarHeight);
    auto* title = new QLabel(tr("ANIMATION EDITOR"));
    title->setAlignment(Qt::AlignLeft);
    m_leftToolBar->addWidget(title);

    // Made with the left pane but placed by BuildToolRow on the right tool bar.
    m_zoomSlider = new QSlider(Qt::Horizontal);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setRange(kSliderFirst, kSliderLast);
    m_zoomSlider->setValue(m_sliderStep);
    m_zoomSlider->setTickInterval(1);
    m_zoomSlider->setFixedWidth(120);

    auto* layout = new QGridLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_leftToolBar, 0, 0);
    layout->addWidget(m_layerCell, 1, 0);
}

void AnimationEditor::BuildRightToolBar()
{
    m_rightToolBar = new QToolBar(this);
    m_rightToolBar->setObjectName(QStringLiteral("m_pRightTool"));
    m_rightToolBar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_rightToolBar->setMinimumHeight(kToolBarHeight);
    m_rightToolBar->setIconSize(QSize(42, 43));

    // These widgets are just prepared here; BuildToolRow adds them, as it decides the order along
    // the bar.
    m_unitLabel = new QLabel(tr("Display Unit "));
    m_unitBox = new QComboBox;
    m_unitBox->setObjectName(QStringLiteral("displayUnitBox"));
    m_unitBox->addItems({tr("Frame"), tr("Second")});
    m_qualityLabel = new QLabel(tr("Simulation Quality "));
    m_qualityBox = new QComboBox;
    m_qualityBox->setObjectName(QStringLiteral("simulationQualityBox"));
    m_qualityBox->addItems({tr("Complete"), tr("Normal")});
    // Preselected before ConnectWidgets runs, so this does not trigger the simulation action of
    // that quality.
    m_qualityBox->setCurrentIndex(1);
}

// An expanding spacer takes up free width. The tool row has two of them, one on each side of the
// playback controls, which keeps those controls between the outer groups as the dock is resized.
QWidget* AnimationEditor::MakeSpacer(bool expanding)
{
    auto* spacer = new QWidget;
    if (expanding) {
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        spacer->setFixedSize(20, 20);
        spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    return spacer;
}

QAction* AnimationEditor::FindAction(const char* objectName) const
{
    return m_window.FindAction(QLatin1String(objectName));
}

void AnimationEditor::BuildToolRow()
{
    m_playModeBox = new QComboBox;
    m_playModeBox->setObjectName(QStringLiteral("playModeBox"));
    m_playModeBox->addItems({tr("Frame Stepping"), tr("Real Time")});

    m_speedGroup = new QActionGroup(this);
    for (const Speed& speed : kSpeeds) {
        // A speed whose action the window does not hold is left out of the group.
        if (QAction* action = FindAction(speed.action)) {
            m_speedGroup->addAction(action);
            // Connected through ActionConnection so that the editor shows up among the action's
            // live receivers. The signal's bool is dropped; the lambda hands over the action
            // itself, by which both slots look up the speed.
            ActionConnection::Connect(action, &QAction::triggered, this, [this, action] {
                OnSpeedChanged(action);
                OnSpeedIconChangedSlot(action);
            });
        }
    }
    m_speedButton = new QToolButton;
    m_speedButton->setObjectName(QStringLiteral("speedButton"));
    // The button shows the main window's own speed menu; setMenu does not take ownership of it.
    m_speedButton->setMenu(m_window.FindMenu(QStringLiteral("menuPlay_Speed")));
    m_speedButton->setPopupMode(QToolButton::InstantPopup);
    m_speedButton->setIcon(SpeedIcon("1x"));

    m_startLabel = new QLabel(tr("Start Frame : "));
    m_endLabel = new QLabel(tr("End Frame : "));
    for (QLabel* label : {m_startLabel, m_endLabel})
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_startBox = new QDoubleSpinBox;
    m_startBox->setObjectName(QStringLiteral("startBox"));
    m_endBox = new QDoubleSpinBox;
    m_endBox->setObjectName(QStringLiteral("endBox"));
    // Whole numbers to begin with, because the unit box starts at frames; OnChangeDisplayMode
    // switches to two decimals for seconds. The lower bound keeps negative times out.
    for (QDoubleSpinBox* box : {m_startBox, m_endBox}) {
        box->setDecimals(0);
        box->setRange(0.0, kLargestRangeValue);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QLabel* zoomIn = PictureLabel("zoomIn", "ani_img_zoomin.png");
    QLabel* zoomOut = PictureLabel("zoomOut", "ani_img_zoomout.png");

    QToolBar* bar = m_rightToolBar;
    bar->addWidget(MakeSpacer(false));
    Tandrel::AddActionToWidget(bar, FindAction("action_RecordAnimation"));
    bar->addSeparator();
    bar->addWidget(m_qualityLabel);
    bar->addWidget(m_qualityBox);
    bar->addWidget(MakeSpacer(true));
    for (const char* transport : {"actionGo_to_Start", "actionAnimation_Play", "actionGo_to_End", "actionRepeat"})
        Tandrel::AddActionToWidget(bar, FindAction(transport));
    bar->addWidget(m_speedButton);
    bar->addSeparator();
    bar->addWidget(m_playModeBox);
    bar->addWidget(MakeSpacer(true));
    bar->addWidget(m_startLabel);
    bar->addWidget(m_startBox);
    bar->addWidget(MakeSpacer(false));
    bar->addWidget(m_endLabel);
    bar->addWidget(m_endBox);
    bar->addSeparator();
    bar->addWidget(m_unitLabel);
    bar->addWidget(m_unitBox);
    bar->addWidget(zoomIn);
    bar->addWidget(m_zoomSlider);
    bar->addWidget(zoomOut);
}

void AnimationEditor::ConnectWidgets()
{
    connect(m_zoomSlider, &QSlider::valueChanged, this, &AnimationEditor::OnSliderEvent);
    // The signal carries an index, but the slots decide by word, so the lambdas pass the current
    // text.
    connect(m_unitBox, &QComboBox::currentIndexChanged, this,
            [this] { OnChangeDisplayMode(m_unitBox->currentText()); });
    connect(m_playModeBox, &QComboBox::currentIndexChanged, this,
            [this] { AnimationPlayModeChangedSlot(m_playModeBox->currentText()); });
    connect(m_qualityBox, &QComboBox::currentIndexChanged, this,
            [this] { OnChangeSimulationProperty(m_qualityBox->currentText()); });
    ActionConnection::Connect(m_deleteAction, &QAction::triggered, this, &AnimationEditor::OnDeleteSelectedAnimation);
    // valueChanged comes with each keystroke and editingFinished on Enter or loss of focus. The
    // controller therefore follows the typing at once, while the check that the end is not before
    // the start waits until the number is complete: typing 120 passes through 1 and 12.
    connect(m_startBox, &QDoubleSpinBox::valueChanged, this, &AnimationEditor::OnSetStartTime);
    connect(m_endBox, &QDoubleSpinBox::valueChanged, this, &AnimationEditor::OnSetEndTime);
    ConnectEditingFinished(m_startBox);
    ConnectEditingFinished(m_endBox);
}

void AnimationEditor::ConnectEditingFinished(QDoubleSpinBox* box)
{
    // The handle is kept for each box, so AdjustRange can cut this one connection while its
    // message is open and then make it again.
    QMetaObject::Connection& connection = box == m_startBox ? m_startFinished : m_endFinished;
    connection = connect(box, &QDoubleSpinBox::editingFinished, this, &AnimationEditor::OnAdjustStartAndEndValue);
}

bool AnimationEditor::IsSecondUnit() const
{
    // The untranslated word decides, as in the unit box's first release.
    return m_unitBox->currentText() == kSecondUnit;
}

// At 30 frames per second, 45 shown frames become about 1.5 seconds. Seconds pass through
// unchanged.
double AnimationEditor::ToSeconds(double shown) const
{
    if (IsSecondUnit())
        return shown;
    return shown * (1.0f / static_cast<float>(TimeLineCell::FramesPerSecond(Playback())));
}

double AnimationEditor::FromSeconds(double seconds) const
{
    if (IsSecondUnit())
        return seconds;
    // Divides by the same float frame length that ToSeconds multiplies by, so both directions
    // agree: at 30 frames per second, 1.5 seconds give 45.
    return static_cast<float>(seconds) / (1.0f / static_cast<float>(TimeLineCell::FramesPerSecond(Playback())));
}

void AnimationEditor::UpdateIfVisible()
{
    if (isVisible())
        update();
}

void AnimationEditor::RepaintCells()
{
    m_trackCell->update();
    m_layerCell->update();
}

void AnimationEditor::Redraw3D()
{
    // Neither the main frame nor its 3D view has to exist; without them the request is dropped.
    Tandrel::MainFrameBase* frame = m_window.GetMainFrame();
    if (Tandrel::View3DBase* scene = frame ? frame->GetScene3D() : nullptr)
        scene->RequestRedraw();
}

// For callers that want the editor repainted whether or not the shown range changed;
// FollowCurrentTime uses the answer instead.
void AnimationEditor::UpdateStartEndFields()
{
    TakeStartEnd();
    UpdateIfVisible();
}

void AnimationEditor::FollowCurrentTime()
{
    // A frame of playback would otherwise paint every box and button of the
    // editor again, in the frame's own time.
    if (TakeStartEnd())
        UpdateIfVisible();
    else
        m_trackCell->FollowCurrentTime();
}

bool AnimationEditor::TakeStartEnd()
{
    const Tandrel::AnimationController& playback = Playback();
    const double start = m_startBox->value();
    const double end = m_endBox->value();
    // Without the blockers setValue would run OnSetStartTime and OnSetEndTime and write rounded
    // values back: at 30 frames per second, 1.51 seconds show as 45 frames and would return as
    // 1.5.
    const QSignalBlocker blockStart(m_startBox);
    const QSignalBlocker blockEnd(m_endBox);
    m_startBox->setValue(FromSeconds(playback.GetStartTime()));
    m_endBox->setValue(FromSeconds(playback.GetEndTime()));
    // With no edited box this records a range that is in order as the accepted one and shows no
    // message for one that is not.
    AdjustRange(nullptr);
    m_trackCell->UpdateScrollRange();
    m_layerCell->UpdateScrollRange();
    return m_startBox->value() != start || m_endBox->value() != end;
}

void AnimationEditor::SetSimulationQualityText(const QString& text)
{
    // Blocked so that showing a quality does not trigger its simulation action. A text the box
    // does not hold gives index -1, which leaves the box without a selection.
    const QSignalBlocker block(m_qualityBox);
    m_qualityBox->setCurrentIndex(m_qualityBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void AnimationEditor::OnSpeedChanged(QAction* action)
{
    const Speed* speed = FindSpeed(action);
    Tandrel::trAssert(speed != nullptr, "AnimationEditor", kSpeedAssertionPlace);
    // An unknown action falls back to normal speed after the assertion.
    Playback().SetSpeed(speed ? speed->factor : 1.0f);
}

void AnimationEditor::OnSpeedIconChangedSlot(QAction* action)
{
    const Speed* speed = FindSpeed(action);
    if (!Tandrel::trAssert(speed != nullptr, "AnimationEditor", kSpeedIconAssertionPlace)) {
        // An unknown action clears the picture, so the button does not go on showing the previous
        // speed.
        m_speedButton->setIcon(QIcon());
        return;
    }
    m_speedButton->setIcon(SpeedIcon(speed->picture));
}

void AnimationEditor::OnChangeDisplayMode(const QString& unit)
{
    const bool seconds = unit == kSecondUnit;
    m_trackCell->SetUnit(seconds ? TimeLineCell::kUnitSeconds : TimeLineCell::kUnitFrames);
    m_startLabel->setText(seconds ? tr("Start Time : ") : tr("Start Frame : "));
    m_endLabel->setText(seconds ? tr("End Time : ") : tr("End Frame : "));
    {
        // Fewer decimals round the shown values: that is no edit of the range.
        const QSignalBlocker blockStart(m_startBox);
        const QSignalBlocker blockEnd(m_endBox);
        // The decimals have to be set before the new values arrive, or 1.5 seconds would be
        // rounded to a whole number.
        m_startBox->setDecimals(seconds ? 2 : 0);
        m_endBox->setDecimals(seconds ? 2 : 0);
    }
    m_trackCell->update();
    // The boxes still hold numbers in the old unit. They are filled again from the controller's
    // seconds, and the accepted range is taken over in the new unit with them.
    UpdateStartEndFields();
}

void AnimationEditor::OnSliderEvent(int step)
{
    // Set before the view start is worked out, since the visible time span depends on it.
    m_zoom = std::clamp(ZoomForStep(step), kMinimumZoom, kMaximumZoom);
    Tandrel::Library& library = Tandrel::Library::Instance();
    const Tandrel::AnimationController& playback = Playback();
    // While recording, the time to centre on is the recording controller's, not that of playback.
    const float centre = playback.IsRecording() ? library.GetRecordingController().GetCurrentTime()
                                                : playback.GetCurrentTime();
    // Width divided by zoom is the visible time: 700 pixels at a zoom of 100 show 7 seconds, so a
    // current time of 10 starts the view at 6.5.
    const float start = centre - (static_cast<float>(m_trackCell->width()) / m_zoom) * 0.5f;
    // The view does not begin before zero, so close to the beginning the current time sits left of
    // the middle.
    m_trackCell->SetViewStart(start < 0.0f ? 0.0f : start);
    m_trackCell->UpdateScrollRange();
    m_sliderStep = step;
    UpdateIfVisible();
    m_trackCell->update();
}

void AnimationEditor::AnimationPlayModeChangedSlot(const QString& mode)
{
    emit AnimationPlayModeChanged(mode);
}

void AnimationEditor::OnDeleteSelectedAnimation()
{
    Playback().RemoveSelectedAnimations();
    // The scroll ranges are worked out again before the repaint, as the removed animations may
    // have changed what there is to scroll over.
    m_layerCell->UpdateScrollRange();
    m_trackCell->UpdateScrollRange();
    RepaintCells();
}

void AnimationEditor::OnSetStartTime(double value)
{
    Playback().SetStartTime(static_cast<float>(ToSeconds(value)));
    UpdateIfVisible();
    RepaintCells();
}

void AnimationEditor::OnSetEndTime(double value)
{
    Playback().SetEndTime(static_cast<float>(ToSeconds(value)));
    UpdateIfVisible();
    RepaintCells();
}

void AnimationEditor::OnAdjustStartAndEndValue()
{
    // sender() is set while a signal is being delivered. In a direct call it is null, and
    // AdjustRange then merely takes over a range that is in order.
    auto* box = qobject_cast<QDoubleSpinBox*>(sender());
    AdjustRange(box == m_startBox || box == m_endBox ? box : nullptr);
}

// Accepts a range whose end is not before its start and remembers it, or puts the edited box back
// to its last accepted value. With 10 to 50 accepted, leaving the start box at 60 shows the
// message and restores 10. Equal values are accepted.
void AnimationEditor::AdjustRange(QDoubleSpinBox* edited)
{
    if (m_endBox->value() >= m_startBox->value()) {
        // Kept as shown: a range in seconds keeps its fractions.
        m_acceptedStart = m_startBox->value();
        m_acceptedEnd = m_endBox->value();
        return;
    }
    // Without an edited box there is nothing to restore, and the last accepted values stay as they
    // were.
    if (edited == nullptr)
        return;
    // The box loses the focus to the message: that must not check again.
    disconnect(edited == m_startBox ? m_startFinished : m_endFinished);
    Tandrel::ShowInformationMessage(tr("End Frame's value should be higher than the Start Frame's"));
    // Through valueChanged the controller takes the restored value too.
    edited->setValue(edited == m_endBox ? m_acceptedEnd : m_acceptedStart);
    edited->setFocus();
    // Connected again once the message is closed and the focus is back. Without this the box would
    // not be checked after its first rejected value.
    ConnectEditingFinished(edited);
}

// Both cells take the same row offset, which keeps the layer rows level with their tracks.
void AnimationEditor::OnVScrollChange(int rows)
{
    m_trackCell->SetRowOffset(rows);
    m_layerCell->SetRowOffset(rows);
    RepaintCells();
}

void AnimationEditor::OnMoveFirstFrame()
{
    if (m_trackCell)
        m_trackCell->MoveCurrentTime(Playback().GetStartTime());
}

void AnimationEditor::OnMoveLastFrame()
{
    if (m_trackCell)
        m_trackCell->MoveCurrentTime(Playback().GetEndTime());
}

void AnimationEditor::OnChangeSimulationProperty(const QString& quality)
{
    // Held until the method returns, so slots of the triggered action that set this box do not
    // lead back here.
    const QSignalBlocker block(m_qualityBox);
    const char* actionName = quality == QLatin1String("Normal")     ? "actionNormal_Simulation"
                             : quality == QLatin1String("Complete") ? "actionComplete_Simulation"
                                                                    : nullptr;
    // A word that is neither quality triggers nothing.
    if (QAction* action = actionName ? FindAction(actionName) : nullptr)
        action->trigger();
    // Set after the trigger, so the box ends on the requested quality even if a slot of the action
    // moved it.
    m_qualityBox->setCurrentIndex(m_qualityBox->findText(quality, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void AnimationEditor::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Simulation mode edits the cloth, not the animations.
    setEnabled(Tandrel::Library::Instance().GetApplicationMode() != Tandrel::kSimulationMode);
}

void AnimationEditor::wheelEvent(QWheelEvent* event)
{
    // Key presses go to the widget with the focus, so after a turn of the wheel they reach the
    // editor.
    if (!hasFocus())
        setFocus();
    // One slider step for each event, however far the wheel turned. The slider keeps the value
    // within its range, and when the value changes its signal runs OnSliderEvent, which does the
    // zooming.
    m_zoomSlider->setValue(m_zoomSlider->value() + (event->angleDelta().y() > 0 ? 1 : -1));
    m_trackCell->UpdateScrollRange();
    event->accept();
}

void AnimationEditor::keyPressEvent(QKeyEvent* event)
{
    // Outside animation mode the keys belong to the main window.
    if (Tandrel::Library::Instance().GetApplicationMode() != Tandrel::kAnimationMode) {
        event->ignore();
        return;
    }
    // Taken whatever the key: the main window hands its keys over in this
    // mode, and a key passed back up would come straight back here.
    m_trackCell->HandleKey(event);
    event->accept();
}
