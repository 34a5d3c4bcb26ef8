#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

// Lets a popup that is opening (a menu, a combo box's list) paint before the
// next frame of the 3D window. A frame that simulates takes far longer than
// a popup needs, and the popup's window reaches the screen only on a later
// pass of the event loop: without this a click on a menu waits out two or
// three frames before the menu shows.
class PopupPriority : public QObject {
public:
    explicit PopupPriority(QObject* parent = nullptr);
    ~PopupPriority() override;

    // True from a popup's show until its first paint or its hide, and at most
    // kLongestHoldMs, so that a popup that never paints cannot stop the frames.
    bool IsPopupOpening() const;

    static constexpr int kLongestHoldMs = 250;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_opening;
    QElapsedTimer m_since;
};
