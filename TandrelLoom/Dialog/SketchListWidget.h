#pragma once

#include <QListWidget>

class SketchWidget;

// The sketch panel's icon list: a press activates the sketch under it (and
// returns to sketch mode); a right click offers "Delete" for that sketch.
class SketchListWidget : public QListWidget {
public:
    explicit SketchListWidget(SketchWidget* panel);
    ~SketchListWidget() override;

    // Makes the item's sketch the active one, in sketch mode.
    void ActivateItem(QListWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SketchWidget* m_sketchPanel = nullptr;
};
