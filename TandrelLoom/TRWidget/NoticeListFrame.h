#pragma once

#include <QWidget>

class QFrame;
class QPushButton;

namespace Tandrel {

class NoticeSource;

// The "NOTICE" panel: up to five notice rows from a notice source, a
// "more..." link and a close button that closes the panel with its host.
// Fixed at 430 x 280.
class NoticeListFrame : public QWidget {
    Q_OBJECT

public:
    // The source may be null (no notices); neither pointer is owned.
    NoticeListFrame(const NoticeSource* source, QWidget* host);
    ~NoticeListFrame() override;

    QPushButton* GetCloseButton() const { return m_closeButton; }
    QPushButton* GetMoreButton() const { return m_moreButton; }
    QFrame* GetContentsFrame() const { return m_contentsFrame; }

    // The thin line under the title and under every row.
    static QFrame* MakeLine(QWidget* parent);

public slots:
    void CloseButtonClicked();
    void MoreButtonClicked();

private:
    QWidget* m_host = nullptr;
    const NoticeSource* m_source = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_moreButton = nullptr;
    QFrame* m_contentsFrame = nullptr;
};

}  // namespace Tandrel
