#pragma once

#include <QLabel>

namespace Tandrel {

// A label that reports a press of any mouse button as clicked(); the
// rectangle and transform dialogs use it for their constrain picture.
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent = nullptr);
    ~ClickLabel() override;

signals:
    void clicked();

public slots:
    void labelClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace Tandrel
