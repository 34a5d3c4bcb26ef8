/*
 * Turns mouse events on a frameless window into edge drags and switches it between a normal and a
 * screen-filling geometry. A left press sorts the point into a zone kept in m_resizeZone; each
 * move reads that zone to work out a new geometry, and release, enter and leave put it back to
 * kNoDrag. ShowMax keeps m_normalGeometry for ShowRestore. Closing writes the geometry and the
 * maximised flag to the settings that RestoreWindowState reads back.
 */
#include "TitleFrame.h"

#include "TRTitleBar.h"
#include "TandrelLoom.h"

#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// QSettings cannot be copied, so the temporary is returned directly and built in the caller;
// returning a named local would not compile.
QSettings OpenStatusSettings()
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Status"));
}

// The default serves kTop and kBottom. kNoDrag and kInside would get the vertical arrow too, so
// callers sort those out first.
Qt::CursorShape CursorOfZone(int zone)
{
    switch (zone) {
        case TitleFrame::kTopLeft:
        case TitleFrame::kBottomRight:
            return Qt::SizeFDiagCursor;
        case TitleFrame::kBottomLeft:
        case TitleFrame::kTopRight:
            return Qt::SizeBDiagCursor;
        case TitleFrame::kLeft:
        case TitleFrame::kRight:
            return Qt::SizeHorCursor;
        default:
            return Qt::SizeVerCursor;
    }
}

void MoveProgressWindowsWithFrame(const QPoint& position)
{
    if (Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager())
        progress->SetPosition(position.x(), position.y());
}

}  // namespace

TitleFrame::TitleFrame() : QFrame(nullptr)
{
    setWindowTitle(Tandrel::ProductInfo::Instance().GetProductName());
    m_screenNumber = CurrentScreenNumber();
    setFrameShape(QFrame::Panel);
    // The style sheet selects by this name, which keeps the border off child frames such as
    // m_pContentFrame.
    setObjectName(QStringLiteral("TitleFrame"));
    setStyleSheet(QStringLiteral("QFrame#TitleFrame {border: 5px solid %1;}").arg(QStringLiteral("#0E0E0E")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    m_pTitleBar = new TRTitleBar(this);
    m_pContentFrame = new QFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pTitleBar);
    layout->addWidget(m_pContentFrame);

    m_normalGeometry = geometry();
}

TitleFrame::~TitleFrame()
{
    // A deleted child leaves its parent's list, so QObject does not delete it again; the content
    // frame is left to QObject.
    delete m_pTitleBar;
    m_pTitleBar = nullptr;
}

int TitleFrame::CurrentScreenNumber() const
{
    const int index = static_cast<int>(QGuiApplication::screens().indexOf(screen()));
    return index < 0 ? 0 : index;
}

int TitleFrame::ZoneAt(const QPoint& position, const QSize& size)
{
    const int x = position.x();
    const int y = position.y();
    const bool left = x <= kBorderReach;
    const bool right = x >= size.width() - kBorderReach;
    const bool top = y <= kBorderReach;
    const bool bottom = y >= size.height() - kBorderReach;
    // Corners go before edges, since a corner point passes two edge tests. In an 800 by 600 frame,
    // (5, 595) is left (5 <= 10) and bottom (595 >= 590), so it gives kBottomLeft, while (5, 300)
    // falls through to kLeft.
    if (left && top)
        return kTopLeft;
    if (left && bottom)
        return kBottomLeft;
    if (right && top)
        return kTopRight;
    if (right && bottom)
        return kBottomRight;
    if (left)
        return kLeft;
    if (right)
        return kRight;
    if (top)
        return kTop;
    if (bottom)
        return kBottom;
    return kInside;
}

void TitleFrame::HitTestBorder(const QPoint& position)
{
    m_resizeZone = ZoneAt(position, size());
    if (m_resizeZone == kInside)
        unsetCursor();
    else
        setCursor(CursorOfZone(m_resizeZone));
}

void TitleFrame::SetMaxButtonLook(bool maximized)
{
    const char* picture = maximized ? "resize" : "fit";
    m_pTitleBar->GetMaxButton()->setStyleSheet(
        QStringLiteral(
            "QToolButton{background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_win_%1_none.png); "
            "background-repeat: none;background-position: bottom;}"
            "QToolButton:hover{background-image: url(:TandrelLoom/Resources/TitleBar/titlebar_btn_win_%1_over.png); "
            "background-repeat: none;background-position: bottom;}")
            .arg(QLatin1String(picture)));
}

void TitleFrame::ShowMax()
{
    // A repeated call while maximised must not overwrite the normal geometry with the
    // screen-filling one.
    if (!m_isMaximized)
        m_normalGeometry = geometry();
    m_isMaximized = true;
    SetMaxButtonLook(true);
    // The first call uses the number already in m_screenNumber, so a value set beforehand picks
    // the screen; later calls take the screen the frame is on.
    if (m_isFirstMaximize)
        m_isFirstMaximize = false;
    else
        m_screenNumber = CurrentScreenNumber();

    // A stored screen number may name a screen that is gone.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* target = m_screenNumber >= 0 && m_screenNumber < screens.size() ? screens[m_screenNumber]
                                                                             : QGuiApplication::primaryScreen();
    QRect area = target ? target->availableGeometry() : geometry();
    area.setBottom(area.bottom() - 1);
    setGeometry(area);
    MoveProgressWindowsWithFrame(area.topLeft());
    showNormal();
}

void TitleFrame::ShowRestore()
{
    m_isMaximized = false;
    SetMaxButtonLook(false);
    setGeometry(m_normalGeometry);
    MoveProgressWindowsWithFrame(m_normalGeometry.topLeft());
    showNormal();
}

void TitleFrame::ShowMaxRestore()
{
    if (m_isMaximized)
        ShowRestore();
    else
        ShowMax();
}

void TitleFrame::RestoreWindowState()
{
    QSettings settings = OpenStatusSettings();
    // Read before the main window is handed the settings, so keys written there cannot hide a
    // first start. Keys inside groups do not count.
    const bool firstStart = settings.childKeys().isEmpty();
    if (m_pMainWindow)
        m_pMainWindow->RestoreViewState(settings);
    if (firstStart || settings.value(QStringLiteral("Maximized"), false).toBool()) {
        ShowMax();
        return;
    }
    // A missing value gives an empty array, which restoreGeometry refuses, leaving the geometry
    // unchanged.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    SetMaxButtonLook(false);
    showNormal();
}

QString TitleFrame::CommandWordFor(const QString& objectName)
{
    static const std::pair<const char*, const char*> kWords[] = {
        {"SaveButton", "save"},
        {"OpenButton", "open"},
        {"UndoButton", "undo"},
        {"RedoButton", "redo"},
        {"Simulation_Action", "simulation"},
        {"Animation_Action", "animation"},
        {"Sketch_Action", "sketch"},
    };
    for (const auto& [name, word] : kWords) {
        if (objectName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QLatin1String(word);
    }
    return QString();
}

void TitleFrame::ToolButtonClicked()
{
    // sender() is null when the slot is called directly; the word is then empty and still passed
    // on, as for unknown buttons.
    const QString word = sender() ? CommandWordFor(sender()->objectName()) : QString();
    if (m_pMainWindow)
        m_pMainWindow->RunTitleBarCommand(word);
}

void TitleFrame::closeEvent(QCloseEvent* event)
{
    {
        // Written before the main window asks, so they stay even when the
        // user cancels the close.
        QSettings settings = OpenStatusSettings();
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        settings.setValue(QStringLiteral("Maximized"), m_isMaximized);
    }
    // The same event is passed on, so the main window can ignore it to keep this frame open.
    if (m_pMainWindow)
        m_pMainWindow->closeEvent(event);
}

void TitleFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        HitTestBorder(event->position().toPoint());
}

void TitleFrame::mouseMoveEvent(QMouseEvent* event)
{
    int x = this->x();
    int y = this->y();
    int width = this->width();
    int height = this->height();
    const QPoint cursor = event->position().toPoint();
    switch (m_resizeZone) {
        case kNoDrag:
            break;
        // A press inside the frame starts no drag: the first move ends it here, and the
        // setGeometry below changes nothing.
        case kInside:
            setCursor(Qt::ArrowCursor);
            m_resizeZone = kNoDrag;
            break;
        default: {
            setCursor(CursorOfZone(m_resizeZone));
            const bool leftPart = m_resizeZone == kTopLeft || m_resizeZone == kBottomLeft || m_resizeZone == kLeft;
            const bool rightPart = m_resizeZone == kTopRight || m_resizeZone == kBottomRight || m_resizeZone == kRight;
            const bool topPart = m_resizeZone == kTopLeft || m_resizeZone == kTopRight || m_resizeZone == kTop;
            const bool bottomPart =
                m_resizeZone == kBottomLeft || m_resizeZone == kBottomRight || m_resizeZone == kBottom;
            // A drag past the minimum size stops the dragged edge; the far
            // edge stays where it was.
            if (leftPart) {
                // The cursor is measured from the frame's current left edge, so its x is how far
                // that edge moves. With x 100, width 800, minimum 300 and cursor x 600, x becomes
                // 700 and width 200; the correction gives x 600 and width 300, keeping the right
                // edge at 900.
                x += cursor.x();
                width -= cursor.x();
                if (width < minimumWidth()) {
                    x += width - minimumWidth();
                    width = minimumWidth();
                }
            }
            // The left edge stays put, so the cursor's x is the new width itself; setGeometry
            // raises it to the minimum if needed.
            if (rightPart)
                width = cursor.x();
            if (topPart) {
                y += cursor.y();
                height -= cursor.y();
                if (height < minimumHeight()) {
                    y += height - minimumHeight();
                    height = minimumHeight();
                }
            }
            if (bottomPart)
                height = cursor.y();
            break;
        }
    }
    setGeometry(x, y, width, height);
}

void TitleFrame::mouseReleaseEvent(QMouseEvent*)
{
    setCursor(Qt::ArrowCursor);
    m_resizeZone = kNoDrag;
}

void TitleFrame::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    // The frame has no window-system border, so the difference is in frame coordinates. Only the
    // cursor is wanted here: without the reset to kNoDrag, a later move could resize with no
    // button pressed.
    HitTestBorder(QCursor::pos() - pos());
    m_resizeZone = kNoDrag;
}

void TitleFrame::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
    m_resizeZone = kNoDrag;
}
