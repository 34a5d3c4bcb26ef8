#include "LibraryBrowser/FinderColumn.h"

#include <QVBoxLayout>

QVBoxLayout* MakeFinderColumn(QWidget* owner, bool alignTopLeft)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (alignTopLeft)
        layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return layout;
}
