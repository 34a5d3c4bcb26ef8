/*
 * Turns each mouse press into clicked(), which the constructor also routes to the label's empty
 * labelClicked slot.
 */
#include "TRWidget/ClickLabel.h"

namespace Tandrel {

ClickLabel::ClickLabel(QWidget* parent)
    : QLabel(parent)
{
    connect(this, &ClickLabel::clicked, this, &ClickLabel::labelClicked);
}

ClickLabel::~ClickLabel() = default;

void ClickLabel::labelClicked() {}

void ClickLabel::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

}  // namespace Tandrel
