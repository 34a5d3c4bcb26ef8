#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The about box: the product name as its title and the version text.
class DialogAbout : public QDialog {
    Q_OBJECT

public:
    DialogAbout(QWidget* parent, const QString& productName, const QString& text);

    QString GetText() const;

private:
    QLabel* m_text = nullptr;
};
