#include "Dialog/ListWidgetSketchItem.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

ListWidgetSketchItem::ListWidgetSketchItem(QListWidget* list, uint32_t sketchId)
    : QListWidgetItem(list), m_sketchId(sketchId)
{
}

ListWidgetSketchItem::~ListWidgetSketchItem() = default;

void ListWidgetSketchItem::SetIconFromImage(const QImage& image)
{
    setIcon(QIcon(QPixmap::fromImage(image)));
}
