#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The library browser's bottom line: the name of the hovered or the last
// pressed file.
class FinderStatus : public QWidget {
    Q_OBJECT

public:
    explicit FinderStatus(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }

private:
    QString m_text;
    QLabel* m_label = nullptr;
};
