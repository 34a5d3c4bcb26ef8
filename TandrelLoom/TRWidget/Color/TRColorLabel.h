#pragma once

#include <QColor>
#include <QLabel>

namespace Tandrel {

// The colour dialog's patch of the colour it was opened with.
class TRColorLabel : public QLabel {
public:
    TRColorLabel();
    ~TRColorLabel() override;

    // The owner sets it directly and repaints.
    QColor m_color{0, 0, 0};

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Tandrel
