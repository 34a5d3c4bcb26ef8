#pragma once

#include "TRWidget/TRFixedNameFrame.h"

#include <QString>

class QLabel;

namespace Tandrel {

// A titled section of a dialog: SetTitle puts a title row with an open and
// close button at the top of the frame's box layout; the button shows and
// hides the frames the section holds.
class TRGroupFrame : public TRFixedNameFrame {
    Q_OBJECT

public:
    // The pictures the section button shows: each names what the next press
    // does.
    static const QString kOpenPicture;
    static const QString kClosePicture;

    explicit TRGroupFrame(QWidget* parent = nullptr);

    void ApplyStyle();
    // Only a frame laid out in a box gets a title row; it opens the section.
    void SetTitle(const QString& title);
    // Shows or hides the child frames; the title labels always stay.
    void SetSectionVisible(bool visible);

    bool IsOpen() const { return m_open; }
    // The picture the section button shows, empty before SetTitle.
    const QString& GetButtonPicture() const { return m_buttonPicture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowButtonPicture(const QString& picture);

    QLabel* m_subLabel = nullptr;
    QString m_buttonPicture;
    bool m_open = false;
};

}  // namespace Tandrel
