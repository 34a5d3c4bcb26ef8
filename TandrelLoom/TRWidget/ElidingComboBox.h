#pragma once

#include <QComboBox>

class QPaintEvent;

namespace Tandrel {

// A combo box that shows a current entry too long for its field cut short
// with "..." at the right, as Qt's item views do, instead of clipping it in
// the middle of a letter. The entries themselves keep their whole texts.
class ElidingComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ElidingComboBox(QWidget* parent = nullptr);
    ~ElidingComboBox() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Tandrel
