#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>

class QCursor;
class TandrelLoom;
class TRTitleBar;

// The program's only top-level window. It draws its own 5-pixel border and
// title bar, resizes itself from border drags, maximises by filling a
// screen's available area (the window system's state stays normal) and
// keeps its geometry in the settings "Status" from run to run. The main
// window sits in its content frame.
class TitleFrame : public QFrame {
    Q_OBJECT

public:
    // Border zones of a left press, in test order.
    enum Zone : int {
        kNoDrag = 5000,
        kTopLeft = 5001,
        kBottomLeft = 5002,
        kTopRight = 5003,
        kBottomRight = 5004,
        kLeft = 5005,
        kRight = 5006,
        kTop = 5007,
        kBottom = 5008,
        kInside = 5009,
    };
    static constexpr int kBorderReach = 10;

    TitleFrame();
    ~TitleFrame() override;

    // The zone of a point in frame coordinates, for a frame of that size.
    static int ZoneAt(const QPoint& position, const QSize& size);
    // Sets m_resizeZone and the cursor from the zone at the point.
    void HitTestBorder(const QPoint& position);

    void ShowMax();
    void ShowRestore();
    // The saved state, then shown: maximised on a first start or when it
    // ended maximised, otherwise at the saved geometry.
    void RestoreWindowState();
    bool IsMaximized() const { return m_isMaximized; }
    int GetResizeZone() const { return m_resizeZone; }

    // The command word of a title-bar button's object name, any case;
    // empty for others.
    static QString CommandWordFor(const QString& objectName);

    TRTitleBar* m_pTitleBar = nullptr;
    QFrame* m_pContentFrame = nullptr;
    // Null until the main window sets it, and again once the window is gone.
    QPointer<TandrelLoom> m_pMainWindow;
    int m_screenNumber = 0;

public slots:
    void ShowMaxRestore();
    void ToolButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The screen the frame is on, as an index of the application's screens.
    int CurrentScreenNumber() const;
    void SetMaxButtonLook(bool maximized);

    int m_resizeZone = kNoDrag;
    bool m_isMaximized = false;
    bool m_isFirstMaximize = true;
    QRect m_normalGeometry;
};
