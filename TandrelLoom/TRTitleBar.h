#pragma once

#include "TRWidget/CornerResize.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class TitleFrame;

// The bar at the top of the title frame: logo, file and edit buttons, the
// version, the two mode buttons and the window buttons above, the main
// window's menu bar below. Dragging it moves the frame, dragging near the
// frame's top corners resizes it, a double click maximises or restores it.
// Every command goes through the frame.
class TRTitleBar : public QWidget {
    Q_OBJECT

public:
    // How close (pixels) to the frame's left, right or top edge a press
    // resizes instead of moving.
    static constexpr int kCornerReach = 3;

    explicit TRTitleBar(TitleFrame* frame);
    ~TRTitleBar() override;

    // The mode buttons' looks of simulation (1) and animation (0) mode; the
    // actions follow without sending a command.
    void ShowSimulationMode();
    void ShowAnimationMode();

    // Tests the cursor against the frame's top corners and shows the
    // matching cursor; a pressed test also decides whether the drag resizes.
    void UpdateCornerHover(const QPoint& globalPosition, bool pressed);

    QToolButton* GetMaxButton() const { return m_maxButton; }
    QFrame* GetMenuFrame() const { return m_menuFrame; }
    QHBoxLayout* GetMenuLayout() const { return m_menuLayout; }

    // The main window's menu bar; set by the window's body builder.
    QWidget* m_pMenuBar = nullptr;

public slots:
    void SimulationButtonClicked();
    void AnimationButtonClicked();
    // There is no sketch button: nothing to restyle.
    void SketchButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QToolButton* MakeButton(const char* objectName);
    QLabel* MakeFixedLabel(const QString& text, int width);

    TitleFrame* m_pFrame = nullptr;
    QPoint m_pressPos;
    Tandrel::CornerResize m_corners{kCornerReach};
    QRect m_pressFrameGeometry;

    QLabel* m_titleIcon = nullptr;
    QGridLayout* m_layout = nullptr;
    QFrame* m_titleFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QFrame* m_menuFrame = nullptr;
    QFrame* m_titleBarFrame = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QHBoxLayout* m_menuLayout = nullptr;
    QGridLayout* m_titleBarLayout = nullptr;
    QAction* m_simulationAction = nullptr;
    QAction* m_animationAction = nullptr;
    QAction* m_sketchAction = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_redoButton = nullptr;
    QToolButton* m_simulationButton = nullptr;
    QToolButton* m_animationButton = nullptr;
    QToolButton* m_sketchButton = nullptr;  // never created
    QToolButton* m_minButton = nullptr;
    QToolButton* m_maxButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_versionTitleLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_separators[4] = {};
    QLabel* m_gapLabel8 = nullptr;
    QLabel* m_gapLabel3 = nullptr;
};
