#pragma once

#include <QLineEdit>

class ItemInterface;
class QKeyEvent;

// The name editor of a favourite row being renamed: Return or Enter takes
// the typed name; every other key edits as usual.
class FinderLineEdit : public QLineEdit {
    Q_OBJECT

public:
    FinderLineEdit(const QString& text, ItemInterface* row, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ItemInterface* m_row = nullptr;
};
