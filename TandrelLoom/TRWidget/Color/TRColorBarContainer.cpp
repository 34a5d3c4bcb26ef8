/*
 * Builds a row with the hue strip on the left and the white square above the black one on the
 * right. It connects no signals; owners reach the three widgets through the public pointers.
 */
#include "TRColorBarContainer.h"

#include "ColorLabel.h"
#include "TRColorBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Tandrel {

TRColorBarContainer::TRColorBarContainer(QWidget* parent) : QWidget(parent)
{
    if (!layout()) {
        auto* grid = new QGridLayout(this);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    m_bar = new TRColorBar;
    m_bar->setMinimumSize(100, 20);
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_white = new ColorLabel(255, 255, 255);
    m_black = new ColorLabel(0, 0, 0);
    auto* row = new QWidget(this);
    m_barRow = new QHBoxLayout(row);
    m_barRow->setSpacing(0);
    m_barRow->setContentsMargins(0, 0, 0, 0);
    m_squares = new QVBoxLayout;
    m_squares->setSpacing(0);
    m_squares->setContentsMargins(0, 0, 0, 0);
    m_squares->addWidget(m_white);
    m_squares->addWidget(m_black);
    m_barRow->addWidget(m_bar);
    // The squares have no parent until this call: joining the row's layout makes the row widget
    // their parent, which then deletes them.
    m_barRow->addLayout(m_squares);
    m_barRow->setAlignment(m_squares, Qt::AlignRight);
    layout()->addWidget(row);
}

TRColorBarContainer::~TRColorBarContainer() = default;

}  // namespace Tandrel
