#include "LibraryBrowser/FinderLineEdit.h"

#include "LibraryBrowser/ItemInterface.h"

#include <QKeyEvent>

FinderLineEdit::FinderLineEdit(const QString& text, ItemInterface* row, QWidget* parent)
    : QLineEdit(text, parent)
    , m_row(row)
{
}

void FinderLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_row->CommitRename();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
