#pragma once

#include <QPushButton>

namespace Tandrel {

// A push button that can draw its label turned on its side, for the
// vertical buttons of the docking bars.
class TRPushButton : public QPushButton {
    Q_OBJECT

public:
    TRPushButton(const QIcon& icon, const QString& text, QWidget* parent);
    ~TRPushButton() override;

    QSize sizeHint() const override;

    int m_orientation = 1;  // 1 horizontal, 2 vertical
    bool m_mirrored = false;
    QWidget* m_dock = nullptr;  // the dock a click restores

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Tandrel
