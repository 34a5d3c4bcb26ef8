#pragma once

#include <QListWidgetItem>
#include <cstdint>

class QImage;

// One sketch of the panel's list, by the sketch's element id.
class ListWidgetSketchItem : public QListWidgetItem {
public:
    ListWidgetSketchItem(QListWidget* list, uint32_t sketchId);
    ~ListWidgetSketchItem() override;

    uint32_t GetSketchId() const { return m_sketchId; }
    void SetIconFromImage(const QImage& image);

private:
    uint32_t m_sketchId = 0;
};
