#pragma once

#include "BasePanel.h"

#include <QList>

class GroupIconBackgroundImage;

// A panel of mutually exclusive choices (the rendering styles): the checked
// icon is the head; opened, the others slide out over a stretching
// nine-piece background.
class GroupIconPanel : public BasePanel {
    Q_OBJECT
public:
    GroupIconPanel(QGraphicsScene* scene, int kind);

    QRectF boundingRect() const override;
    void AnimateOpen(bool open) override;
    void MoveBy(const QPointF& offset) override;
    void SetBackgroundOpen(bool open) override;

    void BuildBackground(QGraphicsScene* scene);
    void SetBackgroundVisible(bool visible);
    // The checked action's icon becomes the head.
    void UpdateCheckedIcon();
    void SelectIcon(BaseIcon* icon);
    // The new head and the old one change places.
    void SwapHeadIcons();
    void ReorderIcons();

    bool IsBackgroundOpen() const { return m_backgroundOpen; }
    // Records the visibility the main window gave the panels.
    void SetOpenFlag(bool open) { m_open = open; }
    const QList<GroupIconBackgroundImage*>& GetBackground() const { return m_background; }
    uint GetCurrentIndex() const { return m_currentIndex; }
    uint GetPreviousIndex() const { return m_previousIndex; }

private:
    QList<GroupIconBackgroundImage*> m_background;
    uint m_currentIndex = 0;
    uint m_previousIndex = 0;
    bool m_backgroundOpen = false;
};
