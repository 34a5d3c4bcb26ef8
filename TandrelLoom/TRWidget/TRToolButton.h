#pragma once

#include <QToolButton>

class QAction;

namespace Tandrel {

// A tool-bar button with the kit's pictures. After its action has run it
// hands the keyboard focus back to its main window's central widget, so the
// 3D and 2D windows keep their keys.
class TRToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit TRToolButton(QWidget* parent);
    ~TRToolButton() override;

public slots:
    void OnActionTriggered(QAction* action);
};

}  // namespace Tandrel
