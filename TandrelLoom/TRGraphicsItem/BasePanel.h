#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QRectF>

#include <vector>

class BaseIcon;
class QAction;
class QGraphicsScene;

// A panel of icons over the 3D window: closed it shows its head icon; while
// hovered, and while the object it is about (kind 0 the cloth, 1 the avatar)
// exists and is shown, the other icons spring out beside the head.
class BasePanel : public QGraphicsObject {
    Q_OBJECT
public:
    BasePanel(QGraphicsScene* scene, int kind);
    ~BasePanel() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Icons without a picture are not taken.
    virtual void AddIcon(BaseIcon* icon);
    virtual void SetAllIconsVisible(bool visible);
    virtual void SetHeadIconsVisible(bool visible);
    virtual void ShowOpen(bool open);
    virtual void AnimateOpen(bool open);
    virtual void SetVertical(bool vertical);
    virtual void SetPanelRect(const QRectF& rect);
    virtual void SetKind(int kind);
    virtual void SetIconsInteractive(bool available, bool on);
    virtual void OnHoverChanged(bool entered);
    virtual int GetX() const;
    virtual int GetY() const;
    virtual int GetHeight() const;
    virtual int GetWidth() const;
    virtual BaseIcon* FindIcon(const QAction* action) const;
    virtual QRectF ComputeRect(bool open) const;
    // The last icon of the list that is a head icon.
    virtual BaseIcon* GetHeadIcon() const;
    virtual int GetKind() const { return m_kind; }
    virtual QList<BaseIcon*> GetIcons() const { return m_icons; }
    virtual bool IsVertical() const { return m_vertical; }
    virtual bool IsOpen() const { return m_open; }
    // Kind 1: an avatar is loaded; otherwise a cloth exists and no cloth
    // vertex tool is on.
    virtual bool IsAvailable(int kind) const;
    // As IsAvailable, and the object is shown.
    virtual bool IsOn(int kind) const;
    virtual void MoveBy(const QPointF& offset);
    virtual void SetBackgroundOpen(bool open);
    // Repaints the panel and its icons.
    virtual void UpdateSceneItems();

    // The frame tick's refresh: the panel closes when its object went away,
    // and repaints only when what its icons show changed since the last
    // refresh (the object's state, the actions' checks and enabling).
    // True when anything was changed.
    bool KeepInStep();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

    QList<BaseIcon*> m_icons;
    bool m_vertical = false;
    QRectF m_panelRect;
    int m_kind = 0;
    bool m_open = false;
    QGraphicsScene* m_scene = nullptr;

private:
    std::vector<int> Fingerprint() const;
    std::vector<int> m_lastFingerprint;
};
