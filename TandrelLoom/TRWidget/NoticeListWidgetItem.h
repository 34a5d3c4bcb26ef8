#pragma once

#include <QString>
#include <QWidget>

namespace Tandrel {

// One row of the notice list: a bullet, the title and the date. A press
// anywhere on the row opens its link in the web browser.
class NoticeListWidgetItem : public QWidget {
    Q_OBJECT

public:
    NoticeListWidgetItem(const QString& category, const QString& title, const QString& date, const QString& link,
                         QWidget* parent = nullptr);
    ~NoticeListWidgetItem() override;

    QString GetLink() const { return m_link; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_category;  // kept, not shown
    QString m_title;
    QString m_date;
    QString m_link;
};

}  // namespace Tandrel
