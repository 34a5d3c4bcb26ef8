#pragma once

#include <QString>
#include <QToolBar>

class QAction;
class QToolButton;

namespace Tandrel {

// A tool bar in the kit's look: a dark band between two end-cap pictures,
// each action shown as a TRToolButton. The main window shows the tool bars
// of the current application mode (m_mode) with the visibility they last
// reported (m_shown).
class TRToolBar : public QToolBar {
    Q_OBJECT

public:
    TRToolBar(const QString& title, QWidget* parent, int mode);
    ~TRToolBar() override;

    // Shows the action as a tool button at the end, before the right cap.
    void AddActionButton(QAction* action);

    int m_mode = 1;
    QAction* m_leftCapAction = nullptr;
    QAction* m_rightCapAction = nullptr;  // always the last action
    QToolButton* m_leftCap = nullptr;
    QToolButton* m_rightCap = nullptr;
    bool m_shown = true;

public slots:
    void OnToolBarOrientationChanged(Qt::Orientation orientation);
    void OnShowAndHideToolBar(bool visible);
};

}  // namespace Tandrel
