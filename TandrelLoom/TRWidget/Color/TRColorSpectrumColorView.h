#pragma once

#include <QColor>
#include <QFrame>

namespace Tandrel {

// The spectrum's square of the current colour; a double click asks for the
// full colour dialog.
class TRColorSpectrumColorView : public QFrame {
    Q_OBJECT

public:
    explicit TRColorSpectrumColorView(QWidget* parent = nullptr);
    ~TRColorSpectrumColorView() override;

    // Shows the colour at once.
    void SetColor(const QColor& colour);
    const QColor& GetColor() const { return m_color; }

signals:
    void DoubleClicked(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QColor m_color{0, 0, 0};
};

}  // namespace Tandrel
