#pragma once

#include <QPoint>
#include <QWidget>
#include <array>

class QLabel;
class QProgressBar;

namespace Tandrel {

class NoticeListFrame;
class NoticeSource;
class TitleBar;

// The progress manager's notice face: a frameless application-modal popup
// with the logo, the percentage in large digit pictures and a thin bar on
// the left and the notice list on the right. It stays when the work ends;
// closing it switches the manager to the bar window for good.
class NoticeProgressWidget : public QWidget {
    Q_OBJECT

public:
    // Centred over the parent, whose top-left corner is at position on the
    // screen. Not shown yet. The source is not owned and may be null.
    NoticeProgressWidget(const NoticeSource* source, QWidget* parent, QPoint position);
    ~NoticeProgressWidget() override;

    void ResetProgress();
    // Clamped to 0-100.
    void SetPercent(int percent);

    bool m_closed = false;

    TitleBar* GetTitleBar() const { return m_titleBar; }
    NoticeListFrame* GetNoticeList() const { return m_noticeList; }
    QProgressBar* GetProgressBar() const { return m_progressBar; }
    // Hundreds, tens, ones.
    const std::array<QLabel*, 3>& GetDigitLabels() const { return m_digits; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const NoticeSource* m_source = nullptr;
    TitleBar* m_titleBar = nullptr;
    QProgressBar* m_progressBar = nullptr;
    std::array<QLabel*, 3> m_digits{};
    NoticeListFrame* m_noticeList = nullptr;
};

}  // namespace Tandrel
