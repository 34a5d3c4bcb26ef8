/*
 * Paints one part of the animation editor's timeline and turns mouse and key input into changes of
 * the playback controller. The same class serves two widgets: the track with ruler, bars, range
 * and time pointer, and the column with names and eyes; m_isTrack tells them apart. Animations are
 * read afresh from the library's controllers for each paint and hit, with RowTop and TimeToX
 * placing them in both cases, so what is drawn and what is hit agree. A press stores the drag mode
 * found by HitTest, and later moves act on it. The view start in seconds and the owner's zoom in
 * pixels per second link times to columns.
 */
#include "TimeLineCell.h"

#include "AnimationEditor.h"

#include "Avatar/Avatar.h"
#include "Cloth/ClothController.h"
#include "Ingredient/Animation/Animation.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSpacerItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using Tandrel::Animation;
using Tandrel::AnimationController;
using Tandrel::Library;

namespace {

constexpr int kDefaultFramesPerSecond = 30;
constexpr int kBarHeight = 19;
constexpr int kRangeTop = 13;
constexpr int kRangeBottom = 17;
constexpr int kLongTickTop = 13;
constexpr int kShortTickTop = 15;
constexpr int kHandleReach = 3;
constexpr int kEyeLeft = 5;
constexpr int kEyeRight = 15;
constexpr int kNameLeft = 25;
constexpr int kPageStep = 800;
// Pixel positions far outside any screen stay far outside it: a time read
// from a file must not overflow them.
constexpr double kPixelLimit = 1.0e8;
constexpr float kSkinStep = 1.0f / 30.0f;

const QColor kBackground(45, 45, 45);
const QColor kRowBackground(55, 55, 55);
const QColor kRangeColour(220, 220, 0, 150);
const QColor kHandleColour(0, 100, 200, 150);
const QColor kNameColour(153, 153, 153);

QCursor PictureCursor(const char* picture)
{
    return QCursor(QPixmap(QStringLiteral(":/TandrelLoom/Resources/Cursors/") + QLatin1String(picture)), 0, 0);
}

// Infinite values go to the limit of their own sign. NaN is not below zero, so it lands on the
// positive limit. Without the clamp, casting a double outside the range of int would be undefined.
int ToPixel(double value)
{
    if (!std::isfinite(value))
        return value < 0 ? -static_cast<int>(kPixelLimit) : static_cast<int>(kPixelLimit);
    return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

Library& Document()
{
    return Library::Instance();
}

AnimationController& TimeLinePlayback()
{
    return Document().GetMotionController();
}

// One drawn row: the animation and, for the playback controller's rows, its
// position in that controller's list.
struct RowEntry {
    const AnimationController* controller;
    std::size_t index;
    bool playback;
};

// Every row in drawing order: the recording controller's animations, then
// the playback controller's, each from the last added to the first.
std::vector<RowEntry> CollectRows()
{
    std::vector<RowEntry> rows;
    const AnimationController& recording = Document().GetRecordingController();
    const AnimationController& playback = TimeLinePlayback();
    rows.reserve(recording.GetAnimationCount() + playback.GetAnimationCount());
    // The index is unsigned, so the test comes before the decrement: an empty list ends at once
    // and index 0 is still visited.
    for (std::size_t i = recording.GetAnimationCount(); i-- > 0;)
        rows.push_back({&recording, i, false});
    for (std::size_t i = playback.GetAnimationCount(); i-- > 0;)
        rows.push_back({&playback, i, true});
    return rows;
}

QLinearGradient BarGradient(const Animation& animation, int top)
{
    QColor low(120, 120, 235);
    QColor high(130, 130, 245);
    // Disabled is tested first, so a disabled animation is grey even when it drives the cloth.
    if (!animation.IsEnabled()) {
        low = high = QColor(130, 130, 130);
    } else if (animation.DrivesCloth()) {
        low = QColor(235, 120, 120);
        high = QColor(245, 130, 130);
    }
    QLinearGradient gradient(0, top, 0, top - 1);
    gradient.setColorAt(0.0, low);
    gradient.setColorAt(0.15, low);
    gradient.setColorAt(1.0, high);
    return gradient;
}

}  // namespace

// Callers divide by the result, so a rate of zero or less is replaced by the default and never
// returned.
int TimeLineCell::FramesPerSecond(const AnimationController& controller)
{
    const int rate = controller.GetFramesPerSecond();
    return rate > 0 ? rate : kDefaultFramesPerSecond;
}

TimeLineCell::TimeLineCell(AnimationEditor* owner, const QString& name)
    : QWidget(owner)
    , m_owner(owner)
    , m_isTrack(name == QLatin1String("track"))
    , m_pointerImage(QStringLiteral(":/TandrelLoom/Resources/Animation/ani_img_pointer.png"))
    , m_visibleEye(QStringLiteral(":/TandrelLoom/Resources/Animation/ani_img_eye_1.png"))
    , m_hiddenEye(QStringLiteral(":/TandrelLoom/Resources/Animation/ani_img_eye_2.png"))
    , m_rangeStartCursor(PictureCursor("Ani_Timline_Edit_Left.png"))
    , m_rangeEndCursor(PictureCursor("Ani_Timline_Edit_Right.png"))
    , m_openHandCursor(PictureCursor("Hand_Unfold.png"))
    , m_closedHandCursor(PictureCursor("Hand_Fold.png"))
    , m_timelineCursor(PictureCursor("Ani_Timline_Point.png"))
{
    setObjectName(name);
    // Without tracking, moves would arrive only while a button is held, and the hover cursors in
    // mouseMoveEvent would not change.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The spacer takes up the free room where the rows are painted and so keeps the bars at the
    // bottom and right edges.
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding), 0, 0);
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setPageStep(kPageStep);
    layout->addWidget(m_horizontalBar, 1, 0);
    // sliderMoved is emitted only while the user holds the handle. Positions set from code, as in
    // UpdateScrollRange, therefore do not come back through OnHScrollChange and change the view
    // start again.
    connect(m_horizontalBar, &QScrollBar::sliderMoved, this, &TimeLineCell::OnHScrollChange);
    if (m_isTrack) {
        m_verticalBar = new QScrollBar(Qt::Vertical, this);
        m_verticalBar->setMinimum(0);
        m_verticalBar->setPageStep(1);
        layout->addWidget(m_verticalBar, 0, 1);
        // The row offset is not changed here: the value goes to the owner, and this cell takes its
        // offset through SetRowOffset.
        connect(m_verticalBar, &QScrollBar::valueChanged, owner, &AnimationEditor::OnVScrollChange);
    }
}

float TimeLineCell::Zoom() const
{
    return m_owner->GetZoom();
}

// Stores the offset without asking for a repaint; that is left to the caller.
void TimeLineCell::SetRowOffset(int rows)
{
    m_rowOffset = rows;
}

// Time and view start are rounded separately, so the distance between two drawn times stays the
// same at every scroll position. At zoom 100 with the view starting at 0.5 s, 1.234 s gives 123 -
// 50 = 73.
int TimeLineCell::TimeToX(double seconds) const
{
    const double zoom = Zoom();
    return ToPixel(std::floor(seconds * zoom + 0.5) - std::floor(double(m_viewStart) * zoom + 0.5));
}

float TimeLineCell::XToTime(float x) const
{
    return x / Zoom() + m_viewStart;
}

// The first visible row sits one row height down, below the ruler. With an offset of 2, row 2 has
// its top at kRowHeight and row 1 at 0, the place that painting and the eye test leave out.
int TimeLineCell::RowTop(int row) const
{
    return kRowHeight * (row - m_rowOffset + 1);
}

// The bar counts in pixels at the current zoom: a value of 200 at zoom 100 starts the view at 2 s.
void TimeLineCell::OnHScrollChange(int value)
{
    m_viewStart = static_cast<float>(value) / Zoom();
    update();
}

// ---- Painting ----

void TimeLineCell::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), kBackground);
    QLinearGradient band(0, 0, 0, kRulerBottom + 1);
    band.setColorAt(0.0, QColor(86, 86, 86));
    band.setColorAt(0.2, QColor(110, 110, 110));
    band.setColorAt(1.0, QColor(75, 75, 75));
    painter.fillRect(QRect(0, 0, width(), kRulerBottom + 1), band);
    if (m_isTrack) {
        PaintRuler(painter);
    } else {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::darkGray);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    // Rows come after the ruler, and range and pointer after the rows, so that the pointer's line
    // and the handle of a dragged range end lie over the bars.
    PaintRows(painter);
    if (m_isTrack) {
        PaintRange(painter);
        PaintPointer(painter);
        // A paint of other columns left whichever pointer was there before
        // on the screen: the next move paints the cell whole.
        const QRect shown = PointerColumns(*m_paintedPointerX).intersected(rect());
        if (!QRegion(shown).subtracted(event->region()).isEmpty()) {
            m_paintedPointerX.reset();
            // NaN equals no time, so the next FollowCurrentTime cannot return early, even if the
            // time has not moved.
            m_paintedTime = std::numeric_limits<float>::quiet_NaN();
        }
    }
}

void TimeLineCell::PaintRuler(QPainter& painter) const
{
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    const double zoom = Zoom();
    const double cellWidth = width();
    const auto tick = [&](double seconds, int top) {
        const int x = TimeToX(seconds);
        painter.drawLine(x, kRulerBottom, x, top);
        return x;
    };
    if (m_unit == kUnitSeconds) {
        // Starting at the whole second at or before the view start keeps a label that is partly
        // cut off at the left edge.
        const double first = std::floor(double(m_viewStart));
        const double last = cellWidth / zoom + m_viewStart;
        for (double second = first; second < last; second += 1.0) {
            const int x = tick(second, kLongTickTop);
            painter.drawText(QPoint(x - 2, 11), QString::number(static_cast<qint64>(second)));
        }
        painter.restore();
        return;
    }
    const int64_t rate = FramesPerSecond(TimeLinePlayback());
    const double frameWidth = zoom / double(rate);
    const double firstFrame = std::trunc(double(m_viewStart) * double(rate));
    const double lastFrame = cellWidth / frameWidth + double(m_viewStart) * double(rate);
    // The limit keeps the casts to int64_t defined. It also lies below the point, about 9e15,
    // where a double stops telling neighbouring whole numbers apart, so the loops' comparison with
    // lastFrame stays exact.
    if (!std::isfinite(firstFrame) || !std::isfinite(lastFrame) || std::abs(lastFrame) > 1.0e15) {
        painter.restore();
        return;
    }
    // Three long ticks a second where the rate allows: every 10 frames at 30. A rate of 1 or 2
    // would give 0, and the remainder below would divide by zero, hence the minimum of 1.
    const int64_t longEvery = std::max<int64_t>(1, rate / 3);
    const auto firstMultiple = [&](int64_t step) {
        const auto frame = static_cast<int64_t>(firstFrame);
        // The second remainder brings negative frames into 0 to step - 1, since C++ keeps the
        // sign. With step 10, frame 47 has rest 7 and gives 50; frame -7 has rest 3 and gives 0.
        const int64_t rest = ((frame % step) + step) % step;
        return rest == 0 ? frame : frame + step - rest;
    };
    const auto label = [&](int64_t frame) {
        painter.drawText(QPoint(TimeToX(double(frame) / double(rate)) - 1, 11), QString::number(frame));
    };
    // At 30 frames per second this holds from zoom 60 up, where a frame is two pixels wide.
    if (frameWidth >= 2.0) {
        for (auto frame = static_cast<int64_t>(firstFrame); double(frame) < lastFrame; ++frame) {
            tick(double(frame) / double(rate), frame % longEvery == 0 ? kLongTickTop : kShortTickTop);
            if (frame % rate == 0)
                label(frame);
        }
    } else {
        // Frames narrower than two pixels draw no tick of their own: only
        // the long ticks and the labels are walked.
        for (int64_t frame = firstMultiple(longEvery); double(frame) < lastFrame; frame += longEvery)
            tick(double(frame) / double(rate), kLongTickTop);
        // Labels need a walk of their own because the rate need not be a multiple of longEvery. At
        // 25 frames per second long ticks fall on 24 and 32, but the label belongs to 25.
        for (int64_t frame = firstMultiple(rate); double(frame) < lastFrame; frame += rate)
            label(frame);
    }
    painter.restore();
}

void TimeLineCell::PaintRows(QPainter& painter) const
{
    const std::vector<RowEntry> rows = CollectRows();
    const int cellWidth = width();
    QFont nameFont(QStringLiteral("Gulim"));
    nameFont.setPixelSize(11);
    // Outlines are drawn after the loop because each starts one pixel above its bar, and no row
    // background may be painted over it.
    std::vector<int> selectedTops;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int top = RowTop(static_cast<int>(row));
        // The row scrolled to the ruler's place is hidden under it.
        if (top == 0 || top + kBarHeight < 0 || top > height())
            continue;
        const RowEntry& entry = rows[row];
        const Animation* animation = entry.controller->GetAnimation(entry.index);
        if (animation == nullptr)
            continue;
        painter.fillRect(QRect(0, top, cellWidth, kBarHeight), kRowBackground);
        if (m_isTrack) {
            const auto index = static_cast<uint32_t>(entry.index);
            // Both edges are held to just outside the cell, so a very long bar does not become a
            // huge rectangle. A bar wholly out of view ends up with right below left and is
            // skipped: one ending at -50 has left -1 and right -50.
            const int left = std::max(-1, TimeToX(entry.controller->GetInstanceStartTime(index)));
            const int right = std::min(cellWidth + 1, TimeToX(entry.controller->GetInstanceEndTime(index)));
            if (right >= left)
                painter.fillRect(QRect(left, top, right - left, kBarHeight), BarGradient(*animation, top));
        } else {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setFont(nameFont);
            painter.setPen(kNameColour);
            painter.drawImage(QPoint(kEyeLeft, top + 5), animation->IsEnabled() ? m_visibleEye : m_hiddenEye);
            painter.drawText(QPoint(kNameLeft, top + 13), animation->GetName());
        }
        // Only playback rows are outlined; a selected recording row shows no frame.
        if (entry.playback && animation->IsSelected())
            selectedTops.push_back(top);
    }
    painter.save();
    painter.setPen(QPen(Qt::lightGray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const int top : selectedTops)
        painter.drawRect(QRect(0, top - 1, cellWidth - 1, kBarHeight - 1));
    painter.restore();
}

void TimeLineCell::PaintRange(QPainter& painter) const
{
    const AnimationController& playback = TimeLinePlayback();
    const int start = TimeToX(playback.GetStartTime());
    const int end = TimeToX(playback.GetEndTime());
    if (end > start)
        painter.fillRect(QRect(start, kRangeTop, end - start, kRangeBottom - kRangeTop + 1), kRangeColour);
    // The line down through the rows marks a range end only while it is being dragged. It depends
    // on m_pressed, so the release has to clear that flag and repaint.
    if (m_pressed && (m_dragMode == kDragRangeStart || m_dragMode == kDragRangeEnd)) {
        const int handle = m_dragMode == kDragRangeStart ? start : end;
        painter.fillRect(QRect(handle, kRulerBottom, 1, height() - kRulerBottom), kHandleColour);
    }
}

// While a recording runs the pointer shows the recording controller's time, otherwise the playback
// controller's.
float TimeLineCell::PointerTime()
{
    const AnimationController& playback = TimeLinePlayback();
    return playback.IsRecording() ? Document().GetRecordingController().GetCurrentTime()
                                  : playback.GetCurrentTime();
}

// Repaints just the pointer when the time has changed. This works from the column where the
// pointer was last painted, so anything that shifts the view or the zoom has to repaint the whole
// cell instead.
void TimeLineCell::FollowCurrentTime()
{
    const float time = PointerTime();
    if (time == m_paintedTime)
        return;
    if (!m_paintedPointerX) {
        update();
        return;
    }
    // Nothing else in the cell shows the time: painting it whole for every
    // frame of playback would cost the frame a cell's worth of gradients,
    // text and bars.
    update(PointerColumns(*m_paintedPointerX));
    // The first strip wipes the old pointer and this one shows the new. Qt gathers both into one
    // paint event whose region clips all the drawing.
    update(PointerColumns(TimeToX(time)));
}

QRect TimeLineCell::PointerColumns(int x) const
{
    // A column to spare on each side of the picture's own.
    const int half = m_pointerImage.width() / 2 + 1;
    // The width is odd, so x is the middle column. A picture 11 pixels wide gives half = 6, and
    // the strip runs from x - 6 to x + 6.
    return QRect(x - half, 0, 2 * half + 1, height());
}

void TimeLineCell::PaintPointer(QPainter& painter) const
{
    const float time = PointerTime();
    // Time and column are recorded as they are painted, since FollowCurrentTime compares against
    // the screen and not against the last request.
    m_paintedTime = time;
    const int x = TimeToX(time);
    m_paintedPointerX = x;
    painter.drawPixmap(x - m_pointerImage.width() / 2, 0, m_pointerImage);
    painter.fillRect(QRect(x, m_pointerImage.height(), 1, height() - m_pointerImage.height()), Qt::red);
}

// ---- Hits ----

int TimeLineCell::HitTest(int x, int y, int& index) const
{
    index = -1;
    const AnimationController& playback = TimeLinePlayback();
    const int start = TimeToX(playback.GetStartTime());
    const int end = TimeToX(playback.GetEndTime());
    const bool onRuler = y >= kRangeTop && y <= kRulerBottom;
    const auto near = [x](int handle) { return x >= handle - kHandleReach && x <= handle + kHandleReach; };
    // Only the nearer end is tested, so ends whose reaches overlap can both be grabbed. With ends
    // at 100 and 104, x = 101 takes the start; x = 102 is a tie and takes the end.
    if (std::abs(x - start) < std::abs(x - end)) {
        if (near(start) && onRuler)
            return kDragRangeStart;
    } else if (near(end) && onRuler) {
        return kDragRangeEnd;
    }
    if (x >= start && x <= end && onRuler)
        return kDragRangeBar;
    // Height is not tested, so the pointer can be grabbed anywhere along its line and wins over a
    // bar beneath it.
    if (std::abs(x - TimeToX(playback.GetCurrentTime())) <= m_pointerImage.width() / 2)
        return kDragPointer;
    const std::size_t recorded = Document().GetRecordingController().GetAnimationCount();
    const std::size_t count = playback.GetAnimationCount();
    for (std::size_t i = 0; i < count; ++i) {
        // The inverse of the order in CollectRows. With two recorded and three playback
        // animations, animation 2 is in row 2 and animation 0 in row 4.
        const int top = RowTop(static_cast<int>(recorded + count - 1 - i));
        const auto instance = static_cast<uint32_t>(i);
        // Both edges of a row count as inside. On an edge shared by two rows the lower one wins,
        // because index 0 is the bottom row and is tried first.
        if (y >= top && y <= top + kRowHeight && x >= TimeToX(playback.GetInstanceStartTime(instance)) &&
            x <= TimeToX(playback.GetInstanceEndTime(instance))) {
            index = static_cast<int>(i);
            return kDragBar;
        }
    }
    return kDragNone;
}

// Covers the rows of both controllers, so recorded animations can be switched on and off too. Null
// means that no eye is there.
Animation* TimeLineCell::AnimationWithEyeAt(int x, int y) const
{
    if (x < kEyeLeft || x > kEyeRight)
        return nullptr;
    const std::vector<RowEntry> rows = CollectRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int top = RowTop(static_cast<int>(row));
        if (top != 0 && y > top && y <= top + kRowHeight)
            return rows[row].controller->GetAnimation(rows[row].index);
    }
    return nullptr;
}

// ---- Mouse and keys ----

void TimeLineCell::mousePressEvent(QMouseEvent* event)
{
    // A recording owns the timeline until it stops.
    if (TimeLinePlayback().IsRecording())
        return;
    const QPoint position = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    if (!m_isTrack) {
        if (Animation* animation = AnimationWithEyeAt(position.x(), position.y())) {
            animation->SetEnabled(!animation->IsEnabled());
            m_owner->update();
            m_owner->RepaintCells();
            m_owner->Redraw3D();
        }
    }
    if (m_isTrack && button == Qt::MiddleButton) {
        setCursor(PictureCursor("3D_Pan.png"));
        // The pan is measured from the view start at the press, not added up move by move, so
        // rounding does not build up.
        m_panAnchor = m_viewStart;
        m_dragMode = kDragPan;
    } else if (button == Qt::LeftButton || button == Qt::RightButton) {
        int index = -1;
        m_dragMode = HitTest(position.x(), position.y(), index);
        if (m_dragMode == kDragNone) {
            TimeLinePlayback().UnselectAll();
            // A left press on an empty part of the ruler row jumps to that time. Lower down, an
            // empty press only clears the selection.
            if (m_isTrack && button == Qt::LeftButton && position.y() <= kRowHeight)
                MoveCurrentTime(XToTime(float(position.x())));
        } else if (m_dragMode == kDragBar) {
            SelectBar(index, button, event->modifiers());
        }
    } else {
        return;
    }
    // The press position is stored after SelectBar has run, because a Shift press there still
    // needs the position of the press before this one as its anchor.
    m_pressX = float(position.x());
    m_pressY = float(position.y());
    m_pressed = true;
    if (m_dragMode == kDragBar)
        setCursor(m_closedHandCursor);
    m_owner->RepaintCells();
}

void TimeLineCell::SelectBar(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    AnimationController& playback = TimeLinePlayback();
    Animation* animation = playback.GetAnimation(std::size_t(index));
    if (animation == nullptr)
        return;
    if (button == Qt::RightButton) {
        // The menu acts on the whole selection when the bar is part of it.
        if (!animation->IsSelected()) {
            playback.UnselectAll();
            animation->Select();
        }
        return;
    }
    // The modifiers are compared whole, so Ctrl and Shift held together match neither case and act
    // like a plain press.
    if (modifiers == Qt::ControlModifier) {
        if (animation->IsSelected())
            animation->Unselect();
        else
            animation->Select();
        return;
    }
    if (modifiers == Qt::ShiftModifier) {
        int anchor = -1;
        // m_pressX and m_pressY still hold the previous press. If no bar lies there now, there is
        // nothing to span from and only the pressed bar is selected.
        if (HitTest(int(m_pressX), int(m_pressY), anchor) != kDragBar) {
            playback.UnselectAll();
            animation->Select();
            return;
        }
        // The selection has to be listed before UnselectAll clears it. The list is in ascending
        // order, which the two searches below rely on.
        std::vector<int> selected;
        for (std::size_t i = 0; i < playback.GetAnimationCount(); ++i) {
            if (playback.GetAnimation(i)->IsSelected())
                selected.push_back(static_cast<int>(i));
        }
        playback.UnselectAll();
        // Finds the far end of the earlier span, so that it can be extended. After a press on 1
        // and a Shift press on 3, bars 1 to 3 are selected and the anchor is 3. A Shift press on 5
        // finds nothing above 3, takes 1 from below, and selects 1 to 5.
        const auto above = std::find_if(selected.rbegin(), selected.rend(), [anchor](int i) { return i > anchor; });
        if (above != selected.rend()) {
            anchor = *above;
        } else {
            const auto below = std::find_if(selected.begin(), selected.end(), [anchor](int i) { return i < anchor; });
            if (below != selected.end())
                anchor = *below;
        }
        for (int i = std::min(index, anchor); i <= std::max(index, anchor); ++i) {
            if (Animation* inSpan = playback.GetAnimation(std::size_t(i)))
                inSpan->Select();
        }
        return;
    }
    // A press on a bar that is already selected keeps the others selected too.
    if (!animation->IsSelected())
        playback.UnselectAll();
    animation->Select();
}

void TimeLineCell::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (!m_isTrack) {
        if (AnimationWithEyeAt(position.x(), position.y()))
            setCursor(Qt::PointingHandCursor);
        else
            setCursor(m_timelineCursor);
        return;
    }
    const float time = XToTime(float(position.x()));
    switch (m_dragMode) {
    case kDragPointer:
        MoveCurrentTime(time);
        break;
    case kDragRangeStart:
    case kDragRangeEnd:
        DragRangeEnd(time, m_dragMode == kDragRangeStart);
        break;
    case kDragPan: {
        const float zoom = Zoom();
        // Dragging left moves the view later: at zoom 100 with the anchor at 2 s, 50 pixels to the
        // left give 2.5 s.
        m_viewStart = (m_pressX - float(position.x())) / zoom + m_panAnchor;
        UpdateScrollRange();
        // The slider is placed after the range has been updated, because Qt holds a slider
        // position within the current range.
        m_horizontalBar->setSliderPosition(ToPixel(std::floor(double(m_panAnchor) * zoom + 0.5) +
                                                   (m_pressX - float(position.x()))));
        if (m_viewStart <= 0.0f)
            m_viewStart = 0.0f;
        break;
    }
    // Has its own case to keep the closed hand, which the default would replace with the timeline
    // cursor.
    case kDragBar:
        break;
    default:
        setCursor(m_timelineCursor);
        break;
    }
    if (event->buttons() == Qt::NoButton) {
        int index = -1;
        switch (HitTest(position.x(), position.y(), index)) {
        case kDragRangeStart:
            setCursor(m_rangeStartCursor);
            break;
        case kDragRangeEnd:
            setCursor(m_rangeEndCursor);
            break;
        case kDragBar:
            setCursor(m_openHandCursor);
            break;
        default:
            setCursor(m_timelineCursor);
            break;
        }
    }
    update();
}

void TimeLineCell::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(m_dragMode == kDragBar ? m_openHandCursor : m_timelineCursor);
    // The drag mode is read here before it is cleared below. popup returns at once, so the press
    // state is reset while the menu is still open.
    if (event->button() == Qt::RightButton && m_dragMode == kDragBar)
        m_owner->GetContextMenu()->popup(event->globalPosition().toPoint());
    if (m_isTrack)
        m_dragMode = kDragNone;
    m_pressed = false;
    update();
}

void TimeLineCell::keyPressEvent(QKeyEvent* event)
{
    HandleKey(event);
}

// Steps one frame through MoveCurrentTime, so the Left key at time zero stays at zero. Other keys
// are ignored, which lets Qt offer them to the parent widget.
void TimeLineCell::HandleKey(QKeyEvent* event)
{
    const AnimationController& playback = TimeLinePlayback();
    const float frame = 1.0f / float(FramesPerSecond(playback));
    if (event->key() == Qt::Key_Right)
        MoveCurrentTime(playback.GetCurrentTime() + frame);
    else if (event->key() == Qt::Key_Left)
        MoveCurrentTime(playback.GetCurrentTime() - frame);
    else
        event->ignore();
}

// ---- Time, range and scrolling ----

void TimeLineCell::MoveCurrentTime(float t)
{
    // Written as a negated test so that NaN, which fails every comparison, becomes zero along with
    // negative times.
    if (!(t >= 0.0f))
        t = 0.0f;
    Library& library = Document();
    AnimationController& playback = library.GetMotionController();
    // The controller is made inactive before the new time is set.
    playback.SetActive(false);
    const float frame = 1.0f / float(FramesPerSecond(playback));
    playback.SetCurrentTime(AnimationController::kApplyEvery, AnimationController::SnapToStep(t, frame), 0.0f);
    // The avatar takes the pose at once and carries no speed into the cloth.
    library.StepControllers(Tandrel::kElementTypeSkinController, kSkinStep);
    library.GetAvatar().ResetSkinMotion();
    if (Tandrel::ClothController* cloth = library.GetClothController())
        cloth->ResetMotion();
    if (playback.IsRealTime())
        playback.RestartClock();
    m_owner->Redraw3D();
    update();
}

// Moves one end of the range, or leaves it where it is when the new place would cross or crowd the
// other end. The ends therefore keep their order here.
void TimeLineCell::DragRangeEnd(float t, bool start)
{
    AnimationController& playback = TimeLinePlayback();
    float snapped = AnimationController::SnapToStep(t, 1.0f / float(FramesPerSecond(playback)));
    if (snapped < 0.0f)
        snapped = 0.0f;
    // Handles closer than three pixels could no longer be told apart.
    const float closest = float(kHandleReach) / Zoom();
    if (start) {
        const float end = playback.GetEndTime();
        if (std::abs(end - snapped) < closest || snapped > end)
            return;
        playback.SetStartTime(snapped);
    } else {
        const float begin = playback.GetStartTime();
        if (std::abs(begin - snapped) < closest || snapped < begin)
            return;
        playback.SetEndTime(snapped);
    }
    m_owner->UpdateStartEndFields();
    update();
}

void TimeLineCell::UpdateScrollRange()
{
    const double zoom = Zoom();
    const int cellWidth = width();
    const AnimationController& playback = TimeLinePlayback();
    if (!m_isTrack) {
        int longest = 0;
        for (std::size_t i = 0; i < playback.GetAnimationCount(); ++i) {
            if (const Animation* animation = playback.GetAnimation(i))
                longest = std::max(longest, static_cast<int>(animation->GetName().size()));
        }
        // Name width is estimated at eight pixels a character. A longest name of 30 characters
        // counts as 240 pixels, so the bar gets a range in a cell 200 wide and none in one 300
        // wide.
        const int reach = 8 * longest;
        m_horizontalBar->setRange(0, reach > cellWidth ? reach : 0);
        return;
    }
    const int viewStart = ToPixel(std::floor(zoom * m_viewStart + 0.5));
    const int rangeEnd = ToPixel(std::floor(zoom * playback.GetEndTime() + 0.5));
    // An end time of -1 takes the other branch, as does a range that fits into the cell.
    if (playback.GetEndTime() != -1.0f && rangeEnd > cellWidth) {
        // Leaves a third of a second and two pixels beyond the range's end. At zoom 90 with the
        // end at 20 s and a cell 800 wide, the maximum is 1800 - 800 + 30 + 2 = 1032.
        m_horizontalBar->setRange(0, ToPixel(rangeEnd - cellWidth + zoom / 3.0 + 2.0));
        m_horizontalBar->setSliderPosition(viewStart + 2);
    } else {
        // Reaches as far past the current time as that time is past the view start. At zoom 100
        // with the time at 10 s and the view at 4 s, that is 1600 pixels.
        const double reach = std::floor((2.0 * playback.GetCurrentTime() - m_viewStart) * zoom + 0.5);
        // The maximum can come out negative in a wide cell; Qt then leaves the minimum, 0, as the
        // only position.
        m_horizontalBar->setRange(0, ToPixel(reach - cellWidth + zoom / 3.0));
        m_horizontalBar->setSliderPosition(viewStart);
    }
}
